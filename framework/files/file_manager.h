#pragma once
// The download cache: downloaded files kept under the save folder, one folder per kind of file, named by
// the digest identifier of their address ("Save/Audio/95118687074636.mp3"). Data files are checked save
// files; other kinds are the bytes as they came.
//
// Only the name and extension pieces of an address are unescaped, and a piece that holds a path
// separator or "..", or is empty, makes the address Invalid: no address reaches outside the cache.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/core/run.h"
#include "engine/core/text.h"
#include "engine/net/net.h"
#include "engine/render/render.h"
#include "engine/storage/storage.h"
#include "engine/time/routine.h"
#include "framework/files/utilities.h"
#include "framework/singletons/generic_singleton.h"

/// Kinds of cached file; the description lists the extensions, separated by '|'.
enum class EFileType { Video = 0, Audio = 1, Image = 2, Data = 3, Invalid = 4 };

const engine::EnumTable<EFileType>& FileTypes();

enum class EFailureReason { INTERNETCONNECTION = 0, STORAGEFULL = 1, TECHNICAL = 2, SELF = 3 };

const engine::EnumTable<EFailureReason>& FailureReasons();

using TextList = std::vector<std::string>;
using PictureList = std::vector<engine::TexturePtr>;
using SoundList = std::vector<engine::AudioClipPtr>;

/// A batch's completion: the one of its kind's list type is used (texts for Video and Data).
struct FMCompletion {
    std::function<void(const TextList&)> texts;
    std::function<void(const PictureList&)> pictures;
    std::function<void(const SoundList&)> sounds;
};

/// One batch: every address of one request, fetched in parallel and reported together to everyone who
/// asked for it. It ends exactly once, by completing or failing; later request outcomes change nothing.
class FMDownloadObject : public std::enable_shared_from_this<FMDownloadObject> {
  public:
    FMDownloadObject(std::string id, std::vector<std::string> urls, FMCompletion onComplete,
                     std::function<void(EFailureReason)> onFail, std::function<void(float)> onProgress,
                     bool needDataOnComplete, const engine::Object* owner);

    std::function<void(float)> ProgressCallback;  ///< percent, whole numbers
    FMCompletion OnCompleteCallback;
    std::function<void(EFailureReason)> OnFailureCallback;
    std::vector<std::shared_ptr<engine::WebRequest>> Requests;  ///< one per address not yet cached
    std::vector<std::string> RequestUrls;  ///< the address of each request as given (absolute form)
    std::vector<engine::RoutineHandle> Routines;
    std::string Id;
    bool NeedDataOnComplete = false;
    std::function<void(FMDownloadObject&)> OnDownloadComplete;  ///< the batch ended, either way
    std::vector<std::string> Urls;                              ///< every address, absolute form
    bool IsDownloadStarted = false;
    int downloadCounter = 0;
    std::string Owner;  ///< the instance number of the object that started it, as text

    /// Starts the download routines and the progress routine on the FileManager (once).
    void StartDownload();
    /// Adds a caller: its completion (of `url`'s kind) and progress join, its failure replaces.
    void AppendDownload(std::string_view url, const FMCompletion& onComplete,
                        std::function<void(float)> onProgress, std::function<void(EFailureReason)> onFail);
    /// One request finished and was stored; completes the batch when it was the last.
    void OnBatchComplete(const std::string& url);
    /// Fails the whole batch: progress 0, requests aborted, the failure callback, then the end.
    void OnFailure(EFailureReason reason);
    /// Drops the completion and failure callbacks (the download goes on and still fills the cache).
    void Detach();
    bool HasEnded() const { return ended_; }

  private:
    void StopRoutines();
    void End();
    void DeliverSounds();
    bool ended_ = false;
    SoundList sounds_;
};

class FileManager : public GenericSingleton<FileManager> {
  public:
    bool IsPersistant() const override { return true; }

    /// How data files are written and read.
    static constexpr Utilities::ESaveTypes DataSaveType = Utilities::ESaveTypes::Unreadable;
    static constexpr long VideoCacheLimit = 1048576;
    static constexpr long ImageCacheLimit = 1048576;
    static constexpr long AudioCacheLimit = 1048576;
    static constexpr long DataCacheLimit = 262144;

    // [SECTION] Addresses and the cache layout

    /// The address in its absolute form; none (logged) when it has none (a resource path, say).
    static std::optional<std::string> AbsoluteOf(std::string_view url);
    /// GenerateUniqueId of the absolute address; empty when it has none.
    static std::string GetFileId(std::string_view url);
    /// The kind by the extension (exact case); Invalid without one or with a refused piece.
    static EFileType GetFileType(std::string_view url);
    /// The extension, unescaped ("png" for ".../a.png.x"); empty without one.
    static std::string GetFileFormat(std::string_view url);
    /// The name before the first '.', unescaped ("a b" for ".../a%20b.json").
    static std::string GetFileName(std::string_view url);
    /// SavePath / kind / identifier "." extension; empty for an address with no absolute form or with a
    /// refused piece.
    static std::string GetFilePath(std::string_view url);
    /// The kind's cache folder: SavePath / kind name.
    static std::string FolderOf(EFileType type);
    /// The text after the last '/'.
    static std::string GetLocalFileName(std::string_view url);

    /// The cached file of `url` exists.
    static bool IsFileDownloaded(std::string_view url);
    /// Every address is cached (stops at the first that is not).
    static bool IsFileDownloaded(std::span<const std::string> urls);
    /// The cached text of a data address (a checked file read with DataSaveType); none when it is not
    /// cached or fails its check.
    static std::optional<std::string> LoadCachedText(std::string_view url);

    // [SECTION] Batches

    /// Running batches by identifier.
    static inline engine::RunValue<std::map<std::string, std::shared_ptr<FMDownloadObject>>>
        CurrentDownloads{};
    /// For each owner (its instance number as text), the batches it started or joined.
    static inline engine::RunValue<std::map<std::string, std::vector<std::string>>> DownloadReferences{};

    /// Fetch through the cache and deliver the cached texts, pictures, "file://" paths or sounds to
    /// `onComplete` (an empty list when `needDataOnComplete` is false). Offline, an Invalid address or no
    /// address: onFail(INTERNETCONNECTION) and nothing starts.
    void GetData(std::function<void(const TextList&)> onComplete, const engine::Object* owner,
                 std::function<void(EFailureReason)> onFail, std::function<void(float)> onProgress,
                 bool needDataOnComplete, std::vector<std::string> urls);
    void GetImage(std::function<void(const PictureList&)> onComplete, const engine::Object* owner,
                  std::function<void(EFailureReason)> onFail, std::function<void(float)> onProgress,
                  bool needDataOnComplete, std::vector<std::string> urls);
    void GetVideo(std::function<void(const TextList&)> onComplete, const engine::Object* owner,
                  std::function<void(EFailureReason)> onFail, std::function<void(float)> onProgress,
                  bool needDataOnComplete, std::vector<std::string> urls);
    void GetAudio(std::function<void(const SoundList&)> onComplete, const engine::Object* owner,
                  std::function<void(EFailureReason)> onFail, std::function<void(float)> onProgress,
                  bool needDataOnComplete, std::vector<std::string> urls);
    /// GetImage of the addresses already cached.
    void GetAvailableImage(std::function<void(const PictureList&)> onComplete, const engine::Object* owner,
                           std::function<void(EFailureReason)> onFail, std::function<void(float)> onProgress,
                           bool needDataOnComplete, std::vector<std::string> urls);

    /// Pictures from the resource folders by path, in order; a missing one is a null entry.
    void GetLocalImage(std::function<void(const PictureList&)> onComplete,
                       std::function<void(EFailureReason)> onFail, std::span<const std::string> paths);
    /// Sounds from the resource folders by path, in order; a missing one is a null entry.
    void GetAudioLocal(std::function<void(const SoundList&)> onComplete,
                       std::function<void(EFailureReason)> onFail, std::span<const std::string> paths);

    /// Fails the running batch of these addresses with SELF; false when none runs, for an empty list and
    /// for an address with no absolute form (logged).
    static bool CancelDownload(std::span<const std::string> urls);
    /// Whether the batch of these addresses runs; false as CancelDownload answers false.
    static bool IsDownloadInitiated(std::span<const std::string> urls);
    /// Detaches an owner from its batches (all of them, or `batch` alone) and forgets the owner.
    static void RemoveReference(const engine::Object* owner, const FMDownloadObject* batch = nullptr);
    /// Deletes one cached file; false for an address with no place in the cache (logged).
    static bool RemoveFile(std::string_view url);
    /// Deletes a kind's folder with its files.
    static bool RemoveFolder(EFileType type);

    /// The cached picture of `url`, named after GetFileName; null (logged) when missing or undecodable.
    static engine::TexturePtr LoadImageFromCache(std::string_view url);
    /// Loads the cached sound of `url` through a "file://" request (WAV or Ogg by content).
    engine::Routine LoadAudioFromCache(std::string url, std::function<void(engine::AudioClipPtr)> onLoad,
                                       std::function<void(EFailureReason)> onFail);
    /// Stores a finished download of `url` (absolute form): data as a checked file, others as bytes.
    static engine::WriteResult SaveToCache(const std::string& url, const engine::WebRequest& request);

    /// Whether the kind's folder in MiB plus `incomingBytes` in MiB reaches the kind's limit.
    static bool IsCacheFull(EFileType type, long incomingBytes);
    /// Deletes the kind's least recently used files while the cache is full.
    static void MakeSpaceForFile(EFileType type, long incomingBytes);

    /// The identifier of a batch: of the address alone, or of the list of addresses.
    static std::string BatchId(std::span<const std::string> urls);

    engine::Routine BatchDownload(std::shared_ptr<FMDownloadObject> batch,
                                  std::shared_ptr<engine::WebRequest> request, std::string url);
    engine::Routine UpdateBatchProgress(std::shared_ptr<FMDownloadObject> batch);

  private:
    /// True when every address was cached; else starts or joins a batch (or fails through onFail).
    bool GetFile(std::vector<std::string>& urls, const FMCompletion& onComplete, const engine::Object* owner,
                 const std::function<void(EFailureReason)>& onFail,
                 const std::function<void(float)>& onProgress, bool needDataOnComplete);
    /// GetFile, and when every address was cached, the progress at 100.
    bool FetchCached(std::vector<std::string>& urls, const FMCompletion& onComplete,
                     const engine::Object* owner, const std::function<void(EFailureReason)>& onFail,
                     const std::function<void(float)>& onProgress, bool needDataOnComplete);
    static void OnComplete(FMDownloadObject& batch);
    static void RemoveReference(const std::string& ownerKey, FMDownloadObject* batch);

  public:
    /// Loads the cached sounds of `urls` in parallel; `onDone` gets them in the order they finished once
    /// all have loaded, `onFail` (TECHNICAL) runs once at the first that fails. The loads' routines.
    std::vector<engine::RoutineHandle> LoadSounds(const std::vector<std::string>& urls,
                                                  std::function<void(const SoundList&)> onDone,
                                                  std::function<void(EFailureReason)> onFail);
};
