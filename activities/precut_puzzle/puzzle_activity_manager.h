#pragma once
// The pre-cut picture puzzle: a gallery of pictures; a tapped one is cut along a ready-made layout, its
// pieces are scattered around the board in one colour and the child drags each onto the place of its
// own name. The last piece brings praise, the win popup, an interstitial and the next picture.
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/events.h"
#include "engine/core/run.h"
#include "engine/render/render.h"
#include "engine/time/routine.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "framework/helpers/counter.h"
#include "games/win.h"

class AudioController;
class UIPanel;
class UIScrollableGridPuzzle;

class PuzzleActivityManager : public engine::Component {
  public:
    /// Colours a deal's pieces are drawn in, one per deal.
    static const std::vector<std::string>& PieceColours();

    /// Layout templates: each child an image of one piece's shape, laid over a board the picture's size.
    std::vector<engine::Ref<engine::GameObject>> PuzzlePieceCollection;
    std::vector<engine::TexturePtr> PuzzleImages;
    /// The board.
    engine::Ref<engine::GameObject> PuzzleActivityContainer;
    /// Its children mark the scatter positions.
    engine::Ref<engine::GameObject> RandomPositionContainer;
    /// Parent of the loose pieces.
    engine::Ref<engine::GameObject> ScatteredObjectContainer;
    /// A raw image sized like the board: the picture layer.
    engine::Ref<engine::RectTransform> PuzzlePieceImageContainer;
    engine::Ref<UIScrollableGridPuzzle> PuzzlesContainer;
    /// Gallery cell template: a button whose child 0 has a raw image.
    engine::Ref<engine::GameObject> galleryCell;
    engine::Ref<UIPanel> PuzzleGallery;
    engine::Ref<UIPanel> PuzzleActivity;
    engine::Ref<engine::RawImage> PreviewImage;
    /// Plays "correct", "incorrect" and "OnActivityComplete".
    engine::Ref<AudioController> AudController;
    engine::Ref<engine::Image> appreciationImage;
    engine::Ref<engine::GameObject> appreciationParticleSystem;
    engine::Ref<engine::Button> activityBackButton;

    /// The picture on the board.
    static inline engine::RunValue<int> CurrentIndex{0};
    /// The layout in use.
    engine::Ref<engine::GameObject> CurrentPuzzlePieces;
    int PiecesLeftToComplete = 1;
    engine::SequenceRef _wobbleSeq;
    engine::SequenceRef _rotationSeq;
    engine::Ref<Win> winPanel;  ///< the scene's Win, found at Start
    Counter interstitialCounter{3};

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void DisplayPuzzle(int index);
    void GeneratePuzzleGallery();
    void PlayDropFailure();
    /// The placing routine for the place that accepted a piece.
    engine::Routine OnDropSuccess(engine::Ref<engine::GameObject> place);
    engine::Routine ToggleAppreciationImage();
    void InitPreviewAnim();
    void MakePuzzleHolder();
    void MakePuzzlePieces();

  private:
    engine::Routine StartRoutine();
    void PlayClip(const std::string& name);
    /// Called by the win popup's close; does nothing once this manager is gone.
    void NextDeal();

    engine::EventToken failureToken_ = 0;
    engine::EventToken successToken_ = 0;
};
