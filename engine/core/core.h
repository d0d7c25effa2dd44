#pragma once
// Objects with components, in the original engine's model.
//
// [SECTION] Object and Ref<T>: identity and handles that turn null once their target is gone
// [SECTION] Component: life-cycle steps, routines and delayed calls by name
// [SECTION] GameObject: name, tag, layer, activation, components, find
// [SECTION] Transform: hierarchy and placement
// [SECTION] Instantiate and Destroy
//
// Destroy marks: the object stays in its parent's children, findable, and its Refs stay non-null until
// the end of the frame; then its disable and destroy steps run and the memory goes. A Ref never aliases
// a newer object. Raw pointers returned by this API are valid for the current call only; store Refs.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/run.h"
#include "engine/time/routine.h"

namespace engine {

class Object;
class GameObject;
class Transform;
class Component;
class Collider2D;
struct SceneRecord;

/// The argument of a message sent by name (animation events, scene-bound calls).
using MessageArg = std::variant<std::monostate, int, float, std::string, Object*>;

// [SECTION] Object and Ref<T] ---------------------------------------------------------------------

/// Base of everything a Ref can point at (objects and components).
class Object {
  public:
    virtual ~Object();
    /// Unique for the run; positive; never reused within a run.
    int GetInstanceID() const { return instanceId_; }
    /// True once Destroy was called on this (or an ancestor object), until the memory goes.
    bool IsPendingDestroy() const { return pendingDestroy_; }

    // Handle identity, used by Ref.
    uint32_t handleSlot() const { return slot_; }
    uint64_t handleGeneration() const { return generation_; }

  protected:
    Object();
    /// A copy is a new object: new identity, not pending destroy.
    Object(const Object&);
    Object& operator=(const Object&) = delete;

  private:
    friend struct World;
    uint32_t slot_ = 0;
    uint64_t generation_ = 0;
    int instanceId_ = 0;
    bool pendingDestroy_ = false;
};

namespace detail {
/// Resolves a handle to its object, or null when the object's memory is gone.
Object* ResolveHandle(uint32_t slot, uint64_t generation);

/// While an Instantiate copies a tree, every Ref copied records itself here so the clone can point
/// references inside the copied tree at the copies.
struct CloneRecorder {
    using Remap = void (*)(void* ref, const void* map);
    static bool Active();
    static void Record(void* ref, Remap remap);
};
/// Maps an original object to its copy during a clone; null when it is outside the copied tree.
Object* CloneLookup(const void* map, Object* original);

template <class T>
Object* AsObject(T* p) {
    if constexpr (std::is_base_of_v<Object, T>)
        return static_cast<Object*>(p);
    else
        return dynamic_cast<Object*>(p);
}
template <class T>
T* FromObject(Object* o) {
    if constexpr (std::is_base_of_v<Object, T>)
        return static_cast<T*>(o);
    else
        return dynamic_cast<T*>(o);
}
}  // namespace detail

/// A stored reference to an object, a component or an interface of a component. Equal to null once
/// the target's memory is gone (the end of the frame in which it was destroyed), and never aliases a
/// newer object, across runs too.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Set(p); }
    template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Ref(const Ref<U>& o) {
        Set(o.Get());
        RecordIfCloning();
    }
    Ref(const Ref& o) : ptr_(o.ptr_), slot_(o.slot_), generation_(o.generation_) { RecordIfCloning(); }
    Ref& operator=(const Ref& o) {
        ptr_ = o.ptr_, slot_ = o.slot_, generation_ = o.generation_;
        return *this;
    }
    Ref& operator=(T* p) {
        Set(p);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        Set(nullptr);
        return *this;
    }

    /// The target, or null when it is gone.
    T* Get() const { return ptr_ && detail::ResolveHandle(slot_, generation_) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

  private:
    void Set(T* p) {
        ptr_ = p;
        Object* o = p ? detail::AsObject(p) : nullptr;
        slot_ = o ? o->handleSlot() : 0;
        generation_ = o ? o->handleGeneration() : 0;
        if (!o) ptr_ = nullptr;
    }
    void RecordIfCloning() {
        if (ptr_ && detail::CloneRecorder::Active()) detail::CloneRecorder::Record(this, &Ref::RemapStatic);
    }
    static void RemapStatic(void* self, const void* map) {
        auto* r = static_cast<Ref*>(self);
        T* target = r->Get();
        if (!target) return;
        if (Object* copy = detail::CloneLookup(map, detail::AsObject(target)))
            r->Set(detail::FromObject<T>(copy));
    }

    T* ptr_ = nullptr;
    uint32_t slot_ = 0;
    uint64_t generation_ = 0;
};

// [SECTION] Component ---------------------------------------------------------------------------------

/// Why a component's destroy step runs.
enum class DestroyReason { NotDestroyed, Explicit, SceneUnload, Shutdown };

/// Base of every component. Override a life-cycle step to declare it; the engine calls only the most
/// derived one (there is no implicit call of the base's step).
class Component : public Object {
  public:
    Component();
    /// Copies carry data only: the copy belongs to no object until Instantiate attaches it, has not
    /// woken, and shares no routines, delayed calls or subscriptions with the original.
    Component(const Component& other);
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    /// The object's name.
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    /// A disabled component gets no Update, LateUpdate or FixedUpdate; routines go on.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    DestroyReason destroyReason() const { return destroyReason_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Life-cycle steps. Awake: once, when the object is first active (inside AddComponent, SetActive or
    // Instantiate; after the whole scene is built for scene objects). OnEnable/OnDisable: on each change of
    // active-and-enabled. Start: once, before the first Update, in a later phase of the frame (the next
    // frame for a component created during Update). OnDestroy: once, at the end of the frame of Destroy.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    /// Once a frame while active and enabled. The base marks the component as not updating.
    virtual void Update();
    virtual void LateUpdate();
    /// Once per fixed step (0.02 s by default), before Update.
    virtual void FixedUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    /// Immediate-mode debug GUI pass, once a frame in the render phase while active and enabled.
    virtual void OnGUI();
    // Collider notices (engine/physics): the pointer on this object's collider, and trigger overlaps.
    virtual void OnMouseDown() {}
    virtual void OnMouseDrag() {}
    virtual void OnMouseUp() {}
    /// Released over the collider it was pressed on.
    virtual void OnMouseUpAsButton() {}
    /// With the pointer held: slid onto the collider (or pressed on it) and off it again.
    virtual void OnMouseEnter() {}
    virtual void OnMouseExit() {}
    virtual void OnTriggerEnter2D(Collider2D* other) {}
    /// Every fixed step while overlapping.
    virtual void OnTriggerStay2D(Collider2D* other) {}
    virtual void OnTriggerExit2D(Collider2D* other) {}

    /// A message sent by name (GameObject::SendMessage, animation events, scene-bound calls). Answer
    /// true when this component has a method of that name and ran it.
    virtual bool HandleMessage(std::string_view name, const MessageArg& arg) { return false; }

    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationFocus(bool focused) {}
    virtual void OnApplicationQuit() {}

    // Stepped routines (see engine/time/routine.h). A routine on an inactive object does not start.
    RoutineHandle StartCoroutine(Routine routine, std::string name = {});
    void StopCoroutine(const RoutineHandle& handle);
    /// Stops every routine of this component started under `name`.
    void StopCoroutine(std::string_view name);
    void StopAllCoroutines();

    // Delayed calls by name. 0 s means the next frame. They keep running while the object is inactive
    // and die with the component. Stopping routines never cancels them.
    void Invoke(std::string name, float delaySeconds, std::function<void()> call);
    /// First call after `delaySeconds`, then every `periodSeconds` (> 0).
    void InvokeRepeating(std::string name, float delaySeconds, float periodSeconds,
                         std::function<void()> call);
    void CancelInvoke();
    void CancelInvoke(std::string_view name);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view name) const;

  private:
    friend struct World;
    friend class GameObject;
    using Cloner = std::unique_ptr<Component> (*)(const Component&);

    GameObject* gameObject_ = nullptr;
    Cloner cloner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable not since
    bool destroyed_ = false;      // OnDestroy ran
    uint8_t updateFlags_ = 0xF;   // Update, LateUpdate, FixedUpdate, OnGUI may be declared
    DestroyReason destroyReason_ = DestroyReason::NotDestroyed;
};

// [SECTION] GameObject ----------------------------------------------------------------------------------

class GameObject final : public Object {
  public:
    /// A new empty active object at the root of the active scene (or of the scene being built).
    static GameObject* Create(std::string name = "GameObject");
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int l) { layer_ = l; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Wakes and enables on activation, disables on deactivation (and stops the routines below).
    void SetActive(bool active);

    Transform* transform() const { return transform_; }
    /// Name of the scene the object belongs to; empty for templates.
    std::string sceneName() const;
    /// True while the object's scene is loaded (the surviving set counts as loaded).
    bool isSceneLoaded() const;
    /// True for the inactive prototypes that templates are copied from.
    bool isPrototype() const;
    SceneRecord* sceneRecord() const { return scene_; }

    /// Adds a component; wakes and enables it inside the call when the object is active.
    template <class T>
    T* AddComponent();
    /// First component of type T (or implementing interface T), skipping ones pending destroy.
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetOrAddComponent() {
        if (T* c = GetComponent<T>()) return c;
        return AddComponent<T>();
    }
    /// Depth first from this object, in hierarchy order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// This object first, then up the parent chain.
    template <class T>
    T* GetComponentInParent() const;
    size_t componentCount() const { return components_.size(); }
    Component* GetComponentAt(size_t i) const {
        return i < components_.size() ? components_[i].get() : nullptr;
    }

    /// Calls HandleMessage on every enabled component of this object; false when none handled it
    /// (logged unless `quiet`).
    bool SendMessage(std::string_view name, const MessageArg& arg = {}, bool quiet = false);

    /// First active object with this name in the loaded scenes and the surviving set, or null.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    /// All active objects with the tag, sorted by name.
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  private:
    friend struct World;
    friend class Transform;
    friend class Component;
    GameObject();
    GameObject(const GameObject&) = delete;
    Component* AddComponentInternal(std::unique_ptr<Component> c);
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    Transform* transform_ = nullptr;
    SceneRecord* scene_ = nullptr;
    size_t worldIndex_ = 0;  // place in the world's object list, for constant-time removal
    std::vector<std::unique_ptr<Component>> components_;
};

// [SECTION] Transform -----------------------------------------------------------------------------------

enum class Space { World, Self };

/// Placement and hierarchy. Every object has exactly one, as its first component.
class Transform : public Component {
  public:
    Transform() = default;
    /// Copies the local placement only; the copy has no parent and no children.
    Transform(const Transform& o);

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) { localPosition_ = p; }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) { localRotation_ = q.normalized(); }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) { localScale_ = s; }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { localRotation_ = Quaternion::Euler(e); }

    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    /// World scale, ignoring skew from rotated non-uniform parents.
    Vector3 lossyScale() const;

    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    /// Rotation and scale only.
    Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
    Vector3 InverseTransformVector(Vector3 v) const { return worldToLocalMatrix().MultiplyVector(v); }
    /// Rotation only.
    Vector3 TransformDirection(Vector3 v) const { return rotation() * v; }

    void Translate(Vector3 delta, Space space = Space::Self);
    /// Rotates by Euler angles in degrees.
    void Rotate(Vector3 euler, Space space = Space::Self);
    void Rotate(Vector3 axis, float degrees, Space space = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float degrees);
    /// Turns so that forward points at `target` (with `worldUp` as up).
    void LookAt(Vector3 target, Vector3 worldUp = Vector3::up());

    // Hierarchy.
    Transform* parent() const { return parent_; }
    /// Re-parents; with worldPositionStays the world placement is kept, else the local one.
    /// A null parent moves the object to the root of its scene.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    /// Direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;
    void DetachChildren();

  private:
    friend struct World;
    friend class GameObject;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

// [SECTION] Instantiate and Destroy ---------------------------------------------------------------------

/// Deep copy of an object tree: components through their copy constructors, names kept, Refs inside the
/// tree pointed at the copies, no subscriptions. The copy keeps the original's local placement and sits
/// at the root of the active scene; it wakes and enables inside the call when active.
GameObject* Instantiate(const GameObject* original);
/// Copy under `parent` keeping the original's local placement (or its world placement).
GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays = false);
/// Copy at a world position and rotation, optionally under `parent`.
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
/// Copies the component's whole object and returns the copy's matching component.
template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T* original, Transform* parent = nullptr,
                                                        bool worldPositionStays = false);

/// Marks for destruction at the end of this frame, or after `delaySeconds`. Idempotent.
void Destroy(Object* target, float delaySeconds = 0.0f);
template <class T>
void Destroy(const Ref<T>& target, float delaySeconds = 0.0f) {
    if (T* p = target.Get()) Destroy(detail::AsObject(p), delaySeconds);
}
/// Destroys now: disable and destroy steps run inside the call and the memory goes.
void DestroyImmediate(Object* target);
/// Destroys every child of `t` (deferred).
void DestroyChildren(Transform* t);
/// Moves the object's root into the surviving set, which no scene load destroys.
void DontDestroyOnLoad(GameObject* object);

/// Keeps every live instance of a component class in creation order, for "all of a kind" queries that
/// must not walk the whole hierarchy each frame (cameras, renderers). A class opts in by deriving from
/// Tracked<itself>; copies are tracked too. Filter with IsLive: prototypes and inactive objects are in it.
template <class T>
class Tracked {
  public:
    /// Every instance, in creation order.
    static std::vector<T*> All() {
        std::vector<T*> out;
        out.reserve(List().size());
        for (Tracked* t : List()) out.push_back(static_cast<T*>(t));
        return out;
    }
    /// On an active object of a loaded scene (or the surviving set), enabled, not pending destroy.
    static bool IsLive(const T* t);

  protected:
    // The list holds the base part: the derived object is not whole while these run.
    Tracked() { List().push_back(this); }
    Tracked(const Tracked&) : Tracked() {}
    Tracked& operator=(const Tracked&) { return *this; }
    ~Tracked() { std::erase(List(), this); }

  private:
    static std::vector<Tracked*>& List() {
        static std::vector<Tracked*> list;
        return list;
    }
};

template <class T>
bool Tracked<T>::IsLive(const T* t) {
    const GameObject* go = t->gameObject();
    return go && t->enabled() && go->activeInHierarchy() && !t->IsPendingDestroy() && go->isSceneLoaded();
}

/// First component of type T on an active object in the loaded scenes and the surviving set, in hierarchy
/// order (the active scene first), skipping those pending destroy.
template <class T>
T* FindObjectOfType(bool includeInactive = false);
/// All such components, in the same order.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);

// ---------------------------------------------------------------------------------------------------------
// Details.

namespace detail {
/// Visits components in the loaded scenes (active scene first) and the surviving set in hierarchy order;
/// stops when `visit` answers false.
void ForEachLiveComponent(bool includeInactive, const std::function<bool(Component*)>& visit);
void ReportMissingObject(const char* what);
}  // namespace detail

template <class T>
T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto c = std::make_unique<T>();
    if constexpr (std::is_copy_constructible_v<T>) {
        static_cast<Component*>(c.get())->cloner_ = [](const Component& src) -> std::unique_ptr<Component> {
            return std::make_unique<T>(static_cast<const T&>(src));
        };
    }
    return static_cast<T*>(AddComponentInternal(std::move(c)));
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (c->IsPendingDestroy()) continue;
        if (T* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (c->IsPendingDestroy()) continue;
        if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    std::function<void(const GameObject*)> walk = [&](const GameObject* go) {
        if (!includeInactive && !go->activeInHierarchy()) return;
        for (T* t : go->GetComponents<T>()) out.push_back(t);
        for (Transform* ch : go->transform_->children()) walk(ch->gameObject());
    };
    walk(this);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::function<T*(const GameObject*)> walk = [&](const GameObject* go) -> T* {
        if (!includeInactive && !go->activeInHierarchy()) return nullptr;
        if (T* t = go->GetComponent<T>()) return t;
        for (Transform* ch : go->transform_->children())
            if (T* t = walk(ch->gameObject())) return t;
        return nullptr;
    };
    return walk(this);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_ ? gameObject_->GetComponents<T>() : std::vector<T*>{};
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_ ? gameObject_->GetComponentsInChildren<T>(includeInactive) : std::vector<T*>{};
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_ ? gameObject_->GetComponentInParent<T>() : nullptr;
}

template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T* original, Transform* parent,
                                                        bool worldPositionStays) {
    if (!original || !original->gameObject()) {
        detail::ReportMissingObject("Instantiate");
        return nullptr;
    }
    const GameObject* src = original->gameObject();
    size_t index = 0;
    for (; index < src->componentCount(); ++index)
        if (src->GetComponentAt(index) == original) break;
    GameObject* copy = parent ? Instantiate(src, parent, worldPositionStays) : Instantiate(src);
    return copy ? dynamic_cast<T*>(copy->GetComponentAt(index)) : nullptr;
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
    T* found = nullptr;
    detail::ForEachLiveComponent(includeInactive, [&](Component* c) {
        if (T* t = dynamic_cast<T*>(c)) {
            found = t;
            return false;
        }
        return true;
    });
    return found;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    detail::ForEachLiveComponent(includeInactive, [&](Component* c) {
        if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
        return true;
    });
    return out;
}

}  // namespace engine
