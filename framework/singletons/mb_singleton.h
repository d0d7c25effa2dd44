#pragma once
// MBSingleton<T>: the first instance registers when it wakes and hands its root to DoNotDestroyUtil, so
// the whole hierarchy it sits in survives scene loads; a later one removes its component. A subclass
// that declares its own wake-up step does not register.
#include <string>

#include "engine/core/core.h"
#include "framework/helpers/type_name.h"
#include "framework/singletons/do_not_destroy_util.h"

template <class T>
class MBSingleton : public engine::Component {
  public:
    /// The registered instance; created (an object named after T's full type name) when there is none.
    static T* instance() {
        if (T* t = (*_instance).Get()) return t;
        engine::GameObject* go = engine::GameObject::Create(TypeNames::Full<T>());
        T* created = go->AddComponent<T>();
        *_instance = created;
        return created;
    }

    void Awake() override {
        if ((*_instance).Get()) {
            engine::Destroy(this);
            return;
        }
        *_instance = static_cast<T*>(this);
        DoNotDestroyUtil::DontDestroyChildOnLoad(gameObject());
    }

  protected:
    static inline engine::RunValue<engine::Ref<T>> _instance{};
};
