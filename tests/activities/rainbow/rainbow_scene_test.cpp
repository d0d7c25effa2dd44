// The rainbow on the real launch and rainbow scenes run headless: the opening (bursts but no sound, the
// hand and its dismissal), what each mode makes of a press or a slide onto a stripe or a cloud, the
// reaction lock over a stripe's punch, and the random cloud clip.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "activities/rainbow/rainbow_manager.h"
#include "activities/rainbow/vibgyor.h"
#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/time/random.h"
#include "framework/audio/other_audio_sources.h"
#include "tests/support/activity_fixture.h"

using engine::GameObject;
using engine::Vector2;
using tessel::test::Played;

namespace {

constexpr const char* kScene = "ActivityRainbow";
const char* const kNames[] = {"Violet", "Indigo", "Blue", "Green", "Yellow", "Orange", "Red"};
/// Empty sky beside the rainbow, clear of every button.
constexpr Vector2 kSky{1180, 300};

class RainbowScene : public tessel::test::ActivityTest {
  protected:
    void SetUp() override {
        ActivityTest::SetUp();
        Launch();
        Changer().ChangeScene(kScene, true);
        for (int i = 0; i < 300 && !Manager(); ++i) StepFrames(1);
        ASSERT_NE(Manager(), nullptr);
        StepFrames(1);
    }
    static RainbowManager* Manager() { return engine::FindObjectOfType<RainbowManager>(); }
    /// Steps until the opening is over (touch enabled); false when it never ends.
    bool WaitForTouch() {
        for (int i = 0; i < 600 && !Manager()->isTouchEnabled; ++i) StepFrames(1);
        StepFrames(40);  // the hand's punch
        return Manager()->isTouchEnabled;
    }
    /// A point on the object's collider, on screen: the top of a stripe's arc, a cloud's centre.
    static Vector2 PointOn(const char* name) {
        GameObject* go = GameObject::Find(name);
        EXPECT_NE(go, nullptr) << name;
        if (!go) return {};
        auto* collider = go->GetComponent<engine::Collider2D>();
        const engine::Rect b = collider->bounds();
        const engine::Vector3 world = go->CompareTag("cloud")
                                          ? engine::Vector3{b.center().x, b.center().y, 0}
                                          : engine::Vector3{b.center().x, b.yMax() - 0.1f, 0};
        const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    /// Bursts of `tag` thrown and still alive.
    static int Bursts(const std::string& tag) {
        GameObject* holder = GameObject::Find("ParticleManagers");
        if (!holder) return -1;
        int n = 0;
        for (int i = 0; i < holder->transform()->childCount(); ++i) {
            GameObject* c = holder->transform()->GetChild(i)->gameObject();
            if (c->activeSelf() && c->name().rfind(tag, 0) == 0 && !c->IsPendingDestroy()) ++n;
        }
        return n;
    }
    static std::string Click() {
        OtherAudioSources* a = OtherAudioSources::Instance->Get();
        return a && a->button ? a->button->name() : std::string("?");
    }
    /// Every clip played since the journal was cleared, as "source:clip".
    static std::vector<std::string> Sounds() {
        std::vector<std::string> out;
        for (const auto& e : engine::Audio::Journal())
            if (e.kind == engine::AudioEvent::Play || e.kind == engine::AudioEvent::OneShot)
                out.push_back(e.source + ":" + e.clip);
        return out;
    }
};

TEST_F(RainbowScene, TapsDuringTheOpeningBurstButSoundNothingAndTheFirstTapAfterItHidesTheHand) {
    RainbowManager* m = Manager();
    ASSERT_FALSE(m->isTouchEnabled);
    StepSeconds(1.8);  // the clouds are out, the stripes coming
    engine::Audio::ClearJournal();
    Tap(PointOn("Cloud1"));
    Tap({640, 340});
    EXPECT_EQ(Bursts("starburst"), 2) << "each press throws a burst in colour mode";
    for (const char* name : {"Cloud1", "RainbowManager"}) EXPECT_TRUE(Played(name).empty()) << name;
    EXPECT_EQ(tessel::test::TimesPlayed(Click()), 0);

    ASSERT_TRUE(WaitForTouch());
    GameObject* hand = m->tutHand.Get();
    ASSERT_NE(hand, nullptr);
    EXPECT_TRUE(hand->activeSelf()) << "the hand shows once the rainbow is ready";
    EXPECT_FALSE(m->isTutShown);
    Tap(kSky);
    EXPECT_FALSE(hand->activeSelf());
    EXPECT_FALSE(m->handEffect->gameObject()->activeSelf());
    EXPECT_TRUE(m->isTutShown);
}

TEST_F(RainbowScene, EachModeSoundsAPressOrASlideOntoAStripeOrACloudItsOwnWay) {
    ASSERT_TRUE(WaitForTouch());
    struct Case {
        bool music;
        bool slide;
        const char* target;
        std::vector<std::string> sounds;  ///< what plays, in order; "*" any cloud clip
        const char* burst;                ///< the burst of the target's reaction, if any
    };
    const std::string click = Click();
    const std::vector<Case> cases{
        {false, false, "Green", {"OtherAudioSources:" + click, "RainbowManager:rainbow_green"}, "starburst"},
        {false, true, "Green", {}, nullptr},
        {false, false, "Cloud2", {"Cloud2:*"}, "musicburst"},
        {false, true, "Cloud2", {}, nullptr},
        {true, false, "Orange", {"Orange:rainbow_note_6"}, "musicburst"},
        {true, true, "Orange", {"Orange:rainbow_note_6"}, "musicburst"},
        {true, false, "Cloud3", {"Cloud3:*"}, "musicburst"},
        {true, true, "Cloud3", {}, nullptr},
    };
    RainbowManager* m = Manager();
    Tap(kSky);  // the hand goes
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.music ? "music " : "colour ") + (c.slide ? "slide onto " : "press on ") +
                     c.target);
        if (c.music)
            m->Rainbowmusicplay();
        else
            m->Rainbowcolorsoundplay();
        StepSeconds(1.5);  // the mode's own burst is over
        const int music = Bursts("musicburst"), stars = Bursts("starburst");
        engine::Audio::ClearJournal();
        const Vector2 at = PointOn(c.target);
        if (c.slide) {
            Press(kSky);  // empty sky
            Move(at);
        } else {
            Press(at);
        }
        // The manager's own burst at a press, in the mode's kind.
        const int pressBurst = 1;
        const int wantMusic =
            music + (c.music ? pressBurst : 0) + (c.burst && std::string(c.burst) == "musicburst");
        const int wantStars =
            stars + (c.music ? 0 : pressBurst) + (c.burst && std::string(c.burst) == "starburst");
        EXPECT_EQ(Bursts("musicburst"), wantMusic);
        EXPECT_EQ(Bursts("starburst"), wantStars);
        Release(at);
        std::vector<std::string> sounds = Sounds();
        ASSERT_EQ(sounds.size(), c.sounds.size()) << testing::PrintToString(sounds);
        for (size_t i = 0; i < sounds.size(); ++i) {
            if (c.sounds[i].back() == '*') {
                EXPECT_EQ(
                    sounds[i].rfind(c.sounds[i].substr(0, c.sounds[i].size() - 1) + "rainbow_cloud_", 0), 0u)
                    << sounds[i];
            } else {
                EXPECT_EQ(sounds[i], c.sounds[i]);
            }
        }
        StepSeconds(0.6);  // the punch and its lock are over
    }
}

TEST_F(RainbowScene, AStripeEnteredTwiceWithinItsPunchSoundsOnce) {
    ASSERT_TRUE(WaitForTouch());
    Manager()->Rainbowmusicplay();
    StepFrames(2);
    engine::Audio::ClearJournal();
    const Vector2 blue = PointOn("Blue"), sky = kSky;
    Press(blue);  // press, then enter: one note
    Move(sky);
    Move(blue);
    EXPECT_EQ(tessel::test::TimesPlayed("rainbow_note_3", "Blue"), 1);
    EXPECT_TRUE(GameObject::Find("Blue")->GetComponent<vibgyor>()->isRainbowClicked);
    StepSeconds(0.55);
    Move(sky);
    Move(blue);
    Release(blue);
    EXPECT_EQ(tessel::test::TimesPlayed("rainbow_note_3", "Blue"), 2) << "after the punch it sounds again";
}

TEST_F(RainbowScene, BurstColoursComeFromTheList) {
    ASSERT_TRUE(WaitForTouch());
    RainbowManager* m = Manager();
    std::map<std::string, int> seen;
    for (int i = 0; i < 24; ++i) {
        Tap(PointOn(kNames[i % 7]));
        const engine::Color c = m->starPS->startColor;
        bool listed = false;
        for (const engine::Color& k : m->colors) listed = listed || k == c;
        EXPECT_TRUE(listed);
        seen[testing::PrintToString(c)]++;
        StepSeconds(0.6);
    }
    EXPECT_GT(seen.size(), 2u) << "the colour changes from tap to tap";
}

TEST(RainbowClips, GetRandomAudioClipIsNoneForNoClipsElseUniformUnderTheSeededRandom) {
    EXPECT_EQ(RainbowManager::GetRandomAudioClip({}), nullptr);
    std::vector<engine::AudioClipPtr> clips;
    for (int i = 0; i < 3; ++i)
        clips.push_back(engine::AudioClip::Create("c" + std::to_string(i), 1, 1, 100));
    engine::Random::InitState(11);
    std::vector<int> expected;
    for (int i = 0; i < 300; ++i) expected.push_back(engine::Random::Range(0, 3));
    engine::Random::InitState(11);
    std::map<int, int> counts;
    for (int i = 0; i < 300; ++i) {
        const engine::AudioClipPtr c = RainbowManager::GetRandomAudioClip(clips);
        ASSERT_EQ(c, clips[size_t(expected[size_t(i)])]);
        counts[expected[size_t(i)]]++;
    }
    for (int i = 0; i < 3; ++i) EXPECT_GT(counts[i], 70) << "clip " << i;
}

}  // namespace
