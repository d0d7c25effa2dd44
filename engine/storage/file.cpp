/*
 * Lists, reads, writes, moves and deletes files and folders. Both write calls go through
 * AtomicWrite, which fills a temporary file beside the target and renames it into place;
 * RemoveStaleTemporaries recognises such names and clears those whose writer is gone. Opening,
 * reading, writing, renaming and removing single files go through FileSystem::Current(), so a
 * replacement set there sees them, while stat checks and folder work go straight to the operating
 * system.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "engine/debug/debug.h"
#include "engine/storage/storage.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Groups errno values into kinds; Failed keeps the exact number beside the kind. A code without a
// case, such as EACCES, becomes Other.
IOError Classify(int code) {
    switch (code) {
        case 0:
            return IOError::None;
        case ENOSPC:
        case EDQUOT:
            return IOError::NoSpace;
        case EIO:
        case ENXIO:
        case ENODEV:
        case ESTALE:
            return IOError::Io;
        default:
            return IOError::Other;
    }
}

std::string Describe(int code) {
    return std::strerror(code);
}

// SyncDirectory has to open the result, so it is never empty: "a/b.txt" gives "a", "b.txt" gives
// "." and "/b.txt" gives "/".
std::string ParentFolder(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

constexpr std::string_view kTempMark = ".tmp-";

// Unique within the process (pid + counter), so a leftover from a crash is never reused by mistake.
std::string TempName(const std::string& path) {
    // Goes up on each call, so every retry in AtomicWrite gets a new name: "a.txt.tmp-4321-1",
    // then "a.txt.tmp-4321-2" for pid 4321.
    static unsigned long counter = 0;
    return path + std::string(kTempMark) + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

bool AllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The writer's pid when `name` is one of TempName's ("<name>.tmp-<pid>-<n>"), else 0.
long TempOwner(std::string_view name) {
    // The last mark counts, since the target's own name may contain the same text.
    // "prefs.json.tmp-4321-7" leaves "4321-7" and yields 4321; a mark at position 0 has no target
    // name before it.
    const auto mark = name.rfind(kTempMark);
    if (mark == std::string_view::npos || mark == 0) return 0;
    const std::string_view rest = name.substr(mark + kTempMark.size());
    const auto dash = rest.find('-');
    if (dash == std::string_view::npos || !AllDigits(rest.substr(0, dash)) ||
        !AllDigits(rest.substr(dash + 1)))
        return 0;
    const std::string_view pid = rest.substr(0, dash);
    // At most nine digits fit a 32-bit pid_t and keep std::stol from throwing; a longer number is
    // treated as no owner.
    return pid.size() > 9 ? 0 : std::stol(std::string(pid));
}

double Seconds(const struct timespec& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

WriteResult Failed(const std::string& path, const char* step, int code) {
    WriteResult r;
    r.error = Classify(code);
    r.code = code;
    r.message = "File: cannot write " + path + " (" + step + "): " + Describe(code);
    Debug::LogError(r.message);
    return r;
}

// Temp file in the target's folder, fsync, rename over the target: a crash or failure at any step
// leaves the old file whole. The folder is synced last so the rename survives a power cut.
WriteResult AtomicWrite(const std::string& path, std::span<const std::uint8_t> bytes) {
    if (path.empty()) return Failed(path, "empty path", EINVAL);
    // Hides the namespace alias fs in this function. The same object serves every step, since a
    // handle belongs to the file system that opened it.
    FileSystem& fs = FileSystem::Current();

    std::string temp;
    int handle = -1;
    // Starts as EEXIST so the loop is entered; a taken name is tried again, up to eight in all,
    // and another error stops at once.
    int rc = EEXIST;
    for (int attempt = 0; attempt < 8 && rc == EEXIST; ++attempt) {
        temp = TempName(path);
        rc = fs.OpenNew(temp, handle);
    }
    if (rc != 0) return Failed(path, "create temporary file", rc);

    // The way out once the temporary file exists. Pass open as true up to the flush and false from
    // Close on, because a second close could hit a reused descriptor. ENOENT from Remove means the
    // file is already gone.
    auto abandon = [&](const char* step, int code, bool open) {
        if (open) (void)fs.Close(handle);
        const int removed = fs.Remove(temp);
        if (removed != 0 && removed != ENOENT) {
            Debug::LogWarning("File: could not remove temporary file " + temp + ": " + Describe(removed));
        }
        return Failed(path, step, code);
    };

    std::size_t offset = 0;
    // A write may take fewer bytes than offered: if 4 of 10 are taken, the next round offers the
    // other 6. Empty input skips the loop and gives an empty file.
    while (offset < bytes.size()) {
        std::size_t written = 0;
        rc = fs.Write(handle, bytes.subspan(offset), written);
        if (rc == 0 && written == 0) rc = EIO;  // no progress and no reason: stop rather than spin
        if (rc != 0) return abandon("write", rc, true);
        offset += written;
    }
    // The contents must reach the disk before the rename, or a power cut could leave the target's
    // name on a file with missing data.
    if ((rc = fs.Flush(handle)) != 0) return abandon("flush", rc, true);
    // Close is called once whatever it answers; some file systems report write-back errors only here.
    if ((rc = fs.Close(handle)) != 0) return abandon("close", rc, false);
    // Rename swaps the target in one step, which needs both names on one file system; the shared
    // folder provides for that.
    if ((rc = fs.Rename(temp, path)) != 0) return abandon("rename", rc, false);

    const std::string folder = ParentFolder(path);
    if ((rc = fs.SyncDirectory(folder)) != 0) {
        // The new contents are in place; only their survival of a power cut is uncertain.
        Debug::LogWarning("File: wrote " + path + " but could not sync its folder: " + Describe(rc));
    }
    return {};
}

}  // namespace

bool Directory::Exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

bool Directory::CreateDirectory(const std::string& path) {
    if (path.empty()) {
        Debug::LogError("Directory: cannot create a folder with an empty path");
        return false;
    }
    std::error_code ec;
    // The is_directory check decides, not ec: a folder that already exists is a success, while a
    // file of that name is a failure even if ec is clear.
    fs::create_directories(path, ec);
    if (fs::is_directory(path)) return true;
    Debug::LogError("Directory: cannot create " + path + ": " + (ec ? ec.message() : "a file is in the way"));
    return false;
}

bool Directory::Delete(const std::string& path, bool recursive) {
    std::error_code ec;
    // Links are not followed here, so a link to a folder is refused below as not a folder.
    const fs::file_status status = fs::symlink_status(path, ec);
    if (path.empty() || status.type() == fs::file_type::not_found) return true;
    if (status.type() != fs::file_type::directory) {
        Debug::LogError("Directory: cannot delete " + path + ": not a folder");
        return false;
    }
    if (recursive) {
        fs::remove_all(path, ec);
    } else {
        fs::remove(path, ec);
    }
    if (!ec) return true;
    Debug::LogError("Directory: cannot delete " + path + ": " + ec.message());
    return false;
}

std::vector<FileEntry> Directory::EnumerateFiles(const std::string& path, bool recursive) {
    std::vector<FileEntry> out;
    if (!Exists(path)) {
        Debug::LogWarning("Directory: no folder to list at " + path);
        return out;
    }
    auto add = [&](const fs::directory_entry& entry) {
        // Separate from the ec that steers the loops below, so an entry that cannot be examined is
        // left out without ending the listing.
        std::error_code ec;
        if (!entry.is_regular_file(ec)) return;
        struct stat st {};
        const std::string file = entry.path().string();
        if (::stat(file.c_str(), &st) != 0) return;  // vanished while listing
        out.push_back(
            {file, static_cast<std::uint64_t>(st.st_size), Seconds(st.st_atim), Seconds(st.st_mtim)});
    };
    std::error_code ec;
    const auto options = fs::directory_options::skip_permission_denied;
    if (recursive) {
        for (auto it = fs::recursive_directory_iterator(path, options, ec); !ec && it != fs::end(it);
             it.increment(ec)) {
            add(*it);
        }
    } else {
        for (auto it = fs::directory_iterator(path, options, ec); !ec && it != fs::end(it);
             it.increment(ec)) {
            add(*it);
        }
    }
    if (ec) Debug::LogWarning("Directory: listing " + path + " stopped early: " + ec.message());
    std::sort(out.begin(), out.end(), [](const FileEntry& a, const FileEntry& b) { return a.path < b.path; });
    return out;
}

bool File::Exists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Reads in pieces of at most 65536 bytes until one comes back empty: 100000 bytes can arrive as
// 65536, 34464 and 0. On failure out is left empty, not half filled.
bool File::ReadAllBytes(const std::string& path, std::vector<std::uint8_t>& out) {
    out.clear();
    FileSystem& fs = FileSystem::Current();
    int handle = -1;
    int rc = fs.OpenRead(path, handle);
    if (rc != 0) {
        Debug::LogError("File: cannot read " + path + ": " + Describe(rc));
        return false;
    }
    struct stat st {};
    // Only a hint that saves reallocations; the loop below sets the length, so a size that changes
    // meanwhile does no harm.
    if (::stat(path.c_str(), &st) == 0 && st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
    std::uint8_t buffer[1 << 16];
    for (;;) {
        std::size_t got = 0;
        rc = fs.Read(handle, buffer, got);
        if (rc != 0) {
            (void)fs.Close(handle);
            out.clear();
            Debug::LogError("File: cannot read " + path + ": " + Describe(rc));
            return false;
        }
        if (got == 0) break;
        out.insert(out.end(), buffer, buffer + got);
    }
    (void)fs.Close(handle);
    return true;
}

bool File::ReadAllText(const std::string& path, std::string& out) {
    out.clear();
    std::vector<std::uint8_t> bytes;
    if (!ReadAllBytes(path, bytes)) return false;
    std::size_t start = 0;
    // Drops a UTF-8 byte order mark, so callers such as a JSON parser do not meet it as text.
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) start = 3;
    out.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
    return true;
}

WriteResult File::WriteAllBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
    return AtomicWrite(path, bytes);
}

WriteResult File::WriteAllText(const std::string& path, std::string_view text) {
    return AtomicWrite(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string File::AsideName(const std::string& path) {
    struct stat st {};
    std::string name = path + ".bad";
    // Tries "a.bad", "a.bad.2", "a.bad.3" and so on; lstat makes a dangling link count as taken
    // too. The name is found free, not reserved.
    for (int n = 2; ::lstat(name.c_str(), &st) == 0; ++n) name = path + ".bad." + std::to_string(n);
    return name;
}

bool File::SetAside(const std::string& path, std::string& movedTo) {
    movedTo = AsideName(path);
    return Move(path, movedTo);
}

int File::RemoveStaleTemporaries(const std::string& folder) {
    if (!Directory::Exists(folder)) return 0;
    int removed = 0;
    std::error_code ec;
    const auto options = fs::directory_options::skip_permission_denied;
    for (auto it = fs::recursive_directory_iterator(folder, options, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
        // Owner 0 must be ruled out before kill, where pid 0 means the caller's whole process
        // group. Signal 0 delivers nothing and only tests that the process exists; EPERM means it
        // does but may not be signalled. Files with our own pid stay, as their write may be under
        // way.
        const long owner = TempOwner(it->path().filename().string());
        // Another process still running may be mid-write; its file is not stale.
        if (owner == 0 || owner == ::getpid() ||
            (::kill(static_cast<pid_t>(owner), 0) == 0 || errno == EPERM))
            continue;
        if (FileSystem::Current().Remove(it->path().string()) == 0) ++removed;
    }
    if (removed > 0)
        Debug::Log("File: removed " + std::to_string(removed) +
                   " temporary files left by an interrupted write in " + folder);
    return removed;
}

bool File::Delete(const std::string& path) {
    struct stat st {};
    // With lstat, a link to a folder is deleted as a link and the folder stays.
    if (path.empty() || ::lstat(path.c_str(), &st) != 0) return true;
    if (S_ISDIR(st.st_mode)) {
        Debug::LogError("File: cannot delete " + path + ": it is a folder");
        return false;
    }
    const int rc = FileSystem::Current().Remove(path);
    if (rc == 0 || rc == ENOENT) return true;
    Debug::LogError("File: cannot delete " + path + ": " + Describe(rc));
    return false;
}

bool File::Move(const std::string& from, const std::string& to, bool overwrite) {
    if (!Exists(from)) {
        Debug::LogError("File: cannot move " + from + ": no such file");
        return false;
    }
    struct stat st {};
    // Rename would replace an existing file without asking, so overwrite is checked first; a
    // folder at the target is refused either way.
    if (::stat(to.c_str(), &st) == 0 && (!overwrite || S_ISDIR(st.st_mode))) {
        Debug::LogError("File: cannot move " + from + " to " + to + ": the target exists");
        return false;
    }
    const int rc = FileSystem::Current().Rename(from, to);
    if (rc == 0) return true;
    Debug::LogError("File: cannot move " + from + " to " + to + ": " + Describe(rc));
    return false;
}

}  // namespace engine
