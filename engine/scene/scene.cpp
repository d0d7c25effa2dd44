/*
 * Keeps process-wide tables of scene and template builders and turns a requested name into live
 * objects. LoadScene only stores a request in the world; PerformLoad later looks up the builder,
 * unloads the old scenes, runs the builder with the world's build target set to a new record,
 * wakes the roots and raises the events. Templates redirect building in the same way, but into the
 * prototype record, and keep the finished root for the run. A Scene value carries just a name and
 * a handle, so its queries search the current world's records again.
 */
#include "engine/scene/scene.h"

#include <algorithm>
#include <map>

#include "engine/core/world.h"
#include "engine/debug/debug.h"

namespace engine {

StaticEvent<Scene, LoadSceneMode> SceneManager::sceneLoaded;
StaticEvent<Scene> SceneManager::sceneUnloaded;
StaticEvent<std::string> SceneManager::sceneLoadFailed;

namespace {
// Built on first use, so a registration made during static initialisation finds a ready map
// whatever the order of the source files. std::less<> allows lookup by string_view without
// building a string.
std::map<std::string, SceneManager::Builder, std::less<>>& Registry() {
    static std::map<std::string, SceneManager::Builder, std::less<>> r;
    return r;
}
SceneRecord* FindRecord(int handle) {
    // With no world a handle matches nothing, so isLoaded gives false and the root list comes back
    // empty.
    if (!World::current) return nullptr;
    for (auto& s : World::current->scenes)
        if (s->handle == handle) return s.get();
    return nullptr;
}
}  // namespace

bool Scene::isLoaded() const {
    SceneRecord* r = FindRecord(handle);
    return r && r->loaded;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    if (SceneRecord* r = FindRecord(handle))
        for (Transform* t : r->roots) out.push_back(t->gameObject());
    return out;
}

void SceneManager::RegisterScene(std::string name, Builder builder) {
    Registry()[std::move(name)] = std::move(builder);
}

bool SceneManager::HasScene(std::string_view name) {
    return Registry().find(name) != Registry().end();
}

SceneManager::Builder SceneManager::GetBuilder(std::string_view name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? Builder{} : it->second;
}

void SceneManager::UnregisterScene(std::string_view name) {
    // Goes through find because std::map's erase by key takes no string_view before C++23.
    if (auto it = Registry().find(name); it != Registry().end()) Registry().erase(it);
}

std::vector<std::string> SceneManager::RegisteredScenes() {
    std::vector<std::string> out;
    for (auto& [name, _] : Registry()) out.push_back(name);
    return out;
}

void SceneManager::LoadScene(std::string name) {
    World& w = World::Get();
    if (w.pendingLoad && w.pendingLoad->op) {
        // A later request in the same frame wins; the earlier operation ends as failed.
        auto op = w.pendingLoad->op;
        op->failed = true;
        op->isDone = true;
        op->completed.Invoke();
    }
    w.pendingLoad = std::make_unique<PendingLoad>(PendingLoad{std::move(name), nullptr});
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string name) {
    LoadScene(std::move(name));
    // Made after LoadScene has run, since that call settles the previous operation and stores a
    // request with none attached. Progress stays at 0.9 until PerformLoad finishes.
    auto op = std::make_shared<AsyncOperation>();
    op->progress = 0.9f;
    World::Get().pendingLoad->op = op;
    return op;
}

Scene SceneManager::GetActiveScene() {
    // UnloadScene clears the active scene before it raises sceneUnloaded, so handlers for that
    // scene get handle 0 here.
    if (!World::current || !World::current->activeScene) return {};
    return {World::current->activeScene->name, World::current->activeScene->handle};
}

Scene SceneManager::DontDestroyOnLoadScene() {
    if (!World::current) return {};
    SceneRecord* s = World::current->Surviving();
    return {s->name, s->handle};
}

namespace {
std::map<std::string, Templates::Builder, std::less<>>& TemplateRegistry() {
    static std::map<std::string, Templates::Builder, std::less<>> r;
    return r;
}
RunValue<std::map<std::string, Ref<GameObject>, std::less<>>> g_prototypes;
}  // namespace

void Templates::Register(std::string path, Builder builder) {
    TemplateRegistry()[std::move(path)] = std::move(builder);
}

bool Templates::Has(std::string_view path) {
    return TemplateRegistry().find(path) != TemplateRegistry().end();
}

GameObject* Templates::Get(std::string_view path) {
    auto& built = *g_prototypes;
    // A prototype already built is returned even if its path was registered again since. When the
    // Ref yields null, the tree is built anew.
    if (auto it = built.find(path); it != built.end())
        if (GameObject* go = it->second.Get()) return go;
    auto reg = TemplateRegistry().find(path);
    if (reg == TemplateRegistry().end()) {
        Debug::LogError("Templates: no template at '" + std::string(path) + "'");
        return nullptr;
    }
    World& w = World::Get();
    // Saved and restored because a builder may itself call Get. deferWake is a count for the same
    // reason: outer build 1, inner 2, back to 1, so waking stays deferred until the outer build
    // ends.
    SceneRecord* outer = w.buildTarget;
    w.buildTarget = w.Prototypes();
    ++w.deferWake;
    GameObject* root = nullptr;
    try {
        root = reg->second();
    } catch (...) {
        ReportStepException(nullptr, ("building template " + std::string(path)).c_str());
    }
    --w.deferWake;
    w.buildTarget = outer;
    if (root && !root->isPrototype()) {
        Debug::LogError("Templates: the builder of '" + std::string(path) +
                        "' returned an object outside the template");
        root = nullptr;
    }
    // A failed build isn't stored, so the next Get runs the builder again.
    if (root) built[std::string(path)] = root;
    return root;
}

void World::UnloadScene(SceneRecord* scene) {
    // A copy, so the loop holds even if destroying an object changes the scene's root list.
    auto roots = scene->roots;
    for (Transform* r : roots) MarkDestroy(r->gameObject(), DestroyReason::SceneUnload);
    FlushDestroyed();
    scene->loaded = false;
    // Copied out because erase_if frees the record, and the event still needs the name and handle.
    Scene gone{scene->name, scene->handle};
    if (activeScene == scene) activeScene = nullptr;
    std::erase_if(scenes, [&](const std::unique_ptr<SceneRecord>& s) { return s.get() == scene; });
    // The untitled scene before the first load is no scene of the app's.
    if (!gone.name.empty()) SceneManager::sceneUnloaded.Invoke(gone);
}

void World::PerformLoad(const std::string& name, const std::shared_ptr<AsyncOperation>& op) {
    auto finish = [&](bool failed) {
        if (!op) return;
        op->failed = failed;
        op->isDone = true;
        op->progress = 1.0f;
        op->completed.Invoke();
    };
    // Checked before anything is torn down: an unknown name leaves the current scene running.
    auto it = Registry().find(name);
    if (it == Registry().end()) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded: no scene of that name is registered");
        SceneManager::sceneLoadFailed.Invoke(name);
        finish(true);
        return;
    }
    SceneManager::Builder builder = it->second;

    // Old scene: every destroy step, then the memory, before the new scene wakes.
    std::vector<SceneRecord*> old;
    // Collected first, since UnloadScene erases from scenes and would invalidate this loop's
    // iterator.
    for (auto& s : scenes)
        if (s->loaded && !s->surviving && !s->prototype) old.push_back(s.get());
    for (SceneRecord* s : old) UnloadScene(s);
    Compact();

    auto rec = std::make_unique<SceneRecord>();
    rec->handle = nextSceneHandle++;
    rec->name = name;
    rec->loaded = true;
    SceneRecord* raw = rec.get();
    scenes.push_back(std::move(rec));
    activeScene = raw;

    SceneRecord* outerTarget = buildTarget;
    buildTarget = raw;
    ++deferWake;
    try {
        builder();
    } catch (...) {
        ReportStepException(nullptr, ("building scene " + name).c_str());
    }
    --deferWake;
    buildTarget = outerTarget;

    // Wake in scene order; objects the builder put under surviving roots wake too.
    for (SceneRecord* s : {raw, Surviving()}) {
        // A snapshot of Refs: a root destroyed by an earlier wake step reads as null and is
        // skipped, and the loop doesn't depend on the live list.
        std::vector<Ref<Transform>> roots(s->roots.begin(), s->roots.end());
        for (auto& r : roots)
            if (Transform* t = r.Get()) Wake(t->gameObject());
    }
    sceneLoadTime = time;
    Debug::Log("scene loaded: " + name);
    SceneManager::sceneLoaded.Invoke(Scene{name, raw->handle}, LoadSceneMode::Single);
    finish(false);
}

}  // namespace engine
