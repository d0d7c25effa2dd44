// The body-part scene "ActivityBodyParts" played with the finger: a dragged part completes only the place
// of its own tag, and only once; a press says the part's name; a drag lights the matching places; the
// last part brings the character, the punch, the win voice, the popup and, after the interstitial, a new
// go; the panel's arrows step its scrollbar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activities/body_parts/bodypart_manager.h"
#include "activities/body_parts/dragbodyparts.h"
#include "activities/body_parts/objectrevils.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "framework/effects/particle_manager.h"
#include "games/win.h"
#include "tests/support/activity_fixture.h"

namespace {

using engine::GameObject;
using tessel::test::Played;
using tessel::test::ScreenPointOf;
using tessel::test::TimesPlayed;

constexpr const char* kScene = "ActivityBodyParts";
const engine::Color kWhite = engine::Color32(255, 255, 255, 255);

// Every test plays in a newly launched scene. Options are the draggable parts in the panel, places
// are the spots on the body, and the two are matched by tag.
class BodyScene : public tessel::test::ActivityTest {
  protected:
    void SetUp() override {
        ActivityTest::SetUp();
        Launch();
        Visit(kScene);
        StepSeconds(1);  // the opening punch has shown the panel
    }

    // Dereferences the lookup, so it may be used only while the scene is open. A test that has
    // left the scene must call FindObjectOfType itself and check for null.
    static BodypartManager& M() { return *engine::FindObjectOfType<BodypartManager>(); }
    // Returns the first place with the tag, or null when there is none.
    static Objectrevils* Place(const std::string& tag) {
        for (const auto& p : M().parts)
            if (p.Get()->gameObject()->CompareTag(tag)) return p.Get();
        return nullptr;
    }
    static GameObject* Option(const std::string& tag) {
        for (const auto& o : M().partlist)
            if (o.Get()->CompareTag(tag)) return o.Get();
        return nullptr;
    }
    static engine::Color ColourOf(const Objectrevils* place) {
        return place->GetComponent<engine::Image>()->color;
    }
    // Counts the bursts under the shared emitter. Earlier ones may still be there, so tests
    // compare with a count taken beforehand, not with zero.
    static int Sparkles() {
        int n = 0;
        engine::Transform* emitter = ParticleManager::Instance()->transform();
        for (int i = 0; i < emitter->childCount(); ++i)
            if (emitter->GetChild(i)->gameObject()->name().starts_with("starburst")) ++n;
        return n;
    }
    static GameObject* Icon() { return engine::GameObject::Find("icon"); }
    /// Brings `tag`'s option into the viewport with the arrows.
    void Reveal(const std::string& tag) {
        // Moves only to the right. Ten steps of 0.1 cross the whole bar from 0 to 1, and the limit
        // of 12 ends the loop if the option never comes into view.
        for (int i = 0; i < 12 && !OnScreen(Option(tag)); ++i) M().S_move(0.1f);
        StepFrames(2);
    }
    static bool OnScreen(GameObject* option) {
        auto* viewport = engine::GameObject::Find("Viewport");
        // Only the option's own position is tested, so it counts as on screen even if part of it
        // is cut off at the viewport's edge.
        const engine::Vector2 p =
            engine::WorldToScreenPoint(engine::Camera::main(), option->transform()->position());
        return engine::RectangleContainsScreenPoint(
            dynamic_cast<engine::RectTransform*>(viewport->transform()), p, engine::Camera::main());
    }
    /// Presses `option`, moves over `target` and holds there for `hold` frames (the finger stays down).
    void DragOver(GameObject* option, GameObject* target, int hold = 6) {
        // Both points are taken before the press, so nothing the drag changes can shift the path.
        // The six moves cover a sixth of the way each and the last lands exactly on the target.
        // Callers end the drag with Lift.
        const engine::Vector2 from = ScreenPointOf(option), to = ScreenPointOf(target);
        Press(from);
        for (int i = 1; i <= 6; ++i) Move(from + (to - from) * (static_cast<float>(i) / 6.0f));
        StepFrames(hold);
    }
    void Lift() {
        // Releases where the pointer already is, so lifting adds no movement that could touch
        // another place.
        const engine::Vector3 at = engine::Input::mousePosition();
        Release({at.x, at.y});
    }
};

TEST_F(BodyScene, APartCompletesOnlyThePlaceOfItsTagAndOnlyOnce) {
    Objectrevils* head = Place("Head");
    Objectrevils* body = Place("Body");
    ASSERT_NE(head, nullptr);
    ASSERT_NE(body, nullptr);
    GameObject* headOption = Option("Head");

    // Another tag: the body place stays empty, and the icon goes when the drag ends.
    DragOver(headOption, body->gameObject());
    ASSERT_NE(Icon(), nullptr);
    EXPECT_FALSE(body->iscompleted);
    // An unfilled place is there but fully transparent, so an alpha of 0 shows that nothing was
    // revealed.
    EXPECT_EQ(ColourOf(body).a, 0.0f);
    Lift();
    StepFrames(1);
    EXPECT_EQ(Icon(), nullptr);
    EXPECT_EQ(TimesPlayed("correct_answer"), 0);

    // Its own tag: completed during the drag, once.
    const int sparkles = Sparkles();
    DragOver(headOption, head->gameObject());
    // Checked with the finger still down: completion comes from passing over the place, not from
    // the release.
    EXPECT_TRUE(head->iscompleted);
    EXPECT_EQ(ColourOf(head), kWhite);
    EXPECT_EQ(TimesPlayed("correct_answer", "OtherAudioSources"), 1);
    EXPECT_EQ(Sparkles(), sparkles + 1);
    EXPECT_EQ(log.Count(" Inside correct option --------->>>> "), 1);
    ASSERT_NE(Icon(), nullptr);
    EXPECT_FALSE(Icon()->GetComponent<engine::Image>()->enabled()) << "the icon vanishes at once";
    // Ten more frames over the same place give a repeated completion the chance to show in the log
    // count.
    StepFrames(10);
    EXPECT_EQ(log.Count(" Inside correct option --------->>>> "), 1)
        << "still over the place: no second time";
    Lift();
    StepFrames(1);
    EXPECT_EQ(Icon(), nullptr);
    EXPECT_TRUE(headOption->activeSelf());
    // Brackets the hide delay: 0.25 s after the drag the option must still be there, and the 0.1 s
    // step below takes it to 0.35 s, past the 0.3 s limit.
    StepSeconds(Objectrevils::OPTION_HIDE_DELAY - 0.05);
    EXPECT_TRUE(headOption->activeSelf()) << "the option stays until 0.3 s after the drag";
    StepSeconds(0.1);
    EXPECT_FALSE(headOption->activeSelf());

    // A second matching icon over the completed place changes nothing.
    headOption->SetActive(true);
    StepFrames(2);
    DragOver(headOption, head->gameObject());
    Lift();
    StepFrames(2);
    EXPECT_EQ(TimesPlayed("correct_answer", "OtherAudioSources"), 1);
    EXPECT_EQ(Sparkles(), sparkles + 1);
    EXPECT_EQ(log.Count(" Inside correct option --------->>>> "), 1);
}

TEST_F(BodyScene, APressWithoutADragSaysTheNameOfThePlacesOfItsTag) {
    // The clips are written out because they cannot be built from the tags: RightArm speaks
    // bodypart_arm_right, with the side at the end.
    const struct {
        const char* tag;
        const char* clip;
    } cases[] = {{"Head", "bodypart_head"}, {"Body", "bodypart_body"}, {"RightArm", "bodypart_arm_right"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        engine::Audio::ClearJournal();
        TapObject(Option(c.tag));
        // Comparing the whole list also rules out any second sound, not just a missing name.
        EXPECT_EQ(Played(""), std::vector<std::string>{c.clip});
        EXPECT_EQ(Icon(), nullptr) << "no drag, no icon";
        for (const auto& p : M().parts) EXPECT_FALSE(p.Get()->Highlight()->activeSelf());
    }
}

TEST_F(BodyScene, TheFirstDragEventLightsTheMatchingPlacesAndSaysTheNameOnceTheEndPutsThemOut) {
    // A press reaches the option only inside the viewport, so the panel is scrolled until it
    // shows.
    Reveal("LeftLeg");
    GameObject* option = Option("LeftLeg");
    engine::Audio::ClearJournal();
    const engine::Vector2 from = ScreenPointOf(option);
    Press(from);
    EXPECT_EQ(TimesPlayed("bodypart_leg_left"), 1) << "the press";
    // Eight moves of 12 units sideways end 96 units from the press. A voice at every drag event
    // would push the count well above two.
    for (int i = 1; i <= 8; ++i) Move(from + engine::Vector2{-12.0f * static_cast<float>(i), 0});
    EXPECT_TRUE(*Dragbodyparts::isbodytext);
    EXPECT_EQ(TimesPlayed("bodypart_leg_left"), 2) << "once more at the first drag event, not at each";
    for (const auto& p : M().parts)
        EXPECT_EQ(p.Get()->Highlight()->activeSelf(), p.Get()->gameObject()->CompareTag("LeftLeg"));
    Lift();
    EXPECT_FALSE(*Dragbodyparts::isbodytext);
    for (const auto& p : M().parts) EXPECT_FALSE(p.Get()->Highlight()->activeSelf());
    EXPECT_TRUE(option->activeSelf()) << "nothing was completed";
}

TEST_F(BodyScene, ADragWithoutACanvasAboveTheOptionDoesNothing) {
    GameObject* loose = engine::CreateUIObject("Loose");
    // Carries the tag of a real place, so a drag that did take effect would light the head and
    // fail the check below.
    loose->SetTag("Head");
    auto* drag = loose->AddComponent<Dragbodyparts>();
    engine::PointerEventData e;
    drag->OnBeginDrag(e);
    drag->OnDrag(e);
    EXPECT_FALSE(*Dragbodyparts::isbodytext);
    EXPECT_FALSE(Place("Head")->Highlight()->activeSelf());
    // The end handler also has to cope with a drag that never properly began and left no icon to
    // remove.
    drag->OnEndDrag(e);
    StepFrames(1);
    EXPECT_EQ(Icon(), nullptr);
}

TEST_F(BodyScene, TheLastPlaceBringsTheCharacterThePunchTheWinAndAfterTheInterstitialANewGo) {
    engine::GameObject* hand = M().TutHand.Get()->gameObject();
    EXPECT_TRUE(hand->activeSelf()) << "the tutorial hand shows after the opening punch";
    auto* character = M().charecter.Get()->GetComponent<engine::Image>();
    engine::Transform* body = M().bodystructure.Get()->transform();
    // Completes the places directly, without drags, so only the winning sequence is under test.
    for (const auto& p : M().parts) p.Get()->manuallyComplete();
    EXPECT_FALSE(hand->activeSelf());
    // The last place only raises this flag. The manager acts on it and clears it in the next
    // frame, which is why the character is still off here and on after one step.
    EXPECT_TRUE(M().isbodycomplete);
    EXPECT_FALSE(character->enabled());

    StepFrames(1);
    EXPECT_FALSE(M().isbodycomplete);
    EXPECT_TRUE(character->enabled()) << "the frame after the last place";
    EXPECT_FALSE(M().whitebody.Get()->activeSelf());
    engine::Audio::ClearJournal();
    StepSeconds(0.2);
    EXPECT_NE(body->localScale().x, 1.0f) << "the punch";
    // With the 0.2 s above, this stops 0.1 s before the punch ends, when the panel must still show
    // and no voice may have started. The next 0.15 s cross that end.
    StepSeconds(BodypartManager::WIN_PUNCH_SECONDS - 0.3);
    EXPECT_TRUE(M().optionPanel.Get()->activeSelf());
    EXPECT_TRUE(Played("Talker").empty());
    StepSeconds(0.15);
    EXPECT_FALSE(M().optionPanel.Get()->activeSelf()) << "the punch is over";
    EXPECT_NEAR(body->localScale().x, 1.0f, 1e-3f);
    ASSERT_EQ(Played("Talker").size(), 1u);
    const std::string voice = Played("Talker").front();
    // The win voice is one of three clips, so the test accepts any of them but requires exactly
    // one.
    EXPECT_TRUE(voice == "you_did_it" || voice == "well_done" || voice == "awesome") << voice;
    EXPECT_EQ(TimesPlayed("cheer"), 0);
    StepSeconds(BodypartManager::WIN_POPUP_DELAY);
    EXPECT_EQ(TimesPlayed("cheer", "OtherAudioSources"), 1) << "a second after the win voice";
    StepSeconds(1.1);
    Win* win = M().GetComponent<Win>();
    ASSERT_NE(win, nullptr);
    EXPECT_TRUE(win->popup.Get()->activeInHierarchy());
    // The interstitial belongs to the popup's close, so none may have been asked for while the
    // popup is open.
    EXPECT_FALSE(log.Contains("NorvAdsHandler::ShowInterstitial"));

    // The popup closes a few seconds after it opened; the interstitial's end brings the new go.
    int frames = 0;
    // Steps frame by frame, for at most 480 frames or 8 s at 60 a second, and stops as soon as the
    // white body returns. The checks below therefore see the new go at its start, with the
    // confetti still playing.
    while (!M().whitebody.Get()->activeSelf() && frames < 60 * 8) {
        StepFrames(1);
        ++frames;
    }
    EXPECT_TRUE(log.Contains("ShowInterstitial")) << "the popup's close asks for an interstitial";
    EXPECT_FALSE(win->popup.Get()->activeInHierarchy());
    EXPECT_EQ(TimesPlayed("bodypart_intro", "Body"), 1) << "the body speaks again";
    EXPECT_TRUE(M().confettiOne.Get()->GetComponent<engine::ParticleSystem>()->isPlaying());
    EXPECT_TRUE(M().confettiTwo.Get()->GetComponent<engine::ParticleSystem>()->isPlaying());
    for (const auto& p : M().parts) {
        EXPECT_FALSE(p.Get()->iscompleted);
        // A new go puts each place back to grey with zero alpha, so it is invisible again until
        // completed.
        EXPECT_EQ(engine::Color32(ColourOf(p.Get())), engine::Color32(147, 147, 147, 0));
    }
    EXPECT_TRUE(M().whitebody.Get()->activeSelf());
    EXPECT_FALSE(character->enabled());
    EXPECT_TRUE(M().optionPanel.Get()->activeSelf());
    for (const auto& o : M().partlist) EXPECT_TRUE(o.Get()->activeSelf());
    EXPECT_EQ(M().sc.Get()->value, 0.0f);
    EXPECT_FALSE(hand->activeSelf()) << "the hand is not shown again";
}

TEST_F(BodyScene, TheNewGoOfAPopupClosedAfterLeavingTheSceneReachesNothing) {
    for (const auto& p : M().parts) p.Get()->manuallyComplete();
    StepSeconds(3.5);  // the popup is open
    Back();
    // Outlasts the popup's own closing time, so a callback that still aimed at the destroyed
    // manager would run within this wait.
    StepSeconds(8);
    EXPECT_NE(Active(), kScene);
    // The lookup is made directly because M() would dereference the null expected here.
    EXPECT_EQ(engine::FindObjectOfType<BodypartManager>(), nullptr);
}

TEST_F(BodyScene, TheFingerEffectFollowsThePointerAndSparklesWhileItIsDown) {
    engine::Transform* effect = M().dragEffect.Get();
    ASSERT_NE(effect, nullptr);
    auto* sparkles = effect->gameObject()->GetComponent<engine::ParticleSystem>();
    EXPECT_FALSE(sparkles->isPlaying());
    const engine::Vector2 at{300, 200};
    Press(at);
    // The expected point is the screen position projected at depth 10. Only x and y are compared
    // with it, since the effect itself is held at z = 0.
    const engine::Vector3 world = engine::Camera::main()->ScreenToWorldPoint({at.x, at.y, 10});
    EXPECT_NEAR(effect->position().x, world.x, 1e-3f);
    EXPECT_NEAR(effect->position().y, world.y, 1e-3f);
    EXPECT_EQ(effect->position().z, 0.0f);
    EXPECT_TRUE(sparkles->isEmitting());
    Move({500, 260});
    EXPECT_GT(effect->position().x, world.x) << "it follows";
    Release({500, 260});
    // Emission is checked, so sparkles already in the air do not matter once the finger is up.
    EXPECT_FALSE(sparkles->isEmitting());
}

TEST_F(BodyScene, TheArrowsStepTheScrollbarAndHoldItAtBothEnds) {
    // Each row is start, step and result. LEFT_STEP is -0.1, as 0.5 to 0.4 shows, so 0.05 would
    // reach -0.05 and is held at 0, while 0.95 + 0.1 = 1.05 is held at 1.
    const struct {
        float from, step, to;
    } cases[] = {
        {0.05f, BodypartManager::LEFT_STEP, 0.0f},
        {0.0f, BodypartManager::LEFT_STEP, 0.0f},
        {0.5f, BodypartManager::LEFT_STEP, 0.4f},
        {0.95f, 0.1f, 1.0f},
        {1.0f, 0.1f, 1.0f},
        {0.3f, 0.1f, 0.4f},
        {0.5f, 0.25f, 0.75f},
        {0.5f, -0.2f, 0.3f},
    };
    engine::Scrollbar* bar = M().sc.Get();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " + " << c.step);
        bar->SetValue(c.from);
        engine::Audio::ClearJournal();
        M().S_move(c.step);
        EXPECT_NEAR(bar->value, c.to, 1e-5f);
        // The sound plays once per call, even in the rows where the bar is already at its end and
        // does not move.
        EXPECT_EQ(engine::Audio::CountJournal(engine::AudioEvent::OneShot, "BodypartManager"), 1);
    }
    // The arrow buttons pass the steps, and the panel's content follows the bar.
    bar->SetValue(0);
    TapObject("OptionPanel/RightArrow");
    EXPECT_NEAR(bar->value, 0.1f, 1e-5f);
    // The panel's content follows the bar during the frame updates, so its position is read only
    // after two frames.
    StepFrames(2);
    auto* scroll = engine::GameObject::Find("Viewport")->GetComponent<engine::ScrollRect>();
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.1f, 1e-3f);
    TapObject("OptionPanel/LeftArrow");
    EXPECT_NEAR(bar->value, 0.0f, 1e-5f);
}

}  // namespace
