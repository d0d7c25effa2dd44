/*
 * Drives the popups, the dialog boxes and their creator with stepped time and simulated taps, then
 * reads the result from positions, callback counters and the sounds of the "fx" source. A test
 * first sets the fixture's options, then calls Launch, which builds and loads the scene that holds
 * the creator and the canvas. After that it opens something, steps past the delay that matters and
 * checks what is left. The audio journal is shared, so a test that wants only the sounds of one
 * action clears it just before.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/kit/kit.h"
#include "content/templates/dialog_templates.h"
#include "engine/audio/audio.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/hooks.h"
#include "framework/popups/dialog_box.h"
#include "framework/popups/dialog_box_creator.h"
#include "framework/popups/faq_panel.h"
#include "framework/popups/panel_manager.h"
#include "framework/popups/slide_popup.h"
#include "framework/singletons/instance.h"
#include "tests/support/activity_fixture.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scoped_scene.h"

using engine::AudioEvent;
using engine::GameObject;
using engine::Ref;

namespace {

// Turns a delay in seconds into frames: the plop expected after 0.5 s is 60 / 2 = 30 frames after
// the opening.
constexpr int kFramesPerSecond = 60;

// All clips share the same data, so only the name tells them apart in the journal.
engine::AudioClipPtr MakeClip(const std::string& name) {
    return engine::AudioClip::Create(name, 100, 1, 1000);
}

/// Clip names the effect pool played, in order.
std::vector<std::string> Effects() {
    // "fx" has to match the name of the object that Launch gives the effect pool to, or the list
    // stays empty.
    return tessel::test::Played("fx");
}

/// Frame of the first play of `clip`; -1 when none.
int PlayFrame(const std::string& clip) {
    // The first match wins, so an earlier play of the same clip would hide a later one unless the
    // journal was cleared in between.
    for (const auto& e : engine::Audio::Journal())
        if (e.kind == AudioEvent::Play && e.source == "fx" && e.clip == clip) return e.frame;
    return -1;
}

// Screen point to hand to Tap, so that a press goes through hit testing and not straight to the
// listener.
engine::Vector2 Centre(const engine::Component* c) {
    return tessel::test::ScreenPointOf(c->gameObject());
}

// The scene is not loaded in SetUp, because sceneName and withManager are read by Launch and a
// test must be able to change them first.
class Popups : public tessel::test::EngineTest {
  protected:
    std::string sceneName = "PopupScene";
    // Set before Launch; false leaves `manager` null and the popups without a panel manager.
    bool withManager = false;

    // Optional because the name is known only at Launch. A second Launch replaces the
    // registration, and emplace destroys the old one before it makes the new one.
    std::optional<tessel::test::ScopedScene> scene;
    // Filled by the scene builder, so it is null until the first Launch and points to the new
    // canvas after each later one.
    Ref<engine::RectTransform> canvas;
    Ref<PanelManager> manager;

    // The templates have to be registered before Launch, whose builder fetches them by name.
    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterDialogTemplates();
    }

    /// A scene with the effect pool, a 1:1 overlay canvas and a dialog creator holding two templates.
    void Launch() {
        scene.emplace(sceneName, [this] {
            GameObject* fx = GameObject::Create("fx");
            fx->AddComponent<engine::AudioSource>()->playOnAwake = false;
            auto* pool = fx->AddComponent<OtherAudioSources>();
            pool->plop = MakeClip("plop");
            pool->close = MakeClip("close");
            pool->button = MakeClip("button");
            GameObject* root = engine::CreateUIObject("Canvas");
            root->AddComponent<engine::Canvas>();
            canvas = dynamic_cast<engine::RectTransform*>(root->transform());
            // The manager sits on the canvas before any popup is put under it, so a new popup can
            // find it there.
            if (withManager) manager = root->AddComponent<PanelManager>();
            auto* creator = GameObject::Create("dialogs")->AddComponent<DialogBoxCreator>();
            creator->dialogBoxPrefab = engine::Templates::Get(content::kDialogBoxTemplate);
            creator->infoBoxPrefab = engine::Templates::Get(content::kInfoBoxTemplate);
            creator->panel = canvas.Get();
            // The order matters: the first entry also serves the types that have none, so Feedback
            // gets the headline "Info". Null pictures keep the image object hidden.
            creator->dialogBoxTemplates = {{DialogBoxType::Info, "Info", nullptr},
                                           {DialogBoxType::Thanks, "Thanks", nullptr}};
        });
        engine().LoadFirstScene(sceneName);
        StepFrames(2);
        // Drops what was played during the start, so that a test begins with an empty journal.
        engine::Audio::ClearJournal();
    }

    // Makes a fresh copy under the canvas, so a test can null its fields and leave the template
    // intact. Needs Launch first, for the canvas.
    SlidePopup* AddPopup() {
        auto* proto = engine::Templates::Get(content::kSlidePopupTemplate)->GetComponent<SlidePopup>();
        return engine::Instantiate(proto, canvas.Get());
    }
    // Dereferences the singleton unchecked, so it can be used only while a scene with the creator
    // is loaded.
    DialogBoxCreator& creator() { return *InstanceOf<DialogBoxCreator>(); }
    // Left edge offset: 0 when the popup is in view, OFF_SCREEN_X when it is parked.
    static float OffsetX(const SlidePopup* p) {
        return dynamic_cast<engine::RectTransform*>(p->transform())->offsetMin().x;
    }
};

// Sliding popup -----------------------------------------------------------------------------------------

TEST_F(Popups, OpenAndCloseSlideWithSoundsAndOnClosed) {
    Launch();
    SlidePopup* popup = AddPopup();
    GameObject* body = popup->animator->gameObject();
    // A popup starts parked, with its body inactive and its background off, before anything has
    // been opened.
    EXPECT_EQ(OffsetX(popup), SlidePopup::OFF_SCREEN_X);
    EXPECT_FALSE(body->activeSelf());
    EXPECT_FALSE(popup->m_background->enabled());

    int closed = 0;
    const int openFrame = engine::Time::frameCount();
    popup->Open([&] { ++closed; });
    // Open moves the popup into view in the same call; only the animation and its sound come
    // later.
    EXPECT_EQ(OffsetX(popup), 0.0f);
    EXPECT_TRUE(body->activeSelf());
    EXPECT_TRUE(popup->m_background->enabled());
    EXPECT_TRUE(Effects().empty());

    // The first 0.5 s is the wait before the animation; the rest lets the animation and the
    // dimming finish.
    StepSeconds(0.5 + 0.4 + 0.1);
    // The plop comes with the opening animation, half a second in.
    EXPECT_NEAR(PlayFrame("plop") - openFrame, kFramesPerSecond / 2, 1);
    EXPECT_TRUE(popup->animator->GetCurrentAnimatorStateInfo(0).IsName("Open"));
    // The dimming ends at the colour's own alpha, not at full black.
    EXPECT_NEAR(popup->m_background->color.a, 0.6f, 1e-4f);
    EXPECT_EQ(closed, 0);

    popup->Close();
    EXPECT_EQ(closed, 1);  // at once, before the slide-out
    // Long enough for the slide-out to end, after which the popup is parked and switched off
    // again.
    StepSeconds(0.35);
    EXPECT_EQ(Effects(), (std::vector<std::string>{"plop", "close"}));
    EXPECT_TRUE(popup->animator->GetCurrentAnimatorStateInfo(0).IsName("Close"));
    EXPECT_EQ(OffsetX(popup), SlidePopup::OFF_SCREEN_X);
    EXPECT_FALSE(popup->m_background->enabled());
    EXPECT_FALSE(body->activeSelf());

    // A second close runs again: sound and onClosed once more.
    popup->Close();
    EXPECT_EQ(closed, 2);
}

// Covers each missing field alone and both together. They are dropped before Open, so that Open
// and Close both meet the null.
TEST_F(Popups, MissingPiecesAreSkippedAndThePopupStillSlides) {
    struct Case {
        const char* what;
        bool dropBackground, dropAnimator;
    };
    const std::vector<Case> cases = {
        {"no background", true, false}, {"no animator", false, true}, {"neither", true, true}};
    Launch();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SlidePopup* popup = AddPopup();
        if (c.dropBackground) popup->m_background = nullptr;
        if (c.dropAnimator) popup->animator = nullptr;
        int closed = 0;
        popup->Open([&] { ++closed; });
        StepSeconds(1.0);
        EXPECT_EQ(OffsetX(popup), 0.0f);
        popup->Close();
        StepSeconds(0.5);
        EXPECT_EQ(OffsetX(popup), SlidePopup::OFF_SCREEN_X);
        // Exactly one report for each open and close, with or without the missing parts.
        EXPECT_EQ(closed, 1);
    }
}

TEST_F(Popups, ReopenDuringTheSlideOutStaysInView) {
    Launch();
    SlidePopup* popup = AddPopup();
    GameObject* body = popup->animator->gameObject();
    popup->Open(nullptr);
    StepSeconds(1.0);
    popup->Close();
    // Stops in the middle of the slide-out, while its last step, which parks the popup and turns
    // off body and background, is still to come. The second Open has to cancel that step;
    // otherwise the checks below would find the popup off screen.
    StepSeconds(0.1);
    popup->Open(nullptr);
    // Past the end of the earlier close's slide-out and of the new opening.
    StepSeconds(1.0);
    EXPECT_EQ(OffsetX(popup), 0.0f);
    EXPECT_TRUE(body->activeSelf());
    EXPECT_TRUE(popup->m_background->enabled());
    EXPECT_TRUE(popup->animator->GetCurrentAnimatorStateInfo(0).IsName("Open"));
    // It still closes as usual afterwards.
    popup->Close();
    StepSeconds(0.35);
    EXPECT_EQ(OffsetX(popup), SlidePopup::OFF_SCREEN_X);
}

// Opening makes the popup the active panel, and hiding the active panel runs the popup's own
// close, which is why onClosed counts one.
TEST_F(Popups, PanelManagerRecordsAndHidesTheOpenPopup) {
    withManager = true;
    Launch();
    SlidePopup* popup = AddPopup();
    ASSERT_EQ(popup->panelManager, static_cast<IPanelManager*>(manager.Get()));
    int closed = 0;
    popup->Open([&] { ++closed; });
    // The manager stores the interface pointer, so the popup is cast to IPanel before the
    // comparison.
    EXPECT_EQ(manager->activePanel, static_cast<IPanel*>(popup));
    EXPECT_EQ(manager->hide.Count(), 1u);

    manager->HideActivePanel();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(manager->activePanel, nullptr);
    EXPECT_TRUE(log.Contains("HideActivePanel2"));
    manager->HideActivePanel();  // nothing active: nothing closed
    EXPECT_EQ(closed, 1);
}

// The component is added to a bare UI object and not copied from a template, so neither animator
// nor background is assigned here and the popup still has to open and close.
TEST_F(Popups, GiftPopUpReportsAfterEachClose) {
    Launch();
    GameObject* go = engine::CreateUIObject("gift", canvas.Get());
    auto* gift = go->AddComponent<GiftPopUp>();
    EXPECT_EQ(InstanceOf<GiftPopUp>(), gift);
    int clicked = 0;
    gift->OpenAndGetInput([&] { ++clicked; });
    StepSeconds(0.6);
    gift->Close();
    EXPECT_EQ(clicked, 1);
}

// Dialog boxes ------------------------------------------------------------------------------------------

TEST_F(Popups, DialogReportsThePressedButtonOnceAndGoes) {
    // Each value stands for one overload of CreateNewDialogBox, so the table covers the five that
    // take a callback.
    enum class Variant { TwoWithClose, Two, Solo, SoloWithClose, OkCallback };
    struct Case {
        const char* what;
        Variant variant;
        const char* tap;  // button field to tap
        ButtonClickType expected;
        // First sound expected after the tap; the box's own "close" follows it.
        const char* effect;
    };
    const std::vector<Case> cases = {
        {"first of two", Variant::TwoWithClose, "Button1", ButtonClickType::OPTION1, "button"},
        {"second of two", Variant::Two, "Button2", ButtonClickType::OPTION2, "button"},
        {"close button", Variant::TwoWithClose, "CloseBtn", ButtonClickType::CLOSE, "close"},
        {"solo", Variant::Solo, "Button1_Solo", ButtonClickType::OPTION1, "button"},
        {"solo's close", Variant::SoloWithClose, "CloseBtn", ButtonClickType::CLOSE, "close"},
        {"plain OK", Variant::OkCallback, "Button1_Solo", ButtonClickType::OPTION1, "button"},
    };
    Launch();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Collects every report and not just the last, so a double report would show as a second
        // element.
        std::vector<ButtonClickType> reports;
        auto cb = [&](ButtonClickType t) { reports.push_back(t); };
        Ref<DialogBox> box;
        switch (c.variant) {
            case Variant::TwoWithClose:
                box = creator().CreateNewDialogBox("Sure?", "Yes", "No", true, cb, DialogBoxType::Info);
                break;
            case Variant::Two:
                box = creator().CreateNewDialogBox("Sure?", "Yes", "No", cb, DialogBoxType::Info);
                break;
            case Variant::Solo:
                box = creator().CreateNewDialogBox("Done", "Fine", cb, DialogBoxType::Info);
                break;
            case Variant::SoloWithClose:
                box = creator().CreateNewDialogBox("Done", "Fine", true, cb, DialogBoxType::Info);
                break;
            case Variant::OkCallback:
                box = creator().CreateNewDialogBox("Done", cb, DialogBoxType::Info);
                break;
        }
        ASSERT_TRUE(box);
        // Taps wait until the opening is over, since the box starts at scale 0.
        StepSeconds(0.7);  // full size and faded in
        EXPECT_EQ(box->transform()->localScale().x, 1.0f);
        // Removes the opening sounds, leaving only those of the press and the close for the final
        // check.
        engine::Audio::ClearJournal();
        // The table names the button as text because the box does not exist until the loop has
        // made it. Any other name means the solo button.
        engine::Button* pressed = std::string(c.tap) == "Button1"    ? box->Button1.Get()
                                  : std::string(c.tap) == "Button2"  ? box->Button2.Get()
                                  : std::string(c.tap) == "CloseBtn" ? box->CloseBtn.Get()
                                                                     : box->Button1_Solo.Get();
        // Shows that the chosen overload really displays this button, before a tap on it is
        // judged.
        ASSERT_TRUE(pressed->gameObject()->activeInHierarchy());
        int clicks = 0;
        // Counts the taps that reach the button. Two clicks with one report prove that the box
        // ignored the second press, and not that the tap missed.
        pressed->onClick.AddListener([&] { ++clicks; });
        const engine::Vector2 at = Centre(pressed);
        Tap(at);
        Tap(at);  // a second press during the close is ignored
        ASSERT_EQ(clicks, 2);
        EXPECT_EQ(reports, std::vector<ButtonClickType>{c.expected});
        StepSeconds(0.3);
        EXPECT_FALSE(box);  // destroyed 0.2 s after the close
        // Two sounds in each case: a press on Button1 gives "button", "close", while CloseBtn
        // gives "close", "close", one for the press and one for the box going.
        EXPECT_EQ(Effects(), (std::vector<std::string>{c.effect, "close"}));
    }
}

TEST_F(Popups, ButtonsLabelsAndHeadlineFollowTheVariantAndTemplate) {
    Launch();
    Ref<DialogBox> two =
        creator().CreateNewDialogBox("Body", "Yes", "", true, nullptr, DialogBoxType::Thanks);
    EXPECT_EQ(two->messageBody->text, "Body");
    EXPECT_EQ(two->headlineText->text, "Thanks");
    EXPECT_EQ(two->Button1->GetComponentInChildren<engine::Text>()->text, "Yes");
    // An empty text keeps the template's label.
    EXPECT_EQ(two->Button2->GetComponentInChildren<engine::Text>()->text, "No");
    EXPECT_TRUE(two->CloseBtn->gameObject()->activeSelf());
    EXPECT_FALSE(two->Button1_Solo->gameObject()->activeSelf());
    // The template's picture is null, so the image object is off.
    EXPECT_FALSE(two->imageObj->activeSelf());

    // A type without a template takes the first one's.
    Ref<DialogBox> solo = creator().CreateNewDialogBox("Body", "Go", nullptr, DialogBoxType::Feedback);
    EXPECT_EQ(solo->headlineText->text, "Info");
    EXPECT_TRUE(solo->Button1_Solo->gameObject()->activeSelf());
    EXPECT_FALSE(solo->Button1->gameObject()->activeSelf());
    EXPECT_FALSE(solo->CloseBtn->gameObject()->activeSelf());
}

TEST_F(Popups, PictureIsFittedToMaxHeight) {
    Launch();
    auto texture = std::make_shared<engine::Texture2D>(200, 100, "wide");
    // Entry 0 is the Info template. The picture is set before the box is created, because the box
    // is laid out from its template at creation.
    creator().dialogBoxTemplates[0].image = engine::Sprite::Create(texture);
    Ref<DialogBox> box = creator().CreateNewDialogBox("Body", DialogBoxType::Info);
    EXPECT_TRUE(box->imageObj->activeSelf());
    EXPECT_EQ(box->image->sprite, creator().dialogBoxTemplates[0].image);
    // The height becomes 450 and the width keeps the 200:100 ratio, so 450 * 2 = 900. A picture
    // smaller than the limit is thus enlarged too.
    auto size = box->image->rectTransform()->sizeDelta();
    EXPECT_FLOAT_EQ(size.y, 450.0f);
    EXPECT_FLOAT_EQ(size.x, 900.0f);
}

TEST_F(Popups, OkOnlyDialogClosesSilentlyWithoutReport) {
    Launch();
    Ref<DialogBox> box = creator().CreateNewDialogBox("Saved", DialogBoxType::Info);
    StepSeconds(0.7);
    // No label was passed, so the button shows "OK".
    EXPECT_EQ(box->Button1_Solo->GetComponentInChildren<engine::Text>()->text, "OK");
    engine::Audio::ClearJournal();
    Tap(Centre(box->Button1_Solo.Get()));
    StepSeconds(0.3);
    EXPECT_FALSE(box);
    EXPECT_EQ(Effects(), std::vector<std::string>{"close"});  // no button click, one close
}

TEST_F(Popups, BoxesStackAsLastChildren) {
    Launch();
    Ref<DialogBox> first = creator().CreateNewDialogBox("one", DialogBoxType::Info);
    Ref<DialogBox> second = creator().CreateNewDialogBox("two", DialogBoxType::Info);
    EXPECT_LT(first->transform()->GetSiblingIndex(), second->transform()->GetSiblingIndex());
    // The newest box is the last child of the canvas, behind none of its siblings in the order.
    EXPECT_EQ(second->transform()->GetSiblingIndex(), canvas->childCount() - 1);
    EXPECT_EQ(second->transform()->localScale().x, 0.0f);  // grows only after 0.2 s
    StepSeconds(0.25);
    EXPECT_EQ(second->transform()->localScale().x, 1.0f);
}

// The creator owns the hook: it is empty before the scene exists, set once the creator is there
// and empty again when the creator is destroyed.
TEST_F(Popups, InfoBoxThroughTheHookAndItsTemplateButton) {
    EXPECT_FALSE(AppHooks::CreateNewInfoBox);
    Launch();
    ASSERT_TRUE(AppHooks::CreateNewInfoBox);
    AppHooks::CreateNewInfoBox("Body text", "Headline");
    StepSeconds(0.7);
    // The box is searched for under the canvas, the panel that the creator was given.
    auto* info = canvas->GetComponentInChildren<InfoBox>();
    ASSERT_NE(info, nullptr);
    // Taken while the box is alive: the Ref turns false on destruction, whereas the raw pointer
    // would dangle and must not be used after the tap.
    Ref<InfoBox> ref(info);
    EXPECT_EQ(info->messageBody->text, "Body text");
    EXPECT_EQ(info->headlineText->text, "Headline");
    engine::Button* ok = info->transform()->Find("Body/OkBtn")->gameObject()->GetComponent<engine::Button>();
    Tap(Centre(ok));
    StepSeconds(0.3);
    EXPECT_FALSE(ref);

    engine::Destroy(InstanceOf<DialogBoxCreator>()->gameObject());
    // The destruction is complete only after a frame, so the hook and the instance are checked
    // after it.
    StepFrames(1);
    EXPECT_FALSE(AppHooks::CreateNewInfoBox);
    EXPECT_FALSE(*DialogBoxCreator::Instance);
}

TEST_F(Popups, MissingTemplatesAreLoggedAndAnsweredWithNone) {
    Launch();
    creator().dialogBoxPrefab = nullptr;
    creator().infoBoxPrefab = nullptr;
    EXPECT_FALSE(creator().CreateNewDialogBox("x", DialogBoxType::Info));
    EXPECT_FALSE(creator().CreateNewInfoBox("x", "y"));
    EXPECT_TRUE(log.Contains("Error::DialogBoxCreator::CreateNewDialogBox::"));
    EXPECT_TRUE(log.Contains("Error::DialogBoxCreator::CreateNewInfoBox::"));
    // With the list empty there is no first entry to fall back on, so the lookup logs an error and
    // returns an entry with an empty title.
    creator().dialogBoxTemplates.clear();
    EXPECT_EQ(creator().GetDialogBoxType(DialogBoxType::Gift).title, "");
    EXPECT_TRUE(log.Contains("Error::DialogBoxCreator::GetDialogBoxType::"));
}

// Closing needs all three: the main scene, an entry on the stack and a popup that still exists.
// Each of the first three rows lacks one of them.
TEST_F(Popups, CloseCurrentPopUpOnlyInMainSceneWithALivePopup) {
    struct Case {
        const char* scene;
        bool push, destroyFirst, expected;
    };
    const std::vector<Case> cases = {
        {"PopupScene", true, false, false},
        {"MainScene", false, false, false},
        {"MainScene", true, true, false},
        {"MainScene", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + (c.push ? " pushed" : "") + (c.destroyFirst ? " destroyed" : ""));
        sceneName = c.scene;
        // Each row starts from a fresh run. The name is assigned before Launch, which reads it.
        Restart();
        Launch();
        SlidePopup* popup = AddPopup();
        int closed = 0;
        popup->Open([&] { ++closed; });
        // Open does not fill the stack in this setup, so the test pushes the entry itself.
        if (c.push) creator().currentPopUp.emplace_back(popup);
        if (c.destroyFirst) {
            // Leaves an entry on the stack whose popup is gone. In the main scene that entry is
            // still removed, but the call answers false and nothing is reported closed.
            engine::Destroy(popup->gameObject());
            StepFrames(1);
        }
        EXPECT_EQ(creator().CloseCurrentPopUp(), c.expected);
        EXPECT_EQ(closed, c.expected ? 1 : 0);
        // Outside the main scene the stack is left as it is.
        EXPECT_EQ(creator().currentPopUp.size(), c.push && std::string(c.scene) != "MainScene" ? 1u : 0u);
    }
}

}  // namespace
