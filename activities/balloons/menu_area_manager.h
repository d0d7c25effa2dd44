#pragma once
// The balloon scene's controller: the menu of sets and the game area, one shown at a time, and the back
// action (a game goes back to the menu, the menu goes home).
#include "engine/core/core.h"
#include "framework/helpers/counter.h"

class BalloonManager;
class BalloonMenuItem;

class MenuAreaManager : public engine::Component {
  public:
    engine::Ref<engine::GameObject> gameArea;
    engine::Ref<engine::GameObject> menuArea;
    engine::Ref<BalloonManager> balloonManager;
    /// Made when the scene starts; nothing consults it.
    Counter interstitialCounter;
    /// A menu entry was taken and its game not yet left.
    bool hasClicked = false;

    /// Answers the scene's back key.
    void Awake() override;
    /// Single touch, the banner, the screen view.
    void Start() override;

    /// A menu entry: click, then an interstitial whose completion opens the set.
    void OnItemClicked(BalloonMenuItem* item);
    /// Opens the set once (further calls wait until the game is left).
    void OpenGameScene(BalloonMenuItem* item);
    /// The back button, the back key and the win popup's close.
    void OnBackButtonClicked();
    void PlaySwooshSound();

    /// "OnBackButtonClicked" and "PlaySwooshSound" (scene-bound controls).
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;
};
