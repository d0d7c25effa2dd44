// The learning wheel's and the piano's pure rules: where the cabins ride and what they show, which cabin
// a drag ends on, the turn that puts it upright, the relabelling while the wheel turns, the shrinking for
// some screens, and the piano's pitch table, keys and scales.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "activities/learning_wheel/piano_activity.h"
#include "activities/learning_wheel/roller_coaster_cabin.h"
#include "activities/learning_wheel/roller_coaster_controller.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using Wheel = RollerCoasterController;

TEST(LearningWheelRules, CabinsRideClockwiseFromTheTopInAlternateTints) {
    struct Case {
        int cabins, step;
    };
    for (Case c : {Case{8, 45}, Case{9, 40}, Case{7, 51}}) {
        SCOPED_TRACE(c.cabins);
        EXPECT_EQ(Wheel::CabinStep(c.cabins), c.step);
        const auto places = Wheel::CabinPlaces(c.cabins, {10, 20}, 100);
        ASSERT_EQ(places.size(), size_t(c.cabins));
        EXPECT_NEAR(places[0].position.x, 10, 1e-3);
        EXPECT_NEAR(places[0].position.y, 120, 1e-3) << "cabin 0 on top";
        EXPECT_GT(places[1].position.x, 10) << "cabin 1 to the right of the top: clockwise";
        for (int i = 0; i < c.cabins; ++i) {
            EXPECT_FLOAT_EQ(places[size_t(i)].angle, float(c.step * i));
            EXPECT_EQ(places[size_t(i)].tint, places[size_t(i % 2)].tint);
        }
        EXPECT_NE(places[0].tint, places[1].tint);
    }
    // With 7 cabins the last gap is the wider one: 360 - 6 * 51 = 54 degrees.
    EXPECT_FLOAT_EQ(Wheel::CabinPlaces(7, {}, 1).back().angle, 306);
    EXPECT_TRUE(Wheel::CabinPlaces(0, {}, 1).empty());
    EXPECT_EQ(Wheel::CabinStep(0), 0) << "no division by zero";
}

TEST(LearningWheelRules, CabinLabelsRunBothWaysFromTheOpenBoardAndWrap) {
    struct Case {
        int cabins, current;
        std::vector<int> labels;
    };
    const Case cases[] = {
        {8, 0, {0, 1, 2, 3, 8, 9, 10, 11}},  {8, 5, {5, 6, 7, 8, 1, 2, 3, 4}},
        {8, 11, {11, 0, 1, 2, 7, 8, 9, 10}}, {9, 11, {11, 0, 1, 2, 6, 7, 8, 9, 10}},
        {7, 0, {0, 1, 2, 8, 9, 10, 11}},     {7, 5, {5, 6, 7, 1, 2, 3, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Wheel::CabinLabels(c.cabins, c.current, 12), c.labels)
            << c.cabins << " cabins from " << c.current;
    EXPECT_EQ(Wheel::CabinLabels(4, 0, 0), (std::vector<int>{0, 0, 0, 0}))
        << "no boards: no division by zero";
}

TEST(LearningWheelRules, DragEndsOnOneCabin) {
    // A quick swipe: at most 0.2 s and at least 100 px sideways.
    EXPECT_TRUE(Wheel::IsQuickSwipe(0.15f, 150));
    EXPECT_TRUE(Wheel::IsQuickSwipe(0.15f, -150));
    EXPECT_FALSE(Wheel::IsQuickSwipe(0.25f, 150));
    EXPECT_FALSE(Wheel::IsQuickSwipe(0.15f, 60));
    // To the left (start - end > 0) the next cabin, to the right the one before, wrapping.
    EXPECT_EQ(Wheel::SwipedCabin(0, 150, 8), 1);
    EXPECT_EQ(Wheel::SwipedCabin(7, 150, 8), 0);
    EXPECT_EQ(Wheel::SwipedCabin(0, -150, 8), 7);
    EXPECT_EQ(Wheel::SwipedCabin(3, 150, 0), 0) << "no cabins";
    // A slow drag: the cabin nearest the top; ties to the lower index; none answers 0.
    const Vector3 top{0, 10, 0};
    EXPECT_EQ(Wheel::NearestCabin({{5, 0, 0}, {1, 9, 0}, {0, 5, 0}}, top), 1);
    EXPECT_EQ(Wheel::NearestCabin({{3, 10, 0}, {-3, 10, 0}}, top), 0);
    EXPECT_EQ(Wheel::NearestCabin({}, top), 0);
}

TEST(LearningWheelRules, RandomCircleIsSinAndCosOfDegrees) {
    const Vector3 c{1, 2, 3};
    struct Case {
        float angle;
        Vector3 at;
    } cases[] = {{0, {1, 4, 3}}, {90, {3, 2, 3}}, {180, {1, 0, 3}}, {-90, {-1, 2, 3}}};
    for (const Case& k : cases) {
        const Vector3 p = Wheel::RandomCircle(k.angle, c, 2);
        EXPECT_NEAR(p.x, k.at.x, 1e-5f) << k.angle;
        EXPECT_NEAR(p.y, k.at.y, 1e-5f) << k.angle;
        EXPECT_FLOAT_EQ(p.z, k.at.z) << k.angle;
    }
}

TEST(LearningWheelRules, TheTurnPutsTheCabinUpright) {
    // A cabin at a clockwise angle a has the z angle wheel - a; the turn brings its z to 0.
    for (float wheel : {0.0f, 37.0f, 300.0f})
        for (float a : {0.0f, 45.0f, 135.0f, 315.0f}) {
            const float cabinZ = wheel - a;
            const float turned = Wheel::UprightTurn(wheel, cabinZ);
            const float after = std::fmod(turned - a + 720.0f, 360.0f);
            EXPECT_NEAR(std::min(after, 360.0f - after), 0, 1e-3) << wheel << " " << a;
            EXPECT_GE(turned, 0);
            EXPECT_LT(turned, 360);
        }
}

TEST(LearningWheelRules, RelabellingFollowsTheNeighbour) {
    EXPECT_TRUE(RollerCoasterCabin::IsOnRight(400, 640));
    EXPECT_FALSE(RollerCoasterCabin::IsOnRight(300, 640));
    EXPECT_EQ(RollerCoasterCabin::RelabelIndex(3, true, 12), 4);
    EXPECT_EQ(RollerCoasterCabin::RelabelIndex(11, true, 12), 0);
    EXPECT_EQ(RollerCoasterCabin::RelabelIndex(0, false, 12), 11);
    EXPECT_EQ(RollerCoasterCabin::RelabelIndex(5, false, 0), 0) << "no boards";
}

TEST(LearningWheelRules, SomeScreensShrinkTheWheel) {
    struct Case {
        float aspect;
        const char* text;
        float scale;
    };
    for (Case c : {Case{4.0f / 3.0f, "1.33", 0.9f}, Case{1.5f, "1.50", 0.9f}, Case{2.0f / 3.0f, "0.67", 0.9f},
                   Case{9.0f / 16.0f, "0.56", 1.0f}, Case{16.0f / 9.0f, "1.78", 1.0f},
                   Case{21.0f / 9.0f, "2.33", 1.0f}, Case{12.5f, "12.5", 1.0f}}) {
        EXPECT_EQ(Wheel::AspectText(c.aspect), c.text);
        EXPECT_FLOAT_EQ(Wheel::WheelScaleFor(c.aspect), c.scale) << c.text;
    }
}

TEST(PianoRules, PitchTableByKeyAndStep) {
    const std::vector<float> cMajor{1.0f, 1.1225f, 1.2599f, 1.3348f, 1.4983f, 1.6818f, 1.8877f, 2.0f};
    const std::vector<int> steps = PianoActivity::ScaleSteps(EMusicScale::Major);
    ASSERT_EQ(steps.size(), cMajor.size());
    const int c = PianoActivity::KeyOffset(EMusicKey::C);
    const int d = PianoActivity::KeyOffset(EMusicKey::D);
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_NEAR(PianoActivity::Pitch(steps[i], c), cMajor[i], 1e-4);
        EXPECT_NEAR(PianoActivity::Pitch(steps[i], d), cMajor[i] * std::pow(2.0f, 2.0f / 12), 1e-4);
    }
    EXPECT_NEAR(PianoActivity::Pitch(0, PianoActivity::KeyOffset(EMusicKey::A)), 0.8409f, 1e-4);
    EXPECT_NEAR(PianoActivity::Pitch(12, PianoActivity::KeyOffset(EMusicKey::GSharp)), 3.1748f, 1e-4);

    // Every keyboard of every key and scale: 24 distinct pitches from 2^(-3/12) to 2^(20/12).
    std::set<int> semitones;
    for (int k = 1; k <= 12; ++k)
        for (int s = 1; s <= 6; ++s)
            for (int step : PianoActivity::ScaleSteps(static_cast<EMusicScale>(s)))
                semitones.insert(step + PianoActivity::KeyOffset(static_cast<EMusicKey>(k)));
    EXPECT_EQ(semitones.size(), 24u);
    EXPECT_EQ(*semitones.begin(), -3);
    EXPECT_EQ(*semitones.rbegin(), 20);
}

TEST(PianoRules, KeysAndScalesCycleWithoutNone) {
    EMusicKey key = EMusicKey::C;
    std::set<EMusicKey> seen;
    for (int i = 0; i < 12; ++i) {
        key = PianoActivity::NextKey(key);
        EXPECT_NE(key, EMusicKey::None);
        seen.insert(key);
    }
    EXPECT_EQ(key, EMusicKey::C);
    EXPECT_EQ(seen.size(), 12u);
    EXPECT_EQ(PianoActivity::NextKey(EMusicKey::GSharp), EMusicKey::A);

    EMusicScale scale = EMusicScale::Major;
    for (int i = 0; i < 6; ++i) {
        scale = PianoActivity::NextScale(scale);
        EXPECT_NE(scale, EMusicScale::None);
    }
    EXPECT_EQ(scale, EMusicScale::Major);
    EXPECT_EQ(PianoActivity::ScaleSteps(EMusicScale::MajorPentatonic), (std::vector<int>{0, 2, 4, 7, 9, 12}));
    // None builds C major rather than failing on the text "None".
    EXPECT_EQ(PianoActivity::ScaleSteps(EMusicScale::None), PianoActivity::ScaleSteps(EMusicScale::Major));
    EXPECT_EQ(PianoActivity::KeyOffset(EMusicKey::None), 0);
}

}  // namespace
