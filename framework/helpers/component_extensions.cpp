/*
 * Edits scene objects through raw pointers and keeps no state between calls. Activating,
 * deactivating, copying a template and building a sprite log a missing argument; the other
 * functions return quietly. SetAnchor writes anchors from a fixed table, while
 * PutChildInsideParent measures first and moves the child only when it sticks out. The hierarchy
 * walks return fresh vectors of pointers to objects the scene still holds.
 */
#include "framework/helpers/component_extensions.h"

#include <algorithm>

#include "engine/debug/debug.h"

namespace ComponentExtensions {

namespace {
// Shared by the four public overloads; `method` puts the public function's name in the log line.
void SetActiveLogged(engine::GameObject* go, bool on, const char* method) {
    if (!go) {
        engine::Debug::LogError(std::string("Error::ComponentExtensions::") + method + ":: no object");
        return;
    }
    go->SetActive(on);
}
}  // namespace

void Activate(engine::GameObject* obj) {
    SetActiveLogged(obj, true, "Activate");
}
void Activate(engine::Component* obj) {
    // A null component and a component without an object end in the same log line.
    SetActiveLogged(obj ? obj->gameObject() : nullptr, true, "Activate");
}
void Deactivate(engine::GameObject* obj) {
    SetActiveLogged(obj, false, "Deactivate");
}
void Deactivate(engine::Component* obj) {
    SetActiveLogged(obj ? obj->gameObject() : nullptr, false, "Deactivate");
}

void SetText(engine::Text* text, std::string_view value) {
    if (!text || text->text == value) return;
    // The temporary string is built before the assignment, so `value` may point into the text
    // being replaced.
    text->text = std::string(value);
}

void SetImage(engine::Image* image, engine::SpritePtr sprite) {
    if (image) image->sprite = std::move(sprite);
}

std::string RemoveSpaceAndSymbol(std::string_view value) {
    if (value.empty()) return {};
    // Works on code points, so a multi-byte letter is tested whole rather than byte by byte. "Big
    // Cat_2!" gives "BigCat_2".
    std::u32string kept;
    for (char32_t c : engine::DecodeUtf8(value))
        if (c == U'_' || engine::IsLetterOrDigit(c)) kept.push_back(c);
    return engine::EncodeUtf8(kept);
}

engine::GameObject* AddChild(engine::Transform* parent, const engine::GameObject* templ,
                             bool worldPositionStays) {
    if (!templ) {
        engine::Debug::LogError("Error::ComponentExtensions::AddChild:: no template");
        return nullptr;
    }
    engine::GameObject* go = engine::Instantiate(templ);
    // Without a parent the copy is returned with its placement, layer and active state just as
    // Instantiate left them.
    if (!go || !parent) return go;
    engine::Transform* t = go->transform();
    t->SetParent(parent, worldPositionStays);
    // These writes come after SetParent and replace any position, rotation and scale that it kept.
    t->SetLocalPosition({0, 0, 0});
    t->SetLocalRotation(engine::Quaternion{});
    t->SetLocalScale({1, 1, 1});
    go->SetLayer(parent->gameObject()->layer());
    // Comes last, so a copy that starts inactive is switched on only once it is placed and on the
    // parent's layer.
    go->SetActive(true);
    return go;
}

void DestroyChildren(engine::Transform* parent) {
    if (parent) engine::DestroyChildren(parent);
}

std::vector<engine::GameObject*> GetFirstLevelChildren(const engine::GameObject* obj) {
    std::vector<engine::GameObject*> out;
    if (!obj) return out;
    // The pointers are gathered first, so a caller can reparent children while walking the result.
    for (engine::Transform* c : obj->transform()->children()) out.push_back(c->gameObject());
    return out;
}

namespace {
void CollectDescendants(const engine::Transform* t, std::vector<engine::GameObject*>& out) {
    for (engine::Transform* c : t->children()) {
        // Adding the child before recursing puts parents first: A with child A1, then B, gives A,
        // A1, B.
        out.push_back(c->gameObject());
        CollectDescendants(c, out);
    }
}
}  // namespace

std::vector<engine::GameObject*> GetAllChildren(const engine::GameObject* obj) {
    std::vector<engine::GameObject*> out;
    if (obj) CollectDescendants(obj->transform(), out);
    return out;
}

void LocalChangeY(engine::Transform* t, float y) {
    if (!t) return;
    engine::Vector3 p = t->localPosition();
    p.y = y;
    t->SetLocalPosition(p);
}

void SetAnchor(engine::RectTransform* rect, AnchorPresets preset, float offsetX, float offsetY) {
    if (!rect) return;
    // Runs before the preset is looked at, so BottomStretch still sets the position although its
    // anchors stay.
    rect->SetAnchoredPosition({offsetX, offsetY});
    using engine::Vector2;
    // Anchors are fractions of the parent: x 0 is left and 1 right, y 0 is bottom and 1 top. Equal
    // min and max pin the rectangle to one point; where they differ on an axis, it stretches along
    // that axis.
    Vector2 min, max;
    switch (preset) {
        case AnchorPresets::TopLeft:
            min = max = {0, 1};
            break;
        case AnchorPresets::TopCenter:
            min = max = {0.5f, 1};
            break;
        case AnchorPresets::TopRight:
            min = max = {1, 1};
            break;
        case AnchorPresets::MiddleLeft:
            min = max = {0, 0.5f};
            break;
        case AnchorPresets::MiddleCenter:
            min = max = {0.5f, 0.5f};
            break;
        case AnchorPresets::MiddleRight:
            min = max = {1, 0.5f};
            break;
        case AnchorPresets::BottomLeft:
            min = max = {0, 0};
            break;
        case AnchorPresets::BottonCenter:
            min = max = {0.5f, 0};
            break;
        case AnchorPresets::BottomRight:
            min = max = {1, 0};
            break;
        case AnchorPresets::VertStretchLeft:
            min = {0, 0}, max = {0, 1};
            break;
        case AnchorPresets::VertStretchRight:
            min = {1, 0}, max = {1, 1};
            break;
        case AnchorPresets::VertStretchCenter:
            min = {0.5f, 0}, max = {0.5f, 1};
            break;
        // x runs from 0 to 1 while y stays 1, so the width follows the parent along its top edge.
        case AnchorPresets::HorStretchTop:
            min = {0, 1}, max = {1, 1};
            break;
        case AnchorPresets::HorStretchMiddle:
            min = {0, 0.5f}, max = {1, 0.5f};
            break;
        case AnchorPresets::HorStretchBottom:
            min = {0, 0}, max = {1, 0};
            break;
        case AnchorPresets::StretchAll:
            min = {0, 0}, max = {1, 1};
            break;
        default:
            return;  // BottomStretch and unknown values keep the anchors
    }
    rect->SetAnchorMin(min);
    rect->SetAnchorMax(max);
}

engine::SpritePtr GetSprite(const engine::TexturePtr& texture) {
    if (!texture) {
        engine::Debug::LogError("Error::ComponentExtensions::GetSprite:: no texture");
        return nullptr;
    }
    // The rectangle starts at 0, 0 and takes the texture's own size, say 256 by 128; the pivot is
    // a fraction of it.
    engine::SpritePtr s = engine::Sprite::Create(
        texture,
        engine::Rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())},
        {0.5f, 0.5f});
    if (s) s->name = texture->name;
    return s;
}

void PutChildInsideParent(engine::RectTransform* child, engine::RectTransform* parent) {
    if (!child || !parent) return;
    // The child's corners in the parent's own space, so both boxes are measured alike.
    engine::Vector3 world[4];
    child->GetWorldCorners(world);
    // The start values lie far outside any layout, so the first corner replaces all four. Taking
    // extremes over every corner also covers a rotated child, which is measured by its upright
    // bounding box.
    float left = 1e30f, right = -1e30f, bottom = 1e30f, top = -1e30f;
    for (const engine::Vector3& w : world) {
        engine::Vector3 p = parent->InverseTransformPoint(w);
        left = std::min(left, p.x), right = std::max(right, p.x);
        bottom = std::min(bottom, p.y), top = std::max(top, p.y);
    }
    const engine::Rect box = parent->rect();
    const float boxLeft = box.x, boxRight = box.x + box.width;
    const float boxBottom = box.y, boxTop = box.y + box.height;
    float dx = 0, dy = 0;
    // One side per axis is corrected, left before right. With a box from -100 to 100, a child from
    // 80 to 130 gets dx = -30; one from -150 to 120 gets 50 and ends at -100 to 170.
    if (left < boxLeft)
        dx = boxLeft - left;
    else if (right > boxRight)
        dx = boxRight - right;
    if (bottom < boxBottom)
        dy = boxBottom - bottom;
    else if (top > boxTop)
        dy = boxTop - top;
    if (dx == 0 && dy == 0) return;
    // The move is measured in the parent's space; apply it in the child's own parent space.
    engine::Vector3 worldDelta = parent->TransformVector({dx, dy, 0});
    engine::Transform* up = child->parent();
    // Without a parent, local and world coordinates are the same. Otherwise scale matters: under a
    // parent scaled by 2, a world move of 30 becomes 15 locally.
    engine::Vector3 localDelta = up ? up->InverseTransformVector(worldDelta) : worldDelta;
    child->SetLocalPosition(child->localPosition() + localDelta);
}

}  // namespace ComponentExtensions
