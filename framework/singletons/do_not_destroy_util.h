#pragma once
// Keeping whole hierarchies alive across scene loads, and the two guarded persistent roots.
#include "engine/core/core.h"

class DoNotDestroyUtil : public engine::Component {
  public:
    /// The last util to wake.
    static inline engine::RunValue<engine::Ref<DoNotDestroyUtil>> instance{};

    void Awake() override { *instance = this; }
    /// Marks the root of `child`'s hierarchy to survive scene loads. It needs no util object, so a
    /// hand-over works even after the launch scene's util is gone.
    static void DontDestroyChildOnLoad(engine::GameObject* child);
};

/// A persistent canvas root: the first one registers and survives; a later copy destroys its object.
class DontDestroy_Canvas : public engine::Component {
  public:
    static DontDestroy_Canvas* Instance() { return (*_instance).Get(); }
    void Awake() override;

  private:
    static inline engine::RunValue<engine::Ref<DontDestroy_Canvas>> _instance{};
};

/// A persistent object root, guarded like DontDestroy_Canvas.
class DontDestroy_Object : public engine::Component {
  public:
    static DontDestroy_Object* Instance() { return (*_instance).Get(); }
    void Awake() override;

  private:
    static inline engine::RunValue<engine::Ref<DontDestroy_Object>> _instance{};
};
