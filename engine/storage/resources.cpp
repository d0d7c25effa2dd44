/*
 * Turns a checked path and a type into a shared asset, loading it at the first request and
 * answering later ones from a cache. The typed templates in storage.h call the erased functions
 * here, which check the path, look in the cache, then run the loader registered for the type;
 * listing takes the same route without the cache. Loaders and cached assets sit in two
 * function-local maps: the first outlives a run, the second is emptied when a new run starts.
 * Failures give a null or empty result and are not cached, so a later request tries again.
 */
#include <cxxabi.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>
#include <system_error>

#include "engine/core/run.h"
#include "engine/core/text.h"
#include "engine/debug/debug.h"
#include "engine/storage/storage.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Tried in this order; the first that exists is the asset.
constexpr std::array<std::string_view, 5> kTextExtensions = {".txt", ".json", ".bytes", ".csv", ".xml"};

// The demangled name is allocated with malloc, hence the free, which also accepts the null of a
// failed call. On failure the mangled name is used.
std::string TypeName(std::type_index type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type.name();
    std::free(name);
    return out;
}

// Why `path` cannot name a resource, or null when it can. `folder` allows "" (the root).
const char* PathProblem(std::string_view path, bool folder) {
    if (path.empty()) return folder ? nullptr : "the path is empty";
    if (path.front() == '/') return "the path is absolute";
    if (path.find('\\') != std::string_view::npos) return "the path has a backslash";
    if (path.find('\0') != std::string_view::npos) return "the path has a NUL byte";
    std::size_t start = 0;
    for (;;) {
        // min turns npos into the end of the text for the last segment. With "a/" the first
        // segment is "a", then start is 2, the size, and the empty rest is refused.
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        if (segment.empty()) return "the path has an empty segment";
        if (segment == "." || segment == "..") return "the path has a '.' or '..' segment";
        if (end == path.size()) return nullptr;
        start = end + 1;
    }
}

bool CheckPath(std::string_view path, bool folder) {
    const char* problem = PathProblem(path, folder);
    if (!problem) return true;
    Debug::LogError("Resources: refused path \"" + Printable(path) + "\": " + problem);
    return false;
}

std::shared_ptr<TextAsset> LoadTextAsset(const std::string& path) {
    const std::string& root = Paths::ResourcesPath();
    if (root.empty()) {
        Debug::LogError("Resources: no resources folder set; cannot load " + path);
        return nullptr;
    }
    if (const std::string file = Resources::FindFile(path, kTextExtensions); !file.empty()) {
        auto asset = std::make_shared<TextAsset>();
        if (!File::ReadAllBytes(file, asset->bytes)) return nullptr;
        // Without a '/' the search gives npos, and npos + 1 wraps to 0, so the whole path becomes
        // the name.
        asset->name = path.substr(path.find_last_of('/') + 1);
        std::size_t start = 0;
        const auto& b = asset->bytes;
        // Only text loses the UTF-8 byte-order mark; bytes keeps everything that was read.
        if (b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) start = 3;
        asset->text.assign(b.begin() + static_cast<std::ptrdiff_t>(start), b.end());
        return asset;
    }
    return nullptr;
}

std::vector<std::string> ListTextAssets(const std::string& folder) {
    return Resources::ListFiles(folder, kTextExtensions);
}

struct Kind {
    std::function<std::shared_ptr<void>(const std::string&)> load;
    Resources::Lister list;
};

// Loaders live for the process: modules register them once.
std::map<std::type_index, Kind>& Kinds() {
    static std::map<std::type_index, Kind> kinds = [] {
        std::map<std::type_index, Kind> m;
        m[std::type_index(typeid(TextAsset))] = {
            [](const std::string& path) -> std::shared_ptr<void> { return LoadTextAsset(path); },
            ListTextAssets};
        return m;
    }();
    return kinds;
}

using CacheKey = std::pair<std::type_index, std::string>;

std::map<CacheKey, std::shared_ptr<void>>& Cache() {
    static std::map<CacheKey, std::shared_ptr<void>> cache;
    // Registers the clearing once, at the first use of the cache, however often Cache is called.
    static const bool registered = [] {
        OnNewRun([] { cache.clear(); });
        return true;
    }();
    (void)registered;
    return cache;
}

}  // namespace

bool Resources::IsValidPath(std::string_view path) {
    return CheckPath(path, false);
}

// The type is part of the key, so one path can hold an asset per type and the static_pointer_cast
// in the templates gets back the type its loader made. The cache is asked before the loaders, so
// an asset already cached is still returned after its loader is replaced.
std::shared_ptr<void> Resources::LoadErased(std::type_index type, std::string_view path, bool logMissing) {
    if (!CheckPath(path, false)) return nullptr;
    auto& cache = Cache();
    CacheKey key{type, std::string(path)};
    if (const auto it = cache.find(key); it != cache.end()) return it->second;

    const auto kind = Kinds().find(type);
    if (kind == Kinds().end() || !kind->second.load) {
        Debug::LogError("Resources: no loader for " + TypeName(type) + "; cannot load " + key.second);
        return nullptr;
    }
    std::shared_ptr<void> asset;
    // Loaders are registered from outside and may throw; catching here turns that into the null
    // that Load promises.
    try {
        asset = kind->second.load(key.second);
    } catch (const std::exception& e) {
        Debug::LogError("Resources: loading " + key.second + " as " + TypeName(type) +
                        " failed: " + e.what());
        return nullptr;
    } catch (...) {
        Debug::LogError("Resources: loading " + key.second + " as " + TypeName(type) + " failed");
        return nullptr;
    }
    if (!asset) {
        if (logMissing)
            Debug::LogWarning("Resources: not found: " + key.second + " (" + TypeName(type) + ")");
        return nullptr;
    }
    cache.emplace(std::move(key), asset);
    return asset;
}

std::vector<std::string> Resources::ListErased(std::type_index type, std::string_view folder) {
    if (!CheckPath(folder, true)) return {};
    const auto kind = Kinds().find(type);
    if (kind == Kinds().end() || !kind->second.list) {
        Debug::LogError("Resources: no lister for " + TypeName(type) + "; cannot list " +
                        std::string(folder));
        return {};
    }
    std::vector<std::string> names;
    try {
        names = kind->second.list(std::string(folder));
    } catch (const std::exception& e) {
        Debug::LogError("Resources: listing " + std::string(folder) + " failed: " + e.what());
        return {};
    } catch (...) {
        Debug::LogError("Resources: listing " + std::string(folder) + " failed");
        return {};
    }
    // A registered lister may answer in any order and with repeats; LoadAll hands this order on to
    // its caller.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

void Resources::RegisterErased(std::type_index type, ErasedLoader load, Lister list) {
    // Both functions are overwritten, so registering without a lister removes an earlier lister.
    Kinds()[type] = {std::move(load), std::move(list)};
}

void Resources::UnloadUnusedAssets() {
    // A count of 1 is the cache's own reference. The pass goes in key order, so an asset held only
    // by a cached asset that is erased after it stays until the next call.
    std::erase_if(Cache(), [](const auto& entry) { return entry.second.use_count() == 1; });
}

std::size_t Resources::CachedCount() {
    return Cache().size();
}

std::string Resources::FindFile(const std::string& path, std::span<const std::string_view> extensions) {
    const std::string& root = Paths::ResourcesPath();
    if (root.empty()) return {};
    for (std::string_view extension : extensions) {
        std::string file = root + "/" + path + std::string(extension);
        if (File::Exists(file)) return file;
    }
    return {};
}

std::vector<std::string> Resources::ListFiles(const std::string& folder,
                                              std::span<const std::string_view> extensions) {
    std::vector<std::string> names;
    const std::string& root = Paths::ResourcesPath();
    if (root.empty()) return names;
    const fs::path base = folder.empty() ? fs::path(root) : fs::path(root) / folder;
    std::error_code ec;
    // A missing folder sets ec at once and gives no names; an error further on ends the walk and
    // keeps the names found so far.
    for (auto it = fs::recursive_directory_iterator(base, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::end(it); it.increment(ec)) {
        // Kept apart from ec so that an entry whose type cannot be read is skipped instead of
        // ending the walk.
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        const fs::path& file = it->path();
        const std::string extension = file.extension().string();
        if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end()) continue;
        // With base /r/Story, the file /r/Story/en/a.b.txt becomes en/a.b: only the last extension
        // goes.
        names.push_back(file.lexically_relative(base).replace_extension().generic_string());
    }
    // Files that differ only in extension give one name twice; unique needs equal names side by
    // side.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace engine
