/*
 * Moves between scenes behind a full-screen overlay. ChangeScene records the target and starts
 * FadeToBlack, which blocks input, darkens the overlay and then loads the scene. The load notice
 * reaches OnSceneLoad, which starts FadeToClear, or leaves the screen dark until the scene calls
 * Loaded(). The navigation button runs whichever action is held in _navigate: Home at first, later
 * one set through SetHome, SetBack or SetBackNew. nextScene marks a requested change and
 * loadPending_ a load under way.
 */
#include "framework/startup/game_scene_changer.h"

#include "engine/debug/debug.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "framework/hooks.h"
#include "framework/singletons/do_not_destroy_util.h"
#include "framework/singletons/instance.h"
#include "framework/startup/scene_delegates.h"

namespace {
void Click() {
    if (AppHooks::PlayButtonClick) AppHooks::PlayButtonClick();
}
}  // namespace

void GameSceneChanger::Awake() {
    if (!ClaimInstance(Instance, this, OnDuplicate::DestroyObject)) return;
    DoNotDestroyUtil::DontDestroyChildOnLoad(gameObject());
    cg = GetComponent<engine::CanvasGroup>();
}

void GameSceneChanger::Start() {
    engine::Ref<engine::Object> self(this);
    if (SceneDelegates* d = InstanceOf<SceneDelegates>()) {
        d->AnyScene.Subscribe([this] { OnSceneLoad(); }, self);
        // Arriving in one of these scenes hides the navigation button.
        for (auto* e : {&d->MainScene, &d->ProfileScene, &d->TownScene, &d->TracingMainScene, &d->TracingGame,
                        &d->WordPlayGame})
            e->Subscribe([this] { SetNone(); }, self);
    } else {
        engine::Debug::LogError(
            "Error::GameSceneChanger::Start:: no SceneDelegates; scenes will not fade in");
    }
    // A load that cannot happen would leave the screen black with input blocked: fade back in instead.
    failedToken_ = engine::SceneManager::sceneLoadFailed.Subscribe(
        [this](const std::string& name) {
            engine::Debug::LogError("Error::GameSceneChanger::ChangeScene:: cannot load " + name);
            loadPending_ = false;
            // Without this, a name still held here would make ChangeScene refuse later requests.
            nextScene.clear();
            StartFadeIn();
        },
        self);
    _navigate = [this] { Home(); };
    navigateOwned_ = false;
    if (engine::GameObject* nav = navButton.Get()) {
        if (auto* button = nav->GetComponent<engine::Button>()) {
            // Clearing first leaves this handler as the one listener added in code, so a tap does
            // not navigate twice. It reads _navigate at tap time, so a new action needs no
            // rewiring.
            button->onClick.RemoveAllListeners();
            button->onClick.AddListener(engine::Guard(engine::Ref<GameSceneChanger>(this), [this] {
                RunNavigate();
                Click();
            }));
        }
    }
}

void GameSceneChanger::OnDestroy() {
    engine::SceneManager::sceneLoadFailed.Unsubscribe(failedToken_);
}

engine::Image* GameSceneChanger::OverlayImage() {
    if (!_image) _image = GetComponent<engine::Image>();
    return _image.Get();
}

// The image and the group are switched together so that they agree on whether the overlay takes
// input.
void GameSceneChanger::SetCatching(bool on) {
    if (engine::Image* img = OverlayImage()) img->raycastTarget = on;
    if (engine::CanvasGroup* g = cg.Get()) g->blocksRaycasts = on;
}

void GameSceneChanger::SetAlpha(float a) {
    if (engine::CanvasGroup* g = cg.Get()) g->alpha = engine::Mathf::Clamp01(a);
}

bool GameSceneChanger::IsOverlayOn() const {
    return _image && _image->enabled();
}

bool GameSceneChanger::IsBlockingInput() const {
    return IsOverlayOn() && _image->raycastTarget;
}

float GameSceneChanger::OverlayAlpha() const {
    return cg ? cg->alpha : 0.0f;
}

void GameSceneChanger::StartFadeOut() {
    if (fadeOut_.IsRunning()) return;
    // A fade-in still running would write the same alpha each frame and work against the
    // darkening.
    StopCoroutine(fadeIn_);
    fadeOut_ = StartCoroutine(FadeToBlack(), "FadeToBlack");
}

void GameSceneChanger::StartFadeIn() {
    if (fadeIn_.IsRunning()) return;
    fadeIn_ = StartCoroutine(FadeToClear(), "FadeToClear");
}

void GameSceneChanger::RunNavigate() {
    // The action may use its owner's data, so it is skipped once the owner is gone. Actions set
    // without an owner have no such check.
    if (navigateOwned_ && !navigateOwner_) return;  // whoever set the action is gone
    if (_navigate) _navigate();
}

engine::Routine GameSceneChanger::FadeToBlack(std::function<void()> action) {
    // From the overlay's current opacity, so a fade-in cut short darkens again without a flash.
    float t = IsOverlayOn() ? OverlayAlpha() * fadeToBlack : 0.0f;
    if (engine::Image* img = OverlayImage()) img->SetEnabled(true);
    SetCatching(true);
    bool done = false;
    while (!done) {
        // With fadeToBlack at 0.5 and an opacity of 0.4, t starts at 0.2: the first frame draws
        // 0.4 and black is reached 0.3 seconds later. A duration of zero goes straight to black.
        float alpha = fadeToBlack > 0 ? t / fadeToBlack : 1.0f;
        SetAlpha(alpha);
        // The loop still waits one frame after setting full black, so the load begins behind a
        // dark screen.
        if (alpha >= 1) done = true;
        t += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    // Listeners run before the load is requested, so they can still work with the outgoing scene.
    prepareForSceneChange.Invoke();
    // Set before nextScene is emptied, so the change stays on record until OnSceneLoad or the
    // failure handler resets it.
    loadPending_ = true;
    engine::SceneManager::LoadScene(nextScene);
    nextScene.clear();
    if (action) action();
}

engine::Routine GameSceneChanger::FadeToClear(std::function<void()> action) {
    float t = 0;
    if (engine::Image* img = OverlayImage()) img->SetEnabled(true);
    SetCatching(true);
    bool catching = true;
    bool done = false;
    while (!done) {
        float a = fadeInClear > 0 ? t / fadeInClear : 1.0f;
        SetAlpha(1 - a);
        if (a >= 1) done = true;
        // With fadeInClear at 1, input comes back at 0.5 seconds. The flag makes this happen once
        // per fade.
        if (a >= 0.5f && catching) {
            SetCatching(false);  // input returns half-way through the fade
            catching = false;
        }
        t += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    if (engine::Image* img = OverlayImage()) img->SetEnabled(false);
    if (action) action();
}

void GameSceneChanger::OnSceneLoad() {
    loadPending_ = false;
    // A message left by ReloadScene is shown once, in the freshly loaded scene, and then the flag
    // is dropped.
    if (_showDialog) {
        if (AppHooks::CreateNewInfoBox) AppHooks::CreateNewInfoBox(message, title);
        _showDialog = false;
    }
    // Without autoFade the overlay stays up until Loaded() is called, which gives a scene time to
    // prepare itself.
    if (_autoFade) StartFadeIn();
}

void GameSceneChanger::Loaded() {
    if (IsChangePending()) return;  // the scene that asks is about to go
    StartFadeIn();
}

void GameSceneChanger::Home() {
    SetNone();
    ChangeScene("MainScene", true);
    Click();
}

void GameSceneChanger::Back() {
    // Empty until the first ChangeScene, so there is nowhere to go back to.
    if (lastScene.empty()) return;
    ChangeScene(lastScene, true);
    Click();
}

void GameSceneChanger::Navigate() {
    RunNavigate();
    Click();
}

void GameSceneChanger::SetHome() {
    _navigate = [this] { Home(); };
    navigateOwned_ = false;
    if (engine::GameObject* nav = navButton.Get()) nav->SetActive(true);
}

void GameSceneChanger::SetBack(std::function<void()> action, engine::Ref<engine::Object> owner) {
    engine::Debug::Log("Back button clicked");
    SetBackNew(std::move(action), owner);
    if (engine::GameObject* nav = navButton.Get()) nav->SetActive(true);
}

void GameSceneChanger::SetBackNew(std::function<void()> action, engine::Ref<engine::Object> owner) {
    // Worked out before the move below empties `action`. An action without a live owner counts as
    // unowned and runs unchecked.
    navigateOwned_ = action && owner.Get();
    navigateOwner_ = owner;
    // An empty action falls back to Back().
    _navigate = action ? std::move(action) : std::function<void()>([this] { Back(); });
    // The button is hidden but the action stays set, so Navigate() can still run it. SetBack shows
    // the button again afterwards.
    if (engine::GameObject* nav = navButton.Get()) nav->SetActive(false);
}

void GameSceneChanger::SetNone() {
    if (engine::GameObject* nav = navButton.Get()) nav->SetActive(false);
}

void GameSceneChanger::ChangeScene(std::string sceneName, bool autoFade) {
    // The first request wins: asking for "MainScene" while the fade to "GameMemory" runs is
    // ignored, and "GameMemory" loads.
    if (!nextScene.empty()) return;
    _autoFade = autoFade;
    // Read before the load, while the old scene is still active; Back() returns to this name.
    lastScene = engine::SceneManager::GetActiveScene().name;
    nextScene = std::move(sceneName);
    StartFadeOut();
}

void GameSceneChanger::ReloadScene() {
    // lastScene is left alone, so Back() still leads to the scene before this one.
    nextScene = engine::SceneManager::GetActiveScene().name;
    StartFadeOut();
}

void GameSceneChanger::ReloadScene(const std::string& t, const std::string& m) {
    title = t;
    message = m;
    // The text waits in the members through the fade and the load, until OnSceneLoad shows it.
    _showDialog = true;
    ReloadScene();
}
