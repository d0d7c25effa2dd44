#pragma once
// One join-the-dots picture on screen (made from the picture template): a container of dots, a drawing
// layer (dots and finger trail), a hidden reveal picture and the guiding hand. Linking the dots in order
// and closing at dot 0 solves it: the drawing fades, the picture shows with a punch and says its name.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/core/events.h"
#include "engine/render/render.h"
#include "engine/time/routine.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "framework/game_data/game_data.h"
#include "games/joindots/dots_puzzle_holder.h"

class Dot;

class PuzzleObject : public engine::Component {
  public:
    static constexpr float WIN_DELAY = 1.5f;
    /// Ids of the two reveal sequences.
    static constexpr const char* kScaleId = "scale";
    static constexpr const char* kHybridId = "hybrid";

    /// Every link, with the dot linked.
    static inline engine::Event<Dot*> OnDotLinked;
    /// The last picture woken.
    static inline engine::RunValue<engine::Ref<PuzzleObject>> Instance{};

    engine::Ref<engine::GameObject> DotPrefab;
    engine::Ref<engine::Transform> DotContainer;
    engine::Ref<engine::Transform> LineContainer;
    engine::Ref<engine::Image> RevealImage;
    engine::Ref<engine::CanvasGroup> DrawingCanvasGroup;
    /// Each dot's local position turned by the container's rotation and scale (not its position): world
    /// points where the container sits at the world origin.
    std::vector<engine::Vector2> DotsToConnect;

    void Awake() override;
    void Start() override;
    void OnDisable() override;

    /// Called once by the navigation right after the picture is made; `puzzles` is the visit's list.
    void SetData(std::shared_ptr<std::vector<DotsPuzzleHolder>> puzzles, int index,
                 engine::Ref<engine::Image> handImage, engine::SpritePtr defHandSprite,
                 engine::SpritePtr altHandSprite, engine::SpritePtr gs, engine::AudioClipPtr ac,
                 engine::Ref<engine::AudioSource> asrc);

    /// Dot `currentIndex` was linked: the next one becomes the target, the one before joined.
    void Linking(int currentIndex);
    /// The outline is closed.
    void PuzzleSolved();
    void Activate();
    void ShowHandAnimation();
    void HideHandAnimation();
    void Complete();

    /// The label of dot `i`: a number from StartIndex + 1, or a letter from ALPHABETS[StartIndex]; a letter
    /// past Z (or before A) falls back to the number, logged.
    static std::string Label(const GameData::JoinCharacterPuzzle& puzzle, int i);

    const std::vector<engine::Ref<Dot>>& Dots() const { return _dots; }
    bool Solved() const { return _puzzleSolved; }
    int PuzzleIndex() const { return _puzzleIndex; }
    /// The id of the reveal sequence chosen at the solve; empty before.
    const std::string& ChosenReveal() const { return _chosenReveal; }

  private:
    engine::Routine CreatePuzzle(GameData::JoinCharacterPuzzle data);
    engine::Routine ArrangeDots();
    engine::Routine HandAnimation();
    DotsPuzzleHolder* Entry() const;
    /// One of the two reveal sequences, made now.
    engine::SequenceRef MakeReveal(bool hybrid);

    engine::Ref<engine::CanvasGroup> _canvasGroup;
    std::shared_ptr<std::vector<DotsPuzzleHolder>> _puzzles;
    int _puzzleIndex = 0;
    std::vector<engine::Ref<Dot>> _dots;
    bool _puzzleSolved = false;
    engine::SequenceRef _selectedSequence, _scaleSequence, _hybridSequence, _rewardSequence;
    engine::SequenceRef _handAnim;
    engine::Ref<engine::Image> _handImage;
    engine::SpritePtr _altHandImage, _defSprite;
    engine::AudioClipPtr _currentObjectAudio;
    engine::SpritePtr _currentObjectSprite;
    engine::Ref<engine::AudioSource> _audioSrc;
    std::string _chosenReveal;
};
