/*
 * Keeps object hierarchies alive across scene loads, and supplies the container lookup and quit
 * test that GenericSingleton builds on.
 */
#include "framework/singletons/do_not_destroy_util.h"

#include "engine/debug/debug.h"
#include "engine/time/time.h"
#include "framework/singletons/generic_singleton.h"
#include "framework/singletons/instance.h"

void DoNotDestroyUtil::DontDestroyChildOnLoad(engine::GameObject* child) {
    if (!child) return;
    // For a child at A/B/C it is A that is marked, so its whole hierarchy stays.
    engine::DontDestroyOnLoad(child->transform()->root()->gameObject());
}

void DontDestroy_Canvas::Awake() {
    // False means this object is already being destroyed, so it must not be marked as persistent.
    if (!ClaimInstance(_instance, this, OnDuplicate::DestroyObject)) return;
    DoNotDestroyUtil::DontDestroyChildOnLoad(gameObject());
}

void DontDestroy_Object::Awake() {
    if (!ClaimInstance(_instance, this, OnDuplicate::DestroyObject)) return;
    DoNotDestroyUtil::DontDestroyChildOnLoad(gameObject());
}

namespace singleton_detail {

engine::GameObject* Container(engine::Ref<engine::GameObject>& cache, const char* name, bool persistent) {
    if (engine::GameObject* go = cache.Get()) return go;
    engine::GameObject* go = engine::GameObject::Find(name);
    if (!go) {
        go = engine::GameObject::Create(name);
        // The mark is made in that component's Start, not at this call.
        if (persistent) go->AddComponent<DontDestroyOnLoad>();
    }
    cache = go;
    return go;
}

bool Quitting() {
    engine::Engine* e = engine::Engine::Current();
    // No engine counts as quitting, which stops GenericSingleton from creating objects.
    return !e || e->IsQuitting();
}

}  // namespace singleton_detail
