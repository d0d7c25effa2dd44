#pragma once
// The classroom's three boards with their keys: letters (a key shows two pictures of words that begin
// with it), numbers (a key shows that many pictures to count by tapping) and colours.
#include <array>
#include <string>
#include <vector>

#include "activities/classroom/classroom_roles.h"
#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/ui/ui.h"

class IAsset;

namespace ClassroomActivity {

class ActivityClassroom;

// [SECTION] Letters --------------------------------------------------------------------------------------

class SubActivityAlphabet;

class AlphabetItem : public engine::Component, public IActivateItem {
  public:
    engine::AudioClipPtr alphabetSound;
    /// Picture names of the letter's words, and their clips in the same order.
    std::vector<std::string> assetNames;
    std::vector<std::string> audioClipNames;
    /// Built on first use.
    std::vector<Asset> assets;
    engine::Ref<SubActivityAlphabet> alphabets;
    engine::Ref<engine::Image> buttonImage;
    engine::Ref<engine::Text> buttonText;
    engine::Color buttonColor = engine::Color::white();

    void Activate(IAsset* assetFetch) override;
    /// Back to the key's designed look.
    void Deactivate() override;
    /// The key's button: the letter spoken, then chosen.
    virtual void Interact();
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

  private:
    bool cached_ = false;
};

class SubActivityAlphabet : public engine::Component, public IActivateItem {
  public:
    engine::Ref<ActivityClassroom> classroom;
    engine::Ref<engine::GameObject> keyboard;
    engine::Ref<engine::GameObject> buttonContainer;
    engine::Ref<engine::GameObject> imageContainer;
    /// Shown until the first letter is chosen.
    engine::Ref<engine::GameObject> helper;
    engine::Ref<IAsset> assets;
    std::vector<engine::Ref<IReset>> _images;
    engine::Ref<IActivateItem> _currentlyActive;

    void Start() override;
    void Activate(IAsset* assets) override;
    void Deactivate() override;
    /// Shows the key's pictures unless it is already chosen.
    void SwitchActiveItem(IActivateItem* activeItem, const std::vector<Asset>& assets);
};

// [SECTION] Numbers --------------------------------------------------------------------------------------

class SubActivityNumber;

class NumberItem : public engine::Component, public IActivateItem, public engine::IPointerClickHandler {
  public:
    int number = 1;
    std::string spriteName;
    /// The grid's cell size for this many pictures.
    float size = 100;
    engine::Ref<SubActivityNumber> subActivity;
    engine::Ref<engine::Image> buttonImage;
    engine::Ref<engine::Text> buttonText;
    engine::Color buttonColor = engine::Color::white();
    engine::SpritePtr sprite;

    void Activate(IAsset* assets) override;
    void Deactivate() override;
    void OnPointerClick(engine::PointerEventData& e) override;
    virtual void Interact();

  private:
    bool cached_ = false;
};

class SubActivityNumber : public engine::Component, public IActivateItem {
  public:
    static constexpr int kSlots = 10;
    engine::Ref<ActivityClassroom> classroom;
    engine::Ref<engine::GameObject> keyboard;
    engine::Ref<engine::GameObject> buttonContainer;
    engine::Ref<engine::GameObject> imageContainer;
    engine::Ref<IAsset> assets;
    engine::Ref<engine::GridLayoutGroup> grid;
    std::vector<engine::Ref<IReset>> images;
    /// The count given to each slot; 0: not counted.
    std::array<int, kSlots> imageNumbers{};
    int imageTalkerIndex = 0;
    engine::Ref<IActivateItem> currentlyActive;
    std::vector<engine::Ref<NumberItem>> items;
    std::array<engine::AudioClipPtr, kSlots> numbersAudio{};

    void Start() override;
    void Activate(IAsset* assets) override;
    void Deactivate() override;
    void SwitchActiveItem(IActivateItem* activeItem, engine::SpritePtr image, int imageCount, float size);
    /// The slot's count: given now in tap order, or the one it has; spoken either way. 0: not a slot.
    int TalkAndGetIndex(IReset* image);

  private:
    bool filled_ = false;
};

// [SECTION] Colours --------------------------------------------------------------------------------------

class SubActivity : public engine::Component, public IActivateItem {
  public:
    engine::Ref<ActivityClassroom> classroom;
    engine::Ref<IAsset> assets;
    void Activate(IAsset* assets) override;
    void Deactivate() override;
    void OnItemInteract();
};

}  // namespace ClassroomActivity
