#pragma once
// Where the colouring book's pages live: the books file in the streaming assets, the unpainted pictures
// among the resources ("coloring/<book>/<page>") and the saved colourings in the private data folder
// ("<data>/coloring/<book>/<page>", PNG, the page name with no extension added).
//
// Book and page names come from the books file, so each must be one plain folder or file name: a name
// that is empty, ".", holds "..", a '/' or '\\' or a control character is refused with a log line and
// never reaches a path.
#include <string>
#include <string_view>
#include <vector>

#include "activities/coloring/book.h"
#include "activities/coloring/page_saver.h"
#include "engine/render/render.h"

namespace ColoringActivity {

class BookUtil {
  public:
    /// The books file, relative to the streaming-assets folder.
    static constexpr const char* COLORING_BOOKS = "/coloring_books.json";

    /// The books of a JSON list {"data": [{"bookName": ..., "pages": [...]}, ...]} at streaming assets +
    /// `filename`. A missing or unreadable file gives no books (logged). Refused names are logged and left
    /// out: a page with one, a book with one and a book left without pages.
    static std::vector<Book> LoadBooks(const std::string& filename);

    /// True for a name that may stand as one folder or file name below "coloring".
    static bool IsSafeName(std::string_view name);
    /// "<data>/coloring/<book>/<page>"; empty (logged) when a name is refused or there is no data folder.
    static std::string SavedPagePath(const std::string& book, const std::string& page);

    /// The saved colouring when its file exists and decodes, else the unpainted page; null when neither.
    static engine::TexturePtr GetTexture(const std::string& book, const std::string& page);
    /// A new texture decoded from the saved page; null when there is none or it does not decode (logged).
    /// A file that reads but does not decode is moved aside (MoveAside) so that no save replaces it
    /// unseen; one that cannot be read is left alone, and no save writes over it during the run.
    static engine::TexturePtr GetSavedTexture(const std::string& book, const std::string& page);
    /// The resource picture "coloring/<book>/<page>" (shared; copy before painting); null when missing.
    static engine::TexturePtr GetOriginalTexture(const std::string& book, const std::string& page);
    /// Writes the texture as PNG to the saved page, creating the folders, replacing the file atomically.
    /// False (logged) on a refused name, no data folder, a folder that cannot be made, a saved page that
    /// could not be read (see GetSavedTexture) or a failed write; the previous file is then left as it was.
    static bool SaveTexture(const std::string& book, const std::string& page,
                            const engine::Texture2D& texture);
    /// SaveTexture off the main thread (see PageSaver): the name checks and folders happen now (false,
    /// logged, as above); the pixels are copied and `done` hears the outcome on the main thread.
    static bool SaveTextureInBackground(const std::string& book, const std::string& page,
                                        const engine::Texture2D& texture, PageSaver::Done done = {});
};

}  // namespace ColoringActivity
