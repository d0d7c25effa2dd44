/*
 * Reads and writes saved page pictures while protecting files that exist but could not be read.
 * ReadSaved records such a path in a shared set, and MayWrite answers from it. Write asks MayWrite
 * itself; WritePng and WriteEncoded do not, so their callers must ask first. The guard knows only
 * pages that a read has already tried.
 */
#include "activities/coloring/page_file.h"

#include <set>

#include "engine/core/run.h"
#include "engine/debug/debug.h"
#include "engine/storage/storage.h"
#include "progress/profile/saved_lists.h"

namespace ColoringActivity {
namespace {

using engine::Debug;

// Saved pages that are there but could not be read this run: a write must not replace them.
engine::RunValue<std::set<std::string>>& Unreadable() {
    // One set serves reads and writes. Paths are compared as plain strings, so a reader and a
    // writer must spell a path the same way.
    static engine::RunValue<std::set<std::string>> paths;
    return paths;
}

std::string Prefix(std::string_view where) {
    return "Error::" + std::string(where) + ":: ";
}

}  // namespace

PageFile::Written PageFile::WritePng(const std::string& path, int width, int height,
                                     const std::vector<engine::Color32>& pixels, std::string_view where) {
    // A failed encode arrives as an empty vector, which WriteEncoded reports.
    return WriteEncoded(path, engine::EncodePng(width, height, pixels), where);
}

PageFile::Written PageFile::WriteEncoded(const std::string& path, const std::vector<std::uint8_t>& png,
                                         std::string_view where) {
    // Stops before the file is touched; writing the empty vector would replace a good page with an
    // empty file.
    if (png.empty()) {
        Debug::LogError(Prefix(where) + "cannot encode the page " + path);
        return Written::Failed;
    }
    const engine::WriteResult written = engine::File::WriteAllBytes(path, png);
    if (!written) {
        Debug::LogError(Prefix(where) + written.message);
        // A full disk is told apart so that the caller can respond to it; other write errors
        // become Failed, with their message in the log.
        return written.error == engine::IOError::NoSpace ? Written::DiskFull : Written::Failed;
    }
    return Written::Saved;
}

bool PageFile::MayWrite(const std::string& path, std::string_view where) {
    if (!Unreadable()->count(path)) return true;
    Debug::LogError(Prefix(where) + "the saved page " + path + " could not be read; it is not written over");
    return false;
}

PageFile::Written PageFile::Write(const std::vector<std::string>& folders, const std::string& path, int width,
                                  int height, const std::vector<engine::Color32>& pixels,
                                  std::string_view where) {
    // Asked ahead of the folders, so a refused write changes nothing on disk.
    if (!MayWrite(path, where)) return Written::Failed;
    // Parents must be listed before their children. The first failure ends the write, and folders
    // made up to then stay.
    for (const std::string& folder : folders) {
        if (!engine::Directory::CreateDirectory(folder)) {
            Debug::LogError(Prefix(where) + "cannot create the folder " + folder);
            return Written::Failed;
        }
    }
    return WritePng(path, width, height, pixels, where);
}

engine::TexturePtr PageFile::ReadSaved(const std::string& path, const std::string& name,
                                       std::string_view where) {
    // A missing file is the ordinary case of a page not painted yet, so nothing is logged.
    if (path.empty() || !engine::File::Exists(path)) return nullptr;
    std::vector<std::uint8_t> bytes;
    if (!engine::File::ReadAllBytes(path, bytes)) {
        // Perhaps only for now (permissions, I/O): kept where it is, and not written over this run.
        Unreadable()->insert(path);
        Debug::LogError(Prefix(where) + "cannot read the saved page " + path +
                        "; the unpainted page is shown");
        return nullptr;
    }
    engine::TexturePtr texture = engine::DecodeImage(bytes, name);
    if (!texture) {
        // If the move below succeeds, the path is free and later saves may use it. If it fails,
        // the path joins the unreadable set and MayWrite refuses it from then on.
        Debug::LogError(Prefix(where) + "cannot read the saved page " + path +
                        "; the unpainted page is shown");
        // Read and not a picture: set aside before the child's next save takes its place.
        if (!Norv::Tessel::Profile::MoveAside(path)) Unreadable()->insert(path);
    }
    return texture;
}

engine::TexturePtr PageFile::SavedElse(const std::string& path, const std::string& name,
                                       std::string_view where,
                                       const std::function<engine::TexturePtr()>& unpainted) {
    // The fallback runs only when no saved picture came back; an empty function gives null.
    if (engine::TexturePtr saved = ReadSaved(path, name, where)) return saved;
    return unpainted ? unpainted() : nullptr;
}

}  // namespace ColoringActivity
