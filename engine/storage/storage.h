#pragma once
// Storage: the app's folders, whole-file reads and atomic writes, the preference store and the typed
// resources cache.
//
// Nothing here throws: reads return false, writes return a WriteResult, loads return null, and every
// failure logs one line naming the path. Paths, the preference store, the resources cache and the
// current FileSystem all return to their start state when a new run starts.
//
// [SECTION] Paths
// [SECTION] Files and folders
// [SECTION] Streaming assets
// [SECTION] Preference store
// [SECTION] Resources
// [SECTION] File-system interface (the layer under atomic writes, and its fault-injecting twin)
// [SECTION] Details
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

// [SECTION] Paths ------------------------------------------------------------------------------------

/// The app's folders, set by the Engine at the start of a run (empty until then). App code joins with
/// plain concatenation: `Paths::PersistentDataPath() + "/profile.dat"`. Stored without a trailing '/'.
class Paths {
  public:
    /// The private data folder (prefs.json, saves). Empty means "no data folder": memory only.
    static void SetPersistentDataPath(std::string path);
    static const std::string& PersistentDataPath();
    /// Folder of streaming assets (first-run lists); read with StreamingAssets::ReadAllText.
    static void SetStreamingAssetsPath(std::string path);
    static const std::string& StreamingAssetsPath();
    /// Root folder of the files that Resources finds by path.
    static void SetResourcesPath(std::string path);
    static const std::string& ResourcesPath();
    /// Always '/'.
    static constexpr char DirectorySeparator() { return '/'; }
};

// [SECTION] Files and folders ------------------------------------------------------------------------

/// Why a write failed. ENOSPC and EDQUOT are NoSpace; EIO and device errors are Io; the rest Other.
enum class IOError { None, NoSpace, Io, Other };

/// Outcome of a write; failures are already logged. After a failure the file holds its previous contents
/// (or is still absent), except when the rename itself went through and only then reported an error.
struct WriteResult {
    IOError error = IOError::None;
    int code = 0;         ///< the errno behind `error`, 0 on success
    std::string message;  ///< the logged line, empty on success

    bool Ok() const { return error == IOError::None; }
    explicit operator bool() const { return Ok(); }
};

/// One file found by Directory::EnumerateFiles.
struct FileEntry {
    std::string path;             ///< the folder given plus '/' plus the path below it
    std::uint64_t length = 0;     ///< bytes
    double lastAccessTime = 0.0;  ///< Unix seconds
    double lastWriteTime = 0.0;   ///< Unix seconds
};

class Directory {
  public:
    static bool Exists(const std::string& path);
    /// Creates the folder and any missing parents; true if it exists afterwards.
    static bool CreateDirectory(const std::string& path);
    /// Removes the folder (with its contents when `recursive`); an absent folder is success.
    static bool Delete(const std::string& path, bool recursive = false);
    /// Regular files in the folder (and below when `recursive`), sorted by path. Missing folder: empty.
    static std::vector<FileEntry> EnumerateFiles(const std::string& path, bool recursive = false);
};

class File {
  public:
    /// True for an existing regular file.
    static bool Exists(const std::string& path);
    /// Reads the whole file into `out` (cleared first); false if it cannot be read.
    [[nodiscard]] static bool ReadAllBytes(const std::string& path, std::vector<std::uint8_t>& out);
    /// Reads the whole file as UTF-8 text; a leading byte-order mark is dropped.
    [[nodiscard]] static bool ReadAllText(const std::string& path, std::string& out);
    /// Replaces the whole file atomically: the reader sees the old or the new contents, never a mix.
    [[nodiscard]] static WriteResult WriteAllBytes(const std::string& path,
                                                   std::span<const std::uint8_t> bytes);
    /// As WriteAllBytes; the text is written as is (UTF-8, no byte-order mark).
    [[nodiscard]] static WriteResult WriteAllText(const std::string& path, std::string_view text);
    /// Removes the file; an absent file is success.
    static bool Delete(const std::string& path);
    /// Renames `from` to `to`; with `overwrite` an existing `to` is replaced, otherwise it is refused.
    static bool Move(const std::string& from, const std::string& to, bool overwrite = false);
    /// A free name for a set-aside copy of `path`: path + ".bad", else ".bad.2", ".bad.3", ... so an
    /// earlier copy is never replaced.
    static std::string AsideName(const std::string& path);
    /// Moves `path` to AsideName(path), which `movedTo` receives; false (logged) when it cannot.
    static bool SetAside(const std::string& path, std::string& movedTo);
    /// Removes, in `folder` and below, the temporary files atomic writes of an earlier process left when
    /// it was killed mid-write (only names of their own pattern, and only of processes that are gone).
    /// Returns how many went.
    static int RemoveStaleTemporaries(const std::string& folder);
};

// [SECTION] Streaming assets -------------------------------------------------------------------------

class StreamingAssets {
  public:
    /// Blocking read of `StreamingAssetsPath() + relativePath` ("/gift.json"); false if missing.
    [[nodiscard]] static bool ReadAllText(std::string_view relativePath, std::string& out);
};

// [SECTION] Preference store -------------------------------------------------------------------------

/// Key-value store of ints, floats and strings, kept in `PersistentDataPath() + "/prefs.json"` as
/// `{"ints": {...}, "floats": {...}, "strings": {...}}`. A key holds one type at a time; a get with
/// another type answers the default. Empty at the start of a run until Load.
class PlayerPrefs {
  public:
    /// Hash lookup; cheap enough to call every GUI pass.
    static bool HasKey(const std::string& key);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    /// A NaN or infinity is stored as 0 (with a log line) so the file stays valid JSON.
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static void DeleteKey(const std::string& key);
    /// Empties the store; the file follows at the next Save.
    static void DeleteAll();

    /// Writes the whole store atomically; with no data folder does nothing and succeeds. Logs failures.
    /// After a Load that could not read an existing prefs.json, writes nothing and answers an error.
    static WriteResult Save();
    /// Save when a set or delete changed the store since the last save; the engine calls it at the end
    /// of every frame and on pause, so changes of a frame go to disk together.
    static WriteResult SaveIfChanged();
    static bool HasUnsavedChanges();
    /// Replaces the store with prefs.json's contents (empty if absent). A file that is not the expected
    /// JSON is moved aside (prefs.json.bad, or .bad.2 ... when that is taken) and the store starts empty;
    /// ill-typed entries are skipped (the file is then copied aside so nothing is lost). A file that is
    /// there but cannot be read is left alone: the run keeps the store in memory only (logged once).
    /// False when something was refused.
    static bool Load();
};

// [SECTION] Resources --------------------------------------------------------------------------------

/// A text file from the resources folder (.txt .json .bytes .csv .xml).
struct TextAsset {
    std::string name;                 ///< last path segment, no extension
    std::string text;                 ///< contents as UTF-8, byte-order mark dropped
    std::vector<std::uint8_t> bytes;  ///< contents as read
};

/// Typed loads by path from the app package ("StoryData/StoriesData": no extension, '/' separated,
/// relative to Paths::ResourcesPath()). Paths with "..", ".", empty segments, a leading '/', or '\'
/// are refused with a log line. Loads are cached per (type, path) for the run.
class Resources {
  public:
    /// Makes a T from a path (null when there is none); called once per path per run.
    template <class T>
    using Loader = std::function<std::shared_ptr<T>(const std::string& path)>;
    /// Names (relative to the folder, no extension) of the assets of one type in a folder and below.
    using Lister = std::function<std::vector<std::string>(const std::string& folder)>;

    /// The cached or newly loaded asset; null (logged) when refused, missing or of a type with no loader.
    template <class T>
    [[nodiscard]] static std::shared_ptr<T> Load(std::string_view path);
    /// As Load, but a missing asset is not logged: for searches over several folders, whose caller
    /// reports the miss once.
    template <class T>
    [[nodiscard]] static std::shared_ptr<T> TryLoad(std::string_view path);
    /// (name, asset) for every asset of type T the lister finds in `folder` ("" is the root), sorted by
    /// name; names are relative to the folder.
    template <class T>
    [[nodiscard]] static std::vector<std::pair<std::string, std::shared_ptr<T>>> LoadAll(
        std::string_view folder);
    /// Sets the loader (and optional lister) of T, replacing an earlier one. Stays across runs; safe
    /// during static initialisation. TextAsset's is built in.
    template <class T>
    static void RegisterLoader(Loader<T> load, Lister list = {});

    /// Drops cached assets nobody else holds; an asset a caller still holds stays cached.
    static void UnloadUnusedAssets();
    /// Number of cached assets, all types.
    static std::size_t CachedCount();
    /// True for a path Load would accept; logs the reason otherwise.
    static bool IsValidPath(std::string_view path);

    // For loaders: resource paths name files without their extension.
    /// ResourcesPath() + "/" + path + the first of `extensions` that exists as a file; empty when none.
    static std::string FindFile(const std::string& path, std::span<const std::string_view> extensions);
    /// Names (relative to `folder`, '/'-separated, without extension) of the files below it whose
    /// extension is one of `extensions`; sorted, each once.
    static std::vector<std::string> ListFiles(const std::string& folder,
                                              std::span<const std::string_view> extensions);

  private:
    using ErasedLoader = std::function<std::shared_ptr<void>(const std::string& path)>;
    static std::shared_ptr<void> LoadErased(std::type_index type, std::string_view path,
                                            bool logMissing = true);
    static std::vector<std::string> ListErased(std::type_index type, std::string_view folder);
    static void RegisterErased(std::type_index type, ErasedLoader load, Lister list);
};

// [SECTION] File-system interface --------------------------------------------------------------------

/// The few operations an atomic write needs, so tests can make any of them fail. Each returns 0 or an
/// errno value. Handles are small non-negative ints owned by the caller until Close (called once).
class FileSystem {
  public:
    virtual ~FileSystem() = default;
    /// Creates a new file for writing; fails with EEXIST if it exists.
    [[nodiscard]] virtual int OpenNew(const std::string& path, int& handle) = 0;
    /// Writes up to `data.size()` bytes; `written` says how many went (also on short writes).
    [[nodiscard]] virtual int Write(int handle, std::span<const std::uint8_t> data, std::size_t& written) = 0;
    /// Pushes the file's data to the device (fsync).
    [[nodiscard]] virtual int Flush(int handle) = 0;
    /// Releases the handle even when it reports an error.
    [[nodiscard]] virtual int Close(int handle) = 0;
    /// Atomically replaces `to` with `from`.
    [[nodiscard]] virtual int Rename(const std::string& from, const std::string& to) = 0;
    /// Removes a file.
    [[nodiscard]] virtual int Remove(const std::string& path) = 0;
    /// Makes a finished rename in the folder durable (fsync of the folder).
    [[nodiscard]] virtual int SyncDirectory(const std::string& path) = 0;
    /// Opens an existing file for reading; EISDIR for a folder.
    [[nodiscard]] virtual int OpenRead(const std::string& path, int& handle) = 0;
    /// Reads up to `buffer.size()` bytes; `got` is 0 at the end of the file.
    [[nodiscard]] virtual int Read(int handle, std::span<std::uint8_t> buffer, std::size_t& got) = 0;

    /// The POSIX file system (process lifetime).
    static FileSystem& Posix();
    /// The one storage uses now: POSIX unless a test set another for this run.
    static FileSystem& Current();
    /// Uses `fs` until the next run; null goes back to POSIX. Storage keeps `fs` alive meanwhile.
    static void SetCurrent(std::shared_ptr<FileSystem> fs);
};

/// For tests: passes calls to another FileSystem and makes chosen ones fail.
class FaultyFileSystem : public FileSystem {
  public:
    enum class Op { OpenNew, Write, Flush, Close, Rename, Remove, SyncDirectory, OpenRead, Read };
    /// Fail: the call does nothing and returns the error (Close still releases the handle). Tear: a
    /// write puts part of its bytes (half, rounded down) and fails; any other call is done and then
    /// reports the error (OpenNew has no tear: it fails; a torn Read hands over half its bytes, then
    /// fails at the next call).
    enum class Fault { Fail, Tear };

    /// `base` must outlive this (POSIX by default).
    explicit FaultyFileSystem(FileSystem& base = FileSystem::Posix());

    /// The `n`-th call (1-based, counted since construction) of `op` faults with errno `error`.
    void InjectAt(Op op, int n, Fault fault = Fault::Fail, int error = EIO);
    /// Caps the bytes one Write passes on (0: no cap), giving short writes and so more Write calls.
    void SetMaxWriteSize(std::size_t bytes) { maxWrite_ = bytes; }
    /// Calls of `op` so far, faulted ones included.
    int Count(Op op) const { return counts_[static_cast<int>(op)]; }

    int OpenNew(const std::string& path, int& handle) override;
    int Write(int handle, std::span<const std::uint8_t> data, std::size_t& written) override;
    int Flush(int handle) override;
    int Close(int handle) override;
    int Rename(const std::string& from, const std::string& to) override;
    int Remove(const std::string& path) override;
    int SyncDirectory(const std::string& path) override;
    int OpenRead(const std::string& path, int& handle) override;
    int Read(int handle, std::span<std::uint8_t> buffer, std::size_t& got) override;

  private:
    struct Injection {
        Op op;
        int n;
        Fault fault;
        int error;
    };
    // The fault due for this call of `op` (counting it), or null.
    const Injection* Next(Op op);

    FileSystem& base_;
    std::vector<Injection> injections_;
    int counts_[9] = {};
    int pendingReadError_ = 0;
    std::size_t maxWrite_ = 0;
};

// [SECTION] Details ----------------------------------------------------------------------------------

template <class T>
std::shared_ptr<T> Resources::Load(std::string_view path) {
    return std::static_pointer_cast<T>(LoadErased(std::type_index(typeid(T)), path));
}

template <class T>
std::shared_ptr<T> Resources::TryLoad(std::string_view path) {
    return std::static_pointer_cast<T>(LoadErased(std::type_index(typeid(T)), path, false));
}

template <class T>
std::vector<std::pair<std::string, std::shared_ptr<T>>> Resources::LoadAll(std::string_view folder) {
    std::vector<std::pair<std::string, std::shared_ptr<T>>> out;
    const std::string base(folder);
    for (const std::string& name : ListErased(std::type_index(typeid(T)), folder)) {
        const std::string path = base.empty() ? name : base + "/" + name;
        if (auto asset = std::static_pointer_cast<T>(LoadErased(std::type_index(typeid(T)), path))) {
            out.emplace_back(name, std::move(asset));
        }
    }
    return out;
}

template <class T>
void Resources::RegisterLoader(Loader<T> load, Lister list) {
    ErasedLoader erased;
    if (load) {
        erased = [load = std::move(load)](const std::string& path) -> std::shared_ptr<void> {
            return load(path);
        };
    }
    RegisterErased(std::type_index(typeid(T)), std::move(erased), std::move(list));
}

}  // namespace engine
