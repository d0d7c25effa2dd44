#pragma once
// The colouring book's canvas: its own copy of the open page, the outline mask, and the two page views
// that cross-fade when a new page comes in. A tap on the page fills the area under it with the current
// crayon colour. The canvas remembers which book and page it holds, so a save always lands on that page.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/core.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "framework/effects/sparkle_effect.h"

namespace ColoringActivity {

/// What the activity asks of its canvas.
class IDrawable {
  public:
    virtual ~IDrawable() = default;
    /// True once a tap changed the page (also a tap on an outline); cleared only by Reset.
    virtual bool isDirty() const = 0;
    /// The canvas's page texture (its own copy); null before the first page.
    virtual engine::TexturePtr texture() const = 0;
    virtual void SetColor(engine::Color colour) = 0;
    /// Takes a copy of `texture` as the page, not belonging to any book (it is never saved).
    virtual void Reset(engine::TexturePtr texture) = 0;
    /// Takes a copy of `texture` as page `page` of book `book`.
    virtual void Reset(engine::TexturePtr texture, const std::string& book, const std::string& page) = 0;
    /// The book and page the canvas holds; empty when the page belongs to none.
    virtual const std::string& bookName() const = 0;
    virtual const std::string& pageName() const = 0;
};

class DrawableCanvas : public engine::Component, public IDrawable {
  public:
    /// The two views of the page, each with a UIPanel; both cover the same rectangle.
    engine::Ref<engine::RawImage> buffer1, buffer2;

    /// Stored by SetColor; the fill applies ColorPrefab::CurrentColor.
    engine::Color _activeColor = engine::Color::white();
    /// The page pixels (row 0 the bottom row) and the outline mask, rebuilt by Reset.
    std::vector<engine::Color32> _colors;
    std::vector<uint8_t> _outline;
    engine::TexturePtr _activeTexture;
    /// The scene's main camera (found at wake-up); taps on a camera canvas go through it.
    engine::Ref<engine::Camera> _camera;
    /// Found among the parents; not used.
    engine::Ref<ISparkle> _sparkle;
    bool _changesMade = false;

    void Awake() override;

    bool isDirty() const override { return _changesMade; }
    engine::TexturePtr texture() const override { return _activeTexture; }
    void SetColor(engine::Color colour) override { _activeColor = colour; }
    void Reset(engine::TexturePtr texture) override;
    void Reset(engine::TexturePtr texture, const std::string& book, const std::string& page) override;
    const std::string& bookName() const override { return book_; }
    const std::string& pageName() const override { return page_; }

    /// A tap on the page at the pointer's position.
    void FillColor();
    /// A tap at a screen point (pixels from the bottom left): fills the area under it, marks the page
    /// changed, shows it and plays the correct-answer sound. Nothing before the first page.
    void FillColor(engine::Vector2 screen);
    /// The outline rule (r + g + b below 20, alpha above 200), kept with the canvas.
    static bool IsBlack(engine::Color32 c);

    /// "FillColor" (the page's scene-bound tap).
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

    /// The view showing the page now (1 or 2).
    int frontBuffer() const { return front_; }

  private:
    /// `immediate`: both views show the page now; else the back view takes it and fades in.
    void UpdateCanvas(bool immediate);

    std::string book_, page_;
    int front_ = 1;
};

}  // namespace ColoringActivity
