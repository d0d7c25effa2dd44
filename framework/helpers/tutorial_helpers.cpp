/*
 * Puts hint pointers on screen and keeps a list of the active ones. A show call that takes an id
 * asks the registry whether that id is marked, adds the pointer to the list, then places it and,
 * for moving hints, starts an endless tween. Removal goes the other way: the registry finds the
 * pointer by id, hides it through the virtual HideHelper and may then mark the id. The list holds
 * references that can turn null, so they are tested before use.
 */
#include "framework/helpers/tutorial_helpers.h"

#include <algorithm>

#include "engine/anim/anim.h"
#include "engine/tween/tween.h"

// [SECTION] Registry ----------------------------------------------------------------------------------

void HelperManager::Awake() {
    // A second registry leaves before it writes Instance, so the first one keeps its counters and
    // active list.
    if (HelperManager* other = Instance->Get(); other && other != this) {
        engine::Destroy(this);
        return;
    }
    *Instance = this;
}

void HelperManager::Start() {
    scenesCounters.clear();
    ActiveHelpers.clear();
}

void HelperManager::OnDestroy() {
    // The test matters for a duplicate that removed itself in Awake: its destruction must not
    // clear the reference to the surviving registry.
    if (Instance->Get() == this) *Instance = nullptr;
}

bool HelperManager::IsHelperShown(const std::string& id) {
    bool any = false;
    for (const SceneCounter& c : scenesCounters) {
        if (c.scene != id) continue;
        if (c.isHelperShown) return true;
        any = true;
    }
    // The unmarked counter is needed later, because SetHelperIsShown changes existing counters and
    // adds none.
    if (!any) scenesCounters.push_back({id, false});
    return false;
}

void HelperManager::SetHelperIsShown(const std::string& id) {
    for (SceneCounter& c : scenesCounters)
        if (c.scene == id) c.isHelperShown = true;
}

void HelperManager::AddHelper(Helper* helper) {
    ActiveHelpers.emplace_back(helper);
}

void HelperManager::RemoveHelper(const std::string& id, bool isShown) {
    auto it = std::find_if(ActiveHelpers.begin(), ActiveHelpers.end(),
                           [&](const engine::Ref<Helper>& h) { return h && h->id == id; });
    // Without an active helper of this id nothing is marked either, even when isShown is true.
    if (it == ActiveHelpers.end()) return;
    (*it)->HideHelper();
    if (isShown) SetHelperIsShown(id);
    ActiveHelpers.erase(it);
}

void HelperManager::HideWhenSceneLoads() {
    for (const auto& h : ActiveHelpers)
        if (h) h->HideHelper();
    ActiveHelpers.clear();
}

// [SECTION] Pointers ----------------------------------------------------------------------------------

void Helper::ShowHelper(const std::string& helperId) {
    // Set before registering, since RemoveHelper finds an active helper by this field.
    id = helperId;
    if (HelperManager* m = HelperManager::Instance->Get()) m->AddHelper(this);
}

bool Helper::IsShown(const std::string& helperId) {
    HelperManager* m = HelperManager::Instance->Get();
    return m && m->IsHelperShown(helperId);
}

void Helper2D::ShowHelper(const std::string& helperId, bool shouldMove) {
    if (IsShown(helperId)) return;
    Helper::ShowHelper(helperId);
    engine::Transform* pointer = helperTransform.Get();
    if (!pointer) return;
    pointer->gameObject()->SetActive(true);
    pointer->SetLocalScale({1, 1, 1});
    // The target's local position becomes the pointer's, so both need parents with the same local
    // space for the pointer to land on it. Each loop jumps back to the start.
    if (engine::Transform* target = targetTransform.Get(); target && shouldMove)
        engine::Tweens::MoveLocal(pointer, target->localPosition(), 1.0f)
            ->SetLoops(-1, engine::LoopType::Restart);
}

void Helper2D::HideHelper() {
    engine::Transform* pointer = helperTransform.Get();
    if (!pointer) return;
    // The move loops without end, so it has to be killed here; hiding the object is a separate
    // step.
    engine::Tweens::Kill(pointer);
    pointer->gameObject()->SetActive(false);
}

void Helper3D::SetInstance(Helper3D* helper) {
    // Passing false leaves the old helper's id unmarked, so its hint can be shown again.
    if (Helper3D* old = _Instance->Get(); old && old != helper)
        if (HelperManager* m = HelperManager::Instance->Get()) m->RemoveHelper(old->id, false);
    *_Instance = helper;
}

void Helper3D::Start() {
    stars = nullptr;
    // The search can return a renderer on this very object, so the first one on another object is
    // taken; stars stays null when there is none.
    for (engine::SpriteRenderer* s : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true))
        if (s->gameObject() != gameObject()) {
            stars = s;
            break;
        }
}

void Helper3D::Place(engine::Vector3 at, float scale, bool animate) {
    engine::Transform* pointer = helperObj.Get();
    if (!pointer) return;
    pointer->gameObject()->SetActive(true);
    if (auto* animator = pointer->gameObject()->GetComponentInChildren<engine::Animator>(true))
        animator->SetEnabled(animate);
    if (engine::SpriteRenderer* s = stars.Get()) s->gameObject()->SetActive(false);
    engine::Camera* camera = engine::Camera::main();
    // With the camera at z -10 and zPos 2 the pointer sits at z -8; without a camera the base is 0
    // and it sits at 2.
    const float z = (camera ? camera->transform()->position().z : 0) + zPos;
    pointer->SetPosition({at.x, at.y, z});
    pointer->SetLocalScale({scale, scale, scale});
}

void Helper3D::ShowHelper(const std::string& helperId, engine::Vector3 start, float scale) {
    if (IsShown(helperId)) return;
    Helper::ShowHelper(helperId);
    Place(start, scale, true);
}

void Helper3D::ShowHelper(const std::string& helperId, engine::Vector3 start, engine::Vector3 end,
                          float scale) {
    if (IsShown(helperId)) return;
    Helper::ShowHelper(helperId);
    Place(start, scale, false);
    engine::Transform* pointer = helperObj.Get();
    if (!pointer) return;
    // Place has already set the start point. A move left from an earlier show would otherwise go
    // on driving the same position beside the new one.
    engine::Tweens::Kill(pointer);
    const float z = pointer->position().z;
    engine::Tweens::Move(pointer, {end.x, end.y, z}, 1.5f)->SetLoops(-1, engine::LoopType::Restart);
}

void Helper3D::ShowAlphabetHelper(const std::vector<engine::Vector3>& path, float scale) {
    // The start is taken with front(), which needs at least one point.
    if (path.empty()) return;
    Place(path.front(), scale, false);
    engine::Transform* pointer = helperObj.Get();
    if (!pointer) return;
    engine::Tweens::Kill(pointer);
    const float z = pointer->position().z;
    std::vector<engine::Vector3> points;
    // Every point takes the pointer's own z, so the curve stays at the depth Place chose, whatever
    // z the caller passed.
    for (const engine::Vector3& p : path) points.push_back({p.x, p.y, z});
    engine::Tweens::Path(pointer, points, 2.0f)->SetLoops(-1, engine::LoopType::Restart);
}

void Helper3D::HideHelper() {
    engine::Transform* pointer = helperObj.Get();
    if (!pointer) return;
    engine::Tweens::Kill(pointer);
    pointer->gameObject()->SetActive(false);
}
