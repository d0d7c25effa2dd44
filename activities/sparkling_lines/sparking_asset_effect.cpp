/*
 * Supplies the effects around a burning line and holds the scene's way home. SparklingLine moves
 * the spark through DrawBrightEffect and ends with FinalSparkling, whose routine plays the blast
 * and the firework. The static isLineActiviate in TouchDrawer is the shared lock: Start clears it,
 * and so does the end of each firework.
 */
#include "activities/sparkling_lines/sparking_asset_effect.h"

#include <algorithm>

#include "activities/sparkling_lines/touch_drawer.h"
#include "engine/input/input.h"
#include "engine/storage/storage.h"
#include "engine/time/random.h"
#include "framework/startup/game_scene_changer.h"
#include "services/ads/norv_ads_handler.h"
#include "services/analytics/analytics_script.h"

using namespace engine;

namespace {
constexpr float kAdDelay = 1.0f;
constexpr float kBlastDelay = 0.3f;
}  // namespace

void SparkingAssetEffect::Start() {
    Invoke("ShowAd", kAdDelay, [this] { ShowAd(); });
    isBackHome = false;
    *TouchDrawer::isLineActiviate = false;
    norv::analytics::AnalyticsScript::OnResume("screen_view", "selected", "sparkling");
}

void SparkingAssetEffect::ShowAd() {
    Assets::NorvAds::NorvAdsHandler::TryShowInterstitial([] {});
}

// The firework is picked before the wait and fetched again after it. An empty list leaves BOMB as
// it was, and the lock is cleared even when there is no firework to play, so drawing cannot get
// stuck here.
Routine SparkingAssetEffect::sparkleFireworks(Vector3 at) {
    if (!bombList.empty()) BOMB = bombList[size_t(Random::Range(0, int(bombList.size())))];
    co_await Seconds{kBlastDelay};
    sparklePlayAudio(blastClip);
    if (GameObject* bomb = BOMB.Get()) {
        bomb->transform()->SetPosition(at);
        if (auto* ps = bomb->GetComponent<ParticleSystem>()) ps->Play();
    }
    *TouchDrawer::isLineActiviate = false;
}

void SparkingAssetEffect::FinalSparkling(Vector3 at) {
    // The routine belongs to this component and not to the line, which destroys its own object
    // shortly after calling this.
    StartCoroutine(sparkleFireworks(at), "sparkleFireworks");
}

void SparkingAssetEffect::sparklePlayAudio(const AudioClipPtr& clip) {
    AudioSource* s = asource.Get();
    if (!s) return;
    s->Stop();
    // The burning line left the source looping its woosh; without this the blast would repeat.
    s->loop = false;
    s->clip = clip;
    s->Play();
}

void SparkingAssetEffect::DrawBrightEffect(Vector3 at) {
    if (GameObject* spark = brightEffect.Get()) spark->transform()->SetPosition({at.x, at.y, 0});
}

void SparkingAssetEffect::backToMainScene() {
    // Set before the scene change starts, so a line released in the meantime does not begin to
    // burn.
    isBackHome = true;
    if (AudioSource* s = asource.Get()) s->PlayOneShot(buttonClick);
    Resources::UnloadUnusedAssets();
    if (GameSceneChanger* changer = GameSceneChanger::Instance->Get())
        changer->ChangeScene("MainScene", true);
}

Color SparkingAssetEffect::RandomTrailColor() const {
    if (trailColor.empty()) return Color::white();
    // The upper bound is exclusive: 8 colours give indices 0 to 5, and 4 colours give 0 to 3.
    return trailColor[size_t(Random::Range(0, std::min(6, int(trailColor.size()))))];
}

Vector3 SparkingAssetEffect::GetCurrentPlatformClickPosition(const Camera* camera) {
    const Vector3 screen = Input::mousePosition();
    if (!camera) return {0, 0, 0};
    Vector3 p = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
    // The converted point carries the camera's depth, so z is flattened to the plane the lines lie
    // in.
    p.z = 0;
    return p;
}

bool SparkingAssetEffect::HandleMessage(std::string_view name, const MessageArg&) {
    if (name != "backToMainScene") return false;
    backToMainScene();
    return true;
}
