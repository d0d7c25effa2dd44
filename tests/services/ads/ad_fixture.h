#pragma once
// A run with the ad manager and facade on a surviving root, the fake network for the connectivity probe
// and ads that fill at once unless a test says otherwise.
#include <functional>
#include <string>

#include "engine/core/core.h"
#include "engine/net/net.h"
#include "engine/sdk/sdk.h"
#include "framework/hooks.h"
#include "services/ads/ad_manager.h"
#include "services/ads/norv_ads_handler.h"
#include "services/remote/new_remote_services.h"
#include "tests/support/engine_fixture.h"

namespace tessel::test {

class AdTest : public EngineTest {
  protected:
    static constexpr const char* kProbeUrl = "https://probe.tessel.test/";

    void SetUp() override {
        EngineTest::SetUp();
        NewRun();
    }
    /// What every run of these tests starts with (the engine resets the fakes and hooks at each run).
    void NewRun() {
        AppHooks::InternetCheckUrl = [] { return std::string(kProbeUrl); };
        AppHooks::ProbeAddress = [](const std::string& url) { return engine::Net::Probe(url); };
        engine::Net::UseFake(true);
        engine::FakeWeb::SetReachable(true);
        engine::sdk::AdsFake::SetDefault(true, 0);
    }
    void Restart() {
        EngineTest::Restart();
        NewRun();
    }
    void Online(bool on) { engine::FakeWeb::SetReachable(on); }

    /// The manager and the facade on one surviving root, started.
    void Build() {
        engine::GameObject* root = engine::GameObject::Create("NorvAds");
        auto* m = root->AddComponent<Assets::NorvAds::AdManager>();
        auto* f = root->AddComponent<Assets::NorvAds::NorvAdsHandler>();
        f->AdManager = m;
        engine::DontDestroyOnLoad(root);
        manager = m;
        facade = f;
        StepFrames(1);
    }
    /// Starts the SDK as an applied remote fetch does and lets both kinds load.
    void Init() {
        facade->InitializeAdManager();
        StepFrames(3);
    }

    /// Interstitial or banner requests the stand-in saw, by id, in order.
    static std::vector<std::string> Requested(const std::string& kind) {
        std::vector<std::string> out;
        for (const auto& r : engine::sdk::AdsFake::Requests())
            if (r.kind == kind) out.push_back(r.adUnitId);
        return out;
    }

    engine::Ref<Assets::NorvAds::AdManager> manager;
    engine::Ref<Assets::NorvAds::NorvAdsHandler> facade;
};

}  // namespace tessel::test
