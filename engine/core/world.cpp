// The object side of a run: creation, activation, cloning and two-phase destruction.
#include "engine/core/world.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "engine/debug/debug.h"

namespace engine {

World* World::current = nullptr;

World& World::Get() {
    // Without a current World the process ends here, so callers can use the returned reference
    // unchecked.
    if (!current) {
        std::fputs("engine: no Engine is running; construct an engine::Engine first\n", stderr);
        std::abort();
    }
    return *current;
}

// The push order below is fixed: Surviving() and Prototypes() read slots 0 and 1. Handles start at
// 1, so the three scenes get 1, 2 and 3.
World::World() {
    auto surviving = std::make_unique<SceneRecord>();
    surviving->handle = nextSceneHandle++;
    surviving->name = "DontDestroyOnLoad";
    surviving->loaded = true;
    surviving->surviving = true;
    auto prototypes = std::make_unique<SceneRecord>();
    prototypes->handle = nextSceneHandle++;
    prototypes->name = "Templates";
    prototypes->prototype = true;
    // Objects made before the first scene load live in an untitled scene that the load replaces.
    auto untitled = std::make_unique<SceneRecord>();
    untitled->handle = nextSceneHandle++;
    untitled->loaded = true;
    // The raw pointer stays valid after the move below, because moving a unique_ptr does not move
    // the record it owns.
    activeScene = untitled.get();
    scenes.push_back(std::move(surviving));
    scenes.push_back(std::move(prototypes));
    scenes.push_back(std::move(untitled));
}

World::~World() {
    // Teardown order matters: destroy steps run while scenes, routines and objects still exist,
    // then routines and delayed calls go, and the objects that remain are released last.
    shuttingDown = true;
    for (auto& s : scenes) {
        auto roots = s->roots;
        for (Transform* r : roots) MarkDestroy(r->gameObject(), DestroyReason::Shutdown);
    }
    FlushDestroyed();
    for (auto& r : routines) r->stopped = true;
    SweepRoutines();
    routines.clear();
    delayedCalls.clear();
    objects.clear();
}

// Creation ----------------------------------------------------------------------------------------------
GameObject* World::NewObject(std::string name, SceneRecord* scene) {
    std::unique_ptr<GameObject> go(new GameObject());
    go->name_ = std::move(name);
    auto t = std::make_unique<Transform>();
    t->gameObject_ = go.get();
    // Marked as already awoken and started, with no update flags, so the transform gets no
    // life-cycle steps and joins no phase list.
    t->awoken_ = t->started_ = true;
    t->updateFlags_ = 0;
    go->transform_ = t.get();
    // The transform has to be component 0: Wake and Disable start at index 1 to skip it, and
    // ReplaceTransform overwrites slot 0.
    go->components_.push_back(std::move(t));
    go->scene_ = scene;
    go->activeInHierarchy_ = true;
    scene->roots.push_back(go->transform_);
    GameObject* raw = go.get();
    // Records the slot the object is about to take, which lets FreeObject find it without a
    // search.
    raw->worldIndex_ = objects.size();
    objects.push_back(std::move(go));
    return raw;
}

void World::RegisterComponent(Component* c) {
    // The flags are independent bits, so one component can join several lists: a value of 5 adds
    // it to updateList and fixedUpdateList.
    if (c->updateFlags_ & 1) updateList.push_back(c);
    if (c->updateFlags_ & 2) lateUpdateList.push_back(c);
    if (c->updateFlags_ & 4) fixedUpdateList.push_back(c);
    if (c->updateFlags_ & 8) guiList.push_back(c);
}

void World::SetRoot(Transform* t, SceneRecord* scene) {
    // Appends without checking for duplicates, so a transform that is already a root must go
    // through RemoveRoot first.
    scene->roots.push_back(t);
    SetSceneRecursive(t->gameObject(), scene);
}

void World::RemoveRoot(Transform* t) {
    // Looks in the scene the object currently names, so call this before scene_ changes. A
    // transform absent from the roots is left alone.
    SceneRecord* s = t->gameObject()->scene_;
    if (!s) return;
    auto& roots = s->roots;
    roots.erase(std::remove(roots.begin(), roots.end(), t), roots.end());
}

void World::SetSceneRecursive(GameObject* go, SceneRecord* scene) {
    go->scene_ = scene;
    for (Transform* c : go->transform_->children_) SetSceneRecursive(c->gameObject(), scene);
}

// Activation --------------------------------------------------------------------------------------------
void World::UpdateActiveInHierarchy(GameObject* go, bool parentActive) {
    // Changes flags only and runs no steps; callers compare the flag before and after to decide on
    // Wake or Disable. An inactive ancestor switches off everything below it, whatever activeSelf_
    // says.
    go->activeInHierarchy_ = parentActive && go->activeSelf_;
    for (Transform* c : go->transform_->children_)
        UpdateActiveInHierarchy(c->gameObject(), go->activeInHierarchy_);
}

void World::WakeComponent(Component* c) {
    GameObject* go = c->gameObject_;
    if (c->destroyed_ || c->IsPendingDestroy()) return;
    if (!c->awoken_) {
        // Set before the call so that a nested wake during Awake cannot run it twice.
        c->awoken_ = true;
        SafeStep(c, "Awake", [&] { c->Awake(); });
        // Queued even when the component is disabled; being enabled only decides whether OnEnable
        // follows.
        pendingStart.push_back(c);
    }
    // Checked again after Awake, which may have disabled, deactivated or destroyed the component.
    if (c->enabled_ && !c->enabledCalled_ && go->activeInHierarchy_ && !c->destroyed_) CallEnable(c);
}

void World::Wake(GameObject* go) {
    if (!go->activeInHierarchy_ || go->IsPendingDestroy()) return;
    // Steps may add components or children: walk by index over what is there now.
    size_t n = go->components_.size();
    // Both bounds are needed: n leaves out components added by these steps, and the current size
    // guards against removals.
    for (size_t i = 1; i < n && i < go->components_.size(); ++i) {
        WakeComponent(go->components_[i].get());
        // A step can deactivate its own object; the remaining components and the children then
        // stay asleep.
        if (!go->activeInHierarchy_) return;
    }
    auto children = go->transform_->children_;
    // Refs rather than raw pointers, because waking one child may destroy a sibling, whose Ref
    // then reads null and is skipped.
    std::vector<Ref<Transform>> refs(children.begin(), children.end());
    for (auto& r : refs)
        if (Transform* t = r.Get()) Wake(t->gameObject());
}

void World::CallEnable(Component* c) {
    c->enabledCalled_ = true;
    SafeStep(c, "OnEnable", [&] { c->OnEnable(); });
}

void World::CallDisable(Component* c) {
    // Keeps the two steps paired: OnDisable runs only after an OnEnable, and once for each.
    if (!c->enabledCalled_) return;
    c->enabledCalled_ = false;
    SafeStep(c, "OnDisable", [&] { c->OnDisable(); });
}

void World::Disable(GameObject* go) {
    size_t n = go->components_.size();
    for (size_t i = 1; i < n && i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        CallDisable(c);
        StopRoutinesOf(c);
    }
    // A copy, since OnDisable may reparent or detach children during the walk.
    auto children = go->transform_->children_;
    for (Transform* t : children) Disable(t->gameObject());
}

// Cloning -----------------------------------------------------------------------------------------------
namespace {
// Bookkeeping for one Clone call: refs lists the references to redirect with the function that
// does it, and map leads from each original to its copy.
struct CloneState {
    std::vector<std::pair<void*, detail::CloneRecorder::Remap>> refs;
    std::unordered_map<Object*, Object*> map;
};
// Null except while a Clone call is building its tree on this thread, which is how the recorder
// knows whether to record.
thread_local CloneState* g_clone = nullptr;
}  // namespace

bool detail::CloneRecorder::Active() {
    return g_clone != nullptr;
}
void detail::CloneRecorder::Record(void* ref, Remap remap) {
    if (g_clone) g_clone->refs.emplace_back(ref, remap);
}
Object* detail::CloneLookup(const void* map, Object* original) {
    // The map arrives untyped, so the cast has to match the type of CloneState::map, whose address
    // Clone passes.
    auto* m = static_cast<const std::unordered_map<Object*, Object*>*>(map);
    auto it = m->find(original);
    // Null means the original was not part of the cloned tree.
    return it == m->end() ? nullptr : it->second;
}

namespace {
GameObject* CloneInto(World& w, const GameObject* src, SceneRecord* scene, Transform* parent,
                      CloneState& st) {
    GameObject* go = w.NewObject(src->name(), scene);
    if (parent) {
        // NewObject listed the object as a scene root; it must leave that list before it becomes a
        // child.
        w.RemoveRoot(go->transform());
        go->transform()->SetParent(parent, false);
    }
    go->SetTag(src->tag());
    go->SetLayer(src->layer());
    st.map[const_cast<GameObject*>(src)] = go;
    const Transform* st0 = src->transform();
    // May swap in a different transform object, so go->transform() is fetched only afterwards. The
    // local values are set afterwards too, because ReplaceTransform overwrites them with those of
    // the fresh object.
    w.CopyTransformKind(st0, go);
    Transform* t = go->transform();
    t->SetLocalPosition(st0->localPosition());
    t->SetLocalRotation(st0->localRotation());
    t->SetLocalScale(st0->localScale());
    st.map[const_cast<Transform*>(st0)] = t;
    for (size_t i = 1; i < src->componentCount(); ++i) {
        Component* c = src->GetComponentAt(i);
        // A component already marked for destruction is left out, so component indices in the copy
        // can differ from the source.
        if (c->IsPendingDestroy()) continue;
        Component* copy = w.CloneComponent(c, go);
        if (copy) st.map[c] = copy;
    }
    // Children are copied in source order, which Clone relies on when it pairs both trees by child
    // index.
    for (Transform* child : st0->children()) CloneInto(w, child->gameObject(), scene, t, st);
    return go;
}
}  // namespace

Component* World::CloneComponent(const Component* c, GameObject* into) {
    if (!c->cloner_) {
        Debug::LogError("Instantiate: a component of '" + c->name() +
                        "' cannot be copied; the copy goes without it");
        return nullptr;
    }
    std::unique_ptr<Component> copy = c->cloner_(*c);
    Component* raw = copy.get();
    raw->gameObject_ = into;
    into->components_.push_back(std::move(copy));
    // Copies made in a prototype scene stay out of the phase lists, so no phase reaches them.
    if (!into->scene_->prototype) RegisterComponent(raw);
    return raw;
}

// The old transform is read until the last line, so every link is moved over before slot 0 is
// overwritten, which frees it.
void World::ReplaceTransform(GameObject* go, std::unique_ptr<Transform> t) {
    Transform* old = go->transform_;
    Transform* raw = t.get();
    raw->gameObject_ = go;
    raw->awoken_ = raw->started_ = true;
    raw->updateFlags_ = 0;
    raw->localPosition_ = old->localPosition_;
    raw->localRotation_ = old->localRotation_;
    raw->localScale_ = old->localScale_;
    raw->parent_ = old->parent_;
    raw->children_ = std::move(old->children_);
    // The children still point at the old transform and would dangle once it is freed.
    for (Transform* c : raw->children_) c->parent_ = raw;
    auto& siblings = old->parent_ ? old->parent_->children_ : go->scene_->roots;
    // Replacing in place keeps the sibling order.
    std::replace(siblings.begin(), siblings.end(), old, raw);
    go->transform_ = raw;
    go->components_[0] = std::move(t);  // the old transform goes here
}

void World::CopyTransformKind(const Transform* src, GameObject* into) {
    if (!src->cloner_) return;  // a plain transform
    std::unique_ptr<Component> copy = src->cloner_(*src);
    // The cast requires that a transform's cloner_ produces a Transform. Ownership passes straight
    // from one unique_ptr to the other.
    ReplaceTransform(into, std::unique_ptr<Transform>(static_cast<Transform*>(copy.release())));
}

GameObject* World::Clone(const GameObject* src, SceneRecord* scene) {
    CloneState st;
    // Saved and restored so that a clone started during another one records into its own state and
    // then hands back the outer.
    CloneState* outer = g_clone;
    g_clone = &st;
    // The new tree is built without waking anything; the caller activates its root when it is placed.
    ++deferWake;
    GameObject* root = CloneInto(*this, src, scene, nullptr, st);
    --deferWake;
    g_clone = outer;
    // Runs after the whole tree exists, because a reference may point to an object copied later
    // than its holder.
    for (auto& [ref, remap] : st.refs) remap(ref, &st.map);
    // Copy activation flags now that the tree is whole; the root's own flag is set by the caller.
    std::function<void(const GameObject*, GameObject*)> flags = [&](const GameObject* a, GameObject* b) {
        b->activeSelf_ = a->activeSelf_;
        // Both sizes bound the walk, so a child without a counterpart is skipped.
        for (size_t i = 0; i < a->transform_->children_.size() && i < b->transform_->children_.size(); ++i)
            flags(a->transform_->children_[i]->gameObject(), b->transform_->children_[i]->gameObject());
    };
    flags(src, root);
    // Holding the root inactive keeps the whole copy asleep while callers parent and position it;
    // SetActive in Finish is then a real change of state.
    root->activeSelf_ = false;
    UpdateActiveInHierarchy(root, false);
    return root;
}

// Destruction -------------------------------------------------------------------------------------------
void World::MarkTree(GameObject* go, DestroyReason reason) {
    go->pendingDestroy_ = true;
    for (auto& c : go->components_) {
        c->pendingDestroy_ = true;
        // The first reason wins: a component already marked Explicit keeps that when its scene is
        // later torn down.
        if (c->destroyReason_ == DestroyReason::NotDestroyed) c->destroyReason_ = reason;
    }
    for (Transform* t : go->transform_->children_) MarkTree(t->gameObject(), reason);
}

void World::MarkDestroy(Object* o, DestroyReason reason) {
    // Null and repeated requests end here, so an object already pending is not queued a second
    // time.
    if (!o || o->pendingDestroy_) return;
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        MarkTree(go, reason);
    } else if (auto* c = dynamic_cast<Component*>(o)) {
        // An object cannot exist without its transform, so this request is logged and nothing is
        // marked.
        if (c->gameObject_ && c->gameObject_->transform_ == c) {
            Debug::LogError(
                "Destroying the transform component is not permitted; destroy the object instead");
            return;
        }
        c->pendingDestroy_ = true;
        if (c->destroyReason_ == DestroyReason::NotDestroyed) c->destroyReason_ = reason;
    } else {
        return;
    }
    // Only the top object is queued; its descendants carry the pending mark and are reached
    // through it.
    destroyQueue.emplace_back(o);
}

void World::RunDestroySteps(Component* c) {
    // A component can be reached twice, on its own and through its object or an ancestor; this
    // makes its steps run once.
    if (c->destroyed_) return;
    if (c->gameObject_ && c->gameObject_->transform_ == c) {
        c->destroyed_ = true;
        return;
    }
    CallDisable(c);
    // Set between the two steps: OnDisable still sees a live component, while anything OnDestroy
    // triggers finds it destroyed and WakeComponent refuses it.
    c->destroyed_ = true;
    // A component that was never awoken gets no OnDestroy, which keeps Awake and OnDestroy paired.
    if (c->awoken_) SafeStep(c, "OnDestroy", [&] { c->OnDestroy(); });
    StopRoutinesOf(c);
    CancelCalls(c, {}, true);
}

void World::RunDestroySteps(GameObject* go) {
    size_t n = go->components_.size();
    for (size_t i = 0; i < n && i < go->components_.size(); ++i) RunDestroySteps(go->components_[i].get());
    auto children = go->transform_->children_;
    for (Transform* t : children) RunDestroySteps(t->gameObject());
}

void World::FreeObject(GameObject* go) {
    // The tree is gathered before anything is released, because freeing an object also frees the
    // transform that leads to its children.
    std::vector<GameObject*> tree;
    std::function<void(GameObject*)> collect = [&](GameObject* g) {
        tree.push_back(g);
        for (Transform* t : g->transform_->children_) collect(t->gameObject());
    };
    collect(go);
    if (Transform* p = go->transform_->parent_) {
        auto& ch = p->children_;
        ch.erase(std::remove(ch.begin(), ch.end(), go->transform_), ch.end());
    } else {
        RemoveRoot(go->transform_);
    }
    for (GameObject* g : tree) {
        size_t i = g->worldIndex_;
        if (i >= objects.size() || objects[i].get() != g) continue;
        // Fills the gap with the last object instead of shifting the rest: freeing slot 1 of 5
        // moves the object from slot 4 to slot 1 and updates its index. The order of objects is
        // therefore not stable.
        if (i + 1 != objects.size()) {
            std::swap(objects[i], objects.back());
            objects[i]->worldIndex_ = i;
        }
        objects.pop_back();
    }
}

void World::FlushDestroyed(bool immediate) {
    if (destroyQueue.empty()) return;
    // Phase one: every disable and destroy step, including those of objects destroyed meanwhile.
    for (size_t i = 0; i < destroyQueue.size(); ++i) {
        Object* o = destroyQueue[i].Get();
        if (!o) continue;
        if (auto* go = dynamic_cast<GameObject*>(o))
            RunDestroySteps(go);
        else if (auto* c = dynamic_cast<Component*>(o))
            RunDestroySteps(c);
    }
    auto batch = std::move(destroyQueue);
    destroyQueue.clear();
    SweepRoutines();
    // The lists are cleaned before phase two because both functions read flags from the
    // components, whose memory must still exist.
    if (immediate)
        NullOutDestroyed();
    else
        Compact();
    // Phase two: the memory goes. A Ref already null was freed with an ancestor.
    for (auto& r : batch) {
        Object* o = r.Get();
        if (!o) continue;
        if (auto* go = dynamic_cast<GameObject*>(o)) {
            FreeObject(go);
        } else if (auto* c = dynamic_cast<Component*>(o)) {
            // Erasing the owning pointer frees the component; the rest of its object stays.
            auto& comps = c->gameObject_->components_;
            auto it = std::find_if(comps.begin(), comps.end(), [&](auto& p) { return p.get() == c; });
            if (it != comps.end()) comps.erase(it);
        }
    }
}

void World::NullOutDestroyed() {
    // Entries become null but the vectors keep their length, so a phase that is walking one by
    // index keeps its place.
    auto null = [](std::vector<Component*>& v) {
        for (auto& c : v)
            if (c && c->destroyed_) c = nullptr;
    };
    null(updateList);
    null(lateUpdateList);
    null(fixedUpdateList);
    null(guiList);
    null(pendingStart);
    listsDirty = true;
}

void World::Compact() {
    auto gone = [](uint8_t bit) {
        // Also drops components whose flag for this list has been cleared, not just destroyed
        // ones.
        return [bit](Component* c) { return !c || c->destroyed_ || !(c->updateFlags_ & bit); };
    };
    std::erase_if(updateList, gone(1));
    std::erase_if(lateUpdateList, gone(2));
    std::erase_if(fixedUpdateList, gone(4));
    std::erase_if(guiList, gone(8));
    std::erase_if(pendingStart, [](Component* c) { return !c || c->destroyed_ || c->started_; });
    std::erase_if(delayedCalls, [](const DelayedCall& d) { return d.cancelled; });
    listsDirty = false;
}

// Free functions ------------------------------------------------------------------------------------------
namespace {
void Attach(World& w, GameObject* copy, Transform* parent) {
    // Clone leaves the copy among the scene roots, so it is unlisted before parenting. Its root is
    // still inactive, so SetParent wakes nothing.
    w.RemoveRoot(copy->transform());
    copy->transform()->SetParent(parent, false);
}
GameObject* Finish(World&, GameObject* copy, bool activeSelf) {
    // Activating the root last wakes the whole tree in hierarchy order.
    copy->SetActive(activeSelf);
    return copy;
}
}  // namespace

GameObject* Instantiate(const GameObject* original) {
    if (!original) {
        detail::ReportMissingObject("Instantiate");
        return nullptr;
    }
    World& w = World::Get();
    GameObject* copy = w.Clone(original, w.CreationScene());
    return Finish(w, copy, original->activeSelf());
}

GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!original) {
        detail::ReportMissingObject("Instantiate");
        return nullptr;
    }
    World& w = World::Get();
    GameObject* copy = w.Clone(original, parent ? parent->gameObject()->sceneRecord() : w.CreationScene());
    if (parent) {
        Attach(w, copy, parent);
        // Without this flag the copied local values apply relative to the new parent. With it, an
        // original at (5,0,0) under an unrotated, unscaled parent at (2,0,0) gets local position
        // (3,0,0). Scale stays local either way.
        if (worldPositionStays) {
            copy->transform()->SetPosition(original->transform()->position());
            copy->transform()->SetRotation(original->transform()->rotation());
        }
    }
    return Finish(w, copy, original->activeSelf());
}

GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation,
                        Transform* parent) {
    if (!original) {
        detail::ReportMissingObject("Instantiate");
        return nullptr;
    }
    World& w = World::Get();
    GameObject* copy = w.Clone(original, parent ? parent->gameObject()->sceneRecord() : w.CreationScene());
    if (parent) Attach(w, copy, parent);
    // Position and rotation are in world space even with a parent, so they are set after attaching
    // and before Finish, letting Awake see the final placement.
    copy->transform()->SetPosition(position);
    copy->transform()->SetRotation(rotation);
    return Finish(w, copy, original->activeSelf());
}

void Destroy(Object* target, float delaySeconds) {
    if (!target) return;
    World& w = World::Get();
    if (delaySeconds > 0.0f) {
        // The deadline is on the World's time: a delay of 2.5 at time 10 falls due at 12.5. The
        // Ref reads null if the target is gone by then.
        w.delayedDestroys.push_back({Ref<Object>(target), w.time + delaySeconds, w.frameCount});
        return;
    }
    w.MarkDestroy(target, DestroyReason::Explicit);
}

void DestroyImmediate(Object* target) {
    if (!target) return;
    World& w = World::Get();
    // Only this target goes now; what was destroyed earlier in the frame still waits for the frame's end.
    auto saved = std::move(w.destroyQueue);
    w.destroyQueue.clear();
    // Taken out of the saved entries so that the target is not queued twice.
    std::erase_if(saved, [&](const Ref<Object>& r) { return r.Get() == target; });
    // MarkDestroy ignores a target that is already pending, so that case is queued directly.
    if (target->IsPendingDestroy())
        w.destroyQueue.emplace_back(target);
    else
        w.MarkDestroy(target, DestroyReason::Explicit);
    w.FlushDestroyed(true);
    w.destroyQueue = std::move(saved);
}

void DestroyChildren(Transform* t) {
    if (!t) return;
    // Works on a copy of the list, so it does not depend on what destruction does to the original;
    // t itself is kept.
    auto children = t->children();
    for (Transform* c : children) Destroy(c->gameObject());
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object) {
        detail::ReportMissingObject("DontDestroyOnLoad");
        return;
    }
    if (object->transform()->parent()) {
        Debug::LogWarning("DontDestroyOnLoad only works for root objects: '" + object->name() + "'");
        return;
    }
    World& w = World::Get();
    // Objects already in the surviving set keep their place in the root order, and templates stay
    // in their own scene.
    if (object->sceneRecord() == w.Surviving() || object->isPrototype()) return;
    // Must precede SetRoot, which changes the scene that RemoveRoot looks in. The whole tree below
    // moves along.
    w.RemoveRoot(object->transform());
    w.SetRoot(object->transform(), w.Surviving());
}

}  // namespace engine
