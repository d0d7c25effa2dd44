#pragma once
// The classroom (scene "ActivityClassRoom"): a menu of three boards (letters, numbers, colours). The
// controller opens a board from its menu tile, goes back to the menu, and asks for an interstitial
// 1.5 s after each key change and colour tap. Its asset holder on the same object serves every picture
// and sound.
#include <string>
#include <vector>

#include "activities/classroom/classroom_roles.h"
#include "engine/core/core.h"
#include "engine/ui/ui.h"
#include "framework/helpers/counter.h"
#include "framework/helpers/roles.h"

namespace ClassroomActivity {

class ActivityClassroom : public engine::Component {
  public:
    engine::Ref<engine::GameObject> mainMenu;
    engine::Ref<engine::GameObject> backButton;
    engine::Ref<engine::GameObject> gameBackButton;
    /// The board area.
    engine::Ref<engine::GameObject> gamePanel;
    /// Holds the menu tiles; scaled down when it would fill the screen's width.
    engine::Ref<engine::RectTransform> panelsContainer;
    std::vector<engine::Ref<engine::Image>> thumbnailImages;
    std::vector<std::string> thumbnailImageNames;
    /// A board is being opened.
    bool isClassroomActivityOpen = false;
    engine::Ref<IAsset> assets;
    engine::Ref<AssetCollection> assetCollection;
    engine::Ref<IActivateItem> currentlyActive;
    /// Made with the controller; nothing reads it.
    Counter _interstitialCounter{4};

    /// Takes the holder and enters once it has loaded.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    /// The holder is ready: tiles' pictures, then the fade-in.
    virtual void Enter();
    /// The controller goes: the banner is hidden.
    virtual void Exit();

    /// A menu tile's feedback: its name spoken, click, pop, shrink, analytics.
    void OnMenuItemClicked(engine::GameObject* objectClicked);
    /// Opens the board on `subActivityGO` 0.2 s later; ignored while one is opening.
    void ActivateItem(engine::GameObject* subActivityGO);
    void ActivateItem(IActivateItem* activeItem);
    /// The board back to the menu; ignored while a colour speaks.
    void BackToMainMenu();
    /// An interstitial in 1.5 s.
    void OnInteractWithItem();
    Asset* GetAsset(const std::string& assetName);
    template <class T>
    std::shared_ptr<T> GetAsset(const std::string& name) {
        IAsset* a = assets.Get();
        return a ? a->GetAsset<T>(name) : nullptr;
    }
    void PlaySwooshSound();

  private:
    void ShowAd();
};

}  // namespace ClassroomActivity
