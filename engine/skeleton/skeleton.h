#pragma once
// Skinned skeletons: bones posed from their setup values and one looping animation, slots drawn in order,
// and skins that give each slot its picture and placement.
//
//     auto* anim = go->AddComponent<engine::SkeletonAnimation>();
//     anim->skeletonDataAsset = "Skeletons/box";       // Skeletons/box.json under the resources
//     anim->skeleton()->SetSkin("GreenSkin/RedSkin");
//
// Skeleton data is one JSON document of our own per skeleton, found by resource path:
//   {"bones": [{"name": "root"}, {"name": "lid", "parent": "root", "x": 0, "y": 1.2}],
//    "slots": [{"name": "body", "bone": "root"}, {"name": "lid", "bone": "lid"}],        (draw order)
//    "skins": {"default": {"body": {"sprite": "Wordplay/box_body", "x": 0, "y": 0, "scaleX": 0.03}}},
//    "animation": {"name": "wobble", "duration": 1, "bones": {"lid": [{"time": 0, "rotation": 0},
//                                                                   {"time": 0.5, "rotation": 6}]}}}
// Placements have x, y (skeleton units), rotation (degrees) and scaleX, scaleY, each optional. Animation
// keys offset a bone's setup x, y and rotation and multiply its scale, linearly between keys.
//
// [SECTION] API
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/core.h"
#include "engine/render/render.h"

namespace engine {

/// A placement relative to a parent: offset (skeleton units), rotation (degrees), scale.
struct BonePose {
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    bool operator==(const BonePose&) const = default;
};

struct BoneData {
    std::string name;
    int parent = -1;  ///< index of an earlier bone; -1 for a root
    BonePose setup;
};

struct SlotData {
    std::string name;
    int bone = 0;
};

/// What a skin puts in a slot: a picture (resource path) placed on the slot's bone.
struct Attachment {
    std::string sprite;
    BonePose placement;
    bool operator==(const Attachment&) const = default;
};

/// Attachments by slot index.
class Skin {
  public:
    explicit Skin(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    void SetAttachment(int slot, Attachment attachment) { attachments_[slot] = std::move(attachment); }
    /// Null when the skin has nothing in the slot. Valid until the skin changes.
    const Attachment* GetAttachment(int slot) const;
    /// Union: every attachment of `other` is added, replacing this skin's in the same slot.
    void AddSkin(const Skin& other);
    const std::map<int, Attachment>& attachments() const { return attachments_; }

  private:
    std::string name_;
    std::map<int, Attachment> attachments_;
};

/// A bone's keys, in time order.
struct BoneTimeline {
    struct Key {
        float time = 0;  ///< seconds
        BonePose pose;   ///< x, y and rotation added to the setup pose; scale multiplied
    };
    int bone = 0;
    std::vector<Key> keys;
};

struct AnimationData {
    std::string name;
    float duration = 0;  ///< seconds; the animation loops over it
    std::vector<BoneTimeline> timelines;
};

/// The shared description of a skeleton. Loaded by Resources::Load<SkeletonData>(path) from path + ".json".
class SkeletonData {
  public:
    /// The document above; null with `error` saying why when it is not one.
    [[nodiscard]] static std::shared_ptr<SkeletonData> Parse(std::string_view json, std::string name,
                                                             std::string& error);

    std::string name;
    std::vector<BoneData> bones;  ///< parents before children
    std::vector<SlotData> slots;  ///< in draw order
    std::vector<std::shared_ptr<Skin>> skins;
    AnimationData animation;

    /// The skin called `skinName`; null (not logged) when there is none.
    std::shared_ptr<Skin> FindSkin(std::string_view skinName) const;
    /// The skin called "default"; null when there is none.
    std::shared_ptr<Skin> DefaultSkin() const { return FindSkin("default"); }
    /// Index of the slot called `slotName`; -1 when none.
    int FindSlot(std::string_view slotName) const;
};
using SkeletonDataPtr = std::shared_ptr<const SkeletonData>;

/// One posed instance of a skeleton data with its current skin.
class Skeleton {
  public:
    /// At the setup pose with the data's default skin (none when it has none).
    explicit Skeleton(SkeletonDataPtr data);

    const SkeletonData& data() const { return *data_; }
    /// The data's skin called `name`; null (logged "Error::Skeleton::FindSkin::" + name) when it has none.
    std::shared_ptr<Skin> FindSkin(std::string_view name) const;
    /// Shows the data's skin `name`; false (logged as FindSkin does) and the current skin kept when none.
    bool SetSkin(std::string_view name);
    /// Shows `skin` (a composed one, say); null shows only the default skin's attachments.
    void SetSkin(std::shared_ptr<Skin> skin) { skin_ = std::move(skin); }
    /// The current skin; null when none.
    const Skin* skin() const { return skin_.get(); }
    /// What the slot shows: the current skin's attachment, else the default skin's; null when neither.
    const Attachment* SlotAttachment(int slot) const;

    /// Every bone back at its setup pose.
    void SetToSetupPose();
    /// Poses the bones `time` seconds into the looping animation.
    void Apply(float time);
    /// Local poses, one per bone.
    const std::vector<BonePose>& pose() const { return pose_; }
    /// The bone's placement in the skeleton's own space.
    Matrix4x4 BoneMatrix(int bone) const;

  private:
    SkeletonDataPtr data_;
    std::shared_ptr<Skin> skin_;
    std::vector<BonePose> pose_;
};

/// Plays a skeleton's animation on its object. Enabled, the animation runs; disabled, the pose holds. A
/// SkeletonRenderer on the same object (added when this initialises) draws it while the object is active.
class SkeletonAnimation : public Component {
  public:
    /// Resource path of the skeleton data (set before the component wakes, or call Initialize).
    std::string skeletonDataAsset;
    /// Seconds of animation per second of scaled time.
    float timeScale = 1;

    /// Builds the skeleton from the data: once, or again when `overwrite` (a new pose with the data's
    /// default skin at the animation's start). A missing data is logged and leaves no skeleton.
    void Initialize(bool overwrite);
    /// Null until initialised from a valid data.
    Skeleton* skeleton() { return skeleton_.get(); }
    /// Seconds into the animation.
    float time() const { return time_; }

    void Awake() override;
    void Update() override;

  private:
    std::unique_ptr<Skeleton> skeleton_;
    float time_ = 0;
};

/// Draws the SkeletonAnimation of its object: each slot's attachment at its posed bone, in slot order.
class SkeletonRenderer : public Renderer {
  public:
    Color color = Color::white();
    Rect bounds() const override;
    void Draw(DrawList& list, const Camera& camera) override;
};

}  // namespace engine
