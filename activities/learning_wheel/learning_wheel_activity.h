#pragma once
// One board of the learning wheel: its thumbnail on a cabin, its pictures (each one wobbles and says its
// name when tapped), and the letter board, whose pictures become the letters A to Z.
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/core/run.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "framework/panels/ui_panel.h"

class RollerCoasterController;

/// The boards, in the order the scene builds them (and so the order of the cabins).
enum class ELearningWheelActivities {
    Alphabets = 0,
    DomesticAnimals = 1,
    Vegetables = 2,
    WildAnimals = 3,
    Numbers = 4,
    Color = 5,
    SeaAnimals = 6,
    Fruits = 7,
    Shapes = 8,
    Food = 9,
    Vehicle = 10,
    Piano = 11,
};

class LearningWheelActivity : public UIPanel {
  public:
    ELearningWheelActivities ActivityName = ELearningWheelActivities::Alphabets;
    /// Shown on the cabin that stands for this board.
    engine::SpritePtr Thumbnail;
    /// Its direct children are the board's pictures; the board's own object when unset.
    engine::Ref<engine::GameObject> ActivityContainer;
    /// The piano's recorded note (entry 0).
    std::vector<engine::AudioClipPtr> ActivityAudioClips;

    /// The scene's wheel, looked up again when the one kept is gone (a later visit of the scene).
    static RollerCoasterController* Controller();

    /// Sets the navigation button to back, then InitializeActivity. Boards with a start of their own
    /// replace this.
    void Start() override;
    /// Gives every picture of the container a button whose click wobbles it and plays its clip.
    virtual void InitializeActivity();
    /// A tap on `button`'s picture: ignored while it wobbles from the last one.
    void OnPictureClicked(engine::Button* button);
    /// The object whose children are the pictures.
    engine::GameObject* Container();

    /// The wobble's tween id for a picture's button object.
    static std::string WobbleId(const engine::GameObject* buttonObject);
};

/// The letter board: child i gets colour i mod 7, the letter i of A to Z as its text and its name.
class AlphabetActivity : public LearningWheelActivity {
  public:
    /// The seven tints, in order.
    static const std::vector<engine::Color>& LetterColors();
    void Start() override;
};
