// Push messages: what a message's data does (the table), the update prompt's answers, the set-up at
// analytics' readiness with the token asked only online, and the stand-in's delivery of push/ files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "content/templates/dialog_templates.h"
#include "engine/core/core.h"
#include "engine/platform/platform.h"
#include "engine/scene/scene.h"
#include "engine/sdk/push_internal.h"
#include "engine/sdk/sdk.h"
#include "engine/ui/ui.h"
#include "framework/hooks.h"
#include "framework/popups/dialog_box.h"
#include "framework/popups/dialog_box_creator.h"
#include "services/analytics/analytics_script.h"
#include "services/push/push_messaging.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/files.h"

namespace {

using engine::Application;
using engine::GameObject;
using engine::sdk::PushFake;
using engine::sdk::PushMessage;
using Data = std::vector<std::pair<std::string, std::string>>;

// Gives each test a canvas and a live dialog creator, so that an update prompt has somewhere to
// appear. Neither the analytics object nor the push object exists until a test makes it, which
// lets a test look at the state before readiness.
class Push : public tessel::test::EngineTest {
  protected:
    // EngineTest::SetUp must come first: it begins the run with empty hooks, so hooks set earlier
    // would be lost. The templates are registered before Templates::Get asks for them by name.
    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterDialogTemplates();
        GameObject* popups = engine::CreateUIObject("popups");
        popups->AddComponent<engine::Canvas>();
        GameObject* panel = engine::CreateUIObject("panel", popups->transform());
        auto* creator = popups->AddComponent<DialogBoxCreator>();
        creator->dialogBoxPrefab = engine::Templates::Get(content::kDialogBoxTemplate);
        creator->infoBoxPrefab = engine::Templates::Get(content::kInfoBoxTemplate);
        creator->panel = dynamic_cast<engine::RectTransform*>(panel->transform());
        creator->dialogBoxTemplates.push_back(DialogBoxTemplate{});
        // The run that SetUp began starts with empty hooks.
        AppHooks::InternetCheckUrl = [] { return std::string("https://probe.example/"); };
        // The lambda captures this rather than the value, so a test can still set online to false
        // after SetUp and the next probe answers offline.
        AppHooks::ProbeAddress = [this](const std::string&) { return online; };
    }
    // Creates the component at the first call and returns the same one afterwards. In the
    // readiness tests that first call is itself a step of the test, so its place among the other
    // lines matters.
    PushMessaging* Messaging() {
        if (!push_) push_ = GameObject::Create("PushMessaging")->AddComponent<PushMessaging>();
        return push_;
    }
    // Nothing here asks closing(), so boxes that are still on their way out are counted too.
    // Callers that need an exact number compare with a count taken just before.
    static std::vector<DialogBox*> Boxes() { return engine::FindObjectsOfType<DialogBox>(); }
    bool online = true;
    PushMessaging* push_ = nullptr;
};

// One PushMessaging handles all the cases and no dialog is closed in between, so boxes and opened
// addresses pile up. Each case is therefore judged only by what it added.
TEST_F(Push, DataEntriesActInTheirOrder) {
    struct Case {
        const char* name;
        Data data;
        int dialogs;
        std::vector<std::string> opened;
    };
    const std::string promo = "https://tessel.example/offer";
    // The content version is 51, so "51" asks for nothing and 52 prompts. 4294967348 is 4294967296
    // + 52: a number wrapped to 32 bits would read as 52 and prompt, hence the 0 dialogs. An
    // unreadable update does not stop the promo beside it, and keys match by exact case, so
    // "Promo" does nothing.
    const std::vector<Case> cases = {
        {"the content version", {{"update", "51"}}, 0, {}},
        {"another version", {{"update", "52"}}, 1, {}},
        {"blanks and a sign", {{"update", " +52 "}}, 1, {}},
        {"beyond 32 bits", {{"update", "4294967348"}}, 0, {}},
        {"not a number beside a promo", {{"update", "5x"}, {"promo", promo}}, 0, {promo}},
        {"promo first", {{"promo", promo}, {"update", "52"}}, 1, {promo}},
        {"update first", {{"update", "52"}, {"promo", promo}}, 1, {promo}},
        {"empty data", {}, 0, {}},
        {"unknown keys", {{"Promo", promo}, {"colour", "red"}}, 0, {}},
        {"a refused scheme", {{"promo", "javascript:x"}}, 0, {}},
        {"a relative address", {{"promo", "market:details"}}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t openedBefore = Application::OpenedUrls().size();
        const size_t boxesBefore = Boxes().size();
        PushMessage m;
        // The notification is the same in every case, and "empty data" still expects no dialog and
        // no address. This shows that only the data entries cause an action.
        m.notification = engine::sdk::PushNotification{"Title", "Body"};
        m.data = c.data;
        Messaging()->HandleMessage(m);
        StepFrames(1);
        EXPECT_EQ(Boxes().size() - boxesBefore, static_cast<size_t>(c.dialogs));
        // Takes the tail of the run's list from the size noted before the message. With one
        // address opened earlier, openedBefore is 1 and the copy starts at the second entry.
        const std::vector<std::string> opened(Application::OpenedUrls().begin() + openedBefore,
                                              Application::OpenedUrls().end());
        EXPECT_EQ(opened, c.opened);
    }
    EXPECT_TRUE(log.Contains("refused the address \"javascript:x\""));
}

TEST_F(Push, YesOpensTheAppsStorePageAndNoOpensNothing) {
    // Button 0 stands for Button1, the yes, and 1 for Button2, the no. Both passes share one run,
    // so the opened addresses are again compared from a noted size.
    for (auto [button, opens] : {std::pair{0, true}, std::pair{1, false}}) {
        SCOPED_TRACE(button);
        const size_t before = Application::OpenedUrls().size();
        PushMessage m;
        m.data = {{"update", "60"}};
        Messaging()->HandleMessage(m);
        StepFrames(2);
        std::vector<DialogBox*> boxes = Boxes();
        ASSERT_FALSE(boxes.empty());
        DialogBox* box = boxes.back();
        EXPECT_EQ(box->messageBody->text, PushMessaging::UPDATE_BODY);
        // Without a close button the prompt can only be left through its two answers, so the two
        // passes cover each way out.
        EXPECT_FALSE(box->CloseBtn->gameObject()->activeSelf()) << "no close button";
        (button == 0 ? box->Button1 : box->Button2)->onClick.Invoke();
        StepSeconds(1);
        const std::vector<std::string> opened(Application::OpenedUrls().begin() + before,
                                              Application::OpenedUrls().end());
        EXPECT_EQ(opened, opens ? std::vector<std::string>{"market://details?id=" + Application::identifier()}
                                : std::vector<std::string>{});
    }
}

TEST_F(Push, WithoutADialogCreatorTheUpdateIsSkippedWithALine) {
    // The creator built by SetUp is taken away again, and a frame passes before the message so
    // that the destruction has been carried out by then.
    engine::Destroy(DialogBoxCreator::Instance->Get());
    StepFrames(1);
    PushMessage m;
    m.data = {{"update", "52"}};
    Messaging()->HandleMessage(m);
    // No frame is stepped after HandleMessage, so the line has to be logged within the call
    // itself.
    EXPECT_TRUE(log.Contains("no dialog creator"));
}

TEST_F(Push, SetsUpAtReadinessAndAsksForTheTokenOnline) {
    GameObject::Create("AnalyticsScript")->AddComponent<norv::analytics::AnalyticsScript>();
    Messaging();
    EXPECT_TRUE(PushFake::Topics().empty()) << "nothing before analytics is ready";
    // Readiness comes some frames after the analytics object is made. Six frames leave room for
    // it, for the topic and for the token request that follows.
    StepFrames(6);
    EXPECT_EQ(PushFake::Topics(), std::vector<std::string>{"pb_all"});
    EXPECT_FALSE(engine::sdk::Messaging::MessageReceived().Empty()) << "the handlers are set up";
    EXPECT_EQ(PushFake::TokenRequests(), 1);
}

// Being offline holds back the token alone: the topic is still subscribed and the handlers are
// still attached, exactly as in the online test.
TEST_F(Push, OfflineAtReadinessNoTokenIsAskedFor) {
    online = false;
    GameObject::Create("AnalyticsScript")->AddComponent<norv::analytics::AnalyticsScript>();
    Messaging();
    StepFrames(6);
    EXPECT_EQ(PushFake::Topics(), std::vector<std::string>{"pb_all"});
    EXPECT_FALSE(engine::sdk::Messaging::MessageReceived().Empty());
    EXPECT_EQ(PushFake::TokenRequests(), 0);
}

// Calls GetTokenAsync directly, with no analytics object and no readiness. The failure arrives
// during the stepped frames and must end as a log line that carries the reason.
TEST_F(Push, AFailedTokenRequestIsLogged) {
    PushFake::FailToken("no registration");
    Messaging()->GetTokenAsync();
    StepFrames(3);
    EXPECT_TRUE(log.Contains("Error::PushMessaging::GetTokenAsync:: no registration"));
}

TEST_F(Push, AMessageIsHandledAtTheNextDrain) {
    // Attaches the handlers by hand, so the event can be raised without waiting for analytics.
    Messaging()->InitializeMessaging();
    PushMessage m;
    m.data = {{"promo", "https://tessel.example/a"}};
    const size_t before = Application::OpenedUrls().size();
    engine::sdk::MessageReceivedEventArgs args{m};
    engine::sdk::Messaging::MessageReceived().Invoke(args);
    EXPECT_EQ(Application::OpenedUrls().size(), before) << "not inside the SDK's call";
    StepFrames(1);
    EXPECT_EQ(Application::OpenedUrls().size(), before + 1);
}

TEST_F(Push, TheStandInDeliversFilesOnceInNameOrder) {
    namespace fs = std::filesystem;
    const std::string dir = dataPath() + "/push";
    fs::create_directories(dir);
    tessel::test::WriteFileText(dir + "/b.json", R"({"data":{"promo":"https://b.example/"}})");
    // Written after b.json although it must be delivered first, so the order of writing cannot
    // pass for name order. Its data has "z" before "promo", which a sorted map would turn round.
    tessel::test::WriteFileText(
        dir + "/a.json",
        R"({"notification":{"title":"T","body":"B"},"from":"s","data":{"z":"1","promo":"https://a.example/"}})");
    // Valid JSON, but its data is a list where key and value pairs are needed, so it must be set
    // aside without reaching the handler.
    tessel::test::WriteFileText(dir + "/c.json", R"({"data":["not","a","map"]})");
    tessel::test::WriteFileText(dir + "/note.txt", "not a message");
    StepFrames(3);
    EXPECT_TRUE(fs::exists(dir + "/a.json")) << "nothing is delivered before a handler listens";

    std::vector<PushMessage> got;
    engine::sdk::Messaging::MessageReceived().Subscribe(
        [&](const engine::sdk::MessageReceivedEventArgs& a) { got.push_back(a.message); });
    StepFrames(3);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].data, (Data{{"z", "1"}, {"promo", "https://a.example/"}})) << "key order kept";
    ASSERT_TRUE(got[0].notification);
    EXPECT_EQ(got[0].notification->title, "T");
    EXPECT_EQ(got[0].from, "s");
    EXPECT_EQ(got[1].data, (Data{{"promo", "https://b.example/"}}));
    // A delivered file stays on disk with a suffix added, a.json becoming a.json.delivered, and so
    // no longer ends in .json.
    for (const char* name : {"a.json", "b.json"}) EXPECT_TRUE(fs::exists(dir + "/" + name + ".delivered"));
    EXPECT_TRUE(fs::exists(dir + "/c.json.bad")) << "a malformed message is set aside";
    EXPECT_TRUE(log.Contains("c.json is not a message"));
    EXPECT_TRUE(fs::exists(dir + "/note.txt"));
    StepFrames(3);
    EXPECT_EQ(got.size(), 2u) << "each once";
}

// A plain TEST, because the parser needs only bytes and a place for its reason, not a running
// engine.
TEST(PushReader, RefusesWhatIsNotAMessage) {
    struct Case {
        const char* text;
        bool ok;
    };
    // Numbers and booleans are accepted as data values and a null notification counts as none.
    // Nested objects, a notification or sender of the wrong type, a list at the top and text cut
    // off midway are refused.
    for (const Case& c : std::vector<Case>{{"{}", true},
                                           {R"({"data":{"n":5,"b":true}})", true},
                                           {R"({"notification":null,"link":"l"})", true},
                                           {"", false},
                                           {"[1]", false},
                                           {R"({"data":{"x":{}}})", false},
                                           {R"({"notification":"t"})", false},
                                           {R"({"from":[1]})", false},
                                           {R"({"data":)", false}}) {
        // The span only points at the bytes, so the string has to outlive the call below.
        const std::string t = c.text;
        std::string why;
        auto m = engine::sdk::detail::ParsePushMessage(
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(t.data()), t.size()), &why);
        EXPECT_EQ(m.has_value(), c.ok) << t;
        // A refusal must come with a reason; for accepted text the reason is left unchecked.
        if (!c.ok) {
            EXPECT_FALSE(why.empty()) << t;
        }
    }
}

}  // namespace
