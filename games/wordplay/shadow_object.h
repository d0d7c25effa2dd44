#pragma once
// A letter slot of word play: shows its letter faintly and pulses while it is the one to fill next.
#include <string>

#include "engine/core/core.h"
#include "engine/render/render.h"

class ShadowObject : public engine::Component {
  public:
    /// The following slot; null for the last.
    engine::Ref<ShadowObject> next;

    /// Shows `textAlphabet` and moves under `parent`, keeping its place.
    void Init(const std::string& textAlphabet, engine::Transform* parent);
    /// The slot to fill next pulses.
    void EnableAnimator();
    /// Filled: the pulse stops and the slot stands straight.
    void Solved();
    void SetText(const std::string& text);
    const std::string& GetText() const { return _currentText; }
    bool Animating() const { return _animating; }

    void OnDestroy() override;

  private:
    engine::Ref<engine::TextMesh> _text;
    std::string _currentText;
    bool _animating = false;
    engine::Vector3 _restScale{1, 1, 1};
};
