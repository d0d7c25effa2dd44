#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/render/render.h"
#include "engine/sdk/ads_internal.h"
#include "engine/sdk/sdk.h"
#include "engine/time/time.h"
#include "engine/ui/ui.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/files.h"

using namespace engine;
using namespace engine::sdk;

namespace {

// What one interstitial load answered, and on which frame.
struct LoadAnswer {
    bool answered = false;
    std::shared_ptr<InterstitialAd> ad;
    std::optional<AdError> error;
    // Stays -1 until the callback runs, so an unanswered load cannot be mistaken for one answered
    // on frame 0.
    int frame = -1;
};

class AdsStandIn : public tessel::test::EngineTest {
  protected:
    // The base set-up runs first, then the configuration is applied. Without Kids() the loads in
    // the other tests would be refused, as the "nothing set" case below shows.
    void SetUp() override {
        EngineTest::SetUp();
        Kids();
    }
    static void Kids() { Ads::SetRequestConfiguration({true, "G"}); }
    // Carries the rating in the request's own extras, separately from the static configuration.
    // The refusal test relies on the two being able to differ.
    static AdRequest Request() { return AdRequest{{{"max_ad_content_rating", "G"}}}; }

    // Returns at once with an empty answer that the callback fills in later. The callback holds
    // its own shared_ptr copy, so the answer stays alive even if the test drops its handle before
    // the load finishes.
    std::shared_ptr<LoadAnswer> Load(const std::string& unit) {
        auto answer = std::make_shared<LoadAnswer>();
        InterstitialAd::Load(unit, Request(),
                             [answer](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> e) {
                                 answer->answered = true;
                                 answer->ad = std::move(ad);
                                 answer->error = std::move(e);
                                 answer->frame = Time::frameCount();
                             });
        return answer;
    }
    // A loaded interstitial, ready to show.
    std::shared_ptr<InterstitialAd> Loaded(const std::string& unit = "unit") {
        // Fill with no delay still takes two frames: one for the poll that finds the load due, one
        // for the main-thread queue that runs the callback.
        AdsFake::SetUnit(unit, true, 0);
        auto a = Load(unit);
        StepFrames(2);
        // A fatal ASSERT cannot be used in a function that returns a value, so after a failed load
        // this helper goes on and returns null to the caller.
        EXPECT_TRUE(a->ad);
        return a->ad;
    }
    // Later loads follow the new text without a restart; the test of bad files rewrites it between
    // loads.
    void WriteAdsJson(const std::string& text) {
        tessel::test::WriteFileText(dataPath() + "/ads.json", text);
    }
};

TEST_F(AdsStandIn, RefusesEveryRequestThatIsNotChildDirectedWithRatingG) {
    struct Case {
        const char* name;
        std::optional<bool> tag;
        const char* rating;
        bool served;
    };
    const Case cases[] = {
        {"nothing set", std::nullopt, "", false}, {"tag false", false, "G", false},
        {"rating PG", true, "PG", false},         {"rating unset", true, "", false},
        {"child-directed G", true, "G", true},
    };
    // Every unit would fill at once, so a missing ad in this test comes from the configuration and
    // not from a lack of fill.
    AdsFake::SetDefault(true, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ads::SetRequestConfiguration({c.tag, c.rating});
        auto interstitial = Load("i");
        BannerView banner("b", AdSize{}, AdPosition::Bottom);
        bool bannerLoaded = false;
        std::string bannerError;
        banner.OnBannerAdLoaded.Subscribe([&] { bannerLoaded = true; });
        banner.OnBannerAdLoadFailed.Subscribe([&](const AdError& e) { bannerError = e.message; });
        banner.LoadAd(Request());
        StepFrames(2);

        // Stops the test here if no answer came, since the checks below read the ad and the error
        // from it.
        ASSERT_TRUE(interstitial->answered);
        EXPECT_EQ(interstitial->ad != nullptr, c.served);
        EXPECT_EQ(bannerLoaded, c.served);
        if (!c.served) {
            ASSERT_TRUE(interstitial->error);
            EXPECT_NE(interstitial->error->message.find("child-directed"), std::string::npos);
            EXPECT_NE(bannerError.find("child-directed"), std::string::npos);
            EXPECT_TRUE(log.Contains("refused"));
        }
        // Both requests are recorded with the configuration they were made under.
        const auto& r = AdsFake::Requests();
        ASSERT_GE(r.size(), 2u);
        // Looks at the last two records, the interstitial and the banner of this case, so records
        // of earlier cases may remain. With four records, for example, it checks indexes 2 and 3.
        for (size_t i = r.size() - 2; i < r.size(); ++i) {
            EXPECT_EQ(r[i].childDirected, c.tag);
            EXPECT_EQ(r[i].maxAdContentRating, c.rating);
            EXPECT_EQ(r[i].refused, !c.served);
            EXPECT_EQ(r[i].served, c.served);
            // The extras keep "G" even in the case where the configuration says "PG": they are
            // recorded as sent, and they do not rescue a refused request.
            EXPECT_EQ(r[i].extras.at("max_ad_content_rating"), "G");
        }
    }
}

TEST_F(AdsStandIn, AnswersPerUnitFromAdsJsonAfterItsDelayInUnscaledTime) {
    WriteAdsJson(R"({"default": {"fill": true, "delay": 0.5},
                     "units": {"dry": {"fill": false, "delay": 1.0, "error": "No inventory"}}})");
    Time::SetTimeScale(0);  // a paused game still gets its ads
    const int start = Time::frameCount();
    auto good = Load("any");
    auto dry = Load("dry");
    // Thirty frames make the half second, so one frame is 1/60 s. The delay is reached on frame
    // 30, but the callback waits for the queue of frame 31.
    StepFrames(30);
    EXPECT_FALSE(good->answered) << "not before half a second";
    StepFrames(1);
    EXPECT_TRUE(good->answered);
    EXPECT_EQ(good->frame - start, 31) << "the poll of frame 30, then the main-thread queue of the next";
    EXPECT_TRUE(good->ad);
    EXPECT_EQ(good->ad->AdUnitId(), "any");
    // 31 + 29 = 60 frames, the full second of the "dry" unit. Its answer follows on frame 61 by
    // the same one-frame lag.
    StepFrames(29);
    EXPECT_FALSE(dry->answered);
    StepFrames(1);
    ASSERT_TRUE(dry->answered);
    EXPECT_FALSE(dry->ad);
    EXPECT_EQ(dry->error->message, "No inventory");
    // An empty id is an invalid request whatever the file says.
    auto empty = Load("");
    // One frame is enough here: the invalid request does not wait for the file's half-second
    // default delay.
    StepFrames(1);
    ASSERT_TRUE(empty->answered);
    EXPECT_FALSE(empty->ad);
    EXPECT_NE(empty->error->message.find("empty"), std::string::npos);
    // A scripted answer overrides the file.
    AdsFake::SetUnit("dry", true, 0);
    auto again = Load("dry");
    StepFrames(2);
    EXPECT_TRUE(again->ad);
}

TEST_F(AdsStandIn, BadAdsJsonIsLoggedAndEveryUnitFillsAfterHalfASecond) {
    const char* files[] = {
        "not json at all",
        "[1, 2, 3]",
        R"({"default": 5})",
        R"({"default": {"fill": "yes", "delay": -2}})",
        R"({"units": {"u": {"delay": "soon", "error": 7}}, "canShow": "maybe"})",
    };
    for (const char* text : files) {
        SCOPED_TRACE(text);
        log.Clear();
        WriteAdsJson(text);
        // The unit is "u" because the last file gives that unit an ill-typed delay and error. The
        // other files reach it through the default entry or through no usable entry at all.
        auto a = Load("u");
        StepFrames(30);
        EXPECT_FALSE(a->answered);
        StepFrames(1);
        ASSERT_TRUE(a->answered);
        EXPECT_TRUE(a->ad);
        // Also covers the ill-typed "canShow" of the last file, which must leave ads showable.
        EXPECT_TRUE(a->ad->CanShowAd());
        EXPECT_TRUE(log.Contains("ads.json"));
    }
}

TEST_F(AdsStandIn, HeldLoadsWaitAndAnswerInAnyOrder) {
    AdsFake::HoldLoads(true);
    AdsFake::SetDefault(true, 0);
    auto first = Load("first");
    auto second = Load("second");
    // With a delay of 0 both loads would have been answered long before ten frames, so their still
    // pending state is due to the hold.
    StepFrames(10);
    ASSERT_EQ(AdsFake::PendingLoads().size(), 2u);
    EXPECT_EQ(AdsFake::PendingLoads()[0].adUnitId, "first");
    // The argument is an index into the pending list, here "second". The false given here wins
    // over the default fill set above.
    AdsFake::FinishLoad(1, false);
    StepFrames(1);
    EXPECT_TRUE(second->answered);
    EXPECT_FALSE(second->ad);
    EXPECT_EQ(second->error->message, "No fill");
    EXPECT_FALSE(first->answered);
    // Finishing "second" left "first" alone at index 0. This call takes it off the list, so the
    // next one finds the list empty.
    AdsFake::FinishLoad(0, true);
    AdsFake::FinishLoad(0, true);  // nothing left: logged, no crash
    StepFrames(1);
    EXPECT_TRUE(first->ad);
    EXPECT_TRUE(log.Contains("no pending load"));
    EXPECT_TRUE(AdsFake::PendingLoads().empty());
}

TEST_F(AdsStandIn, InterstitialShowsFullScreenAndItsCloseButtonClosesIt) {
    auto ad = Loaded();
    std::vector<std::string> events;
    ad->OnAdFullScreenContentOpened.Subscribe([&] { events.push_back("opened"); });
    ad->OnAdImpressionRecorded.Subscribe([&] { events.push_back("impression"); });
    ad->OnAdFullScreenContentClosed.Subscribe([&] { events.push_back("closed"); });
    ASSERT_TRUE(ad->CanShowAd());
    ad->Show();
    // Checked before any frame is stepped: Show() uses up the ad immediately.
    EXPECT_FALSE(ad->CanShowAd()) << "an ad shows once";
    EXPECT_EQ(AdsFake::Showing(), ad);
    StepFrames(1);
    EXPECT_EQ((std::vector<std::string>{"opened", "impression"}), events);

    // The panel sits on a surviving overlay above every canvas of the app.
    GameObject* overlay = GameObject::Find("AdsOverlay");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->GetComponent<Canvas>()->sortingOrder, engine::sdk::detail::kAdsOverlaySortingOrder);
    EXPECT_EQ(overlay->sceneName(), "DontDestroyOnLoad");
    EXPECT_NE(overlay->transform()->Find("Interstitial unit"), nullptr);

    // On the 1280 by 720 screen this is the point (1224, 664), with y counted upwards from the
    // bottom.
    Tap({1280 - 56, 720 - 56});  // the close button, top right
    StepFrames(1);
    EXPECT_EQ(events.back(), "closed");
    EXPECT_EQ(AdsFake::Showing(), nullptr);
    // The closed event and Showing() are checked one frame after the tap, the removal of the panel
    // one frame later still. The overlay itself survives, so the pointer to it can still be used.
    StepFrames(1);
    EXPECT_EQ(overlay->transform()->Find("Interstitial unit"), nullptr);
}

TEST_F(AdsStandIn, ShowFailsWhenTheAdCannotShowOrTheScreenIsTaken) {
    auto a = Loaded("a");
    auto b = Loaded("b");
    std::vector<std::string> failures;
    b->OnAdFullScreenContentFailed.Subscribe([&](const AdError& e) { failures.push_back(e.message); });
    a->Show();
    b->Show();  // a is on screen
    StepFrames(1);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("on screen"), std::string::npos);

    AdsFake::FailShowing("Renderer lost");
    std::string aFailure;
    // Subscribing after FailShowing() is still in time, because the failure is delivered on a
    // following frame.
    a->OnAdFullScreenContentFailed.Subscribe([&](const AdError& e) { aFailure = e.message; });
    StepFrames(1);
    EXPECT_EQ(aFailure, "Renderer lost");

    AdsFake::SetCanShow(false);
    // Loading is unaffected by SetCanShow(false): Loaded() still expects an ad, which then reports
    // that it cannot show.
    auto c = Loaded("c");
    EXPECT_FALSE(c->CanShowAd());
    c->Destroy();
    c->Show();  // destroyed: ignored with a log line, no event
    EXPECT_TRUE(log.Contains("destroyed interstitial"));
}

TEST_F(AdsStandIn, BannerStripShowsOnlyWhileLoadedAndVisible) {
    AdsFake::SetUnit("strip", true, 0);
    auto view = std::make_unique<BannerView>(
        "strip", AdSize::CurrentOrientationAnchoredAdaptive(AdSize::FullWidth), AdPosition::Bottom);
    int loads = 0;
    view->OnBannerAdLoaded.Subscribe([&] { ++loads; });
    view->LoadAd(Request());
    // Hidden while the load is still in flight, so the load must complete without making the strip
    // visible.
    view->Hide();
    StepFrames(2);
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(view->Loaded());
    EXPECT_EQ(AdsFake::VisibleBanners(), 0) << "loaded hidden";
    view->Show();
    // No frame is stepped in between; Show() and Hide() take effect on the strip at once.
    EXPECT_EQ(AdsFake::VisibleBanners(), 1);
    GameObject* overlay = GameObject::Find("AdsOverlay");
    ASSERT_NE(overlay, nullptr);
    Transform* strip = overlay->transform()->Find("Banner strip");
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->gameObject()->activeSelf());
    auto* rect = dynamic_cast<RectTransform*>(strip);
    EXPECT_EQ(rect->sizeDelta().x, 1280) << "full width";
    EXPECT_EQ(rect->anchorMin().y, 0) << "at the bottom";
    view->Hide();
    EXPECT_FALSE(strip->gameObject()->activeSelf());

    // A destroyed view never hears the answer of a load still in flight.
    AdsFake::SetUnit("strip", true, 0.5f);
    view->Show();
    view->LoadAd(Request());
    view->Destroy();
    EXPECT_EQ(AdsFake::VisibleBanners(), 0);
    // Steps well past the half-second delay, so an answer that was still going to arrive would
    // have raised the count to 2.
    StepSeconds(1);
    EXPECT_EQ(loads, 1);
    // Runs the destructor on a view that was already destroyed explicitly. The strip object is
    // looked for one frame later.
    view.reset();
    StepFrames(1);
    EXPECT_EQ(overlay->transform()->Find("Banner strip"), nullptr);
}

TEST_F(AdsStandIn, BannerAndInterstitialAppearInTheRenderedFrame) {
    ASSERT_TRUE(RenderSystem::UseOffscreen(320, 240));
    int w = 0, h = 0;
    std::vector<Color32> px;
    auto frame = [&] {
        StepFrames(1);
        RenderSystem::RenderFrame();
        ASSERT_TRUE(RenderSystem::ReadFrame(w, h, px));
    };
    // Pixels are stored row by row starting from the bottom of the screen, which is why the strip
    // is found at small y values.
    auto at = [&](int x, int y) { return px[static_cast<size_t>(y * w + x)]; };
    // Allows a difference of up to 3 per channel on the 0 to 255 scale, so a red of 237 matches
    // 234 to 240.
    auto near = [](Color32 a, Color32 b) {
        return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
    };
    const Color32 strip(Color{0.93f, 0.95f, 0.98f, 1}), panel(Color{0.08f, 0.1f, 0.16f, 1});

    AdsFake::SetUnit("strip", true, 0);
    BannerView view("strip", AdSize::CurrentOrientationAnchoredAdaptive(AdSize::FullWidth),
                    AdPosition::Bottom);
    view.LoadAd(Request());
    StepFrames(2);
    frame();
    // Row 25 is halfway up the 50 px strip and row 60 is just above it, so the pair checks both
    // the colour and the height.
    EXPECT_TRUE(near(at(5, 25), strip)) << "a 50 px strip along the bottom";
    EXPECT_FALSE(near(at(5, 60), strip));
    auto ad = Loaded();
    ad->Show();
    frame();
    EXPECT_TRUE(near(at(20, 120), panel)) << "the interstitial covers the screen";
    EXPECT_TRUE(near(at(5, 25), panel)) << "banner included";
}

TEST_F(AdsStandIn, InitialisesOnALaterFrameAndStartsEachRunAfresh) {
    int done = 0;
    Ads::Initialize([&] { ++done; });
    EXPECT_FALSE(Ads::Initialized());
    StepFrames(1);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(Ads::Initialized());
    EXPECT_EQ(AdsFake::InitializeCount(), 1);
    // Leaves a request on record, so that the empty list after Restart() proves a reset.
    Load("x");
    AdsFake::SetCanShow(false);
    Restart();
    EXPECT_FALSE(Ads::Initialized());
    EXPECT_EQ(AdsFake::InitializeCount(), 0);
    EXPECT_TRUE(AdsFake::Requests().empty());
    // The restart also wipes what the fixture's SetUp() configured. A test that loads ads after
    // Restart() must call Kids() again or be refused.
    EXPECT_FALSE(Ads::GetRequestConfiguration().tagForChildDirectedTreatment.has_value());
    EXPECT_EQ(AdsFake::Showing(), nullptr);
}

}  // namespace
