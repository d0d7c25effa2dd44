// Feed-the-animal and the profession activity on the real launch and activity scenes: a right answer by
// drag or tap and what follows it, the wrong-answer voice rule, the deck and the distractors, the sound
// switch, and what the profession activity does differently.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "activities/match/animal_feed_manager.h"
#include "activities/match/canvas_drag.h"
#include "activities/match/match_option.h"
#include "activities/match/profession_manager.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/time/random.h"
#include "engine/time/time.h"
#include "framework/audio/user_settings.h"
#include "progress/profile/profile_manager.h"
#include "tests/support/activity_fixture.h"

using engine::GameObject;
using engine::Vector2;
using tessel::test::Played;
using tessel::test::ScreenPointOf;
using tessel::test::TimesPlayed;

namespace {

// Both activities are driven through their common manager, so the helpers below serve the animal
// scenes and the profession scenes alike.
class PickTheMatch : public tessel::test::ActivityTest {
  protected:
    void SetUp() override {
        ActivityTest::SetUp();
        Launch();
    }
    static MatchManager* Game() { return engine::FindObjectOfType<MatchManager>(); }
    static int Coins() { return (*Norv::Tessel::Profile::ProfileManager::instance)->profile.coins; }
    /// The slot that shows the round's answer (or, with `right` false, the first that does not).
    static MatchOption* Slot(bool right) {
        // The comparison with `right` lets one loop serve both searches: with true it stops at the
        // picture equal to the answer, with false at the first that differs. It gives null when no
        // slot fits.
        MatchManager* m = Game();
        for (const auto& ref : m->optionSlots)
            if ((ref->currentSprite == m->currentPicture->Answer()) == right) return ref.Get();
        return nullptr;
    }
    // The picture inside the slot is what is dragged and tapped. The slot's own object stays in
    // place, so tests use it as the picture's home.
    static GameObject* Item(MatchOption* slot) { return slot->innerImage->gameObject(); }
    static Vector2 WorldXY(const engine::Transform* t) { return {t->position().x, t->position().y}; }
    /// Waits for the next round to be dealt (its options filled).
    void NextRound() {
        engine::Ref<MatchPicture> old = Game()->currentPicture;
        // Waits for a different picture and for the game to be on again. The limit of 600 frames,
        // ten seconds at 60 a second, makes a round that does not come fail the test instead of
        // hanging it.
        for (int i = 0; i < 600 && (Game()->currentPicture == old || !Game()->gameon); ++i) StepFrames(1);
        StepSeconds(0.3);
    }
};

// [SECTION] Feed-the-animal -------------------------------------------------------------------------------

TEST_F(PickTheMatch, ARightFoodReleasedFarAwayCountsFliesToTheMouthAndTheNextRoundFollowsThePopup) {
    // Taken before the visit, so that coins given at any point of the round would show at the end.
    const int coins = Coins();
    log.Clear();
    Visit("ActivityAnimalFeed");
    StepSeconds(0.3);
    EXPECT_TRUE(log.Contains("screen_view<--->selected<--->animal_feed"));
    ASSERT_NE(Game(), nullptr);
    MatchOption* right = Slot(true);
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(Game()->nextButton->interactable);
    engine::Transform* mouth = Game()->Target();
    ASSERT_NE(mouth, nullptr);

    engine::Audio::ClearJournal();
    const Vector2 from = ScreenPointOf(Item(right));
    Press(from);
    Move(from + Vector2{0, 150});
    // Held longer than the 0.15 s in which a release counts as a tap, so this is a real drag let
    // go far from the mouth.
    StepSeconds(0.3);
    Release(from + Vector2{0, 150});
    EXPECT_FALSE(Game()->nextButton->interactable) << "off from the right answer";
    StepSeconds(0.5);
    EXPECT_LT(Vector2::Distance(WorldXY(Item(right)->transform()), WorldXY(mouth)), 1.0f) << "at the mouth";
    const std::string food = right->currentSprite->name;
    EXPECT_EQ(TimesPlayed(food, "MatchVoice"), 1) << "the food is named";
    StepSeconds(0.7);
    // Only the one-shot sounds of this source are asked for, so the chew is counted apart from
    // sounds started in other ways.
    const std::vector<std::string> shots = Played("MatchVoice", {engine::AudioEvent::OneShot});
    EXPECT_EQ(std::count(shots.begin(), shots.end(), "chew"), 1) << "the chew";
    EXPECT_EQ(TimesPlayed("cheer"), 1);
    // No picture takes the pointer any more, so a second answer cannot be given while the popup is
    // on its way.
    for (const auto& o : Game()->optionSlots) EXPECT_FALSE(o->innerImage->raycastTarget);

    // The popup closes, the interstitial is asked for and the next round is dealt with the button on.
    const auto firstPicture = Game()->currentPicture;
    for (int i = 0; i < 600 && Game()->currentPicture == firstPicture; ++i) {
        StepFrames(1);
        // Asked again after the step, because the frame just run may have dealt the next round,
        // and there the button is on.
        if (Game()->currentPicture == firstPicture) {
            EXPECT_FALSE(Game()->nextButton->interactable);
        }
    }
    EXPECT_TRUE(log.Contains("NorvAdsHandler::ShowInterstitial-Called"));
    StepSeconds(0.3);
    EXPECT_TRUE(Game()->nextButton->interactable);
    EXPECT_EQ(Coins(), coins) << "no coins";
}

TEST_F(PickTheMatch, FromTheFourthWrongAnswerOfASlotHalfOfThemAreTheVoiceLineAlone) {
    Visit("ActivityAnimalFeed");
    StepSeconds(0.3);
    // The same slot is used for all six taps because wrong answers are counted by slot.
    MatchOption* wrong = Slot(false);
    ASSERT_NE(wrong, nullptr);
    const std::string food = wrong->currentSprite->name;
    // The draws from the fourth answer on: voice, name, voice. Each answer then picks a wrong sound or a
    // voice line (the 0 after each draw).
    const std::vector<std::vector<double>> draws{{0}, {0}, {0}, {0.9, 0}, {0.1, 0}, {0.9, 0}};
    std::vector<std::string> heard;
    for (int i = 1; i <= 6; ++i) {
        SCOPED_TRACE(i);
        engine::Audio::ClearJournal();
        engine::Random::SetScript(draws[static_cast<size_t>(i - 1)]);
        TapObject(Item(wrong));
        // Nothing left in the script means that the tap took all its numbers at once, including
        // the extra draw from the fourth answer on. A left-over number would show that this draw
        // was not made.
        EXPECT_EQ(engine::Random::ScriptRemaining(), 0u);
        // Time for the sounds to start and for the picture to travel back, which the next tap
        // relies on.
        StepSeconds(1.1);
        const bool named = TimesPlayed(food, "MatchVoice") == 1;
        const bool wrongSound = !Played("OtherAudioSources").empty();
        const bool voice = !Played("Talker").empty();
        EXPECT_NE(named, voice) << "either the name with the wrong sound, or the voice line alone";
        // The name and the wrong sound come as a pair, and the check above rules out the voice
        // line beside them.
        EXPECT_EQ(named, wrongSound);
        heard.push_back(voice ? "voice" : "name");
        EXPECT_LT(Vector2::Distance(ScreenPointOf(Item(wrong)), ScreenPointOf(wrong->gameObject())), 1.0f)
            << "back in its slot";
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"name", "name", "name", "voice", "name", "voice"}));
}

TEST_F(PickTheMatch, EachAnimalComesOnceAPassWithTwoDistinctDistractors) {
    Visit("ActivityAnimalFeed");
    StepSeconds(0.3);
    auto* feed = dynamic_cast<AnimalFeedManager*>(Game());
    ASSERT_NE(feed, nullptr);
    const size_t animals = feed->pictureTemplates.size();
    ASSERT_EQ(animals, 5u);
    std::vector<std::string> seen;
    for (size_t round = 0; round < animals * 2; ++round) {
        SCOPED_TRACE(round);
        // The visit has already dealt the first round, so ten rounds take nine presses of the next
        // button.
        if (round > 0) {
            feed->UINavClicked();
            NextRound();
        }
        seen.push_back(feed->currentPicture->name());
        const auto& options = feed->currentOptions;
        ASSERT_EQ(options.size(), 3u);
        EXPECT_EQ(std::set<engine::SpritePtr>(options.begin(), options.end()).size(), 3u);
        // Three different pictures with the answer among them once leaves two distractors,
        // different from each other and from the answer.
        EXPECT_EQ(std::count(options.begin(), options.end(), feed->currentPicture->Answer()), 1);
        for (const auto& o : feed->optionSlots) EXPECT_TRUE(o->innerImage->raycastTarget);
    }
    for (size_t pass = 0; pass < 2; ++pass) {
        // Ten rounds are cut into two blocks of five. A block with five different names has no
        // animal twice. The passes are looked at apart, so the order may change from one to the
        // next.
        const std::set<std::string> names(seen.begin() + pass * animals, seen.begin() + (pass + 1) * animals);
        EXPECT_EQ(names.size(), animals) << "pass " << pass;
    }
    EXPECT_FALSE(feed->helper->gameObject()->activeSelf()) << "the next button sends the hand away for good";
}

TEST_F(PickTheMatch, WithFewerThanTwoOtherPicturesTheDrawLogsAndUsesWhatThereIs) {
    Visit("ActivityAnimalFeed");
    StepSeconds(0.3);
    MatchManager* m = Game();
    const engine::SpritePtr answer = m->currentPicture->Answer();
    const engine::SpritePtr other = m->totalOptions[0] == answer ? m->totalOptions[1] : m->totalOptions[0];
    // Four entries but one usable picture: the answer must be left out both times and the double
    // counted once.
    m->totalOptions = {answer, other, other, answer};
    log.Clear();
    // One picture comes back instead of two, so a caller cannot rely on the length.
    EXPECT_EQ(m->GetTwoRandomInt(answer), (std::vector<engine::SpritePtr>{other}));
    EXPECT_TRUE(log.Contains("fewer than two other pictures"));
}

TEST_F(PickTheMatch, WithTheSoundOffTheAnimalIsSilentAndStillAndTheRightFoodUnnamed) {
    (*UserSettings::Instance)->SetSoundsVal(false);
    Visit("ActivityAnimalFeed");
    // Cleared after the visit, so what is checked is the five seconds of waiting that follow.
    engine::Audio::ClearJournal();
    StepSeconds(5.0);
    EXPECT_TRUE(Played("MatchVoice", {engine::AudioEvent::Play, engine::AudioEvent::OneShot}).empty());
    auto* animal = dynamic_cast<AnimalObject*>(Game()->currentPicture.Get());
    ASSERT_NE(animal, nullptr);
    EXPECT_TRUE(animal->isAnimating) << "marked busy, yet still";
    // The right food is tapped, the case in which its name would be heard with the sound on.
    TapObject(Item(Slot(true)));
    StepSeconds(1.5);
    EXPECT_TRUE(Played("MatchVoice", {engine::AudioEvent::Play, engine::AudioEvent::OneShot}).empty());
}

// [SECTION] Professions -----------------------------------------------------------------------------------

TEST_F(PickTheMatch, TheProfessionActivityDiffersWhereItSays) {
    log.Clear();
    Visit("ActivityProfession");
    EXPECT_TRUE(log.Contains("screen_view<--->selected<--->profession"));
    auto* jobs = dynamic_cast<ProfessionManager*>(Game());
    ASSERT_NE(jobs, nullptr);
    engine::GameObject* hand = jobs->helper->gameObject();
    StepSeconds(0.5);
    EXPECT_TRUE(hand->activeSelf()) << "1 s after the start";
    // The hand points at the same object the tools are dragged to, so the hint and the accepted
    // place agree.
    EXPECT_EQ(jobs->helper->targetTransform.Get(), jobs->draggedTarget.Get());
    for (const auto& o : jobs->optionSlots)
        EXPECT_EQ(o->draggableObject->targetTransform.Get(), jobs->draggedTarget.Get()) << "one fixed target";

    // A wrong tool: back in 0.5 s, then it shakes; the voice draw is Range(0, 2).
    MatchOption* wrong = Slot(false);
    engine::Audio::ClearJournal();
    TapObject(Item(wrong));
    // Just past the 0.5 s of the way back, so the shake has begun and the tool can already be
    // dragged again.
    StepSeconds(0.55);
    EXPECT_TRUE(static_cast<ProfessionOption*>(wrong)->isAnimating) << "shaking";
    EXPECT_TRUE(wrong->draggableObject->isDraggable);
    EXPECT_FALSE(Played("OtherAudioSources").empty());
    EXPECT_EQ(TimesPlayed(wrong->currentSprite->name, "Talker"), 1) << "named by the voice channel";
    // Time for the shake to end. It has to finish at exactly zero, or the tool would stay tilted.
    StepSeconds(0.6);
    EXPECT_FLOAT_EQ(Item(wrong)->transform()->localEulerAngles().z, 0.0f);

    // The right tool: the character picture shows it; the popup 2 s later.
    MatchOption* right = Slot(true);
    engine::Audio::ClearJournal();
    log.Clear();
    TapObject(Item(right));
    StepFrames(2);
    EXPECT_TRUE(log.Contains("Correct answer"));
    EXPECT_TRUE(log.Contains(" WIN CALL ______ OnObjectClicked --------------------------------------->>"));
    // The tool in the slot is hidden and the character's picture shows the same sprite in its
    // place.
    EXPECT_FALSE(Item(right)->activeSelf());
    ASSERT_TRUE(jobs->characterImage->gameObject()->activeSelf());
    EXPECT_EQ(jobs->characterImage->sprite, right->currentSprite);
    EXPECT_FALSE(hand->activeSelf());
    // With the two frames above this is about 1.93 s after the tap, just short of the popup. The
    // next 0.2 s carry it past two seconds, so the cheer is pinned between the two checks.
    StepSeconds(1.9);
    EXPECT_EQ(TimesPlayed("cheer"), 0);
    StepSeconds(0.2);
    EXPECT_EQ(TimesPlayed("cheer"), 1);

    // The next round: the hand does not come back.
    NextRound();
    EXPECT_FALSE(jobs->characterImage->gameObject()->activeSelf());
    // Longer than the hand took to appear in the first round, so its absence means that it stays
    // away and is not just late.
    StepSeconds(2.0);
    EXPECT_FALSE(hand->activeSelf());
}

TEST_F(PickTheMatch, TheUncalledHelpersEmptyTheSlotsAndSendAWrongToolHome) {
    Visit("ActivityAnimalFeed");
    StepSeconds(0.3);
    auto* feed = dynamic_cast<AnimalFeedManager*>(Game());
    ASSERT_NE(feed, nullptr);
    log.Clear();
    feed->ResetAllOptions();
    // One line for each of the three slots.
    EXPECT_EQ(log.Count("Reset option is done in animalfeedmanager"), 3);
    for (const auto& o : feed->optionSlots) {
        EXPECT_FALSE(Item(o.Get())->activeSelf());
        EXPECT_TRUE(o->draggableObject->isDraggable);
        EXPECT_FALSE(o->draggableObject->isGrabbed);
    }

    // The animal scene is gone after this visit, so the pointer to its manager must not be used
    // below.
    Visit("ActivityProfession");
    StepSeconds(1.5);
    auto* slot = dynamic_cast<ProfessionOption*>(Slot(false));
    ASSERT_NE(slot, nullptr);
    const Vector2 home = ScreenPointOf(Item(slot));
    struct Case {
        double draw;
        bool wrongSound;
    };
    // One draw from each half of the range: 0.1 leads to the wrong sound and 0.9 to the voice
    // line.
    for (const Case c : {Case{0.1, true}, Case{0.9, false}}) {
        SCOPED_TRACE(c.draw);
        // The tool is moved by hand, without a drag, so that the call has a way to bring it back
        // and no answer is judged.
        Item(slot)->transform()->SetPosition(Item(slot)->transform()->position() +
                                             engine::Vector3{0, 120, 0});
        engine::Audio::ClearJournal();
        engine::Random::SetScript({c.draw});
        slot->MoveToDefaultPos();
        // Checked before any time passes: the sound is chosen and started by the call itself, not
        // at the end of the way.
        EXPECT_EQ(!Played("OtherAudioSources").empty(), c.wrongSound);
        EXPECT_EQ(!Played("Talker").empty(), !c.wrongSound);
        // Half of the way in time. The tool must still be off its place, which tells a movement
        // from a jump.
        StepSeconds(0.25);
        EXPECT_GT(Vector2::Distance(ScreenPointOf(Item(slot)), home), 1.0f) << "on its way";
        StepSeconds(0.3);
        EXPECT_LT(Vector2::Distance(ScreenPointOf(Item(slot)), home), 1.0f) << "home in 0.5 s";
    }
}

}  // namespace
