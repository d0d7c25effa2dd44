/*
 * Turns a JSON description of bones, slots, skins and one animation into shared skeleton data,
 * then poses and draws instances of it. Parsing resolves names to indices, so posing and drawing
 * work by index. Each frame the animation component advances its clock and rebuilds the skeleton's
 * local poses; the renderer, fetching the skeleton from the component on the same object, chains
 * those poses into matrices and emits one textured quad per visible slot. The data is shared and
 * read-only to a skeleton, while the pose and the current skin belong to the instance.
 */
#include "engine/skeleton/skeleton.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/debug/debug.h"
#include "engine/render/render_internal.h"
#include "engine/storage/storage.h"
#include "engine/time/time.h"

namespace engine {

// [SECTION] Skins ------------------------------------------------------------------------------------

const Attachment* Skin::GetAttachment(int slot) const {
    const auto it = attachments_.find(slot);
    return it == attachments_.end() ? nullptr : &it->second;
}

// Attachments are copied, so later changes to `other` don't reach this skin. When several skins
// are combined, the order of the calls decides which one wins a slot they share.
void Skin::AddSkin(const Skin& other) {
    for (const auto& [slot, attachment] : other.attachments_) attachments_[slot] = attachment;
}

// [SECTION] Data -------------------------------------------------------------------------------------

namespace {

using nlohmann::json;

// A missing key and a value that is not a number both give `fallback`, without an error.
float Number(const json& j, const char* key, float fallback) {
    const auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}

// Scale defaults to 1, not 0, so a placement that leaves it out keeps its size, and an animation
// key that leaves it out multiplies by 1 and changes nothing.
BonePose PoseOf(const json& j) {
    return {Number(j, "x", 0), Number(j, "y", 0), Number(j, "rotation", 0), Number(j, "scaleX", 1),
            Number(j, "scaleY", 1)};
}

// With duplicate names the first bone wins. While bones are still being parsed, this sees just
// those already added.
int IndexOf(const std::vector<BoneData>& bones, std::string_view name) {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace

// Sections are read in the order bones, slots, skins, animation, since each refers by name to ones
// before it. The first error drops everything built so far; on success `error` is left untouched.
std::shared_ptr<SkeletonData> SkeletonData::Parse(std::string_view text, std::string name,
                                                  std::string& error) {
    // With exceptions switched off, malformed text yields a discarded value, which the object test
    // below rejects as well.
    const json doc = json::parse(text, nullptr, false);
    if (!doc.is_object()) {
        error = "not a JSON object";
        return nullptr;
    }
    auto data = std::make_shared<SkeletonData>();
    data->name = std::move(name);
    if (!doc.contains("bones") || !doc["bones"].is_array() || doc["bones"].empty()) {
        error = "no bones";
        return nullptr;
    }
    for (const json& b : doc["bones"]) {
        if (!b.is_object() || !b.contains("name") || !b["name"].is_string()) {
            error = "a bone without a name";
            return nullptr;
        }
        BoneData bone{b["name"].get<std::string>(), -1, PoseOf(b)};
        if (b.contains("parent")) {
            // The search covers only bones already in the list, so a parent always has a smaller
            // index than its child. That rules out cycles and lets BoneMatrix's walk to the root
            // end. A bone without a "parent" key stays a root at -1.
            bone.parent = b["parent"].is_string() ? IndexOf(data->bones, b["parent"].get<std::string>()) : -1;
            if (bone.parent < 0) {
                error = "the bone " + bone.name + " has no earlier parent";
                return nullptr;
            }
        }
        data->bones.push_back(std::move(bone));
    }
    if (doc.contains("slots")) {
        if (!doc["slots"].is_array()) {
            error = "slots is not a list";
            return nullptr;
        }
        for (const json& s : doc["slots"]) {
            // An entry that is not an object also ends up with -1 here, so one test below rejects
            // each malformed case.
            const int bone = s.is_object() && s.contains("bone") && s["bone"].is_string()
                                 ? IndexOf(data->bones, s["bone"].get<std::string>())
                                 : -1;
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || bone < 0) {
                error = "a slot without a name and a bone";
                return nullptr;
            }
            data->slots.push_back({s["name"].get<std::string>(), bone});
        }
    }
    if (doc.contains("skins")) {
        if (!doc["skins"].is_object()) {
            error = "skins is not an object";
            return nullptr;
        }
        for (const auto& [skinName, entries] : doc["skins"].items()) {
            auto skin = std::make_shared<Skin>(skinName);
            if (!entries.is_object()) {
                error = "the skin " + skinName + " is not an object";
                return nullptr;
            }
            for (const auto& [slotName, a] : entries.items()) {
                // Skins store slot indices, so a name missing from "slots" fails the whole
                // document.
                const int slot = data->FindSlot(slotName);
                if (slot < 0 || !a.is_object() || !a.contains("sprite") || !a["sprite"].is_string()) {
                    error = "the skin " + skinName + " has a bad attachment for " + slotName;
                    return nullptr;
                }
                skin->SetAttachment(slot, {a["sprite"].get<std::string>(), PoseOf(a)});
            }
            data->skins.push_back(std::move(skin));
        }
    }
    // An "animation" of another type is ignored rather than reported, unlike slots and skins. The
    // duration then stays 0 and the skeleton holds its setup pose.
    if (doc.contains("animation") && doc["animation"].is_object()) {
        const json& a = doc["animation"];
        data->animation.name = a.value("name", std::string());
        data->animation.duration = Number(a, "duration", 0);
        if (a.contains("bones") && a["bones"].is_object()) {
            for (const auto& [boneName, keys] : a["bones"].items()) {
                const int bone = IndexOf(data->bones, boneName);
                if (bone < 0 || !keys.is_array()) {
                    error = "animation keys for an unknown bone " + boneName;
                    return nullptr;
                }
                BoneTimeline timeline{bone, {}};
                for (const json& k : keys)
                    if (k.is_object()) timeline.keys.push_back({Number(k, "time", 0), PoseOf(k)});
                // Apply needs ascending times. A stable sort keeps keys of equal time in document
                // order, so two keys at 0.5 make a jump: the pose moves towards the first and
                // continues from the second.
                std::stable_sort(timeline.keys.begin(), timeline.keys.end(),
                                 [](const auto& l, const auto& r) { return l.time < r.time; });
                // Apply reads the first and last key without checking, so a timeline without keys
                // must not be stored.
                if (!timeline.keys.empty()) data->animation.timelines.push_back(std::move(timeline));
            }
        }
    }
    return data;
}

std::shared_ptr<Skin> SkeletonData::FindSkin(std::string_view skinName) const {
    for (const auto& skin : skins)
        if (skin->name() == skinName) return skin;
    return nullptr;
}

int SkeletonData::FindSlot(std::string_view slotName) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == slotName) return static_cast<int>(i);
    return -1;
}

namespace {

// Runs during static initialization, so the JSON loader is registered without an explicit call.
// The bool exists just to give the lambda something to initialize.
const bool g_skeletonLoader = [] {
    static constexpr std::string_view kExtensions[] = {".json"};
    Resources::RegisterLoader<SkeletonData>(
        [](const std::string& path) -> std::shared_ptr<SkeletonData> {
            const auto text = Resources::Load<TextAsset>(path);
            if (!text) return nullptr;
            std::string error;
            auto data = SkeletonData::Parse(text->text, path, error);
            if (!data) Debug::LogError("Error::SkeletonData::Load::" + path + ":: " + error);
            return data;
        },
        [](const std::string& folder) { return Resources::ListFiles(folder, kExtensions); });
    return true;
}();

}  // namespace

// [SECTION] Skeleton ---------------------------------------------------------------------------------

Skeleton::Skeleton(SkeletonDataPtr data) : data_(std::move(data)) {
    skin_ = data_->DefaultSkin();
    SetToSetupPose();
}

// SkeletonData's own lookup stays silent because lacking a default skin is normal; a skin
// requested here by name is expected to exist, so a miss is logged.
std::shared_ptr<Skin> Skeleton::FindSkin(std::string_view name) const {
    auto skin = data_->FindSkin(name);
    if (!skin) Debug::LogError("Error::Skeleton::FindSkin::" + std::string(name));
    return skin;
}

bool Skeleton::SetSkin(std::string_view name) {
    auto skin = FindSkin(name);
    if (!skin) return false;
    // The pose is independent of the skin, so a switch in mid-animation doesn't disturb the bones.
    skin_ = std::move(skin);
    return true;
}

const Attachment* Skeleton::SlotAttachment(int slot) const {
    if (skin_)
        if (const Attachment* a = skin_->GetAttachment(slot)) return a;
    // The returned pointer outlives this local handle because `data_` keeps the default skin
    // alive.
    const auto fallback = data_->DefaultSkin();
    return fallback ? fallback->GetAttachment(slot) : nullptr;
}

// Leaves exactly one pose per bone at the bone's own index, which Apply and BoneMatrix rely on.
void Skeleton::SetToSetupPose() {
    pose_.clear();
    for (const BoneData& bone : data_->bones) pose_.push_back(bone.setup);
}

void Skeleton::Apply(float time) {
    // Keys are offsets from the setup pose, so each call starts afresh; otherwise they would pile
    // up from frame to frame.
    SetToSetupPose();
    const AnimationData& anim = data_->animation;
    if (anim.duration <= 0) return;
    // Negative times hold at the start, and later ones wrap: with a duration of 1, time 2.25 gives
    // 0.25. `t` never reaches the duration itself.
    const float t = std::fmod(std::max(time, 0.0f), anim.duration);
    for (const BoneTimeline& line : anim.timelines) {
        const auto& keys = line.keys;
        // The key pair around t; before the first and after the last key the nearest one holds.
        size_t next = 0;
        while (next < keys.size() && keys[next].time <= t) ++next;
        // Take keys at 0 and 0.5 with rotations 0 and 6. At t = 0.25, `next` is 1, f is 0.5 and
        // the bone turns by 3. At t = 0.75, `next` is 2, so both references are the last key and
        // its 6 holds.
        const BoneTimeline::Key& a = keys[next == 0 ? 0 : next - 1];
        const BoneTimeline::Key& b = keys[std::min(next, keys.size() - 1)];
        const float span = b.time - a.time;
        // The span is zero when both references are the same key, so this also avoids a division
        // by zero.
        const float f = span > 0 ? (t - a.time) / span : 0;
        const auto lerp = [f](float x, float y) { return x + (y - x) * f; };
        BonePose& p = pose_[static_cast<size_t>(line.bone)];
        p.x += lerp(a.pose.x, b.pose.x);
        p.y += lerp(a.pose.y, b.pose.y);
        p.rotation += lerp(a.pose.rotation, b.pose.rotation);
        p.scaleX *= lerp(a.pose.scaleX, b.pose.scaleX);
        p.scaleY *= lerp(a.pose.scaleY, b.pose.scaleY);
    }
}

namespace {
Matrix4x4 MatrixOf(const BonePose& p) {
    // A point is scaled first, then rotated about z, then moved.
    return Matrix4x4::TRS({p.x, p.y, 0}, Quaternion::Euler(0, 0, p.rotation), {p.scaleX, p.scaleY, 1});
}
}  // namespace

Matrix4x4 Skeleton::BoneMatrix(int bone) const {
    Matrix4x4 m = Matrix4x4::identity();
    // Each ancestor is multiplied on the left, giving root * ... * parent * bone, so a child
    // inherits its ancestors' movement, rotation and scale. An index of -1 yields the identity.
    for (int b = bone; b >= 0; b = data_->bones[static_cast<size_t>(b)].parent)
        m = MatrixOf(pose_[static_cast<size_t>(b)]) * m;
    return m;
}

// [SECTION] Animation and drawing --------------------------------------------------------------------

void SkeletonAnimation::Awake() {
    // Keeps a skeleton, and the skin chosen on it, if Initialize already built one before waking.
    Initialize(false);
}

// After a failed load there is no skeleton, so a later call tries again even without `overwrite`.
// Rebuilding replaces the Skeleton object, so pointers obtained from skeleton() before then become
// invalid.
void SkeletonAnimation::Initialize(bool overwrite) {
    if (skeleton_ && !overwrite) return;
    if (!GetComponent<SkeletonRenderer>()) gameObject()->AddComponent<SkeletonRenderer>();
    time_ = 0;
    const auto data = Resources::Load<SkeletonData>(skeletonDataAsset);
    if (!data) {
        skeleton_.reset();
        return;
    }
    skeleton_ = std::make_unique<Skeleton>(data);
}

void SkeletonAnimation::Update() {
    if (!skeleton_) return;
    // The clock is not wrapped here; Apply does that on its own copy.
    time_ += Time::deltaTime() * timeScale;
    skeleton_->Apply(time_);
}

namespace {

// Calls `quad` with each drawn attachment's sprite and world corners, in slot order.
template <class F>
void ForEachAttachment(const SkeletonRenderer& r, F&& quad) {
    auto* anim = r.GetComponent<SkeletonAnimation>();
    Skeleton* skeleton = anim ? anim->skeleton() : nullptr;
    if (!skeleton) return;
    const Matrix4x4 object = r.transform()->localToWorldMatrix();
    const auto& slots = skeleton->data().slots;
    for (size_t i = 0; i < slots.size(); ++i) {
        const Attachment* a = skeleton->SlotAttachment(static_cast<int>(i));
        // An attachment with an empty sprite path hides its slot: SlotAttachment has already
        // returned it, so the default skin's picture doesn't show through.
        if (!a || a->sprite.empty()) continue;
        const SpritePtr sprite = Resources::Load<Sprite>(a->sprite);
        if (!sprite || !sprite->texture) continue;
        // Read from right to left: the picture is placed on its bone, the bone within the
        // skeleton, and the skeleton in the world.
        const Matrix4x4 m = object * skeleton->BoneMatrix(slots[i].bone) * MatrixOf(a->placement);
        const Vector2 size = sprite->worldSize();
        // The pivot is a fraction of the size and lands on the placement's origin. A 2 by 1 sprite
        // with pivot (0.5, 0.5) starts at (-1, -0.5).
        const float x0 = -sprite->pivot.x * size.x, y0 = -sprite->pivot.y * size.y;
        // Corners go around the rectangle from its minimum corner, along x first. Draw assigns
        // texture coordinates in the same order, so the two must change together.
        const Vector3 c[4] = {m.MultiplyPoint3x4({x0, y0, 0}), m.MultiplyPoint3x4({x0 + size.x, y0, 0}),
                              m.MultiplyPoint3x4({x0 + size.x, y0 + size.y, 0}),
                              m.MultiplyPoint3x4({x0, y0 + size.y, 0})};
        quad(*sprite, c);
    }
}

}  // namespace

Rect SkeletonRenderer::bounds() const {
    std::vector<Vector3> points;
    // Bounds come from the same corners that Draw uses, so they follow the current pose and skin.
    ForEachAttachment(*this, [&](const Sprite&, const Vector3* c) { points.insert(points.end(), c, c + 4); });
    return points.empty() ? Rect{} : detail::BoundsOf(points.data(), points.size());
}

void SkeletonRenderer::Draw(DrawList& list, const Camera&) {
    ForEachAttachment(*this, [&](const Sprite& sprite, const Vector3* c) {
        Quad q;
        q.texture = sprite.texture;
        for (int i = 0; i < 4; ++i)
            q.corners[i] = list.worldToPixels ? list.worldToPixels(c[i]) : Vector2(c[i]);
        const float tw = static_cast<float>(sprite.texture->width()),
                    th = static_cast<float>(sprite.texture->height());
        // The sprite's rect is in texture pixels, so dividing by the texture size gives fractions:
        // 64 to 128 in a texture 256 wide becomes 0.25 to 0.5.
        const float u0 = sprite.rect.xMin() / tw, u1 = sprite.rect.xMax() / tw;
        const float v0 = sprite.rect.yMin() / th, v1 = sprite.rect.yMax() / th;
        q.uvs[0] = {u0, v0}, q.uvs[1] = {u1, v0}, q.uvs[2] = {u1, v1}, q.uvs[3] = {u0, v1};
        q.color = color;
        q.material = material;
        list.Add(std::move(q));
    });
}

}  // namespace engine
