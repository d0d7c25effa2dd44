#pragma once
// Scenes by name. A scene is a builder function registered under its exact name; loading one in
// single mode destroys every object outside the surviving set, builds the new scene, wakes and enables
// it, raises the loaded notice, and lets Start run before the next Update.
//
// A load requested during a frame runs after that frame's destruction phase; the rest of the frame
// still runs. When several loads are requested in one frame, the last one wins.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/events.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

/// A loaded (or once loaded) scene.
struct Scene {
    std::string name;
    int handle = 0;  ///< 0 is no scene
    bool IsValid() const { return handle != 0; }
    /// True while this scene is the loaded one (or the surviving set).
    bool isLoaded() const;
    /// Root objects in order.
    std::vector<GameObject*> GetRootGameObjects() const;
    friend bool operator==(const Scene& a, const Scene& b) { return a.handle == b.handle; }
};

/// Progress of an asynchronous load.
class AsyncOperation {
  public:
    bool isDone = false;
    bool failed = false;
    float progress = 0.0f;
    /// Raised once, when the load finished (or failed).
    Event<> completed;
};

class SceneManager {
  public:
    using Builder = std::function<void()>;
    /// Registers (or replaces) a scene builder. Registrations last for the process, across runs.
    static void RegisterScene(std::string name, Builder builder);
    static bool HasScene(std::string_view name);
    /// The registered builder, or an empty function.
    static Builder GetBuilder(std::string_view name);
    static void UnregisterScene(std::string_view name);
    static std::vector<std::string> RegisteredScenes();

    /// Requests a single-mode load, performed at the end of this frame.
    static void LoadScene(std::string name);
    /// As LoadScene, with an operation that reports completion.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string name);
    static Scene GetActiveScene();
    /// The surviving set, as a scene.
    static Scene DontDestroyOnLoadScene();

    /// After the new scene's Awake/OnEnable steps, before its Start steps.
    static StaticEvent<Scene, LoadSceneMode> sceneLoaded;
    /// After the old scene's objects were destroyed.
    static StaticEvent<Scene> sceneUnloaded;
    /// A load of an unknown scene, or one whose builder failed.
    static StaticEvent<std::string> sceneLoadFailed;
};

/// Reusable object trees (popups, buttons, panels) found by resource path. A template is built once per
/// run into an inactive prototype that never wakes and is never found; Instantiate copies it, so a
/// change made to the prototype lasts for the run.
class Templates {
  public:
    /// Builds the tree and returns its root.
    using Builder = std::function<GameObject*()>;
    /// Registrations last for the process, across runs.
    static void Register(std::string path, Builder builder);
    static bool Has(std::string_view path);
    /// The run's prototype, built on first use; null with a log line for an unknown path.
    static GameObject* Get(std::string_view path);
};

/// Registers a builder at static initialisation: `static SceneRegistration reg("MainScene", &Build);`
struct SceneRegistration {
    SceneRegistration(std::string name, SceneManager::Builder builder) {
        SceneManager::RegisterScene(std::move(name), std::move(builder));
    }
};

}  // namespace engine
