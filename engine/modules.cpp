// Wires the engine's modules into each new run.
#include "engine/anim/anim.h"
#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/net/net.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "engine/sdk/sdk.h"
#include "engine/storage/storage.h"
#include "engine/time/clock.h"
#include "engine/time/random.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"

namespace engine::detail {

void InstallModules(Engine& engine) {
    const EngineConfig& c = engine.config();
    Paths::SetPersistentDataPath(c.dataPath);
    Paths::SetStreamingAssetsPath(c.streamingAssetsPath);
    Paths::SetResourcesPath(c.resourcesPath);
    if (!c.dataPath.empty()) File::RemoveStaleTemporaries(c.dataPath);
    PlayerPrefs::Load();
    Random::InitState(c.seed);
    // Stopwatches follow the run's real time, so headless runs time prompts by frames, not by the host.
    Clock::SetMonotonicSource([] { return Time::realtimeSinceStartupAsDouble(); });
    Input::SetScreenSize(c.screenWidth, c.screenHeight);
    InputScript::SetObjectLocator([](std::string_view path, std::string* why, bool onScreenOnly) {
        return ScreenCenterOfObject(path, why, onScreenOnly);
    });
    engine.AddPhaseHook(FramePhase::WebPolls, [] {
        Net::Poll();
        sdk::Poll();
    });
    engine.AddPhaseHook(FramePhase::Input, [] { Input::BeginFrame(Time::realtimeSinceStartupAsDouble()); });
    // Layout first, then the UI's notices, then the colliders'.
    InstallUI();
    engine.AddPhaseHook(FramePhase::EventSystem, [] { EventSystem::Process(); });
    InstallPhysics(engine);
    // Tweens first, then animators.
    engine.AddPhaseHook(FramePhase::TweensAnimators, [] {
        Tweens::Update(Time::deltaTime(), Time::unscaledDeltaTime());
        Animators::Update(Time::deltaTime());
    });
    // Before destruction, so sounds played at a point go in the frame they end.
    engine.AddPhaseHook(FramePhase::LateUpdate, [] { Audio::Update(Time::unscaledDeltaTime()); });
    engine.AddPhaseHook(FramePhase::Render, [] { RenderSystem::RenderFrame(); });
    // Last in the frame, so a scene's wake-up changes go with the rest; one write for the frame's changes.
    engine.AddPhaseHook(FramePhase::SceneLoad, [] { (void)PlayerPrefs::SaveIfChanged(); });

    // Templates are reachable by resource path too; the run owns the prototypes, so the cache holds
    // them without owning them.
    static const bool templatesAsResources = [] {
        Resources::RegisterLoader<GameObject>([](const std::string& path) -> std::shared_ptr<GameObject> {
            if (!Templates::Has(path)) return nullptr;
            GameObject* proto = Templates::Get(path);
            return proto ? std::shared_ptr<GameObject>(proto, [](GameObject*) {}) : nullptr;
        });
        return true;
    }();
    (void)templatesAsResources;
}

void SaveOnQuit() {
    PlayerPrefs::Save();
}

void SaveOnPause() {
    (void)PlayerPrefs::SaveIfChanged();
}

void UninstallModules() {
    Clock::SetMonotonicSource({});
    Audio::Shutdown();
    RenderSystem::Shutdown();
}

}  // namespace engine::detail
