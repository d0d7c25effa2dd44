/*
 * Keeps an index into an ordered list of page names and turns it into pictures. Moves set the
 * index first and then fetch through GetTexture; an index outside the list gives an empty name and
 * so a null picture.
 */
#include "activities/coloring/book.h"

#include <nlohmann/json.hpp>

#include "activities/coloring/book_util.h"
#include "engine/serial/serial.h"

namespace ColoringActivity {

std::string Book::currentPage() const {
    if (_activePage < 0 || _activePage >= static_cast<int>(pages.size())) return {};
    return pages[static_cast<size_t>(_activePage)];
}

engine::TexturePtr Book::TurnPages(int step) {
    // Widened so that _activePage + step cannot overflow int. With 3 pages, index 0 and step -1:
    // -1 % 3 is -1, then (-1 + 3) % 3 is 2.
    const long long count = static_cast<long long>(pages.size());
    // An empty book must leave here, since % by zero is undefined.
    if (count == 0) return nullptr;
    // Wraps both ways: back from the first page is the last one.
    const long long next = ((static_cast<long long>(_activePage) + step) % count + count) % count;
    _activePage = static_cast<int>(next);
    return GetTexture();
}

engine::TexturePtr Book::Show() {
    _activePage = 0;
    return GetTexture();
}

engine::TexturePtr Book::ResetCurrent() {
    const std::string page = currentPage();
    return page.empty() ? nullptr : BookUtil::GetOriginalTexture(bookName, page);
}

engine::TexturePtr Book::GetTexture() const {
    const std::string page = currentPage();
    return page.empty() ? nullptr : BookUtil::GetTexture(bookName, page);
}

void from_json(const nlohmann::json& j, Book& book) {
    engine::Json::Read(j, "bookName", book.bookName);
    engine::Json::Read(j, "pages", book.pages);
}

}  // namespace ColoringActivity
