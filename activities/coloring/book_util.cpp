/*
 * Turns book and page names into file and resource paths, and loads or saves page pictures through
 * them. Both names are checked before they become part of a path, so a refused one ends in an
 * empty path or null. Loads of saved pages go through PageFile, which remembers the ones it could
 * not read; both saves start in WritablePagePath, which consults that memory and makes the
 * folders, and then hand the pixels to PageSaver.
 */
#include "activities/coloring/book_util.h"

#include "activities/coloring/page_file.h"
#include "activities/coloring/page_saver.h"
#include "engine/core/text.h"
#include "engine/debug/debug.h"
#include "engine/storage/storage.h"
#include "progress/profile/json_utils.h"

namespace ColoringActivity {
namespace {

using engine::Debug;

// True means refused, the reverse of IsSafeName, so that callers can leave or skip directly on it.
bool RefuseName(const char* where, std::string_view what, const std::string& name) {
    if (BookUtil::IsSafeName(name)) return false;
    Debug::LogError(std::string("Error::BookUtil::") + where + ":: refused " + std::string(what) + " name '" +
                    engine::Printable(name) + "'");
    return true;
}

// The saved page's path with its folders made, ready to write; empty (logged) when it may not be.
std::string WritablePagePath(const std::string& book, const std::string& page) {
    // Comes first because it vets both names; the folder paths below are joined from the book name
    // without another check.
    const std::string path = BookUtil::SavedPagePath(book, page);
    if (path.empty() || !PageFile::MayWrite(path, "BookUtil::SaveTexture")) return {};
    const std::string root = engine::Paths::PersistentDataPath() + "/coloring";
    // Parent before child: the book's folder is made inside the root.
    for (const std::string& folder : {root, root + "/" + book}) {
        if (!engine::Directory::CreateDirectory(folder)) {
            Debug::LogError("Error::BookUtil::SaveTexture:: cannot create the folder " + folder);
            return {};
        }
    }
    return path;
}

}  // namespace

bool BookUtil::IsSafeName(std::string_view name) {
    // Two dots are refused anywhere in the name, so "a..b" fails too, while a single dot inside a
    // longer name, as in "page.1", passes.
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
    // Unsigned so that bytes from 0x80 up, as in UTF-8 names, compare above 0x20; as negative
    // signed chars they would be refused as control characters.
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    return true;
}

std::vector<Book> BookUtil::LoadBooks(const std::string& filename) {
    std::vector<Book> listed;
    Norv::Tessel::Profile::JSONUtils::LoadList(engine::Paths::StreamingAssetsPath() + filename, listed);
    std::vector<Book> books;
    for (Book& b : listed) {
        if (RefuseName("LoadBooks", "book", b.bookName)) continue;
        std::vector<std::string> pages;
        for (std::string& p : b.pages)
            if (!RefuseName("LoadBooks", "page", p)) pages.push_back(std::move(p));
        if (pages.empty()) {
            Debug::LogError("Error::BookUtil::LoadBooks:: book '" + b.bookName + "' has no pages");
            continue;
        }
        // Replaced only after the loop, which walks b.pages and moves the accepted strings out of
        // it.
        b.pages = std::move(pages);
        b._activePage = 0;
        books.push_back(std::move(b));
    }
    return books;
}

std::string BookUtil::SavedPagePath(const std::string& book, const std::string& page) {
    // The || stops at the first refusal, so two bad names give one log line, about the book.
    if (RefuseName("SavedPagePath", "book", book) || RefuseName("SavedPagePath", "page", page)) return {};
    const std::string& data = engine::Paths::PersistentDataPath();
    if (data.empty()) {
        Debug::LogWarning("BookUtil: no data folder, pages are not kept");
        return {};
    }
    return data + "/coloring/" + book + "/" + page;
}

engine::TexturePtr BookUtil::GetTexture(const std::string& book, const std::string& page) {
    // The resource picture is loaded only when no saved page can be used. An empty path counts as
    // no saved page, so the unpainted page still shows without a data folder.
    return PageFile::SavedElse(SavedPagePath(book, page), page, "BookUtil::GetSavedTexture",
                               [&] { return GetOriginalTexture(book, page); });
}

engine::TexturePtr BookUtil::GetSavedTexture(const std::string& book, const std::string& page) {
    return PageFile::ReadSaved(SavedPagePath(book, page), page, "BookUtil::GetSavedTexture");
}

engine::TexturePtr BookUtil::GetOriginalTexture(const std::string& book, const std::string& page) {
    if (RefuseName("GetOriginalTexture", "book", book) || RefuseName("GetOriginalTexture", "page", page))
        return nullptr;
    return engine::Resources::Load<engine::Texture2D>("coloring/" + book + "/" + page);
}

bool BookUtil::SaveTexture(const std::string& book, const std::string& page,
                           const engine::Texture2D& texture) {
    const std::string path = WritablePagePath(book, page);
    // The && keeps SaveNow from running on an empty path; an outcome other than Saved counts as a
    // failure.
    return !path.empty() && PageSaver::SaveNow(path, texture.width(), texture.height(),
                                               texture.GetPixels32()) == PageSaver::Outcome::Saved;
}

bool BookUtil::SaveTextureInBackground(const std::string& book, const std::string& page,
                                       const engine::Texture2D& texture, PageSaver::Done done) {
    const std::string path = WritablePagePath(book, page);
    // On this early exit `done` is not called, so the caller must act on the false itself. True
    // means only that the save was handed over, not that the file is written.
    if (path.empty()) return false;
    // The pixel copy is all this frame pays; encoding and writing happen on the saver's worker.
    PageSaver::Save(path, texture.width(), texture.height(), texture.GetPixels32(), std::move(done));
    return true;
}

}  // namespace ColoringActivity
