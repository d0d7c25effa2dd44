/*
 * Static helpers for the tracing scenes: child and object look-ups by tag, number text, a
 * rectangle's place on screen and one-shot sounds. None keeps state between calls.
 */
#include "activities/tracing/common_util.h"

#include <algorithm>

#include "engine/input/input.h"
#include "framework/audio/user_settings.h"

namespace Tessel::Tracing {

engine::Transform* CommonUtil::FindChildByTag(const engine::Transform* parent, std::string_view tag) {
    if (!parent || tag.empty()) return nullptr;
    for (engine::Transform* child : parent->children())
        if (child->gameObject()->CompareTag(tag)) return child;
    return nullptr;
}

std::vector<engine::Transform*> CommonUtil::FindChildrenByTag(const engine::Transform* parent,
                                                              std::string_view tag) {
    std::vector<engine::Transform*> out;
    if (!parent || tag.empty()) return out;
    for (engine::Transform* child : parent->children())
        if (child->gameObject()->CompareTag(tag)) out.push_back(child);
    return out;
}

std::vector<engine::GameObject*> CommonUtil::FindGameObjectsWithTagSorted(std::string_view tag) {
    std::vector<engine::GameObject*> all = engine::GameObject::FindGameObjectsWithTag(tag);
    // Names compare as text, so "Line10" comes before "Line2" while "Line02" comes before
    // "Line10". The stable sort keeps objects of equal name in the order found.
    std::stable_sort(all.begin(), all.end(), [](const engine::GameObject* a, const engine::GameObject* b) {
        return a->name() < b->name();
    });
    return all;
}

std::string CommonUtil::IntToString(int value) {
    // 7 gives "07" and 12 gives "12".
    return (value <= 9 ? "0" : "") + std::to_string(value);
}

engine::Rect CommonUtil::RectTransformToScreenSpace(const engine::RectTransform* rect) {
    if (!rect) return {};
    const engine::Vector3 at = rect->position();
    const engine::Vector3 scale = rect->lossyScale();
    const engine::Rect r = rect->rect();
    // World y counts up and the result counts down from the top: on a screen 768 high, y 200
    // becomes 568.
    return {at.x, static_cast<float>(engine::Screen::height()) - at.y, r.width * scale.x, r.height * scale.y};
}

void CommonUtil::PlayOneShotClipAt(const engine::AudioClipPtr& clip, engine::Vector3 position, float volume) {
    if (!clip || volume == 0 || !UserSettings::SoundsOn()) return;
    engine::GameObject* go = engine::GameObject::Create("one shot audio");
    go->transform()->SetPosition(position);
    auto* source = go->AddComponent<engine::AudioSource>();
    source->clip = clip;
    source->volume = volume;
    source->loop = false;
    source->Play();
    // The delay is the clip's length, since destroying the object at once would cut the sound off.
    engine::Destroy(go, clip->length());
}

}  // namespace Tessel::Tracing
