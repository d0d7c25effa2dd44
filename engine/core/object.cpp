// Handles, objects, components and the object-side half of the world.
#include <algorithm>
#include <cassert>

#include "engine/core/world.h"
#include "engine/debug/debug.h"

namespace engine {

// Handles ---------------------------------------------------------------------------------------------
// One table for the process: generations only ever grow, so a handle from an earlier run or an earlier
// object in the same slot never resolves to a newer object.
namespace {
// A free slot has a null object and generation 0, a generation that no object receives because
// counting starts at 1.
struct HandleSlot {
    Object* object = nullptr;
    uint64_t generation = 0;
};
struct HandleTable {
    std::vector<HandleSlot> slots{1};  // slot 0 is null
    // Freed slots are reused last in, first out, so the table grows only when none is free. It has
    // no lock, so objects must not be created or destroyed on several threads at once.
    std::vector<uint32_t> freeSlots;
    uint64_t nextGeneration = 1;
};
HandleTable& Handles() {
    // Built on first use, so an object constructed during static initialisation already finds the
    // table.
    static HandleTable t;
    return t;
}
RunValue<int> g_nextInstanceId(1);
}  // namespace

Object* detail::ResolveHandle(uint32_t slot, uint64_t generation) {
    HandleTable& t = Handles();
    if (slot == 0 || slot >= t.slots.size()) return nullptr;
    const HandleSlot& s = t.slots[slot];
    // The generation tells apart objects that used the same slot in turn. If slot 5 held
    // generation 8 and now holds 12, a handle (5, 8) gives null.
    return s.generation == generation ? s.object : nullptr;
}

Object::Object() {
    HandleTable& t = Handles();
    if (!t.freeSlots.empty()) {
        slot_ = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        slot_ = static_cast<uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    generation_ = t.nextGeneration++;
    t.slots[slot_] = {this, generation_};
    instanceId_ = (*g_nextInstanceId)++;
}

// A copy takes its own slot, generation and instance id, so handles to the source never resolve to
// the copy.
Object::Object(const Object&) : Object() {}

Object::~Object() {
    HandleTable& t = Handles();
    // The slot is released only while it still carries this object's generation. This base
    // destructor runs after those of derived classes, so handles still resolve during theirs.
    if (slot_ < t.slots.size() && t.slots[slot_].generation == generation_) {
        t.slots[slot_] = {};
        t.freeSlots.push_back(slot_);
    }
}

void detail::ReportMissingObject(const char* what) {
    Debug::LogError(std::string(what) + ": the object you want to use is null or destroyed");
}

// Exceptions ------------------------------------------------------------------------------------------
void ReportStepException(const Component* c, const char* step) {
    // The component may be null or not yet attached; the log then names it "?".
    std::string who = c && c->gameObject() ? c->gameObject()->name() : std::string("?");
    std::string what;
    try {
        // Rethrows the exception being handled to learn its type, so this function must be called
        // from inside a catch block; with no active exception the program terminates.
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "unknown exception";
    }
    Debug::LogError("Exception in " + who + " (" + step + "): " + what);
}

// Component -------------------------------------------------------------------------------------------
Component::Component() = default;
// The owner and the awoken state are not taken over: a copy must be attached and woken by itself.
// The update flags are, so steps already found undeclared stay dropped.
Component::Component(const Component& other)
    : Object(other), cloner_(other.cloner_), enabled_(other.enabled_), updateFlags_(other.updateFlags_) {}
Component::~Component() = default;

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}
const std::string& Component::name() const {
    // A static gives the returned reference something lasting to refer to when there is no owner.
    static const std::string none;
    return gameObject_ ? gameObject_->name() : none;
}
const std::string& Component::tag() const {
    static const std::string none;
    return gameObject_ ? gameObject_->tag() : none;
}
bool Component::CompareTag(std::string_view t) const {
    return gameObject_ && gameObject_->CompareTag(t);
}
bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

// The base steps mark the component as not declaring them, so the loops drop it.
void Component::Update() {
    // In updateFlags_ bit 1 stands for Update, 2 for LateUpdate, 4 for FixedUpdate and 8 for
    // OnGUI. An override must not call its base step, since that would clear its own bit too: 15
    // would become 14.
    updateFlags_ &= ~1u;
    World::Get().listsDirty = true;
}
void Component::LateUpdate() {
    updateFlags_ &= ~2u;
    World::Get().listsDirty = true;
}
void Component::FixedUpdate() {
    updateFlags_ &= ~4u;
    World::Get().listsDirty = true;
}
void Component::OnGUI() {
    updateFlags_ &= ~8u;
    World::Get().listsDirty = true;
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    // A transform cannot be switched off; the request is ignored.
    if (dynamic_cast<Transform*>(this)) return;
    enabled_ = on;
    // Until the component is awake on an active object in a current world, only the flag changes
    // and no callback runs. The flag is set first, so a callback already sees the new state.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || !awoken_ || World::current == nullptr) return;
    if (World::Get().deferWake > 0) return;
    if (on)
        World::Get().CallEnable(this);
    else
        World::Get().CallDisable(this);
}

// GameObject ------------------------------------------------------------------------------------------
GameObject::GameObject() = default;
// std::vector promises no destruction order for its elements, hence the explicit loop.
GameObject::~GameObject() {
    // Components go in reverse order; the transform last.
    while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(std::string name) {
    World& w = World::Get();
    return w.NewObject(std::move(name), w.CreationScene());
}

std::string GameObject::sceneName() const {
    return scene_ && !scene_->prototype ? scene_->name : std::string();
}
bool GameObject::isSceneLoaded() const {
    return scene_ && scene_->loaded;
}
bool GameObject::isPrototype() const {
    return scene_ && scene_->prototype;
}

Component* GameObject::AddComponentInternal(std::unique_ptr<Component> c) {
    if (auto* t = dynamic_cast<Transform*>(c.get())) {
        // A second transform (a RectTransform) takes the place of the first.
        c.release();
        // Ownership is released above before being wrapped again as a Transform, so there is one
        // owner at a time.
        World::Get().ReplaceTransform(this, std::unique_ptr<Transform>(t));
        return t;
    }
    Component* raw = c.get();
    // The owner link and the list entry come before registration and waking, so code run by those
    // calls can already reach the object and its other components. Prototype objects only store
    // the component.
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    World& w = World::Get();
    if (!scene_ || !scene_->prototype) w.RegisterComponent(raw);
    if (activeInHierarchy_ && w.deferWake == 0 && (!scene_ || !scene_->prototype)) w.WakeComponent(raw);
    return raw;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    World& w = World::Get();
    bool parentActive = !transform_->parent() || transform_->parent()->gameObject()->activeInHierarchy();
    // Read before the update below changes it; comparing old and new state shows whether to wake
    // or disable. Under an inactive parent only activeSelf_ need change, and neither call is made.
    bool was = activeInHierarchy_;
    w.UpdateActiveInHierarchy(this, parentActive);
    if (w.deferWake > 0 || (scene_ && scene_->prototype)) return;
    if (!was && activeInHierarchy_) w.Wake(this);
    if (was && !activeInHierarchy_) w.Disable(this);
}

bool GameObject::SendMessage(std::string_view name, const MessageArg& arg, bool quiet) {
    bool handled = false;
    size_t n = components_.size();
    // Index 0 is the transform and is skipped. The count taken beforehand keeps out components
    // added by a receiver, and the second test guards against a list that has shrunk.
    for (size_t i = 1; i < n && i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->IsPendingDestroy() || !c->enabled()) continue;
        // HandleMessage stands left of the || so that it runs even after an earlier component has
        // handled the message.
        SafeStep(c, "SendMessage", [&] { handled = c->HandleMessage(name, arg) || handled; });
    }
    if (!handled && !quiet)
        Debug::LogWarning("SendMessage " + std::string(name) + " has no receiver on '" + name_ + "'");
    return handled;
}

namespace {
// Walks depth first, parents before children, with the active scene first. The walk returns false
// to stop the whole search and true to go on.
GameObject* FindFirst(const std::function<bool(GameObject*)>& match) {
    GameObject* found = nullptr;
    std::function<bool(Transform*)> walk = [&](Transform* t) {
        GameObject* go = t->gameObject();
        // Skips the whole subtree of an inactive object but goes on with its siblings.
        if (!go->activeInHierarchy()) return true;
        if (match(go)) {
            found = go;
            return false;
        }
        for (Transform* c : t->children())
            if (!walk(c)) return false;
        return true;
    };
    World& w = World::Get();
    std::vector<SceneRecord*> order;
    if (w.activeScene) order.push_back(w.activeScene);
    for (auto& s : w.scenes)
        if (s->loaded && s.get() != w.activeScene && !s->prototype) order.push_back(s.get());
    for (SceneRecord* s : order) {
        // Works on a copy, so changes to the root list during the callbacks do not upset the loop.
        auto roots = s->roots;
        for (Transform* r : roots)
            if (!walk(r)) return found;
    }
    return found;
}
}  // namespace

GameObject* GameObject::Find(std::string_view name) {
    return FindFirst([&](GameObject* go) { return go->name() == name; });
}
GameObject* GameObject::FindWithTag(std::string_view tag) {
    return FindFirst([&](GameObject* go) { return go->tag() == tag; });
}
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    FindFirst([&](GameObject* go) {
        if (go->tag() == tag) out.push_back(go);
        // Never reporting a match makes the walk visit every active object.
        return false;
    });
    // Sorted by name; the stable sort keeps objects of equal name in walk order.
    std::stable_sort(out.begin(), out.end(),
                     [](GameObject* a, GameObject* b) { return a->name() < b->name(); });
    return out;
}

void detail::ForEachLiveComponent(bool includeInactive, const std::function<bool(Component*)>& visit) {
    World& w = World::Get();
    std::vector<SceneRecord*> order;
    if (w.activeScene) order.push_back(w.activeScene);
    for (auto& s : w.scenes)
        if (s->loaded && s.get() != w.activeScene && !s->prototype) order.push_back(s.get());
    std::function<bool(Transform*)> walk = [&](Transform* t) {
        GameObject* go = t->gameObject();
        if (!includeInactive && !go->activeInHierarchy()) return true;
        // An object awaiting destruction hides its own components, but the walk still enters its
        // children.
        if (!go->IsPendingDestroy()) {
            // The count is read again at each step, so the loop follows components added or
            // removed by visit. When visit returns false, the whole walk ends.
            for (size_t i = 0; i < go->componentCount(); ++i) {
                Component* c = go->GetComponentAt(i);
                if (!c->IsPendingDestroy() && !visit(c)) return false;
            }
        }
        for (Transform* c : t->children())
            if (!walk(c)) return false;
        return true;
    };
    for (SceneRecord* s : order) {
        auto roots = s->roots;
        for (Transform* r : roots)
            if (!walk(r)) return;
    }
}

}  // namespace engine
