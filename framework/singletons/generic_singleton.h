#pragma once
// Singleton bases. GenericSingleton<T> finds its instance in the loaded scenes or creates one on first
// access; persistent ones gather under "PersistantSingletons", which outlives scene loads, and register
// in their start step.
// GenericManager<T> is a persistent GenericSingleton<T>.
#include <string>

#include "engine/core/core.h"
#include "engine/debug/debug.h"
#include "engine/time/time.h"
#include "framework/helpers/type_name.h"

/// Marks its own object to survive scene loads when it starts.
class DontDestroyOnLoad : public engine::Component {
  public:
    void Start() override { engine::DontDestroyOnLoad(gameObject()); }
};

namespace singleton_detail {
/// The cached container, else the loaded object of that name, else a new one.
engine::GameObject* Container(engine::Ref<engine::GameObject>& cache, const char* name, bool persistent);
bool Quitting();
}  // namespace singleton_detail

template <class T>
class GenericSingleton : public engine::Component {
  public:
    /// The registered instance; searched for, or created, when there is none. Null once the app quits.
    static T* Instance() {
        if (T* t = (*_instance).Get()) return t;
        if (singleton_detail::Quitting()) return nullptr;
        if (T* found = engine::FindObjectOfType<T>()) {
            *_instance = found;
            return found;
        }
        engine::GameObject* go = engine::GameObject::Create(TypeNames::Short<T>());
        T* created = go->AddComponent<T>();
        *_instance = created;
        *isSpawnedAlready = true;
        return created;
    }
    static void SetInstance(T* value) { *_instance = value; }
    static bool IsDestroyed() { return (*_instance).Get() == nullptr; }
    static bool HasInstance() { return !IsDestroyed(); }

    static engine::GameObject* PersistantContainer() {
        return singleton_detail::Container(*_persistantContainer, "PersistantSingletons", true);
    }
    static void SetPersistantContainer(engine::GameObject* go) { *_persistantContainer = go; }
    static engine::GameObject* NonPersistantContainer() {
        return singleton_detail::Container(*_nonPersistantContainer, "NonPersistantSingletons", false);
    }
    static void SetNonPersistantContainer(engine::GameObject* go) { *_nonPersistantContainer = go; }

    virtual bool IsPersistant() const { return false; }

    void Start() override {
        if (!IsPersistant()) {
            transform()->SetParent(NonPersistantContainer()->transform(), true);
            return;
        }
        // Registering here (not only on the first read of Instance) keeps the survivor registered, so a
        // read while a reloaded scene's copy wakes answers it and the copy deletes itself.
        T* registered = (*_instance).Get();
        if ((*isSpawnedAlready || registered) && registered != this) {
            engine::Debug::Log("Deleting duplicate");
            engine::Destroy(gameObject());
            return;
        }
        transform()->SetParent(PersistantContainer()->transform(), true);
        *_instance = static_cast<T*>(this);
        *isSpawnedAlready = true;
    }

    void OnApplicationQuit() override { *_instance = nullptr; }

  protected:
    static inline engine::RunValue<engine::Ref<T>> _instance{};
    static inline engine::RunValue<bool> isSpawnedAlready{false};
    static inline engine::RunValue<engine::Ref<engine::GameObject>> _persistantContainer{};
    static inline engine::RunValue<engine::Ref<engine::GameObject>> _nonPersistantContainer{};
};

template <class T>
class GenericManager : public GenericSingleton<T> {
  public:
    bool IsPersistant() const override { return true; }
};
