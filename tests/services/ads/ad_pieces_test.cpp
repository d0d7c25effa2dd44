/*
 * Exercises the scene-side parts around the ad manager: a switch that ties a banner to its object,
 * a panel that shrinks itself, the debug overlay, and the builder that creates the ad objects at
 * launch. The fixtures name the scenes they need as ScopedScene members on top of AdTest. A test
 * then loads scenes and steps frames, and reads the outcome from the SDK fake, the GUI item list
 * or the transforms.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/scenes/service_builders.h"
#include "engine/debug/gui.h"
#include "engine/scene/scene.h"
#include "engine/sdk/sdk.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "services/ads/ad_debugger.h"
#include "services/ads/screen_max_min.h"
#include "services/ads/show_ads.h"
#include "tests/services/ads/ad_fixture.h"
#include "tests/support/scoped_scene.h"

using Assets::NorvAds::AdDebugger;
using Assets::NorvAds::AdManager;
using Assets::NorvAds::NorvAdsHandler;
using Assets::NorvAds::ShowAds;
using engine::GameObject;
using engine::sdk::AdsFake;
using norv::remote::NewRemoteServices;
using tessel::test::ScopedScene;

namespace {

class ShowAdsSwitch : public tessel::test::AdTest {
  protected:
    // The scene holds nothing but the switch, so a banner visible after the load can only come
    // from its start.
    ScopedScene adScene{"AdScene", [] { GameObject::Create("BannerSwitch")->AddComponent<ShowAds>(); }};
    ScopedScene town{"Town", [] {}};
    // The three frames let the load take effect and the new objects start before a test looks at
    // them.
    void Open(const char* scene) {
        engine::SceneManager::LoadScene(scene);
        StepFrames(3);
    }
};

TEST_F(ShowAdsSwitch, ShowsOnStartAndIsClearedOnAnyDestructionButHidesOnlyWhenRemoved) {
    Build();
    Init();
    Open("AdScene");
    // This raw pointer is good only until the object is destroyed, which is why later checks read
    // the instance again.
    ShowAds* banner = (*ShowAds::instance).Get();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->adshown);
    EXPECT_EQ(AdsFake::VisibleBanners(), 1);

    // Removed while its scene stays: the switch goes and the banner with it.
    engine::Destroy(banner->gameObject());
    StepFrames(3);
    EXPECT_EQ((*ShowAds::instance).Get(), nullptr);
    EXPECT_EQ(AdsFake::VisibleBanners(), 0);

    // Gone with a scene change: cleared as well, and the banner is left to the next scene.
    Open("AdScene");
    ASSERT_NE((*ShowAds::instance).Get(), nullptr);
    ASSERT_EQ(AdsFake::VisibleBanners(), 1);
    // Drops the lines logged by the removal above, so the absence check below covers the scene
    // change alone.
    log.Clear();
    Open("Town");
    EXPECT_EQ((*ShowAds::instance).Get(), nullptr);
    EXPECT_EQ(AdsFake::VisibleBanners(), 1);
    // One visible banner could also be the result of a hide followed by a new show; the log rules
    // that out.
    EXPECT_FALSE(log.Contains("HIDE BANNER CALLED"));
}

class ScreenMaxMin : public tessel::test::AdTest {
  protected:
    ScopedScene menu{"MainScene", [] {}};
    ScopedScene town{"Town", [] {}};
};

TEST_F(ScreenMaxMin, ShrinksOnceAndOnlyOutsideTheMainMenu) {
    engine().LoadFirstScene("MainScene");
    GameObject* canvas = engine::CreateUIObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    // Panel and component must survive the change to Town, or the pointers held here would dangle.
    engine::DontDestroyOnLoad(canvas);
    GameObject* panel = engine::CreateUIObject("Panel", canvas->transform());
    auto* rect = dynamic_cast<engine::RectTransform*>(panel->transform());
    rect->SetSizeDelta({400, 300});
    auto* shrink = panel->AddComponent<Assets::NorvAds::screenmaxmin>();
    StepFrames(5);
    EXPECT_FALSE(shrink->ischecked);
    EXPECT_EQ(rect->sizeDelta(), (engine::Vector2{400, 300}));
    // The baseline is read after the layout has settled in the menu, so the check does not depend
    // on where the canvas puts the panel.
    const float y = panel->transform()->position().y;

    engine::SceneManager::LoadScene("Town");
    StepFrames(2);
    EXPECT_TRUE(shrink->ischecked);
    // The width stays and the height loses 420: 300 - 420 = -120.
    EXPECT_EQ(rect->sizeDelta(), (engine::Vector2{400, -120}));
    EXPECT_NEAR(panel->transform()->position().y, y + 0.8f, 1e-4);
    // A second action would add another 0.8, far outside the tolerance of 1e-4.
    StepFrames(5);
    EXPECT_NEAR(panel->transform()->position().y, y + 0.8f, 1e-4) << "it acts only once";
}

class AdOverlay : public tessel::test::AdTest {
  protected:
    // The result points into the GUI's own item list, so look it up again after stepping frames
    // instead of keeping it.
    static const engine::GuiItem* FindArea() {
        for (const auto& item : engine::Gui::Items())
            if (item.kind == engine::GuiItem::Area && item.text == "Interstitial && Banner IDS") return &item;
        return nullptr;
    }
};

TEST_F(AdOverlay, DrawsItsEightLinesOnlyWhileAppLogeventExists) {
    *NewRemoteServices::INTERSTITIAL_AD_UNITS = "inter-x";
    *NewRemoteServices::BANNER_AD_UNITS = "banner-y";
    // The ids must be set before Init loads from them. Each list has one id that fills at once,
    // which gives one request and one response per kind in the label below.
    Build();
    Init();
    GameObject* go = GameObject::Create("AdDebugger");
    auto* overlay = go->AddComponent<AdDebugger>();
    overlay->boxSize = {560, 330};
    overlay->textSize = {500, 270};
    overlay->fontsize = 22;
    StepFrames(1);
    EXPECT_EQ(FindArea(), nullptr) << "hidden without the switch";

    engine::PlayerPrefs::SetInt("app_logevent", 1);
    StepFrames(1);
    const auto& items = engine::Gui::Items();
    ASSERT_EQ(items.size(), 2u);
    const engine::GuiItem& area = items[0];
    ASSERT_EQ(&area, FindArea());
    EXPECT_EQ(area.rect.x, 50);
    EXPECT_EQ(area.rect.y, 50);
    EXPECT_EQ(area.rect.width, 560);
    EXPECT_EQ(area.rect.height, 330);
    EXPECT_EQ(area.style.name, "window");
    const engine::GuiItem& label = items[1];
    EXPECT_EQ(label.kind, engine::GuiItem::Label);
    EXPECT_EQ(label.depth, 1);
    EXPECT_EQ(label.rect.x, 30);
    EXPECT_EQ(label.rect.width, 500);
    EXPECT_EQ(label.style.fontSize, 22);
    // Compared as one string, so order, spacing and the missing line break after the last count
    // all matter.
    EXPECT_EQ(label.text,
              "Inter ID :inter-x,\n"
              "Banner ID :banner-y,\n"
              "Interstitial Request Count :1,\n"
              "Banner Request Count :1,\n"
              "Interstitial Response Count :1,\n"
              "Banner Response Count :1,\n"
              "Interstitial Show Count :0,\n"
              "Banner Show Count :0");

    engine::PlayerPrefs::DeleteKey("app_logevent");
    StepFrames(1);
    EXPECT_EQ(FindArea(), nullptr);

    // One overlay per app: a second one removes its own object; the first survives scene loads.
    GameObject* second = GameObject::Create("AdDebugger2");
    second->AddComponent<AdDebugger>();
    StepFrames(1);
    EXPECT_EQ(GameObject::Find("AdDebugger2"), nullptr);
    EXPECT_EQ(AdDebugger::Instance(), overlay);
    EXPECT_EQ(go->sceneName(), "DontDestroyOnLoad");
}

class AdObjects : public tessel::test::AdTest {
  protected:
    ScopedScene launch{"AdLaunch", [] { content::BuildAdObjects(); }};
    ScopedScene town{"Town", [] {}};
};

TEST_F(AdObjects, LaunchBuilderWiresServicesThatOutliveSceneLoads) {
    engine().LoadFirstScene("AdLaunch");
    StepFrames(2);
    engine::SceneManager::LoadScene("Town");
    StepFrames(2);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().name, "Town");
    // Build() is not used here, so the fixture's own members stay unset; this local takes the
    // facade the builder made.
    NorvAdsHandler* facade = NorvAdsHandler::Instance();
    ASSERT_NE(facade, nullptr);
    ASSERT_NE(AdManager::Instance(), nullptr);
    EXPECT_EQ(facade->AdManager.Get(), AdManager::Instance());
    EXPECT_EQ(AdManager::Instance()->BannerPosition, engine::sdk::AdPosition::Bottom);
    ASSERT_NE(AdDebugger::Instance(), nullptr);
    EXPECT_GT(AdDebugger::Instance()->boxSize.x, 0);
    EXPECT_GT(AdDebugger::Instance()->fontsize, 0);
    // The built objects serve an activity's banner.
    facade->InitializeAdManager();
    // The banner has to be loaded before ShowBanner can put it on screen.
    StepFrames(3);
    facade->ShowBanner();
    EXPECT_EQ(AdsFake::VisibleBanners(), 1);
}

}  // namespace
