/*
 * Holds the persistent, streaming and resources folders and reads text files from the streaming
 * one. Each setter trims trailing slashes before storing, and the getters return the stored value
 * by reference. An empty path means that no folder is set, which StreamingAssets checks before it
 * builds a file name.
 */
#include "engine/core/run.h"
#include "engine/debug/debug.h"
#include "engine/storage/storage.h"

namespace engine {
namespace {

// Function-local so a Set during another file's static initialisation finds them built.
RunValue<std::string>& PersistentPath() {
    static RunValue<std::string> value;
    return value;
}
RunValue<std::string>& StreamingPath() {
    static RunValue<std::string> value;
    return value;
}
RunValue<std::string>& ResourcePath() {
    static RunValue<std::string> value;
    return value;
}

// Keeps "/" itself, so concatenation never turns a folder into the empty "no folder".
std::string WithoutTrailingSeparator(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

void Paths::SetPersistentDataPath(std::string path) {
    // "/data//" is stored as "/data", so PlayerPrefs can append "/prefs.json" without doubling the
    // slash. An empty path stays empty.
    PersistentPath() = WithoutTrailingSeparator(std::move(path));
}
const std::string& Paths::PersistentDataPath() {
    return *PersistentPath();
}

void Paths::SetStreamingAssetsPath(std::string path) {
    StreamingPath() = WithoutTrailingSeparator(std::move(path));
}
const std::string& Paths::StreamingAssetsPath() {
    return *StreamingPath();
}

void Paths::SetResourcesPath(std::string path) {
    ResourcePath() = WithoutTrailingSeparator(std::move(path));
}
const std::string& Paths::ResourcesPath() {
    return *ResourcePath();
}

bool StreamingAssets::ReadAllText(std::string_view relativePath, std::string& out) {
    out.clear();
    // Without this check the relative path would be used alone and could name a file outside the
    // assets.
    if (Paths::StreamingAssetsPath().empty()) {
        Debug::LogError("StreamingAssets: no streaming assets folder set; cannot read " +
                        std::string(relativePath));
        return false;
    }
    const std::string path = Paths::StreamingAssetsPath() + std::string(relativePath);
    // Checked first so that a missing file, or a folder of that name, gets its own message.
    if (!File::Exists(path)) {
        Debug::LogError("StreamingAssets: not found: " + path);
        return false;
    }
    return File::ReadAllText(path, out);
}

}  // namespace engine
