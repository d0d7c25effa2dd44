#pragma once
// One dot of a join-the-dots picture: its label, its state and look, and the pointer rules that link it.
#include <string>

#include "engine/core/core.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

class PuzzleObject;

class Dot : public engine::Component,
            public engine::IPointerEnterHandler,
            public engine::IPointerDownHandler,
            public engine::IPointerClickHandler {
  public:
    enum class State { Idle = 0, Current = 1, Next = 2, Joined = 3 };

    /// The yellow of the current and the next dot.
    static constexpr engine::Color kHighlight{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};

    /// Local position in the dot container.
    engine::Vector2 OrigPosition;
    /// World position when linked; nothing reads it.
    engine::Vector2 DotPos;
    engine::SpritePtr Texture_Current;
    engine::SpritePtr Texture_Next;
    engine::SpritePtr Texture_Idle;
    engine::Ref<engine::Image> Image;
    engine::Ref<engine::Text> Key;
    bool isLinked = false;
    bool isLinkable = false;
    bool isFirst = false;

    State CurrentState() const { return _currentState; }
    /// Also changes the look: sprite, colour, label colour and the scale tweens.
    void SetCurrentState(State state);
    const std::string& ObjectKey() const { return _objectKey; }
    /// Also writes the label.
    void SetObjectKey(const std::string& key);
    int DotIndex() const { return _dotIndex; }
    PuzzleObject* Puzzle() const { return _puzzle.Get(); }

    void SetData(State state, PuzzleObject* puzzle, const std::string& key, int index,
                 engine::Vector2 origPos);
    void SetState(State state, bool linkable, bool linked);
    /// Sibling index; read when the dot starts and not used.
    int Currentindex() const;

    void Start() override;
    void OnPointerEnter(engine::PointerEventData& e) override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerClick(engine::PointerEventData& e) override;

    /// Links this dot: a star, linked and current, the counters of the drawing, the sound; closing when
    /// it is dot 0.
    void Link();

  private:
    State _currentState = State::Idle;
    std::string _objectKey;
    int _dotIndex = 0;
    engine::Ref<PuzzleObject> _puzzle;
};
