#pragma once
// A letter tile of word play: dragged onto the slot to fill next; the right letter stays there, anything
// else goes back with the wrong-answer sound.
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/render/render.h"
#include "framework/helpers/drag.h"

namespace WordPlayGame {

class WordPlayManager;

class ColoredObject : public Drag {
  public:
    static constexpr int SORT_MOVING = 4;
    static constexpr int SORT_UNSOLVED = 2;
    static constexpr int SORT_SOLVED_SPRITE = -2;
    static constexpr int SORT_SOLVED_TEXT = 1;
    /// Scene units within which a held tile reaches its slot.
    static constexpr float SNAP_RANGE = 0.5f;

    /// Deals the tile: its letter, colour and clip, a slight random tilt, and `parent` as its parent
    /// (kept world position) and drag parent.
    void Init(WordPlayManager* wordplay, const std::string& textAlphabet, engine::Color textColor,
              engine::AudioClipPtr clip, engine::Transform* parent);
    void SetText(const std::string& text);
    const std::string& GetText() const { return _currentText; }
    engine::AudioClipPtr GetAudioClip() const { return _objectAudioClip; }

    /// Taken: it aims at the slot to fill next, whatever letter that carries, and sorts over the rest.
    void Grab() override;
    /// Let go away from a slot it fills: back where it was taken, with the wrong-answer sound.
    void Drop() override;
    /// Near the slot to fill next: placed there when the letters agree; else it keeps following.
    void TargetReached() override;

  private:
    void SetSorting(int sprite, int text);

    engine::AudioClipPtr _objectAudioClip;
    engine::Ref<engine::SpriteRenderer> _spriteR;
    std::string _currentText;
    engine::Ref<engine::TextMesh> _childTextMesh;
    engine::Ref<WordPlayManager> _wordPlayManager;
};

}  // namespace WordPlayGame
