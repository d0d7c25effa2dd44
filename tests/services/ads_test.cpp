/*
 * Follows ad requests from the facade through the manager to the fake SDK and back: the gates
 * before a show, the completion that belongs to each interstitial request, the banner's hiding and
 * return, and the walk through the id lists. Tests usually set remote values, then call Build and
 * Init, act through the facade and read the manager's flags and the fake's records. Answers from
 * the SDK reach the main thread over later frames, so results that depend on them are checked
 * after StepFrames. Loops whose cases load ads call Restart first, because the fake and the
 * manager's counters start afresh with each run.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/net.h"
#include "engine/sdk/sdk.h"
#include "engine/storage/storage.h"
#include "services/ads/ad_manager.h"
#include "services/ads/norv_ads_handler.h"
#include "services/remote/new_remote_services.h"
#include "tests/services/ads/ad_fixture.h"

using Assets::NorvAds::AdManager;
using Assets::NorvAds::NorvAdsHandler;
using engine::PlayerPrefs;
using engine::sdk::AdsFake;
using norv::remote::NewRemoteServices;

namespace {

class AdFacade : public tessel::test::AdTest {
  protected:
    /// Asks for an interstitial; the returned counter grows each time its completion runs.
    std::shared_ptr<int> Request() {
        // The callback holds its own share of the counter, so a completion that runs late still
        // writes to live memory.
        auto runs = std::make_shared<int>(0);
        facade->ShowInterstitial([runs] { ++*runs; });
        return runs;
    }
    int ShowCount() { return PlayerPrefs::GetInt("show_ad_count"); }
};

TEST_F(AdFacade, InterstitialGatesDecideBetweenShowingAndCompletingAtOnce) {
    struct Case {
        const char* name;
        bool bufferPassed;
        bool online;
        bool loaded;
        bool canShow;
        bool shown;     // handed to the SDK and on screen
        bool probeRun;  // the buffer gate passed, so the probe was asked
        // True once an ad was handed to the SDK, even if the SDK then declines it.
        bool restartsBuffer;
    };
    // The first four rows each close one gate and leave the others open, in the order they are
    // asked: buffer, probe, loaded ad, SDK. How far a request got shows in its side effects:
    // whether the probe ran, a reload began or the buffer restarted.
    const Case cases[] = {
        {"within the buffer", false, true, true, true, false, false, false},
        {"offline", true, false, true, true, false, true, false},
        {"nothing loaded", true, true, false, true, false, true, false},
        {"the SDK declines", true, true, true, false, false, true, true},
        {"shows", true, true, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        *NewRemoteServices::AD_BUFFER_PERIOD = 2.0f;
        *NewRemoteServices::INTERSTITIAL_AD_UNITS = "first$second";
        // Must follow Restart, which sets the fake back to filling. Both ids then fail, and the
        // waterfall has run off its list before the request is made.
        if (!c.loaded) AdsFake::SetDefault(false, 0);
        AdsFake::SetCanShow(c.canShow);
        Build();
        Init();
        ASSERT_EQ(manager->isInterstitialAdLoaded, c.loaded);
        // The buffer also counts from the start of a run: without these 2 seconds even the first
        // request is held back.
        if (c.bufferPassed) StepSeconds(2.0);
        // The connection drops only after the ad has loaded, so the probe alone stops the
        // "offline" row.
        Online(c.online);
        // The start has already probed and loaded, so the checks below compare against counts
        // taken here.
        const int probes = engine::Net::ProbeCount();
        const size_t requests = Requested("interstitial").size();
        const int shows = ShowCount();  // the preference outlives runs

        auto runs = Request();
        EXPECT_EQ(engine::Net::ProbeCount() > probes, c.probeRun);
        EXPECT_EQ(*runs, c.shown ? 0 : 1) << "every request that does not show completes at once";
        EXPECT_EQ(ShowCount() - shows, c.shown ? 1 : 0);
        EXPECT_EQ(AdsFake::Showing() != nullptr, c.shown);
        if (!c.loaded) {
            // The waterfall starts again from its first id.
            auto ids = Requested("interstitial");
            ASSERT_GT(ids.size(), requests);
            // Index `requests` is the first id asked for after the baseline. Init had already gone
            // past "second", so carrying on from there could not give "first".
            EXPECT_EQ(ids[requests], "first");
        }
        if (c.shown) {
            StepFrames(2);
            EXPECT_EQ(*runs, 0) << "waits for the close";
            AdsFake::CloseShowing();
            StepFrames(3);
            EXPECT_EQ(*runs, 1);
        }
        // Only a handover restarts the buffer: then the next request completes without asking the probe.
        Online(true);
        const int before = engine::Net::ProbeCount();
        auto next = Request();
        // A row is buffered if it has just restarted the period or never waited it out. For
        // "offline" neither holds, so its next request asks the probe again.
        const bool buffered = c.restartsBuffer || !c.bufferPassed;
        EXPECT_EQ(engine::Net::ProbeCount() == before, buffered);
        // The other rows have no common outcome: after "offline" the ad now shows and its
        // completion waits for a close, while after "nothing loaded" it runs at once.
        if (buffered) {
            EXPECT_EQ(*next, 1);
        }
    }
}

TEST_F(AdFacade, ShowingHidesTheBannerAndLoadsAFreshOne) {
    *NewRemoteServices::AD_BUFFER_PERIOD = 0.0f;
    Build();
    Init();
    facade->ShowBanner();
    ASSERT_EQ(AdsFake::VisibleBanners(), 1);
    const size_t banners = Requested("banner").size();
    Request();
    // No frame has run since the request, so both the hide and the load of the new banner happen
    // inside the call.
    EXPECT_EQ(AdsFake::VisibleBanners(), 0);
    EXPECT_FALSE(manager->isBannerAdShowing);
    EXPECT_EQ(Requested("banner").size(), banners + 1);
    EXPECT_EQ(*AdManager::interstitialShowCount, 1);
}

// B and C arrive at the two moments when a single shared completion could be overwritten or run
// for the wrong request: while A's ad is on screen, and after its close has arrived but before A's
// completion has run.
TEST_F(AdFacade, CompletionBelongsToTheAdItWasShownWith) {
    *NewRemoteServices::AD_BUFFER_PERIOD = 0.0f;
    Build();
    Init();
    auto a = Request();
    ASSERT_TRUE(AdsFake::Showing());
    auto b = Request();  // while A is on screen
    EXPECT_EQ(*b, 1) << "B goes on at once";
    EXPECT_EQ(*a, 0) << "A still waits for its ad";
    EXPECT_EQ(ShowCount(), 1);

    AdsFake::CloseShowing();
    StepFrames(1);       // the close arrives and hands A to the main-thread queue
    auto c = Request();  // nothing loaded yet: C completes at once, A is not touched
    EXPECT_EQ(*c, 1);
    // This frame runs the completion that the close had queued for A.
    StepFrames(1);
    EXPECT_EQ(*a, 1);

    // The reload after the close filled: D is shown and owns its own completion.
    StepFrames(2);
    ASSERT_TRUE(manager->isInterstitialAdLoaded);
    auto d = Request();
    ASSERT_TRUE(AdsFake::Showing());
    // A failure to show is the other way an ad can end, and it has to complete the request just as
    // a close does.
    AdsFake::FailShowing("Renderer lost");
    StepFrames(3);
    EXPECT_EQ(*d, 1);
    // The extra frames give a second completion time to turn up; a check right after the first
    // would miss it.
    StepFrames(10);
    EXPECT_EQ((std::vector<int>{*a, *b, *c, *d}), (std::vector<int>{1, 1, 1, 1})) << "each exactly once";
}

TEST_F(AdFacade, AReloadWhileAnAdIsOnScreenStillCompletesItsRequest) {
    *NewRemoteServices::AD_BUFFER_PERIOD = 0.0f;
    Build();
    Init();
    auto a = Request();
    ASSERT_TRUE(AdsFake::Showing());
    NewRemoteServices::ApplyRemoteSettings({engine::sdk::ConfigOrigin::Default});  // reloads both kinds
    // The test never closes the ad, so the reload that drops it is what has to run the waiting
    // completion.
    StepFrames(3);
    EXPECT_EQ(*a, 1) << "the ad went with the reload; its request must not hang";
    EXPECT_EQ(AdsFake::Showing(), nullptr);
    StepFrames(5);
    EXPECT_EQ(*a, 1);
}

TEST_F(AdFacade, ACompletionReportedInsideTheSDKsShowIsKept) {
    // An SDK may answer on the calling thread, before its show returns.
    const std::vector<std::string> answers = {"closed", "failed to open"};
    for (const std::string& answer : answers) {
        SCOPED_TRACE(answer);
        Restart();
        *NewRemoteServices::AD_BUFFER_PERIOD = 0.0f;
        Build();
        Init();
        AdsFake::AnswerShowAtOnce(true);
        ASSERT_TRUE(manager->interstitialAd);
        // The opened event fires during the show, so this handler ends the ad before
        // ShowInterstitial has returned. A completion stored only after the show came back would
        // miss that answer and never run.
        manager->interstitialAd->OnAdFullScreenContentOpened.Subscribe([answer] {
            if (answer == "closed")
                AdsFake::CloseShowing();
            else
                AdsFake::FailShowing("Renderer lost");
        });
        auto runs = Request();
        // No frame has been stepped yet, which proves the answer came inside the request.
        EXPECT_EQ(AdsFake::Showing(), nullptr);
        EXPECT_FALSE(facade->InterstitialOnScreen());
        StepFrames(2);
        EXPECT_EQ(*runs, 1) << "the next round is dealt";
        StepFrames(5);
        EXPECT_EQ(*runs, 1);
    }
}

TEST_F(AdFacade, AShownInterstitialIsNotOfferedAgainWhenItsReloadCouldNotRun) {
    *NewRemoteServices::AD_BUFFER_PERIOD = 0.0f;
    Build();
    Init();
    auto a = Request();
    // Holding the first ad keeps its address in use, so the comparison further down cannot mistake
    // a replacement at the same address for it.
    const std::shared_ptr<engine::sdk::InterstitialAd> first = AdsFake::Showing();
    ASSERT_TRUE(first);
    EXPECT_FALSE(manager->isInterstitialAdLoaded) << "on screen, it is no longer on offer";

    // The probe fails as the ad closes: the reload the close starts cannot run.
    Online(false);
    AdsFake::CloseShowing();
    StepFrames(3);
    EXPECT_EQ(*a, 1);
    EXPECT_FALSE(manager->isInterstitialAdLoaded);

    // Online again: the next request passes the gates, finds nothing on offer and loads a replacement.
    Online(true);
    const size_t requests = Requested("interstitial").size();
    // B starts the load but does not wait for it, so it completes at once and the new ad serves a
    // later request.
    auto b = Request();
    EXPECT_EQ(*b, 1);
    EXPECT_EQ(Requested("interstitial").size(), requests + 1);
    StepFrames(3);
    ASSERT_TRUE(manager->isInterstitialAdLoaded);
    auto c = Request();
    ASSERT_TRUE(AdsFake::Showing());
    EXPECT_NE(AdsFake::Showing(), first);
    EXPECT_EQ(*c, 0) << "waits for its close";
    // A and C were shown; B found nothing on offer and is not counted.
    EXPECT_EQ(ShowCount(), 2);
}

// Each case ends with the banner in the state last asked for. A banner hidden by the ad itself
// still counts as wanted, while a HideBanner during the ad cancels it, so "hidden while the ad
// shows" goes from 1 banner before to 0 after.
TEST_F(AdFacade, NoBannerOverAnInterstitialItComesBackWhenTheAdGoes) {
    enum During { Nothing, AskForBanner, HideBanner };
    struct Case {
        const char* name;
        bool bannerBefore;
        During during;
        bool failInsteadOfClose;
        bool bannerAfter;
    };
    const Case cases[] = {
        {"a banner asked for while the ad shows", false, AskForBanner, false, true},
        {"the banner the ad hid", true, Nothing, false, true},
        {"the banner the ad hid, the ad failing", true, Nothing, true, true},
        {"hidden while the ad shows", true, HideBanner, false, false},
        {"no banner before or during", false, Nothing, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        *NewRemoteServices::AD_BUFFER_PERIOD = 0.0f;
        Build();
        Init();
        if (c.bannerBefore) facade->ShowBanner();
        ASSERT_EQ(AdsFake::VisibleBanners(), c.bannerBefore ? 1 : 0);
        auto runs = Request();
        ASSERT_TRUE(AdsFake::Showing());
        StepFrames(3);  // the fresh banner the show started has loaded
        // With a banner loaded, having nothing to show cannot be the reason why none is visible
        // below.
        ASSERT_TRUE(manager->isBannerAdLoaded);
        if (c.during == AskForBanner) facade->ShowBanner();
        if (c.during == HideBanner) facade->HideBanner();
        StepFrames(3);
        EXPECT_EQ(AdsFake::VisibleBanners(), 0) << "nothing over the full-screen ad";
        if (c.failInsteadOfClose)
            AdsFake::FailShowing("Renderer lost");
        else
            AdsFake::CloseShowing();
        StepFrames(3);
        EXPECT_EQ(*runs, 1);
        // Closing and failing must both bring the banner back, or a failed ad would leave the
        // screen without one.
        EXPECT_EQ(AdsFake::VisibleBanners(), c.bannerAfter ? 1 : 0);
    }
}

TEST_F(AdFacade, StartsTheAdsOncePerAppliedFetchAndHonoursOneBeforeItStarted) {
    NewRemoteServices::ApplyRemoteSettings({engine::sdk::ConfigOrigin::Default});  // before any facade
    Build();
    StepFrames(3);
    // Init() was not called: the facade picked up the earlier fetch when it started.
    EXPECT_EQ(AdsFake::InitializeCount(), 1);
    EXPECT_TRUE(manager->isPriorityIDReady);
    EXPECT_TRUE(manager->isInterstitialAdLoaded);

    // Settings of cached origin count as an applied fetch just like the defaults above.
    NewRemoteServices::ApplyRemoteSettings({engine::sdk::ConfigOrigin::Cached});
    StepFrames(3);
    EXPECT_EQ(AdsFake::InitializeCount(), 2) << "every applied fetch starts the ads again";

    // Offline the start is abandoned, and the next request that needs the SDK tries again.
    Restart();
    Build();
    // Goes offline after Restart, because every new run begins with the network reachable.
    Online(false);
    NewRemoteServices::ApplyRemoteSettings({engine::sdk::ConfigOrigin::Default});
    StepFrames(3);
    EXPECT_TRUE(log.Contains("NO Internet Connection"));
    EXPECT_FALSE(manager->isAdManagerInitialize);
    Online(true);
    facade->ShowBanner();
    StepFrames(3);
    EXPECT_TRUE(manager->isAdManagerInitialize);
    // The request above started the SDK and a load, so the banner is checked as loaded and not as
    // visible.
    EXPECT_TRUE(manager->isBannerAdLoaded);
    EXPECT_EQ(engine::sdk::Ads::GetRequestConfiguration().tagForChildDirectedTreatment, true);
    EXPECT_EQ(engine::sdk::Ads::GetRequestConfiguration().maxAdContentRating, "G");
    for (const auto& r : AdsFake::Requests()) {
        EXPECT_FALSE(r.refused) << r.adUnitId;
        // Compared as a whole map, so a missing or an additional entry fails. The fake was reset
        // by Restart, so the loop sees only the requests of this second run.
        EXPECT_EQ(r.extras, (std::map<std::string, std::string>{
                                {"rdp", "1"}, {"npa", "1"}, {"max_ad_content_rating", "G"}}));
    }
}

TEST_F(AdFacade, WithoutAFacadeOrAManagerRequestsAreLoggedAndStillComplete) {
    int runs = 0;
    NorvAdsHandler::TryShowInterstitial([&] { ++runs; });
    NorvAdsHandler::TryShowBanner();
    NorvAdsHandler::TryHideBanner();
    EXPECT_EQ(runs, 1);
    // One line from each of the three static calls; only the interstitial has a completion to run.
    EXPECT_EQ(log.Count("no ad facade"), 3);

    *NewRemoteServices::AD_BUFFER_PERIOD = 0.0f;
    Build();
    // Cuts only the link: the manager component stays on the root, but the facade can no longer
    // reach it.
    facade->AdManager = nullptr;
    NorvAdsHandler::TryShowInterstitial([&] { ++runs; });
    facade->ShowBanner();
    facade->HideBanner();
    facade->InitializeAdManager();
    EXPECT_EQ(runs, 2);
    // One line from each of the four calls above, InitializeAdManager included. The run counter
    // went from 1 to 2, since only one of them carries a completion.
    EXPECT_EQ(log.Count("no AdManager"), 4);

    // A destroyed facade is no longer reachable.
    engine::Destroy(facade->gameObject());
    StepFrames(1);
    // The static lookup must give null here and not a pointer to the destroyed component.
    EXPECT_EQ(NorvAdsHandler::Instance(), nullptr);
}

class AdBanner : public tessel::test::AdTest {};

TEST_F(AdBanner, LoadsHiddenShowsOnceAndNeedsAHideAndReloadToShowAgain) {
    Build();
    Init();
    EXPECT_TRUE(manager->isBannerAdLoaded);
    EXPECT_EQ(AdsFake::VisibleBanners(), 0) << "a loaded banner stays hidden until asked for";

    facade->ShowBanner();
    EXPECT_EQ(AdsFake::VisibleBanners(), 1);
    EXPECT_TRUE(manager->isBannerAdShowing);
    // Showing uses up the loaded flag. A second ShowBanner therefore has nothing to show, and the
    // showing flag keeps it from loading another.
    EXPECT_FALSE(manager->isBannerAdLoaded);
    const size_t requests = Requested("banner").size();
    facade->ShowBanner();
    StepFrames(3);
    EXPECT_EQ(*AdManager::bannerShowCount, 1) << "no second show of the same banner";
    EXPECT_EQ(Requested("banner").size(), requests) << "and no reload while one shows";

    facade->HideBanner();
    EXPECT_EQ(AdsFake::VisibleBanners(), 0);
    StepFrames(3);
    // With N requests before, the hide makes N + 1. The offline hide below adds none, and the
    // ShowBanner after reconnecting makes N + 2.
    EXPECT_EQ(Requested("banner").size(), requests + 1) << "a fresh one loads, hidden";
    EXPECT_TRUE(manager->isBannerAdLoaded);
    EXPECT_EQ(AdsFake::VisibleBanners(), 0);
    facade->ShowBanner();
    EXPECT_EQ(AdsFake::VisibleBanners(), 1);
    EXPECT_EQ(*AdManager::bannerShowCount, 2);

    // Offline a hide still hides; only the reload waits for the network.
    Online(false);
    facade->HideBanner();
    EXPECT_EQ(AdsFake::VisibleBanners(), 0);
    EXPECT_FALSE(manager->isBannerAdShowing);
    StepFrames(3);
    EXPECT_EQ(Requested("banner").size(), requests + 1);
    Online(true);
    facade->ShowBanner();  // none loaded, none showing: the waterfall starts again
    StepFrames(3);
    EXPECT_EQ(Requested("banner").size(), requests + 2);
    // The call before only started a load, so a second one is needed to put the banner on screen.
    facade->ShowBanner();
    EXPECT_EQ(AdsFake::VisibleBanners(), 1);
}

TEST_F(AdBanner, BufferPeriodHoldsBackTheNextShow) {
    *NewRemoteServices::BANNER_AD_BUFFER_PERIOD = 5.0f;
    Build();
    Init();
    // The period runs from the start as well, so the first show has to wait it out too.
    StepSeconds(5);
    facade->ShowBanner();
    ASSERT_EQ(AdsFake::VisibleBanners(), 1);
    facade->HideBanner();
    // Lets the replacement load, so that only the buffer can hold back the next show.
    StepFrames(3);
    // Taken after the hide, whose reload asks the probe itself and would otherwise blur the
    // comparison.
    const int probes = engine::Net::ProbeCount();
    facade->ShowBanner();
    EXPECT_EQ(AdsFake::VisibleBanners(), 0);
    EXPECT_EQ(engine::Net::ProbeCount(), probes) << "the probe runs only once the buffer passed";
    StepSeconds(5);
    facade->ShowBanner();
    EXPECT_EQ(AdsFake::VisibleBanners(), 1);
}

class AdWaterfall : public tessel::test::AdTest {};

TEST_F(AdWaterfall, AFailedLoadMovesToTheNextIdUntilOneFillsOrTheListEnds) {
    struct Case {
        const char* list;
        std::vector<const char*> failing;
        std::vector<std::string> requested;
        const char* loaded;  // nullptr: nothing loaded
    };
    // Both kinds get the same list. In "a$b$c" with "a" failing, the requests are a, then b, which
    // fills, so c is never asked for. In "a$$b" the gap between the separators keeps its place as
    // an entry, so it is requested and fails before b gets its turn.
    const Case cases[] = {
        {"a$b$c", {"a"}, {"a", "b"}, "b"},
        {"a$b$c", {"a", "b", "c"}, {"a", "b", "c"}, nullptr},
        {"", {}, {""}, nullptr},
        {"a$$b", {"a"}, {"a", "", "b"}, "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        Restart();
        *NewRemoteServices::INTERSTITIAL_AD_UNITS = c.list;
        *NewRemoteServices::BANNER_AD_UNITS = c.list;
        // Overrides the fake for this id alone; the others keep the default and fill at once.
        for (const char* id : c.failing) AdsFake::SetUnit(id, false, 0);
        Build();
        Init();
        // Each failure needs frames to come back before the next id is asked for, so a list of
        // three takes longer than the frames in Init.
        StepFrames(6);
        EXPECT_EQ(Requested("interstitial"), c.requested);
        EXPECT_EQ(Requested("banner"), c.requested);
        EXPECT_EQ(manager->isInterstitialAdLoaded, c.loaded != nullptr);
        EXPECT_EQ(manager->isBannerAdLoaded, c.loaded != nullptr);
        if (c.loaded) {
            EXPECT_EQ(manager->interstitialAd->AdUnitId(), c.loaded);
            // The text joins the interstitial id and the banner id with "$", so the first case
            // gives "b$b".
            EXPECT_EQ(manager->GetRequestedAdIDs(), std::string(c.loaded) + "$" + c.loaded);
        } else {
            EXPECT_EQ(manager->GetRequestedAdIDs(), "No_ID$No_ID") << "both positions past the end";
        }
        EXPECT_EQ(*AdManager::interstitialRequestCount, static_cast<int>(c.requested.size()))
            << "counts answers";
        // Counts fills only: when a fails and b fills, there are 2 answers but 1 response.
        EXPECT_EQ(*AdManager::interstitialResponseCount, c.loaded ? 1 : 0);
        // Failures are named by the id that failed, never by a slot past the list's end.
        for (const char* id : c.failing)
            EXPECT_TRUE(log.Contains(std::string(" Failed Interstitial Id : ") + id));
    }
}

TEST_F(AdWaterfall, ALateAnswerFromAnOlderLoadChangesNothing) {
    *NewRemoteServices::INTERSTITIAL_AD_UNITS = "old";
    Build();
    // Held loads stay pending until FinishLoad, which lets the test choose the order of the
    // answers.
    AdsFake::HoldLoads(true);
    facade->InitializeAdManager();
    StepFrames(2);
    ASSERT_EQ(AdsFake::PendingLoads().size(), 2u);  // "old" and the first banner
    *NewRemoteServices::INTERSTITIAL_AD_UNITS = "new$next";
    facade->InitializeAdManager();  // a later fetch reloads from the new list
    StepFrames(2);
    auto pending = AdsFake::PendingLoads();
    ASSERT_EQ(pending.size(), 3u) << "the newer banner view dropped the older banner's load";
    ASSERT_EQ(pending[0].adUnitId, "old");
    // Recorded before the late answer, to show that a stale fill does not move the generation on
    // either.
    const uint64_t generation = manager->interstitialGeneration();

    AdsFake::FinishLoad(0, true);  // the old load fills late
    StepFrames(1);
    EXPECT_FALSE(manager->isInterstitialAdLoaded);
    EXPECT_EQ(manager->interstitialAd, nullptr);
    EXPECT_EQ(manager->interstitialGeneration(), generation);
    EXPECT_EQ(*AdManager::interstitialRequestCount, 0);
    EXPECT_TRUE(log.Contains("Stale interstitial answer for old"));

    // The list held here is a copy, and finishing a load removes its entry from the fake's list,
    // so it is read again and "new" is now first.
    pending = AdsFake::PendingLoads();
    ASSERT_EQ(pending[0].adUnitId, "new");
    AdsFake::FinishLoad(0, false);  // the current load fails: on to "next"
    StepFrames(2);
    // The follow-up load joins at the end of the list, behind the banner load that is still held.
    EXPECT_EQ(AdsFake::PendingLoads().back().adUnitId, "next");
    EXPECT_EQ(manager->currentInterstitialAdIndex, 1);
}

TEST_F(AdWaterfall, RequestedIdsNeedBothPositionsInsideTheirLists) {
    Build();
    struct Case {
        int interstitial, banner;
        const char* ids;
    };
    // Valid positions are 0 and 1. Position 2 is just past the end and -1 lies before the start;
    // one bad position replaces both ids, even when the other is fine, as in {2, 0}.
    const Case cases[] = {
        {0, 1, "i0$b1"}, {2, 0, "No_ID$No_ID"}, {0, 2, "No_ID$No_ID"}, {-1, 0, "No_ID$No_ID"}};
    // Written straight into the manager without Init, so no load runs that could replace the lists
    // or move the positions.
    manager->adUnitInterstitialArray = {"i0", "i1"};
    manager->adUnitBannerArray = {"b0", "b1"};
    for (const Case& c : cases) {
        manager->currentInterstitialAdIndex = c.interstitial;
        manager->currentBannerAdIndex = c.banner;
        EXPECT_EQ(manager->GetRequestedAdIDs(), c.ids);
        facade->showRequestedAdID();
        // The facade splits the joined text into its two fields, so putting them together again
        // must give the same text.
        EXPECT_EQ(facade->InterstitialAdIDs + "$" + facade->BannerAdIDs, c.ids);
    }
}

}  // namespace
