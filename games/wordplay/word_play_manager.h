#pragma once
// Word play (scene "GameWordplay"): a picture, one slot per letter of its name and the name's letter tiles
// shuffled below. The child fills the slots from the first letter to the last; then the word is spelled
// out, the gift box opens into the object's figure and the round completes through the Game win flow.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/core.h"
#include "engine/render/render.h"
#include "engine/time/routine.h"
#include "engine/ui/ui.h"
#include "games/game.h"
#include "games/wordplay/alphabet_audio_collection.h"
#include "games/wordplay/colored_object.h"
#include "games/wordplay/shadow_object.h"
#include "games/wordplay/update_box_view.h"
#include "games/wordplay/word_play_assets.h"

namespace WordPlayGame {

class WordPlayManager : public Game {
  public:
    /// Scene units between slots, before any shrinking.
    static constexpr float PADDING = 0.4f;
    static constexpr float SLOT_Y = 0.2f;
    static constexpr float TILE_Y = -1.35f;
    /// Seconds without a press before the box shakes.
    static constexpr float IDLE_SHAKE = 3.0f;

    engine::Ref<WordPlayAssets> assets;
    /// Templates of a slot and a tile (prototypes that live for the run).
    engine::Ref<ShadowObject> shadowPrefab;
    engine::Ref<ColoredObject> coloredPrefab;
    /// Tile colours, reshuffled in place each round; shorter than a word, they repeat.
    std::vector<engine::Color> colors;
    engine::Ref<engine::SpriteRenderer> mainImage;
    engine::Ref<AlphabetAudioCollection> sounds;
    /// Parent of the round's slots and tiles.
    engine::Ref<engine::Transform> parentTransform;
    engine::Ref<engine::Button> backButton;
    /// Follows the pointer; its particle system plays while pressed. May be unset.
    engine::Ref<engine::Transform> dragEffect;
    engine::Ref<UpdateImagesView> targetImageView;
    engine::Ref<UpdateBoxView> boxView;
    /// Moves down 1 unit while the box opens and back at Next.
    engine::Ref<engine::Transform> parentPanel;
    engine::Ref<engine::Transform> confettiPos;

    float downClickTime = 0;
    bool isAnimating = false;
    std::string skinName;

    void Awake() override;
    void Update() override;

    void NewGame() override;
    void Correct() override;
    void Next() override;
    /// Enter unsubscribed only: each completion saved the record.
    void Exit() override;

    /// The x of each slot: objects of objectSize with padding between, centred; a blank takes a slot's
    /// width and no padding. A row wider than the screen shrinks both templates for good.
    /// `word` is the row's text, upper-cased with its blanks; empty: the round's word.
    std::vector<float> GetEqudistantPos(float padding, int objects, float objectSize,
                                        std::string_view word = {});
    /// The pointer in the scene (depth 0).
    engine::Vector3 GetCurrentPlatformClickPosition(engine::Camera* camera);
    void DrawBrightEffect(engine::Vector3 position);
    /// The slot to fill next; null once the word is complete.
    ShadowObject* GetCurrentCorrectObject() { return _currentShadowObject.Get(); }
    /// Advances to the next slot, or completes.
    void MoveToNextShadow();
    void ResetNewGame();

    const std::vector<engine::Ref<ShadowObject>>& Slots() const { return _shadowObjects; }
    const WordPlayData& CurrentAsset() const { return _currentAsset; }

    /// "Next" (the next button).
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

  private:
    /// The word as dealt, upper-cased (ASCII) with its blanks.
    std::string _dealtWord;
    std::vector<engine::Ref<ShadowObject>> _shadowObjects;
    engine::Ref<ShadowObject> _currentShadowObject;
    WordPlayData _currentAsset;
    engine::Vector3 _panelRest;

    void ShakeBox();
    void ResetClick();
    engine::Routine IdleShake();
    engine::Routine ResetBoxRotation(float after);
    engine::Routine MoveTheColoredObjects();
    engine::Routine ToggleAnimation();
    engine::Routine BoxAniamtion2();
    engine::Routine BoxAniamtion();
    engine::Transform* Box();
    engine::Transform* Figure();
};

}  // namespace WordPlayGame
