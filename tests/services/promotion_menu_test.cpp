// The house promotions in the app's own menu: the poster opened from its icon holds one back-stack entry
// and gives it up however it closes, so the next back press reaches the quit flow; its store link opens
// only after a hold; the more-apps panel's button opens the maker's developer page.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/platform.h"
#include "framework/buttons/button_animator_handler.h"
#include "framework/main_menu/main_app_input.h"
#include "framework/singletons/instance.h"
#include "framework/startup/user_input.h"
#include "services/build_settings.h"
#include "services/promotion/local_promo.h"
#include "services/promotion/round_promo.h"
#include "tests/support/activity_fixture.h"

namespace {

using engine::Application;

class HousePromotions : public tessel::test::ActivityTest {
  protected:
    void SetUp() override {
        ActivityTest::SetUp();
        Launch();
        CloseTutorial();
        input = dynamic_cast<MainAppInput*>(InstanceOf<UserInput>());
        ASSERT_NE(input, nullptr);
        local = engine::FindObjectOfType<LocalPromo>();
        ASSERT_NE(local, nullptr);
        base = input->BackCount();
    }
    bool PosterOpen() const { return local->poster->activeInHierarchy(); }
    void OpenPoster() {
        TapObject("LocalPromo/LocalPromoIcon");
        StepFrames(2);
        ASSERT_TRUE(PosterOpen());
        EXPECT_EQ(input->BackCount(), base + 1) << "one entry while the poster is open";
    }
    /// The next back press reaches the quit flow: the gate opens (and is closed again).
    void ExpectBackReachesTheQuitGate() {
        Back();
        StepSeconds(0.5);
        ButtonAnimatorHandler* gate = ButtonAnimatorHandler::Live();
        ASSERT_NE(gate, nullptr);
        EXPECT_TRUE(gate->IsOpen());
        gate->Close();
        StepSeconds(0.5);
    }

    MainAppInput* input = nullptr;
    LocalPromo* local = nullptr;
    size_t base = 0;
};

TEST_F(HousePromotions, ThePosterKeepsOneBackEntryAndGivesItUpHoweverItCloses) {
    ASSERT_GE(local->currentPromo, 0);
    EXPECT_EQ(local->promoIcon->sprite, local->promo[static_cast<size_t>(local->currentPromo)].icon)
        << "the icon shows what a tap opens";

    OpenPoster();
    TapObject("LocalPromo/LocalPromoIcon");  // under the poster: nothing more is pushed
    StepFrames(2);
    EXPECT_EQ(input->BackCount(), base + 1);
    TapObject("LocalPromo/LocalPromoPoster/PosterCard/PosterClose");
    StepFrames(2);
    EXPECT_FALSE(PosterOpen());
    EXPECT_EQ(input->BackCount(), base) << "closed by its button: the entry goes";
    ExpectBackReachesTheQuitGate();

    OpenPoster();
    Back();
    StepFrames(2);
    EXPECT_FALSE(PosterOpen()) << "the back key closes the poster";
    EXPECT_EQ(input->BackCount(), base);
    ExpectBackReachesTheQuitGate();
    EXPECT_TRUE(Application::OpenedUrls().empty());
}

TEST_F(HousePromotions, ThePostersStoreLinkWaitsForAHold) {
    OpenPoster();
    const std::string market =
        "market://details?id=" + local->promo[static_cast<size_t>(local->currentPromo)].marketID;
    const engine::Vector2 store =
        tessel::test::ScreenPointOf("LocalPromo/LocalPromoPoster/PosterCard/PosterStore");
    Tap(store);
    StepSeconds(0.5);
    EXPECT_TRUE(Application::OpenedUrls().empty()) << "a tap is not a hold";
    EXPECT_TRUE(PosterOpen());

    Press(store);
    StepSeconds(2.0);
    Release(store);
    StepFrames(2);
    ASSERT_EQ(Application::OpenedUrls().size(), 1u);
    EXPECT_EQ(Application::OpenedUrls().back(), market);
    EXPECT_FALSE(PosterOpen());
    EXPECT_EQ(input->BackCount(), base) << "closed by the store link: the entry goes";
    ExpectBackReachesTheQuitGate();
}

TEST_F(HousePromotions, TheMoreAppsPanelOpensTheDevelopersPage) {
    MoreAppsPanel* panel = InstanceOf<MoreAppsPanel>();
    ASSERT_NE(panel, nullptr);
    panel->Open({});
    StepSeconds(1.0);
    TapObject("DeveloperPagePanel/Body/StoreButton");
    StepFrames(2);
    ASSERT_EQ(Application::OpenedUrls().size(), 1u);
    EXPECT_EQ(Application::OpenedUrls().back(), TESSEL_DEVELOPER_PAGE_URL);
}

}  // namespace
