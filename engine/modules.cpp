// Wires the engine's modules into each new run.
#include "engine/core/world.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/time/time.h"

namespace engine::detail {

void InstallModules(Engine& engine) {
    const EngineConfig& c = engine.config();
    Paths::SetPersistentDataPath(c.dataPath);
    Paths::SetStreamingAssetsPath(c.streamingAssetsPath);
    Paths::SetResourcesPath(c.resourcesPath);
    PlayerPrefs::Load();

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

void SaveOnQuit() { PlayerPrefs::Save(); }

}  // namespace engine::detail
