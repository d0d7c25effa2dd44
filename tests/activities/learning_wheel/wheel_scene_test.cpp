// The learning wheel on the real launch and wheel scenes run headless, the pointer driven in screen
// pixels: the start spin opening the piano with eight labelled cabins, a quick swipe opening the letters,
// a slow drag taking the cabin nearest the top, the wobble of a tapped picture, the backgrounds and the
// border after each turn, the piano's keys and switches, and a second visit of the scene.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "activities/learning_wheel/learning_wheel_activity.h"
#include "activities/learning_wheel/piano_activity.h"
#include "activities/learning_wheel/roller_coaster_cabin.h"
#include "activities/learning_wheel/roller_coaster_controller.h"
#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/net/net.h"
#include "engine/sdk/sdk.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "framework/audio/user_settings.h"
#include "framework/helpers/component_extensions.h"
#include "services/remote/new_remote_services.h"
#include "tests/support/activity_fixture.h"

using engine::GameObject;
using engine::Vector2;
using tessel::test::Played;
using tessel::test::TimesPlayed;

namespace {

constexpr const char* kScene = "LearningWheel";

// SetUp launches the app but does not enter the wheel. Each test calls Open itself, so it can
// first change a setting or the scene and have the wheel start with that change in place.
class WheelScene : public tessel::test::ActivityTest {
  protected:
    void SetUp() override {
        ActivityTest::SetUp();
        Launch();
    }
    /// Opens the wheel and lets the start spin end.
    void Open() {
        // The fatal check ends Open alone, not the test that called it, so a test body goes on
        // after a failed Open.
        Visit(kScene, 3.0);
        ASSERT_NE(Wheel(), nullptr);
    }
    // Looked up afresh at each call, so after a second visit it gives the wheel of the present
    // scene. A pointer kept by a test is good only while its scene stays loaded.
    static RollerCoasterController* Wheel() { return engine::FindObjectOfType<RollerCoasterController>(); }
    static LearningWheelActivity* OpenBoard() {
        const auto& all = *RollerCoasterController::AllActivities;
        // The cast turns a negative index into a huge one, so the single bound check below covers
        // both ends and gives null for either.
        const size_t i = size_t(*RollerCoasterController::CurrentActivity);
        return i < all.size() ? all[i].Get() : nullptr;
    }
    // Names come in list order, not by place on the wheel. A cabin's name is the number of the
    // board it stands for, so this list shows which boards are on offer. An empty entry reads "?"
    // to keep the positions aligned.
    static std::vector<std::string> CabinNames() {
        std::vector<std::string> names;
        for (const auto& c : *RollerCoasterController::Cabins)
            names.push_back(c ? c->gameObject()->name() : "?");
        return names;
    }
    // The result is a place in the cabin list, not the board number in the cabin's name: after the
    // start spin it is 0 while that cabin is named "11". With nothing selected and no empty entry
    // in the list it gives -1.
    static int SelectedIndex() {
        const auto& cabins = *RollerCoasterController::Cabins;
        for (size_t i = 0; i < cabins.size(); ++i)
            if (cabins[i].Get() == RollerCoasterCabin::SelectedCabin()) return int(i);
        return -1;
    }
    /// A quick swipe to the left across the wheel's area: 150 px in 9 frames (0.15 s).
    void QuickSwipeLeft() {
        Drag({400, 300}, {250, 300}, 9);
        // The turn and the opening of the new board run over time, so a second passes before a
        // test looks at the result.
        StepSeconds(1.0);
    }
    static PianoActivity* Piano() { return engine::FindObjectOfType<PianoActivity>(); }
    // Reads the keys from the keyboard's children. A change of scale replaces the keys, and an old
    // one may still hang there waiting to be destroyed, so those are passed over.
    static std::vector<std::string> KeyNames() {
        std::vector<std::string> names;
        for (GameObject* k : ComponentExtensions::GetFirstLevelChildren(Piano()->ActivityContainer.Get()))
            if (!k->IsPendingDestroy()) names.push_back(k->name());
        return names;
    }
};

TEST_F(WheelScene, TheStartSpinOpensThePianoWithEightLabelledCabins) {
    Open();
    ASSERT_EQ(RollerCoasterController::AllActivities->size(), 12u);
    EXPECT_EQ(OpenBoard()->ActivityName, ELearningWheelActivities::Piano);
    // Twelve boards share eight cabins. From the top cabin, board 11, the numbers go up through 0,
    // 1 and 2 in one direction and down through 10, 9, 8 and 7 in the other. Boards 3 to 6 have no
    // cabin at this point, which is why 2 is followed by 7.
    EXPECT_EQ(CabinNames(), (std::vector<std::string>{"11", "0", "1", "2", "7", "8", "9", "10"}));
    EXPECT_EQ(SelectedIndex(), 0) << "the piano's cabin, upright on top";
    EXPECT_EQ(Wheel()->LastSelectedCabinIndex, 0);
    // Adding 360 before the remainder folds a small negative angle into the range from 0 to 360.
    EXPECT_NEAR(std::fmod(Wheel()->transform()->eulerAngles().z + 360.0f, 360.0f), 0, 0.01f)
        << "a whole turn";
    EXPECT_EQ(TimesPlayed("RotationSound", "Wheel"), 1);
}

TEST_F(WheelScene, AQuickSwipeLeftOpensTheLettersAndATapSaysTheLetter) {
    Open();
    QuickSwipeLeft();
    // The swipe moves from cabin 0, named "11", to cabin 1, named "0": the board after the last
    // one is the first.
    ASSERT_EQ(OpenBoard()->ActivityName, ELearningWheelActivities::Alphabets);
    EXPECT_EQ(SelectedIndex(), 1);
    EXPECT_EQ(TimesPlayed("Swipe", "Wheel"), 1);
    const float z = std::fmod(Wheel()->transform()->eulerAngles().z + 360.0f, 360.0f);
    // Eight cabins stand 45 degrees apart (360 / 8), so one step of the wheel is 45.
    EXPECT_NEAR(z, 45, 0.1f) << "cabin 1 upright on top";

    StepSeconds(0.5);
    // Clears the sounds of the spin and the swipe, so that what follows holds the taps alone.
    engine::Audio::ClearJournal();
    TapObject("Boards/Alphabets/Pictures/A");
    TapObject("Boards/Alphabets/Pictures/A");  // still wobbling: ignored
    // Gives the wobble of A time to end, so that H is tapped with the pictures at rest.
    StepSeconds(1.2);
    TapObject("Boards/Alphabets/Pictures/H");
    EXPECT_EQ(Played("Wheel"), (std::vector<std::string>{"A", "H"}));
    // The log counts three taps while the journal above holds two sounds. The second tap on A did
    // reach the picture and was turned down there, rather than missing it.
    EXPECT_EQ(log.Count("keys clicked---------------------------:::::"), 3);
}

TEST_F(WheelScene, LettersAreTintedAndNamedInOrder) {
    Open();
    // The piano is the open board here, yet the letters are found, already built with their tints
    // and labels.
    auto* letters = engine::FindObjectOfType<AlphabetActivity>();
    ASSERT_NE(letters, nullptr);
    const auto children = ComponentExtensions::GetFirstLevelChildren(letters->ActivityContainer.Get());
    ASSERT_EQ(children.size(), 26u);
    for (size_t i = 0; i < children.size(); ++i) {
        EXPECT_EQ(children[i]->name(), std::string(1, char('A' + i)));
        // Seven colours repeat along the alphabet: H, at index 7, has the colour of A again (7 % 7
        // = 0).
        EXPECT_EQ(children[i]->GetComponent<engine::Image>()->color, AlphabetActivity::LetterColors()[i % 7]);
        EXPECT_EQ(children[i]->GetComponentInChildren<engine::Text>()->text, children[i]->name());
    }
}

TEST_F(WheelScene, EveryTurnChangesTheBorderAndStepsTheBackgrounds) {
    Open();
    RollerCoasterController* wheel = Wheel();
    const auto& bgs = wheel->ActivityBackGrounds;
    // A fatal check, because the expected list at the end indexes the backgrounds from 0 to 2.
    ASSERT_EQ(bgs.size(), 3u);
    const auto& borders = wheel->ActivityBorderImages;
    // With a single border no turn could show a different one, and the comparison in the loop
    // would have nothing to prove.
    ASSERT_GE(borders.size(), 2u);
    *RollerCoasterController::ActivityBGIndex = 0;
    std::vector<engine::SpritePtr> shown;
    std::string border = wheel->CurrentActivityBorderImage->texture->name;
    for (int turn = 0; turn < 6; ++turn) {
        // Called directly, without turning the wheel, so the six steps need no waiting and depend
        // on no drag.
        wheel->OnTurnCompleted(turn % 8);
        shown.push_back(wheel->ActivityBG->sprite);
        const std::string now = wheel->CurrentActivityBorderImage->texture->name;
        // Compared with the border of the turn before, not with all earlier ones: a border may
        // come back later, but not twice running.
        EXPECT_NE(now, border);
        border = now;
    }
    // Starting from index 0 the backgrounds repeat after four turns, not three: 0, 1, 2, then 0
    // once more, and the fifth turn starts again at 0. Six turns are enough to show the repeated 0
    // and the step after it.
    EXPECT_EQ(shown, (std::vector<engine::SpritePtr>{bgs[0], bgs[1], bgs[2], bgs[0], bgs[0], bgs[1]}));
}

TEST_F(WheelScene, ASlowDragTakesTheCabinNearestTheTopAfterAQuarterSecond) {
    Open();
    // A slow drag that turns the wheel about 30 degrees counter-clockwise, seen from the wheel's centre.
    Press({560, 200});
    // Thirty moves of 6 px left and 4 px in y go from (560, 200) to (380, 320), which is also the
    // release point, so the release adds no jump of its own. The many small moves keep the drag
    // from being taken for a swipe.
    for (int i = 1; i <= 30; ++i) Move({560.0f - 6.0f * float(i), 200.0f + 4.0f * float(i)});
    Release({380, 320});
    // Read straight after the release, while the wheel stands as the drag left it. Once the wheel
    // turns to bring a cabin to the top, its angle no longer tells which one was chosen.
    const int chosen = Wheel()->GetNeareast();
    // Just short of the quarter second: the old board is already closed and nothing is selected
    // yet.
    StepSeconds(0.2);
    EXPECT_FALSE(OpenBoard()->IsPanelActive) << "the drag closed the board";
    EXPECT_EQ(RollerCoasterCabin::SelectedCabin(), nullptr) << "the turn waits a quarter second";
    // Takes the total to 1.2 s, enough for the rest of the wait and the turn itself.
    StepSeconds(1.0);
    EXPECT_EQ(Wheel()->LastSelectedCabinIndex, chosen);
    EXPECT_EQ(SelectedIndex(), chosen);
    const auto* cabin = (*RollerCoasterController::Cabins)[size_t(chosen)].Get();
    const float upright = std::fmod(cabin->transform()->eulerAngles().z + 360.0f, 360.0f);
    // The distance from upright is taken both ways round, so a cabin at 359.95 degrees counts as
    // 0.05 off and not as 359.95.
    EXPECT_NEAR(std::min(upright, 360.0f - upright), 0, 0.1f);
}

TEST_F(WheelScene, ThePianoBuildsItsKeysAndSwitches) {
    Open();
    PianoActivity* piano = Piano();
    ASSERT_NE(piano, nullptr);
    EXPECT_EQ(KeyNames(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(piano->PianoKeys.size(), 8u);
    // Child 7 is the eighth key. Its pitch of 2 doubles the frequency, which puts it an octave
    // above a key of pitch 1.
    auto* last =
        piano->ActivityContainer->transform()->GetChild(7)->gameObject()->GetComponent<engine::AudioSource>();
    EXPECT_NEAR(last->pitch, 2.0f, 1e-4);

    piano->SwitchKey();  // C to CSharp
    EXPECT_EQ(piano->SwitchKeyButton->GetComponentInChildren<engine::Text>()->text, "CSharp");
    for (int i = 0; i < 5; ++i) piano->SwitchScale();  // Major to MinorPentatonic
    StepFrames(1);
    EXPECT_EQ(piano->SwitchScaleButton->GetComponentInChildren<engine::Text>()->text, "MinorPentatonic");
    EXPECT_EQ(KeyNames(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    // Five steps led from Major to MinorPentatonic and the sixth comes round to Major, so the
    // switch goes through six scales.
    piano->SwitchScale();
    StepFrames(1);
    EXPECT_EQ(KeyNames().size(), 8u) << "back to Major";
}

TEST_F(WheelScene, APressedKeyPlaysItsNoteAndAFourthBurstIsDropped) {
    Open();
    PianoActivity* piano = Piano();
    engine::Audio::ClearJournal();
    // The four taps follow one another without a wait, so the bursts of the first three are still
    // alive at the fourth. That key still sounds, hence four notes against three bursts.
    for (const char* key : {"1", "3", "5", "8"}) TapObject(std::string("Boards/Piano/Keys/") + key);
    EXPECT_EQ(TimesPlayed("piano_note"), 4);
    EXPECT_EQ(piano->totalPSCount, 3) << "at most three bursts alive";
    // Time for the bursts to end. The count must come back to 0, or later presses would find the
    // limit already used up.
    StepSeconds(2.0);
    EXPECT_EQ(piano->totalPSCount, 0);
}

TEST_F(WheelScene, WithSoundsOffEveryKeyIsMuted) {
    (*UserSettings::Instance)->SetSoundsVal(false);
    // Opened after the setting is changed, so the keys are built with sounds already off.
    Open();
    for (GameObject* k : ComponentExtensions::GetFirstLevelChildren(Piano()->ActivityContainer.Get()))
        EXPECT_TRUE(k->GetComponent<engine::AudioSource>()->mute) << k->name();
}

// The boards, the cabins and the selected cabin are reached through their classes, not through an
// object in the scene. A second visit therefore has to work with its own boards and cabins, not
// those of the scene that was left.
TEST_F(WheelScene, ASecondVisitStillSaysThePictures) {
    Open();
    QuickSwipeLeft();
    Visit("MainScene", 2.0);
    Open();
    QuickSwipeLeft();
    ASSERT_EQ(OpenBoard()->ActivityName, ELearningWheelActivities::Alphabets);
    StepSeconds(0.5);
    engine::Audio::ClearJournal();
    TapObject("Boards/Alphabets/Pictures/B");
    EXPECT_EQ(Played("Wheel"), (std::vector<std::string>{"B"}));
    EXPECT_EQ(SelectedIndex(), 1) << "the cabin of the earlier visit is not kept";
}

TEST_F(WheelScene, AutoPlayDropsAStarOnEachKeyOfTheSongAndPressesItOnLanding) {
    Open();
    PianoActivity* piano = Piano();
    GameData::PianoMusicData song;
    song.Key = EMusicKey::D;
    song.Scale = EMusicScale::MajorPentatonic;
    // Each entry is a time and a key number. They stand out of time order on purpose: sorted they
    // are key 1 at 0.5, key 6 at 1.0, key 9 at 1.25 and key 3 at 1.5.
    song.Tab = {{1.0f, 6}, {0.5f, 1}, {1.25f, 9}, {1.5f, 3}};  // 9: not on a keyboard of six
    piano->AutoplayMusic(song);
    EXPECT_EQ(log.Count("XXDDD"), 1);
    EXPECT_EQ(piano->SwitchKeyButton->GetComponentInChildren<engine::Text>()->text, "D");
    StepFrames(1);
    // The song brought its own key and scale, so the eight keys of Major have given way to six.
    // The listeners below must be added after this, as they would otherwise sit on keys that are
    // gone.
    ASSERT_EQ(KeyNames().size(), 6u);
    std::vector<std::string> presses;
    for (auto& [number, trigger] : piano->PianoKeys) {
        const std::string name = std::to_string(number);
        // The name is captured by value because it ends with this pass of the loop, while the list
        // is captured by reference because it outlives the steps that raise the events.
        trigger->First(engine::EventTriggerType::PointerEnter)->callback.AddListener([&presses, name](auto&) {
            presses.push_back("enter " + name);
        });
        trigger->First(engine::EventTriggerType::PointerExit)->callback.AddListener([&presses, name](auto&) {
            presses.push_back("exit " + name);
        });
    }
    engine::Transform* key1 = piano->PianoKeys[1]->transform();
    engine::Audio::ClearJournal();
    // Together with the one frame stepped above this is about 0.47 s into the song, just before
    // the first landing.
    StepSeconds(0.45);
    EXPECT_EQ(key1->childCount(), 2) << "its edge and its dot";
    // The first note has no gap before it: its star lands as it comes, at 0.5 s.
    StepSeconds(0.15);
    ASSERT_EQ(key1->childCount(), 3) << "and the star";
    EXPECT_EQ(presses, (std::vector<std::string>{"enter 1", "exit 1"}));
    EXPECT_EQ(TimesPlayed("piano_note"), 1);
    // A later star falls for the gap since the note before: key 6 lands at 1.5 s, key 3 at 1.75 s.
    StepSeconds(0.8);
    // About 1.42 s in. The star of key 6 set off at 1.0 and falls for 0.5 s, the gap since key 1,
    // so it lands at 1.5.
    EXPECT_EQ(presses.size(), 2u) << "the star of key 6 still falls";
    StepSeconds(0.25);
    // About 1.67 s in, between the landings of key 6 and key 3.
    EXPECT_EQ(presses.size(), 4u);
    StepSeconds(0.3);
    // The note for key 9 drops no star but still counts as the note before: key 3 sets off at 1.5
    // and falls for 1.5 - 1.25 = 0.25 s, landing at 1.75. Measured from key 6 the fall would take
    // 0.5 s and end at 2.0, after this check at about 1.97.
    EXPECT_EQ(presses,
              (std::vector<std::string>{"enter 1", "exit 1", "enter 6", "exit 6", "enter 3", "exit 3"}));
    EXPECT_GE(log.Count("no key 9 on the keyboard"), 1);
    // Children 0 and 1 are the key's own edge and dot, so the star comes third.
    auto* star = key1->GetChild(2)->gameObject();
    EXPECT_NEAR(star->GetComponent<engine::Image>()->color.a, 1, 1e-3) << "faded in by its landing";

    piano->FadeOutAndDestroy();
    StepFrames(1);
    EXPECT_EQ(key1->childCount(), 2) << "the key's own two children stay";
    // A new song stops the last one's sequence.
    piano->AutoplayMusic(song);
    // Started again with no step between, so the second call meets the sequence of the first still
    // under way.
    piano->AutoplayMusic(song);
    EXPECT_TRUE(engine::Tweens::IsTweening("AutoPlay"));
}

class WheelSceneAt4By3 : public WheelScene {
  protected:
    void SetUp() override {
        // Calls the base SetUp and not that of WheelScene, which would launch before the screen
        // size is set.
        ActivityTest::SetUp();
        engine::Input::SetScreenSize(960, 720);
        Launch();
    }
};

TEST_F(WheelSceneAt4By3, TheMarkShrinksWithTheWheelAndStaysOnItsTop) {
    Open();
    EXPECT_FLOAT_EQ(Wheel()->transform()->localScale().x, 0.9f);
    // Here the prefab is an object in the scene: it serves as the mark on the wheel's top.
    GameObject* mark = Wheel()->CabinPrefab.Get();
    RollerCoasterCabin* top = (*RollerCoasterController::Cabins)[0].Get();
    const engine::Vector3 a = mark->transform()->position(), b = top->transform()->position();
    EXPECT_NEAR(a.x, b.x, 0.5f);
    EXPECT_NEAR(a.y, b.y, 0.5f) << "the mark sits on the top cabin";
    // Dividing by the wheel's own scale takes out the shrink: with the wheel at 0.9 the mark has
    // to be at 1.08 in the same measure, and 1.08 / 0.9 = 1.2.
    EXPECT_NEAR(mark->transform()->lossyScale().x / Wheel()->transform()->lossyScale().x, 1.2f, 1e-3)
        << "as much bigger than the cabins as on other screens";
}

TEST_F(WheelScene, ACabinComingIntoViewRelabelsOnlyWhileTheWheelTurns) {
    Open();
    RollerCoasterCabin* cabin = (*RollerCoasterController::Cabins)[2].Get();
    const std::string before = cabin->gameObject()->name();
    cabin->OnVisible();
    EXPECT_EQ(cabin->gameObject()->name(), before) << "the wheel stands still";
    // The id is what matters, not the small turn: a running tween named "Rotating" is how the
    // cabin knows that the wheel turns.
    engine::Tweens::RotateZBy(Wheel()->transform(), 1, 1.0f)->SetId("Rotating");
    // After the start spin this cabin is named "1", between "0" and "2". A name that does not fit
    // there makes a relabel visible even if it gives back the old number.
    cabin->gameObject()->SetName("7");
    cabin->OnVisible();
    const bool right = cabin->IsOnRight();
    // The neighbour that supplies the number depends on the side: cabin 1 when this cabin is on
    // the right, cabin 3 otherwise. The expected name is then worked out from that neighbour and
    // the twelve boards.
    const std::string neighbour = (*RollerCoasterController::Cabins)[right ? 1 : 3]->gameObject()->name();
    EXPECT_EQ(cabin->gameObject()->name(),
              std::to_string(RollerCoasterCabin::RelabelIndex(std::stoi(neighbour), right, 12)));
    EXPECT_TRUE(cabin->IsActive);
}

TEST_F(WheelScene, WithoutAPianoCabinsBackgroundsOrBordersTheWheelStillTurns) {
    // Handed over before Open, so that the wheel comes up without these parts instead of losing
    // them after its start.
    AdjustScene(kScene, [] {
        engine::GameObject::Find("Piano")->SetActive(false);
        auto* wheel = engine::FindObjectOfType<RollerCoasterController>();
        wheel->NumberOfCabins = 0;
        wheel->ActivityBackGrounds.clear();
        wheel->ActivityBorderImages.clear();
    });
    Open();
    EXPECT_EQ(log.Count("no Piano board; opened board 0"), 1);
    EXPECT_EQ(*RollerCoasterController::CurrentActivity, 0);
    EXPECT_TRUE(RollerCoasterController::Cabins->empty());
    QuickSwipeLeft();
    // A slow drag after the quick swipe, 40 frames for about 100 px, so both ways of turning the
    // wheel run with no cabin to choose.
    Drag({400, 300}, {380, 200}, 40);
    StepSeconds(1.5);
    EXPECT_EQ(Active(), kScene);
    EXPECT_EQ(*RollerCoasterController::CurrentActivity, 0);
}

/// Online, with ads that fill at once and no buffer period: an interstitial stays on screen until closed.
class WheelSceneWithAds : public WheelScene {
  protected:
    void SetUp() override {
        // The base SetUp again, since the network and the ads have to be set before the launch.
        ActivityTest::SetUp();
        engine::FakeWeb::SetReachable(true);
        engine::sdk::AdsFake::SetDefault(true, 0);
        *norv::remote::NewRemoteServices::AD_BUFFER_PERIOD = 0.0f;
        Launch();
    }
};

TEST_F(WheelSceneWithAds, TheNewBoardOpensOnlyWhenTheInterstitialCloses) {
    Open();
    StepSeconds(1.0);
    QuickSwipeLeft();
    ASSERT_NE(engine::sdk::AdsFake::Showing(), nullptr) << "a turn asks for an interstitial";
    // The wheel has turned, but the change of board waits for the ad: the current board stays the
    // piano and no cabin is selected until the ad is closed.
    EXPECT_EQ(OpenBoard()->ActivityName, ELearningWheelActivities::Piano) << "nothing opens behind the ad";
    EXPECT_EQ(RollerCoasterCabin::SelectedCabin(), nullptr);
    engine::sdk::AdsFake::CloseShowing();
    // A few frames for the closing to be reported and the board to open.
    StepFrames(3);
    EXPECT_EQ(OpenBoard()->ActivityName, ELearningWheelActivities::Alphabets);
    EXPECT_EQ(SelectedIndex(), 1);
}

TEST_F(WheelSceneWithAds, AnInterstitialClosedAfterLeavingChangesNothing) {
    Open();
    StepSeconds(1.0);
    QuickSwipeLeft();
    ASSERT_NE(engine::sdk::AdsFake::Showing(), nullptr);
    // The scene is left while the ad is still up, so its closing is reported when the wheel that
    // asked for it is gone.
    Visit("MainScene", 2.0);
    engine::sdk::AdsFake::CloseShowing();
    StepFrames(3);
    EXPECT_EQ(Active(), "MainScene");
    // Board 11 is the piano. Had the late closing still opened the letters, this would be 0.
    EXPECT_EQ(*RollerCoasterController::CurrentActivity, 11) << "the board of the scene that was left";
}

}  // namespace
