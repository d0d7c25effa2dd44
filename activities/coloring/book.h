#pragma once
// A colouring book as the books file lists it: a name, its pages in order and the page that is open.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/render/render.h"

namespace ColoringActivity {

/// What the colouring activity asks of a book. Every picture it hands out is the saved colouring of the
/// page when there is one, else the unpainted page; null when the page has neither.
class IBook {
  public:
    virtual ~IBook() = default;
    /// The book's name: its folder under "coloring" (pictures and saved pages).
    virtual const std::string& book() const = 0;
    /// Name of the active page; empty for a book without pages.
    virtual std::string currentPage() const = 0;
    /// Moves the active page by `pages` (negative goes back), wrapping round at both ends.
    virtual engine::TexturePtr TurnPages(int pages) = 0;
    /// Makes the first page active.
    virtual engine::TexturePtr Show() = 0;
    /// The unpainted picture of the active page (the saved colouring is not touched).
    virtual engine::TexturePtr ResetCurrent() = 0;
};

class Book : public IBook {
  public:
    /// Page names in page order; each names a picture "coloring/<bookName>/<page>".
    std::vector<std::string> pages;
    std::string bookName;
    /// Index of the page on the canvas.
    int _activePage = 0;

    const std::string& book() const override { return bookName; }
    std::string currentPage() const override;
    engine::TexturePtr TurnPages(int pages) override;
    engine::TexturePtr Show() override;
    engine::TexturePtr ResetCurrent() override;

  private:
    engine::TexturePtr GetTexture() const;
};

/// Reads "bookName" and "pages"; missing or ill-typed keys keep their defaults (logged).
void from_json(const nlohmann::json& j, Book& book);

}  // namespace ColoringActivity
