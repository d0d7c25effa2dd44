/*
 * Saves image bytes into the user's pictures folder and works out which folder that is.
 * SaveImageToGallery checks the album and file name as single path segments, asks Root for the
 * folder, creates what is missing and hands the bytes to WriteAtomically. Every outcome passes
 * through one local lambda that logs it, tells the caller's callback and supplies the return
 * value. Root tries the per-run override filled by SetRoot first, and reads the environment only
 * when there is a window.
 */
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/core/text.h"
#include "engine/debug/debug.h"
#include "engine/platform/platform.h"
#include "engine/render/render.h"
#include "engine/storage/storage.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

RunValue<std::string>& RootOverride() {
    static RunValue<std::string> root;
    return root;
}

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// XDG_PICTURES_DIR from user-dirs.dirs: a shell-quoted "$HOME/..." or absolute path. Empty when absent,
// disabled (plain "$HOME") or unreadable.
std::string PicturesFromUserDirs(const std::string& home) {
    std::string config = Env("XDG_CONFIG_HOME");
    if (config.empty()) {
        if (home.empty()) return {};
        config = home + "/.config";
    }
    std::ifstream in(config + "/user-dirs.dirs");
    if (!in) return {};
    std::string line, value;
    const std::string key = "XDG_PICTURES_DIR=";
    while (std::getline(in, line)) {
        // Leading blanks are skipped, but the key must then match up to its '=', so a line
        // commented out with '#' never counts.
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string raw = line.substr(start + key.size());
        // Trailing blanks and a CR go first; otherwise the closing quote would not be the last
        // character and the quotes would stay in the path.
        while (!raw.empty() && (raw.back() == '\r' || raw.back() == ' ' || raw.back() == '\t'))
            raw.pop_back();
        if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') raw = raw.substr(1, raw.size() - 2);
        // Each matching line starts the value afresh, so the last assignment in the file wins.
        value.clear();
        for (size_t i = 0; i < raw.size(); ++i) {
            // A backslash is dropped and the character after it kept as it is: a\$b becomes a$b. A
            // lone backslash at the end stays.
            if (raw[i] == '\\' && i + 1 < raw.size()) ++i;
            value += raw[i];
        }
    }
    if (value.empty()) return {};
    if (value == "$HOME" || value == "$HOME/") return {};
    // "$HOME" is 5 characters, so substr(5) keeps the slash: "$HOME/Bilder" with home "/home/u"
    // gives "/home/u/Bilder".
    if (value.rfind("$HOME/", 0) == 0) return home.empty() ? std::string() : home + value.substr(5);
    if (value.front() == '/') return value;
    Debug::LogWarning("Gallery: ignored XDG_PICTURES_DIR '" + value + "' (neither $HOME/... nor absolute)");
    return {};
}

bool HasControl(const std::string& s) {
    // The bytes are read as unsigned because UTF-8 bytes from 0x80 up would be negative in a
    // signed char and count as control characters.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

// One path segment: no separators, no "..", not ".", printable.
bool SafeSegment(const std::string& s) {
    // An empty string passes, which lets an empty album mean the root; a file name needs its own
    // empty check. "a..b" is refused too, while ".hidden" passes.
    return s.find('/') == std::string::npos && s.find('\\') == std::string::npos &&
           s.find("..") == std::string::npos && s != "." && !HasControl(s);
}

std::string ErrnoText(int err) {
    return std::strerror(err);
}

// Writes `bytes` to `path` through a temporary file in the same folder, so a reader sees the old file
// or the new one, never half of one. Returns an empty string or the reason it failed.
std::string WriteAtomically(const fs::path& path, const std::vector<uint8_t>& bytes) {
    static std::atomic<unsigned> counter{0};
    // Process id and counter keep concurrent saves apart: the first save of a.png in process 4321
    // uses ".a.png.tmp.4321.1". It shares the target's folder because rename cannot cross file
    // systems.
    const fs::path tmp = path.parent_path() / ("." + path.filename().string() + ".tmp." +
                                               std::to_string(getpid()) + "." + std::to_string(++counter));
    // O_EXCL makes an existing file of this name an error instead of overwriting it. That failure
    // returns before the unlink below, so the other file stays.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot create " + tmp.string() + ": " + ErrnoText(errno);
    std::string failure;
    size_t done = 0;
    // write may take fewer bytes than asked, so the loop goes on from `done`; a call interrupted
    // by a signal is simply repeated.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            failure = "cannot write " + tmp.string() + ": " + ErrnoText(errno);
            break;
        }
        done += static_cast<size_t>(n);
    }
    // The data is flushed before the rename, so that after a crash the final name does not point
    // at contents that never reached the disk.
    if (failure.empty() && ::fsync(fd) != 0)
        failure = "cannot flush " + tmp.string() + ": " + ErrnoText(errno);
    // The descriptor is closed even after a failure, but the first reason is the one reported.
    if (::close(fd) != 0 && failure.empty())
        failure = "cannot close " + tmp.string() + ": " + ErrnoText(errno);
    if (failure.empty() && ::rename(tmp.c_str(), path.c_str()) != 0)
        failure = "cannot rename to " + path.string() + ": " + ErrnoText(errno);
    if (!failure.empty()) ::unlink(tmp.c_str());
    return failure;
}

}  // namespace

std::string Gallery::Root() {
    if (!RootOverride()->empty()) return *RootOverride();
    // Without a window nobody looks at the pictures folder: a headless run or a test keeps to its data.
    if (!RenderSystem::OnScreen()) {
        const std::string& data = Paths::PersistentDataPath();
        return data.empty() ? std::string() : data + "/Pictures";
    }
    const std::string home = Env("HOME");
    std::string pictures = PicturesFromUserDirs(home);
    if (!pictures.empty()) return pictures;
    return home.empty() ? std::string() : home + "/Pictures";
}

void Gallery::SetRoot(std::string dir) {
    RootOverride() = std::move(dir);
}

bool Gallery::SaveImageToGallery(const std::vector<uint8_t>& pngBytes, std::string album,
                                 std::string fileName,
                                 std::function<void(bool ok, std::string pathOrError)> done) {
    auto finish = [&](bool ok, std::string text) {
        if (ok)
            Debug::Log("Gallery: saved " + text);
        else
            Debug::LogError("Gallery: " + text);
        if (done) done(ok, std::move(text));
        return ok;
    };

    // Only one leading slash is dropped: "/A" becomes "A" and "/" means the root, while "//A"
    // leaves "/A", which is refused.
    const std::string folder = !album.empty() && album.front() == '/' ? album.substr(1) : album;
    if (!SafeSegment(folder)) return finish(false, "refused album name '" + Printable(album) + "'");
    if (fileName.empty() || !SafeSegment(fileName))
        return finish(false, "refused file name '" + Printable(fileName) + "'");
    if (pngBytes.empty()) return finish(false, "no image data for " + fileName);

    const std::string root = Root();
    if (root.empty()) return finish(false, "no pictures folder (no data folder, or HOME is not set)");
    const fs::path dir = folder.empty() ? fs::path(root) : fs::path(root) / folder;
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Folders that already exist are no error. If a plain file has the name, `ec` may be clear and
    // the message then carries no system reason.
    if (ec || !fs::is_directory(dir, ec))
        return finish(false, "cannot create folder " + dir.string() + (ec ? ": " + ec.message() : ""));

    const fs::path path = dir / fileName;
    if (std::string failure = WriteAtomically(path, pngBytes); !failure.empty())
        return finish(false, failure);
    return finish(true, path.string());
}

}  // namespace engine
