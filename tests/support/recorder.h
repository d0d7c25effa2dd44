#pragma once
// A component that writes each life-cycle step it gets into a shared journal, for order tests.
#include <string>
#include <vector>

#include "engine/core/core.h"

namespace tessel::test {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

class Recorder : public engine::Component {
  public:
    std::string label = "R";
    void Awake() override { Journal().push_back(label + ".Awake"); }
    void OnEnable() override { Journal().push_back(label + ".OnEnable"); }
    void Start() override { Journal().push_back(label + ".Start"); }
    void Update() override { Journal().push_back(label + ".Update"); }
    void LateUpdate() override { Journal().push_back(label + ".LateUpdate"); }
    void OnDisable() override { Journal().push_back(label + ".OnDisable"); }
    void OnDestroy() override { Journal().push_back(label + ".OnDestroy"); }
};

/// Adds a labelled Recorder; the object is held inactive meanwhile so Awake already sees the label,
/// as it would for a component whose fields a scene sets.
inline Recorder* AddRecorder(engine::GameObject* go, std::string label) {
    bool active = go->activeSelf();
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    r->label = std::move(label);
    go->SetActive(active);
    return r;
}

}  // namespace tessel::test
