// The promotion of the maker's other apps: the catalogue's sources and cache, its tiles and the icon's
// rotation, the cross-promotion prompt, the hold gate, the house promotions and the store links.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/anim.h"
#include "engine/core/core.h"
#include "engine/net/net.h"
#include "engine/platform/platform.h"
#include "engine/render/render.h"
#include "engine/storage/storage.h"
#include "engine/time/random.h"
#include "engine/ui/ui.h"
#include "framework/hooks.h"
#include "framework/main_menu/main_app_input.h"
#include "framework/startup/app_constants.h"
#include "framework/startup/startup.h"
#include "services/promotion/apps_data.h"
#include "services/promotion/cross_promotion.h"
#include "services/promotion/json_manager.h"
#include "services/promotion/local_promo.h"
#include "services/promotion/market_url_helper.h"
#include "services/promotion/promo_parental.h"
#include "services/promotion/round_promo.h"
#include "services/service_hooks.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using engine::Application;
using engine::FakeWeb;
using engine::GameObject;
using engine::TexturePtr;

// A 2x2 opaque grey PNG as a string. Different shades give different bytes, which lets a test tell
// a cached picture, Png(10), from a served one, Png(200).
std::string Png(uint8_t shade) {
    const std::vector<engine::Color32> px(4, engine::Color32{shade, shade, shade, 255});
    const std::vector<uint8_t> bytes = engine::EncodePng(2, 2, px);
    return std::string(bytes.begin(), bytes.end());
}

std::string Address(const std::string& name) {
    return "https://cdn.example/apps/" + name;
}

/// A catalogue of apps named a, b, c... with pictures "<n>_image.png" and "<n>_thumb.png".
std::string Catalogue(const std::string& names) {
    std::string apps;
    // One letter makes one app, and the comma goes in before the second and later ones. "ab" gives
    // two entries whose store links end in app.a and app.b; an empty string gives a valid
    // catalogue with an empty list.
    for (char n : names) {
        const std::string s(1, n);
        if (!apps.empty()) apps += ",";
        apps += R"({"Name":")" + s + R"(","ThumbnailLink":")" + Address(s + "_thumb.png") +
                R"(","ImageLink":")" + Address(s + "_image.png") +
                R"(","StoreLink":{"Google":"market://details?id=app.)" + s + R"("}})";
    }
    return R"({"AppsData":[)" + apps + "]}";
}

// Shared ground for the catalogue, icon and store-link tests. The manager under test fills the
// launcher's promoURL and thumbURL lists, so the tests look there as well as at the tiles in the
// row.
class Promotion : public tessel::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        services::InstallHooks();
        FakeWeb::SetReachable(true);
        launcher = MainSceneLauncher::instance();
        launcher->gameObject()->SetActive(false);  // no menu load in these tests
    }

    /// Every picture of the named apps answers with a small PNG.
    static void ServePictures(const std::string& names) {
        for (char n : names)
            for (const char* kind : {"_image.png", "_thumb.png"})
                FakeWeb::Set(Address(std::string(1, n) + kind), FakeWeb::Bytes(Png(200)));
    }
    // The folder and the name are joined with no separator between them, so the folder path has to
    // end in one.
    std::string Cache(const std::string& name = JsonManager::JsonFileName) const {
        return JsonManager::MoreAppsDataFolderPath() + name;
    }

    /// The panel's row with its inactive tile template, the icon (inactive) and the manager.
    void BuildMenu() {
        GameObject* canvas = engine::CreateUIObject("canvas");
        canvas->AddComponent<engine::Canvas>();
        GameObject* iconGo = engine::CreateUIObject("icon", canvas->transform());
        // Made first so that it is child 0 of the icon, where a later test looks for it, and
        // inactive so that its being turned on can be seen.
        engine::CreateUIObject("frame", iconGo->transform())->SetActive(false);
        icon = iconGo->AddComponent<PromoIconManger>();
        icon->Thumbnail = iconGo->AddComponent<engine::RawImage>();
        defaultIcon = std::make_shared<engine::Texture2D>(1, 1);
        icon->DefaultIcon = defaultIcon;
        GameObject* panel = engine::CreateUIObject("panel", canvas->transform());
        panelAnim = panel->AddComponent<engine::Animator>();
        auto controller = std::make_shared<engine::AnimatorController>();
        // The panel's open state is this one bool; the icon sets it and the tests read it back, so
        // the name must match on both sides.
        controller->AddBool("show");
        controller->AddEmptyState("Idle");
        panelAnim->runtimeAnimatorController = controller;
        icon->MoreAppsPanel = panelAnim;
        GameObject* row = engine::CreateUIObject("row", panel->transform());
        GameObject* tile = engine::CreateUIObject("tile", row->transform());
        auto* picture = tile->AddComponent<engine::RawImage>();
        // A texture of its own, compared by pointer: a tile still holding it never received a
        // downloaded picture.
        templatePicture = std::make_shared<engine::Texture2D>(1, 1);
        picture->texture = templatePicture;
        tile->AddComponent<engine::Button>();
        tile->AddComponent<OtherAppsPromoUIManger>()->PromoImage = picture;
        // Inactive, so Tiles() does not count the template along with the copies made from it.
        tile->SetActive(false);
        // Left hidden so that a test can see the load turn the icon on.
        iconGo->SetActive(false);
        // The fields below are filled in after AddComponent, so no frame may be stepped until they
        // are set; the callers step frames once BuildMenu() has returned.
        manager = panel->AddComponent<JsonManager>();
        manager->ItemTemplate = tile;
        manager->ItemParent = row->transform();
        manager->_PromoIconManger = icon;
        // The local variable hides the member of the same name; without this-> the member would
        // stay null and Tiles() would fail.
        this->row = row;
    }
    // Active children in sibling order, which is also catalogue order: for "abc", index 1 is app
    // b.
    std::vector<OtherAppsPromoUIManger*> Tiles() const {
        std::vector<OtherAppsPromoUIManger*> out;
        for (engine::Transform* t : row->transform()->children())
            if (t->gameObject()->activeSelf())
                if (auto* item = t->gameObject()->GetComponent<OtherAppsPromoUIManger>()) out.push_back(item);
        return out;
    }

    MainSceneLauncher* launcher = nullptr;
    PromoIconManger* icon = nullptr;
    engine::Animator* panelAnim = nullptr;
    JsonManager* manager = nullptr;
    GameObject* row = nullptr;
    TexturePtr defaultIcon, templatePicture;
};

// [SECTION] The catalogue

TEST_F(Promotion, TheCatalogueComesFromTheCacheOnceThereIsOne) {
    // A row sets what the disk and the server hold, then states the tiles, the catalogue downloads
    // and the cache file expected afterwards.
    struct Case {
        const char* name;
        const char* cached;  // the cache's catalogue; null: none
        bool serverAnswers;
        int tiles;
        int downloads;
        const char* cachedAfter;  // null: none
    };
    // The rows keep bare pointers into these strings, so both must outlive the table and stay
    // unchanged.
    const std::string ab = Catalogue("ab"), abc = Catalogue("abc");
    // In the second row the cache lists two apps and the server three: two tiles, no request and
    // an untouched file show that a readable cache wins. In the last row the cached text breaks
    // off, so the catalogue is downloaded and written over it.
    const std::vector<Case> cases = {
        {"no cache", nullptr, true, 3, 1, abc.c_str()},
        {"the cache is kept though the server changed", ab.c_str(), true, 2, 0, ab.c_str()},
        {"a bad download", nullptr, false, 0, 1, nullptr},
        {"a cache that no longer reads", "{\"AppsData\":", true, 3, 1, abc.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        FakeWeb::SetReachable(true);
        // Restart() ends the previous run's objects, so the pointer from SetUp() is fetched again
        // and the launcher switched off once more.
        launcher = MainSceneLauncher::instance();
        launcher->gameObject()->SetActive(false);
        // The first row leaves a cache on disk; the third expects none, so the folder is emptied
        // for each row.
        fs::remove_all(JsonManager::MoreAppsDataFolderPath());
        if (c.cached) {
            fs::create_directories(JsonManager::MoreAppsDataFolderPath());
            tessel::test::WriteFileText(Cache(), c.cached);
        }
        const std::string link = SongsActivity::Constants::JSON_FILE_LINK();
        // Set up before BuildMenu(), because the load begins in the frames stepped after it.
        FakeWeb::Set(link, c.serverAnswers ? FakeWeb::Bytes(abc) : FakeWeb::NetworkError("offline"));
        ServePictures("abc");
        BuildMenu();
        StepFrames(30);
        EXPECT_EQ(Tiles().size(), static_cast<size_t>(c.tiles));
        EXPECT_EQ(FakeWeb::RequestCount(link), c.downloads);
        if (c.cachedAfter)
            EXPECT_EQ(tessel::test::ReadFileText(Cache()), c.cachedAfter);
        else
            EXPECT_FALSE(fs::exists(Cache()));
        // The launcher gets one store link per tile, so a failed load leaves its list empty.
        EXPECT_EQ(launcher->promoURL.size(), static_cast<size_t>(c.tiles));
    }
}

TEST_F(Promotion, ASecondPictureFailingLeavesTheTemplatesAndTheDefaultIcon) {
    FakeWeb::Set(SongsActivity::Constants::JSON_FILE_LINK(), FakeWeb::Bytes(Catalogue("abc")));
    ServePictures("ac");
    // App b loses both pictures: the image its tile would show and the thumbnail the icon would
    // show in its turn.
    FakeWeb::Set(Address("b_image.png"), FakeWeb::HttpError(404));
    FakeWeb::Set(Address("b_thumb.png"), FakeWeb::HttpError(404));
    BuildMenu();
    StepFrames(30);
    const std::vector<OtherAppsPromoUIManger*> tiles = Tiles();
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_NE(tiles[0]->PromoImage->texture, templatePicture);
    EXPECT_EQ(tiles[1]->PromoImage->texture, templatePicture);
    EXPECT_NE(tiles[2]->PromoImage->texture, templatePicture);
    // App b keeps its place in both lists although its picture failed. The prompt pairs the lists
    // by index, so dropping an entry from one of them would join a picture to another app's store
    // link. These addresses are the image links, not the thumbnail links.
    EXPECT_EQ(launcher->thumbURL, (std::vector<std::string>{Address("a_image.png"), Address("b_image.png"),
                                                            Address("c_image.png")}));
    EXPECT_EQ(launcher->promoURL,
              (std::vector<std::string>{"market://details?id=app.a", "market://details?id=app.b",
                                        "market://details?id=app.c"}));
    ASSERT_TRUE(icon->gameObject()->activeSelf());
    EXPECT_TRUE(icon->transform()->GetChild(0)->gameObject()->activeSelf()) << "the frame shows";
    // A failed download leaves no file behind, so it cannot pass for a cached picture on a later
    // run.
    EXPECT_FALSE(fs::exists(Cache("b_image.png")));
    EXPECT_TRUE(fs::exists(Cache("a_image.png")));

    // Every 2 s the next thumbnail; the failed one shows the default icon, every third step.
    std::vector<bool> isDefault;
    // The picture is read before time moves on, so step 0 sees app a. The six readings are a, b,
    // c, a, b, c, and b falls on steps 1 and 4.
    for (int step = 0; step < 6; ++step) {
        isDefault.push_back(icon->Thumbnail->texture == defaultIcon);
        StepSeconds(PromoIconManger::ROTATION_SECONDS);
    }
    EXPECT_EQ(isDefault, (std::vector<bool>{false, true, false, false, true, false}));

    // A tile opens its app's store page.
    const size_t before = Application::OpenedUrls().size();
    tiles[2]->Button->onClick.Invoke();
    ASSERT_EQ(Application::OpenedUrls().size(), before + 1);
    EXPECT_EQ(Application::OpenedUrls().back(), "market://details?id=app.c");
}

TEST_F(Promotion, CachedPicturesAreReadAndNewOnesDownloadedAndSaved) {
    // The folder has to exist before a file can be written into it.
    fs::create_directories(JsonManager::MoreAppsDataFolderPath());
    tessel::test::WriteFileText(Cache(), Catalogue("ab"));
    // Darker than the served picture, and a good PNG: it must be used without a request.
    tessel::test::WriteFileText(Cache("a_image.png"), Png(10));
    // Present but undecodable, so the file's existence alone must not count as a hit.
    tessel::test::WriteFileText(Cache("a_thumb.png"), "not a picture");
    ServePictures("ab");
    BuildMenu();
    StepFrames(30);
    EXPECT_EQ(FakeWeb::RequestCount(Address("a_image.png")), 0) << "read from the cache";
    EXPECT_EQ(FakeWeb::RequestCount(Address("b_image.png")), 1);
    EXPECT_EQ(tessel::test::ReadFileText(Cache("b_image.png")), Png(200));
    EXPECT_EQ(FakeWeb::RequestCount(Address("a_thumb.png")), 1) << "a cached picture that does not decode";
    // The download also replaces the unreadable file, so the next run can read it from disk.
    EXPECT_EQ(tessel::test::ReadFileText(Cache("a_thumb.png")), Png(200));
    EXPECT_EQ(Tiles().size(), 2u);
}

TEST(PictureCacheName, IsTheLastSegmentUnlessThatCannotBeAFile) {
    // An empty expected name means the address gives no usable file name.
    struct Case {
        const char* address;
        const char* name;
    };
    // The query and the fragment are cut off before the last segment is taken. A segment that is
    // empty, a dot or two dots names a folder rather than a file, and one with a tab or a
    // backslash is refused as well.
    for (const Case& c : std::vector<Case>{{"https://a/b/c.png", "c.png"},
                                           {"https://a/b/c.png?v=2#x", "c.png"},
                                           {"c.png", "c.png"},
                                           {"https://a/b/", ""},
                                           {"https://a/b/.", ""},
                                           {"https://a/b/..", ""},
                                           {"https://a/b/MoreAppData.json", ""},
                                           {"https://a/b/x\ty.png", ""},
                                           {"https://a/b/x\\..\\y", ""},
                                           {"", ""}})
        EXPECT_EQ(PictureCacheName(c.address), c.name) << c.address;
}

TEST(AllAppsDataReader, ReadsMissingFieldsAsEmptyAndRefusesOtherDocuments) {
    // Three entries give two apps: the number 3 is not an object and is skipped, while {} counts
    // as an app with empty fields. A Google link that is a number reads as an empty string instead
    // of spoiling the entry.
    auto apps = ParseAllAppsData(R"({"AppsData":[{"Name":"n","StoreLink":{"Google":7}}, 3, {}]})");
    ASSERT_TRUE(apps);
    ASSERT_EQ(apps->apps.size(), 2u);
    EXPECT_EQ(apps->apps[0].Name, "n");
    EXPECT_EQ(apps->apps[0].GetLink(), "");
    // In order: no text, a list at the top, no AppsData, AppsData that is not a list, and text
    // that breaks off. They are refused as a whole, unlike a bad entry inside a good list.
    for (const char* bad : {"", "[]", "{}", R"({"AppsData":{}})", "{\"AppsData\":["}) {
        // Fresh for each document, so a reason left by an earlier one cannot satisfy the check
        // below.
        std::string why;
        EXPECT_FALSE(ParseAllAppsData(bad, &why)) << bad;
        EXPECT_FALSE(why.empty()) << bad;
    }
}

TEST_F(Promotion, TheIconOpensAndClosesThePanel) {
    BuildMenu();
    // Switched on by hand, since BuildMenu() leaves the icon inactive and this test does not wait
    // for a catalogue to load.
    icon->gameObject()->SetActive(true);
    StepFrames(1);
    icon->ShowPanel();
    EXPECT_TRUE(panelAnim->GetBool("show"));
    // The hook is tested before it is called, because calling an empty std::function throws.
    EXPECT_TRUE(AppHooks::PromoPanelOpen && AppHooks::PromoPanelOpen());
    // Closing goes through the hook, not the icon, so both the animator's bool and the icon's own
    // promoOpen have to follow.
    AppHooks::HidePromoPanel();
    EXPECT_FALSE(panelAnim->GetBool("show"));
    EXPECT_FALSE(icon->promoOpen);
}

// [SECTION] The cross-promotion prompt

class Prompt : public Promotion {
  protected:
    // The base SetUp() runs first: it installs the service hooks, and the two assigned below must
    // replace them rather than be replaced.
    void SetUp() override {
        Promotion::SetUp();
        GameObject* canvas = engine::CreateUIObject("canvas");
        canvas->AddComponent<engine::Canvas>();
        GameObject* root = engine::CreateUIObject("CrossPromotion", canvas->transform());
        root->AddComponent<engine::Image>();
        group = root->AddComponent<engine::CanvasGroup>();
        prompt = root->AddComponent<CrossPromotion>();
        prompt->PromoThumbImage =
            engine::CreateUIObject("pic", root->transform())->AddComponent<engine::RawImage>();
        AppHooks::InternetCheckUrl = [] { return std::string("https://probe/"); };
        // Reads the member at the time of the probe, so a test can change online between two
        // raises.
        AppHooks::ProbeAddress = [this](const std::string&) { return online; };
        StepFrames(1);
    }
    // Starts the prompt through its hook and gives the probe and the picture download three
    // frames. A failed ASSERT leaves this helper alone, not the calling test, so the caller's own
    // checks still run.
    void Raise() {
        ASSERT_TRUE(AppHooks::StartCrossPromotion && AppHooks::StartCrossPromotion());
        StepFrames(3);
    }
    // Both conditions are needed: an invisible group that takes touches, or a visible one that
    // lets them through, does not count. The comparison with 1.0f is exact, so a group still
    // fading in is not blocking yet.
    bool Blocking() const { return group->blocksRaycasts && group->alpha == 1.0f; }
    bool online = true;
    engine::CanvasGroup* group = nullptr;
    CrossPromotion* prompt = nullptr;
};

TEST_F(Prompt, ShowsARandomAppOnlyOnceItsPictureHasArrived) {
    struct Case {
        const char* name;
        bool online;
        std::vector<std::string> apps;
        bool shows;
    };
    // The rows that show nothing come first, so no app chosen by an earlier row can be left in
    // promoURL where the default address is expected.
    const std::vector<Case> cases = {
        {"the probe fails", false, {"a", "b"}, false},
        {"empty lists", true, {}, false},
        {"one app", true, {"a"}, true},
        {"three apps", true, {"a", "b", "c"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        online = c.online;
        // The lists are written straight into the launcher, standing in for a loaded catalogue;
        // they are cleared so that a row does not inherit the last row's apps.
        launcher->promoURL.clear();
        launcher->thumbURL.clear();
        for (const std::string& a : c.apps) {
            launcher->promoURL.push_back("market://details?id=app." + a);
            launcher->thumbURL.push_back(Address(a + "_image.png"));
            FakeWeb::Set(Address(a + "_image.png"), FakeWeb::Bytes(Png(50)));
        }
        Raise();
        StepFrames(2);
        EXPECT_EQ(Blocking(), c.shows);
        if (!c.shows) {
            // With nothing to choose from, or no connection, the prompt keeps its default link.
            EXPECT_EQ(prompt->promoURL, AppConstants::PROMO_URL);
            continue;
        }
        // The choice is random, so the test takes the link that was picked and finds its index. If
        // app.b was chosen at index 1, the picture address must be thumbURL[1]; two separate draws
        // for link and picture would fail here.
        auto it = std::find(launcher->promoURL.begin(), launcher->promoURL.end(), prompt->promoURL);
        ASSERT_NE(it, launcher->promoURL.end());
        EXPECT_EQ(prompt->thumbURL, launcher->thumbURL[static_cast<size_t>(it - launcher->promoURL.begin())]);
        EXPECT_TRUE(prompt->texture);
        // Closed again, so the next row starts from a prompt that is not showing.
        prompt->NotNowPromoURL();
        StepFrames(1);
        EXPECT_FALSE(Blocking());
    }
}

TEST_F(Prompt, AHangingPictureLeavesTheMenuUsable) {
    launcher->promoURL = {"market://details?id=app.a"};
    launcher->thumbURL = {Address("a_image.png")};
    // The request stays open until Complete() is called, unlike an error, which would end the
    // wait.
    FakeWeb::Set(Address("a_image.png"), FakeWeb::Hang());
    Raise();
    StepSeconds(5);
    EXPECT_FALSE(Blocking()) << "nothing blocks while the picture is on its way";
    // The late answer is still used: the prompt appears after five seconds of waiting, without a
    // second raise.
    FakeWeb::Complete(Address("a_image.png"), FakeWeb::Bytes(Png(50)));
    StepFrames(2);
    EXPECT_TRUE(Blocking());
}

TEST_F(Prompt, AnswersLogTheirEventAndRestartTheStopwatch) {
    struct Case {
        const char* answer;
        const char* event;
        bool opens;
    };
    // The answers are given by name, as a UI event would send them, so the strings must match what
    // HandleMessage() knows. One of the three opens the store; the other two merely close the
    // prompt.
    for (const Case& c : {Case{"OpenPromoURL", "cross_promo_promt_yes", true},
                          Case{"NotNowPromoURL", "cross_promo_promt_no", false},
                          Case{"LaterPromoURL", "cross_promo_promt_later", false}}) {
        SCOPED_TRACE(c.answer);
        launcher->promoURL = {"market://details?id=app.a"};
        launcher->thumbURL = {Address("a_image.png")};
        FakeWeb::Set(Address("a_image.png"), FakeWeb::Bytes(Png(50)));
        Raise();
        ASSERT_TRUE(Blocking());
        // Drops the time started by the previous answer, so the check below is about this one.
        launcher->CrossPromoTimer = Timer{};
        const size_t before = Application::OpenedUrls().size();
        ASSERT_TRUE(prompt->HandleMessage(c.answer, {}));
        EXPECT_FALSE(launcher->CrossPromoTimer.IsTimerDone(60)) << "restarted";
        EXPECT_FALSE(Blocking());
        EXPECT_EQ(Application::OpenedUrls().size(), before + (c.opens ? 1 : 0));
        if (c.opens) {
            EXPECT_EQ(Application::OpenedUrls().back(), "market://details?id=app.a");
        }
        // The log runs on through the loop, but the three event names differ, so an earlier answer
        // cannot satisfy this.
        EXPECT_TRUE(log.Contains(c.event));
        StepSeconds(1);
    }
    // Counted over the whole loop: three answers, one closing line apiece. A prompt that closed
    // twice for an answer would raise the number.
    EXPECT_EQ(log.Count("***************** Cross promt DiaLogClose"), 3);
}

// [SECTION] Gate, house promotions, store links

TEST_F(Promotion, PromoParentalPassesOnlyAfterAFullHold) {
    GameObject* go = engine::CreateUIObject("gate");
    auto* ring = engine::CreateUIObject("ring", go->transform())->AddComponent<engine::Image>();
    GameObject* thing = engine::CreateUIObject("thing", go->transform());
    auto* gate = go->AddComponent<PromoParental>();
    gate->timer = ring;
    gate->thing = thing;
    gate->speed = 6;  // 0.1 per frame at 60 frames a second
    int passed = 0;
    gate->Show([&] { ++passed; });
    EXPECT_TRUE(thing->activeSelf());
    gate->Press();
    while (ring->fillAmount < 0.98f - 1e-4f) StepFrames(1);
    // At 0.1 a frame the loop above steps from 0.9 to 1.0 and then stops. The release therefore
    // comes after the ring has filled but before the frame that would test it, and must still
    // cancel the hold.
    gate->Release();
    EXPECT_EQ(ring->fillAmount, 0.0f) << "released at 0.98: from nothing again";
    EXPECT_EQ(passed, 0);
    // A second hold from zero: any progress kept from the first would make it pass in fewer than
    // eleven frames.
    gate->Press();
    int frames = 0;
    // The cap makes a gate that never passes fail the checks below instead of looping forever.
    while (passed == 0 && frames < 100) {
        StepFrames(1);
        ++frames;
    }
    EXPECT_EQ(passed, 1);
    EXPECT_EQ(frames, 11) << "ten frames to 1.0 (past 0.99), the test on the eleventh";
    EXPECT_EQ(ring->fillAmount, 1.0f);
    EXPECT_FALSE(thing->activeSelf());
}

TEST_F(Promotion, LocalPromoRotatesAndKeepsOneBackEntryWhileItsPosterIsOpen) {
    GameObject* input = GameObject::Create("MainAppInput");
    auto* handler = input->AddComponent<MainAppInput>();
    handler->sceneName = "";
    StepFrames(1);
    // Taken after the handler's first frame; later counts are compared with this rather than with
    // zero, so entries of its own do not matter.
    const size_t base = handler->BackCount();

    GameObject* go = engine::CreateUIObject("promo");
    GameObject* poster = engine::CreateUIObject("poster", go->transform());
    auto* local = go->AddComponent<LocalPromo>();
    local->poster = poster;
    local->promoIcon = engine::CreateUIObject("icon", go->transform())->AddComponent<engine::Image>();
    local->promoPanel = poster->AddComponent<engine::RawImage>();
    local->promoButton = poster->AddComponent<engine::Button>();
    // Each promotion gets a sprite of its own, so comparing pointers shows whether icon and
    // current promotion belong together.
    for (const char* id : {"app.a", "app.b", "app.c"})
        local->promo.push_back(
            Promo{.marketID = id, .icon = engine::Sprite::Create(std::make_shared<engine::Texture2D>(1, 1))});
    // Seed, note the first draw, then seed again. If the rotation drew from this shared generator,
    // the draw after it would no longer be the noted value.
    engine::Random::InitState(5);
    const uint32_t next = engine::Random::NextBits();
    engine::Random::InitState(5);
    local->Initialize();
    EXPECT_FALSE(poster->activeSelf());
    ASSERT_GE(local->currentPromo, 0);
    EXPECT_EQ(local->promoIcon->sprite, local->promo[static_cast<size_t>(local->currentPromo)].icon)
        << "the icon of the current promotion from the start";
    // Three delays and a little more, so the third change falls inside the stepped time and not on
    // its edge.
    StepSeconds(3 * AppConstants::PROMO_DELAY + 0.1);
    EXPECT_EQ(local->promoIcon->sprite, local->promo[static_cast<size_t>(local->currentPromo)].icon);
    EXPECT_EQ(engine::Random::NextBits(), next) << "its draws leave the run's source alone";

    local->ClickIcon();
    // A click on an open poster must not push again, or one back press would leave a stale entry
    // behind.
    local->ClickIcon();
    EXPECT_TRUE(poster->activeSelf());
    EXPECT_EQ(handler->BackCount(), base + 1) << "one entry for an open poster";
    local->PromoComplete();
    EXPECT_FALSE(poster->activeSelf());
    EXPECT_EQ(handler->BackCount(), base) << "closed another way: its entry goes";

    local->ClickIcon();
    // Here the handler takes the entry off itself while closing, so the poster's own clean-up must
    // not remove a second one; the count ends at base, not below it.
    handler->OnEscapePress();
    EXPECT_FALSE(poster->activeSelf()) << "the back key closes the poster";
    EXPECT_EQ(handler->BackCount(), base);

    local->ClickIcon();
    // Worked out while the poster is open, before the click below closes it, so it names the
    // promotion the player was looking at.
    const std::string market =
        "market://details?id=" + local->promo[static_cast<size_t>(local->currentPromo)].marketID;
    local->ParentalClick();
    EXPECT_EQ(Application::OpenedUrls().back(), market);
    EXPECT_FALSE(poster->activeSelf());
    EXPECT_EQ(handler->BackCount(), base);
}

TEST_F(Promotion, StoreLinks) {
    MarketURLHelper::OpenMarketUrl("com.example.app", PromotionType::MoreApps);
    EXPECT_EQ(Application::OpenedUrls().back(), "market://details?id=com.example.app");

    GameObject* empty = GameObject::Create("empty");
    empty->AddComponent<GoToMarketUrl>();
    GameObject* named = GameObject::Create("named");
    // The id arrives after AddComponent but before the first frame. The test for an empty id must
    // wait for that frame, or this button would be hidden too.
    named->AddComponent<GoToMarketUrl>()->promoId.googleMarketId = "com.example.b";
    StepFrames(1);
    EXPECT_FALSE(empty->activeSelf()) << "an empty id hides its button";
    EXPECT_TRUE(named->activeSelf());
    named->GetComponent<GoToMarketUrl>()->OnClickHandle();
    EXPECT_EQ(Application::OpenedUrls().back(), "market://details?id=com.example.b");

    const size_t before = Application::OpenedUrls().size();
    // The refusal shows twice: in the returned false and in the unchanged count of opened
    // addresses. An empty address and a file: address are both turned down.
    EXPECT_FALSE(MarketURLHelper::OpenOutsideUrl("", "Test"));
    EXPECT_FALSE(MarketURLHelper::OpenOutsideUrl("file:///etc/passwd", "Test"));
    EXPECT_EQ(Application::OpenedUrls().size(), before);
}

TEST_F(Promotion, ScrollPromoStepsThroughThePicturesAndWraps) {
    GameObject* go = engine::CreateUIObject("round");
    auto* image = engine::CreateUIObject("image", go->transform())->AddComponent<engine::Image>();
    auto* round = go->AddComponent<RoundPromo>();
    round->image = image;
    std::vector<engine::SpritePtr> pics;
    for (int i = 0; i < 3; ++i)
        pics.push_back(engine::Sprite::Create(std::make_shared<engine::Texture2D>(1, 1)));
    round->chosenPromo.images = pics;
    // ScrollPromo() finds its place by looking up the sprite now shown, so the image must start on
    // a picture from the list.
    image->sprite = pics[0];
    std::vector<engine::SpritePtr> seen;
    // Four steps through three pictures: indexes 1, 2, then 0 by wrapping round, then 1 again.
    for (int i = 0; i < 4; ++i) {
        round->ScrollPromo();
        seen.push_back(image->sprite);
    }
    EXPECT_EQ(seen, (std::vector<engine::SpritePtr>{pics[1], pics[2], pics[0], pics[1]}));

    auto stranger = engine::Sprite::Create(std::make_shared<engine::Texture2D>(1, 1));
    image->sprite = stranger;
    round->ScrollPromo();
    EXPECT_EQ(image->sprite, stranger) << "a picture not in the list stays";
    // With one picture the next index wraps to 0, so the same sprite is shown again.
    round->chosenPromo.images = {pics[0]};
    image->sprite = pics[0];
    round->ScrollPromo();
    EXPECT_EQ(image->sprite, pics[0]) << "a single picture stays";
}

}  // namespace
