// The music activity on the real launch and music scenes run headless: page changes (clamped, logged,
// in the interstitial's completion, stopping the player), the buttons shown on each page, a key's press
// and a finger sliding onto it, the bursts when a page shows (at most nine), and the pop-in of a page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activities/music/animate_on_start.h"
#include "activities/music/music_activity_manager.h"
#include "activities/music/piano_key.h"
#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/net/net.h"
#include "engine/sdk/sdk.h"
#include "engine/ui/ui.h"
#include "services/remote/new_remote_services.h"
#include "tests/support/activity_fixture.h"

using engine::GameObject;
using tessel::test::Played;

namespace {

constexpr const char* kScene = "ActivityMusic";

// Opens the music scene and reads back what it shows and logs. Tests change pages through the
// buttons, through Changing, or straight through MusicSystemChanging, and then step a few frames
// before they look.
class MusicScene : public tessel::test::ActivityTest {
  protected:
    void SetUp() override {
        ActivityTest::SetUp();
        Launch();
    }
    void Open() {
        Visit(kScene, 2.5);
        ASSERT_NE(Music(), nullptr);
    }
    static MusicActivityManager* Music() { return engine::FindObjectOfType<MusicActivityManager>(); }
    // The pages in the order they were logged. Clearing the fake after Open leaves out whatever
    // the opening itself logged.
    static std::vector<std::string> PageEvents() {
        std::vector<std::string> pages;
        for (const auto& r : engine::sdk::AnalyticsFake::Find("event", "music_activity"))
            pages.push_back(r.value);
        return pages;
    }
    // Needs the object itself and all its parents to be active, so a button on a hidden page does
    // not count as shown.
    static bool Shown(const char* name) {
        GameObject* go = GameObject::Find(name);
        return go && go->activeInHierarchy();
    }
};

TEST_F(MusicScene, PagesChangeWithinTheirRangeAndEachChangeIsLogged) {
    Open();
    MusicActivityManager* m = Music();
    engine::sdk::AnalyticsFake::Clear();
    EXPECT_FALSE(Shown("Previous"));
    m->Changing(-1);
    StepFrames(2);
    EXPECT_EQ(m->activityIndex, 0) << "previous on page 0 keeps page 0";
    EXPECT_FALSE(Shown("Previous"));
    EXPECT_TRUE(Shown("Next"));
    m->Changing(1);
    StepFrames(2);
    EXPECT_TRUE(Shown("Previous"));
    EXPECT_TRUE(Shown("Next"));
    m->Changing(1);
    StepFrames(2);
    EXPECT_EQ(m->activityIndex, 2);
    EXPECT_FALSE(Shown("Next")) << "the last page";
    EXPECT_TRUE(Shown("Drums"));
    EXPECT_FALSE(Shown("Piano"));
    m->Changing(-1);
    StepFrames(2);
    EXPECT_TRUE(Shown("Previous"));
    EXPECT_TRUE(Shown("Next"));
    // Four entries for four calls: the clamped one logs too, giving "piano" for a change that
    // stayed on page 0.
    EXPECT_EQ(PageEvents(), (std::vector<std::string>{"piano", "xylophone", "drums", "xylophone"}));
}

TEST_F(MusicScene, ATuneStopsWhenThePageChanges) {
    Open();
    MusicActivityManager* m = Music();
    TapObject("Tune2");
    EXPECT_TRUE(m->audioSource->isPlaying());
    EXPECT_EQ(m->audioSource->clip->name(), "music_tune_lamb");
    // A range instead of an exact length, so a tune can be cut again within 8 to 15 s without
    // touching the test.
    EXPECT_GE(m->audioSource->clip->length(), 8.0f);
    EXPECT_LE(m->audioSource->clip->length(), 15.0f);
    TapObject("Next");
    StepFrames(2);
    EXPECT_FALSE(m->audioSource->isPlaying());
}

TEST_F(MusicScene, APressAndASlideOntoAKeyPlayItsClipOnAThrowAwaySource) {
    Open();
    // Lets the keys finish popping in, so their screen points are final, and the journal is
    // cleared after that.
    StepSeconds(1.0);
    engine::Audio::ClearJournal();
    TapObject("Pages/Piano/C4");
    const engine::Vector2 e4 = tessel::test::ScreenPointOf("Pages/Piano/E4");
    const engine::Vector2 f4 = tessel::test::ScreenPointOf("Pages/Piano/F4");
    Press(e4);
    // The finger is still down when it reaches F4, so the note comes from entering the key and not
    // from a new press.
    Move(f4);
    Release(f4);
    EXPECT_EQ(Played("KeyNote"),
              (std::vector<std::string>{"music_piano_c4", "music_piano_e4", "music_piano_f4"}));
    // One each for C4, E4 and F4: a press enters its key as well, and must not play the note
    // twice.
    EXPECT_EQ(log.Count("OnPointerEnter"), 3);
    EXPECT_TRUE(Played("C4").empty()) << "the key's own source does not play";
}

TEST_F(MusicScene, APageThatShowsThrowsBurstsAtItsFirstNineKeys) {
    AdjustScene(kScene, [] {
        // Four more pads on the drum page: twelve keys.
        MusicActivityManager* m = engine::FindObjectOfType<MusicActivityManager>(true);
        GameObject* drums = m->musicActivities[2].Get();
        auto* animate = drums->GetComponent<AnimateOnStart>();
        GameObject* pad = animate->animatingObjects[0].Get();
        // Six copies of the first pad join the list that the page animates. They are made while
        // the scene is built, before the page first shows.
        for (int i = 0; i < 6; ++i)
            animate->animatingObjects.emplace_back(engine::Instantiate(pad, drums->transform()));
    });
    Open();
    StepSeconds(2.0);
    MusicActivityManager* m = Music();
    // The count is shared by all pages, so bursts left over from the piano would use up part of
    // the nine.
    ASSERT_EQ(m->totalPSCount, 0) << "the piano's bursts are over";
    m->MusicSystemChanging(2);
    // Twelve pads pop in 0.1 s apart; the first burst lasts 1.2 s, so all nine are alive when the last
    // pad shows.
    StepSeconds(1.15);
    // 1.15 s lies between the twelfth pad at 11 x 0.1 = 1.1 s and the end of the first burst at
    // 1.2 s. Without the limit the count here would be 12.
    EXPECT_EQ(m->totalPSCount, MusicActivityManager::MAX_COUNT);
    StepSeconds(1.5);
    EXPECT_EQ(m->totalPSCount, 0) << "the count recovers as bursts end";
}

TEST_F(MusicScene, APagePopsItsKeysInOneByOneAndFoldsThemWhenHidden) {
    Open();
    MusicActivityManager* m = Music();
    // The argument is a step, not a page number: 1 goes from page 0 to page 1, and the same call
    // further down goes on to page 2 and hides this one.
    m->MusicSystemChanging(1);
    GameObject* page = m->musicActivities[1].Get();
    auto* animate = page->GetComponent<AnimateOnStart>();
    std::vector<int> shownAt;  // frame of each bar's activation, from the change
    for (int frame = 0; frame < 60; ++frame) {
        StepFrames(1);
        // Goes on from the first bar not yet recorded and stops at one still hidden, so a bar that
        // shows out of turn is not noted until those before it have shown.
        for (size_t i = shownAt.size(); i < animate->animatingObjects.size(); ++i) {
            if (!animate->animatingObjects[i]->activeSelf()) break;
            shownAt.push_back(frame);
        }
    }
    ASSERT_EQ(shownAt.size(), 8u);
    // 0.1 s apart: six frames, give or take the frame a wait ends in.
    for (size_t i = 1; i < shownAt.size(); ++i) EXPECT_NEAR(shownAt[i] - shownAt[i - 1], 6, 1) << i;
    // Seven gaps of six frames make 42. The tolerance stays at one frame for the whole run, so
    // small errors in each wait may not add up.
    EXPECT_NEAR(shownAt.back() - shownAt.front(), 42, 1);
    EXPECT_FLOAT_EQ(animate->animatingObjects[0]->transform()->localScale().x, 1.0f);
    m->MusicSystemChanging(1);
    StepFrames(1);
    for (auto& bar : animate->animatingObjects) {
        EXPECT_FALSE(bar->activeSelf());
        // Folded to zero, so the page can pop in from nothing when it next shows.
        EXPECT_EQ(bar->transform()->localScale().x, 0.0f);
    }
}

TEST_F(MusicScene, ThePageChangesOnlyWhenTheInterstitialCloses) {
    // An interstitial needs a connection, an ad to show and no waiting period, so all three are
    // arranged before the scene opens.
    engine::FakeWeb::SetReachable(true);
    engine::sdk::AdsFake::SetDefault(true, 0);
    *norv::remote::NewRemoteServices::AD_BUFFER_PERIOD = 0.0f;
    Open();
    StepSeconds(1.0);
    MusicActivityManager* m = Music();
    TapObject("Next");
    StepFrames(2);
    // Proves that an ad is really up; without one, the unchanged page below would say nothing
    // about waiting for it.
    ASSERT_NE(engine::sdk::AdsFake::Showing(), nullptr);
    EXPECT_EQ(m->activityIndex, 0);
    EXPECT_TRUE(Shown("Piano"));
    // Closing the ad runs the completion that changes the page, and the frames after it let the
    // change show.
    engine::sdk::AdsFake::CloseShowing();
    StepFrames(3);
    EXPECT_EQ(m->activityIndex, 1);
    EXPECT_TRUE(Shown("Xylophone"));
}

TEST_F(MusicScene, WithoutPagesNothingShowsOrChanges) {
    AdjustScene(kScene, [] {
        MusicActivityManager* m = engine::FindObjectOfType<MusicActivityManager>(true);
        // Clearing the list only drops the references, so the pages are hidden first; otherwise
        // the piano could stay on screen with nothing to manage it.
        for (auto& page : m->musicActivities) page->SetActive(false);
        m->musicActivities.clear();
    });
    Open();
    MusicActivityManager* m = Music();
    m->MusicSystemChanging(1);
    // With an empty list there is no valid page to clamp to, so the index has to stay where it
    // was.
    EXPECT_EQ(m->activityIndex, 0);
    EXPECT_TRUE(log.Contains("no pages"));
    EXPECT_FALSE(Shown("Piano"));
}

}  // namespace
