#pragma once
// The skins of word play's skeletons: the gift box changes colour each round (UpdateBoxView) and the
// figure takes the round's object (UpdateImagesView). Both compose a new skin from one of the data's and
// start, stop or re-initialise their skeleton animation.
#include <array>
#include <memory>
#include <string>

#include "engine/core/core.h"
#include "engine/skeleton/skeleton.h"

/// What both views share: their animation and its start, stop and re-initialise.
class SkeletonView : public engine::Component {
  public:
    engine::Ref<engine::SkeletonAnimation> skeletonAnimation;

    /// Caches the animation on the same object when none is set.
    void OnEnable() override;
    /// Runs the animation.
    void StartAnimation();
    /// Holds the pose (the skeleton is still drawn).
    void StopAnimation();
    /// A fresh pose with the data's default skin.
    void Reload();

  protected:
    engine::SkeletonAnimation* Animation();
    /// A new skin `name` made of the data's skin `from`, set on the skeleton; false (logged) when the data
    /// has no such skin, and the current one stays.
    bool Compose(const std::string& name, const std::string& from, std::shared_ptr<engine::Skin>& out);
};

class UpdateBoxView : public SkeletonView {
  public:
    std::string baseSkin = "box-base";
    std::shared_ptr<engine::Skin> boxSkin;
    /// Next colour index.
    int counter = 0;
    std::array<std::string, 4> giftSkins{"GreenSkin", "PurpleSkin", "RedSkin", "YellowSkin"};

    /// The next colour in turn: Green, Purple, Red, Yellow, Green, ...
    void UpdateBoxSkin();
};

class UpdateImagesView : public SkeletonView {
  public:
    std::string baseSkin = "skin-base";
    std::shared_ptr<engine::Skin> characterSkin;

    /// The figure shows the object `Name` (the skin "ObectList/" + Name).
    void UpdateObjectSkin(const std::string& Name);
};
