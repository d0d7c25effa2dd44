#pragma once
// Hint pointers shown once per hint id, and the registry that remembers which hints were shown. A hint
// counts as shown only once RemoveHelper(id, true) says so; until then it reappears on every request.
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/render/render.h"

class Helper;

/// One hint id and whether it was shown.
struct SceneCounter {
    std::string scene;  ///< the hint id
    bool isHelperShown = false;
};

class HelperManager : public engine::Component {
  public:
    /// The first to wake; a later copy removes its component.
    static inline engine::RunValue<engine::Ref<HelperManager>> Instance{};
    std::vector<SceneCounter> scenesCounters;
    std::vector<engine::Ref<Helper>> ActiveHelpers;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// True when a counter of the id is marked; a first request adds an unmarked counter.
    bool IsHelperShown(const std::string& id);
    void SetHelperIsShown(const std::string& id);
    void AddHelper(Helper* helper);
    /// Hides the first active helper of the id, marks the id when `isShown`, and drops it from the list;
    /// nothing when no active helper has the id.
    void RemoveHelper(const std::string& id, bool isShown);
    /// Hides every active helper and starts an empty list.
    void HideWhenSceneLoads();
};

/// The base: registers itself as active under its id.
class Helper : public engine::Component {
  public:
    std::string id;

    virtual void HideHelper() {}
    virtual void ShowHelper(const std::string& helperId);
    virtual void ShowHelper(const std::string& helperId, bool shouldMove) { ShowHelper(helperId); }
    virtual void ShowHelper(const std::string& helperId, engine::Vector3 start, float scale) {
        ShowHelper(helperId);
    }
    virtual void ShowHelper(const std::string& helperId, engine::Vector3 start, engine::Vector3 end,
                            float scale) {
        ShowHelper(helperId);
    }

  protected:
    /// The registry's answer; without a registry a hint counts as not shown.
    static bool IsShown(const std::string& helperId);
};

/// A pointer on a canvas, optionally moving to a target again and again.
class Helper2D : public Helper {
  public:
    static inline engine::RunValue<engine::Ref<Helper2D>> Instance{};
    engine::Ref<engine::Transform> helperTransform, targetTransform;

    void Awake() override { *Instance = this; }
    using Helper::ShowHelper;
    void ShowHelper(const std::string& helperId, bool shouldMove) override;
    void HideHelper() override;
};

/// A pointer in the world, in front of the camera.
class Helper3D : public Helper {
  public:
    static Helper3D* Instance() { return (*_Instance).Get(); }
    /// Another registered one first loses its hint.
    static void SetInstance(Helper3D* helper);
    engine::Ref<engine::Transform> helperObj;
    engine::Ref<engine::SpriteRenderer> stars;
    float zPos = 2;

    void Awake() override { *_Instance = this; }
    void Start() override;
    using Helper::ShowHelper;
    void ShowHelper(const std::string& helperId, engine::Vector3 start, float scale) override;
    void ShowHelper(const std::string& helperId, engine::Vector3 start, engine::Vector3 end,
                    float scale) override;
    /// Runs along `path` (a Catmull-Rom curve, 2 s, endlessly) without an id or the registry.
    void ShowAlphabetHelper(const std::vector<engine::Vector3>& path, float scale);
    void HideHelper() override;

  private:
    static inline engine::RunValue<engine::Ref<Helper3D>> _Instance{};
    /// Shown at `at` (z in front of the camera), scaled, stars hidden, its animator on or off.
    void Place(engine::Vector3 at, float scale, bool animate);
};
