#pragma once
// Registers a test scene under a name for the life of the object, putting back whatever the app had
// registered under it.
#include <string>

#include "engine/scene/scene.h"

namespace tessel::test {

class ScopedScene {
  public:
    ScopedScene(std::string name, engine::SceneManager::Builder builder)
        : name_(std::move(name)), previous_(engine::SceneManager::GetBuilder(name_)) {
        engine::SceneManager::RegisterScene(name_, std::move(builder));
    }
    ~ScopedScene() {
        if (previous_)
            engine::SceneManager::RegisterScene(name_, previous_);
        else
            engine::SceneManager::UnregisterScene(name_);
    }
    ScopedScene(const ScopedScene&) = delete;
    ScopedScene& operator=(const ScopedScene&) = delete;

  private:
    std::string name_;
    engine::SceneManager::Builder previous_;
};

}  // namespace tessel::test
