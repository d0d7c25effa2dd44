/*
 * Serves files by address through a disk cache and downloads what is absent in batches. A request
 * drops empty addresses, refuses unusable ones, answers from the cache when it holds everything,
 * and otherwise starts a batch or joins the running one with the same identifier. A batch runs one
 * coroutine per absent file plus one for progress, stores results under digest names, then reads
 * the whole list back from the cache for its callbacks. Running batches and the owners'
 * identifiers live in two static maps, which a batch leaves through OnDownloadComplete when it
 * ends.
 */
#include "framework/files/file_manager.h"

#include <algorithm>

#include "engine/debug/debug.h"
#include "engine/net/net.h"
#include "engine/storage/storage.h"
#include "engine/time/random.h"
#include "framework/helpers/helpers.h"

// Serves two purposes: TypeOf matches an address's extension against the third column, and
// FolderOf uses the second column as the folder name, so renaming a kind would leave its cached
// files unreachable. The "." of Invalid matches nothing, because PiecesOf refuses an empty
// extension.
const engine::EnumTable<EFileType>& FileTypes() {
    static const engine::EnumTable<EFileType> t{{EFileType::Video, "Video", ".avi|.mp4"},
                                                {EFileType::Audio, "Audio", ".mp3"},
                                                {EFileType::Image, "Image", ".png|.jpg"},
                                                {EFileType::Data, "Data", ".json"},
                                                {EFileType::Invalid, "Invalid", "."}};
    return t;
}

const engine::EnumTable<EFailureReason>& FailureReasons() {
    static const engine::EnumTable<EFailureReason> t{
        {EFailureReason::INTERNETCONNECTION, "INTERNETCONNECTION"},
        {EFailureReason::STORAGEFULL, "STORAGEFULL"},
        {EFailureReason::TECHNICAL, "TECHNICAL"},
        {EFailureReason::SELF, "SELF"}};
    return t;
}

namespace {

// The unescaped name and extension pieces of an address's last segment; none when the address has no
// absolute form or a piece could steer a path (a separator, "..", nothing at all).
struct Pieces {
    std::string name;
    std::optional<std::string> extension;  // none: the segment has no '.'
};

// Has to run on the unescaped text, since "%2e%2e" or "%2F" looks harmless until it is decoded.
// The NUL test is there because a C-style path would end at that character.
bool Safe(const std::string& piece) {
    return !piece.empty() && piece.find('/') == std::string::npos && piece.find('\\') == std::string::npos &&
           piece.find("..") == std::string::npos && piece.find('\0') == std::string::npos;
}

// Splits at the first two dots of the last segment, so "a.png.x" has dot = 1 and next = 5, which
// gives the name "a" and the three characters "png"; the rest is dropped.
std::optional<Pieces> PiecesOf(std::string_view url) {
    const engine::Uri uri = engine::Uri::Parse(url);
    if (!uri.valid) return std::nullopt;
    const std::string segment = uri.LastSegment();
    Pieces p;
    // The dots are searched before unescaping, so an escaped dot stays inside its piece and does
    // not split it.
    const std::size_t dot = segment.find('.');
    p.name = engine::Uri::Unescape(segment.substr(0, dot));
    if (!Safe(p.name)) return std::nullopt;
    if (dot != std::string::npos) {
        const std::size_t next = segment.find('.', dot + 1);
        // With no second dot the count is npos, which takes everything up to the end of the
        // segment.
        p.extension =
            engine::Uri::Unescape(segment.substr(dot + 1, next == std::string::npos ? next : next - dot - 1));
        if (!Safe(*p.extension)) return std::nullopt;
    }
    return p;
}

// Walks the '|' separated list of each kind. For "mp4" the Video list gives ".avi" first, stripped
// to "avi" and passed over, then ".mp4", stripped to "mp4" and matched. The comparison is exact,
// so "PNG" is Invalid.
EFileType TypeOf(const std::optional<Pieces>& p) {
    if (!p || !p->extension) return EFileType::Invalid;
    for (const auto& entry : FileTypes().Entries()) {
        std::string_view list = entry.description;
        while (!list.empty()) {
            const std::size_t bar = list.find('|');
            std::string_view item = list.substr(0, bar);
            if (!item.empty() && item.front() == '.') item.remove_prefix(1);
            if (item == *p->extension) return entry.value;
            // After the last item the list becomes empty, which ends the loop.
            list = bar == std::string_view::npos ? std::string_view() : list.substr(bar + 1);
        }
    }
    return EFileType::Invalid;
}

}  // namespace

std::optional<std::string> FileManager::AbsoluteOf(std::string_view url) {
    const engine::Uri uri = engine::Uri::Parse(url);
    if (!uri.valid) return std::nullopt;
    return uri.AbsoluteUri();
}

// Hashing the absolute form lets two spellings with the same absolute form share one cached file.
// The kind and extension are no part of the identifier; GetFilePath adds them.
std::string FileManager::GetFileId(std::string_view url) {
    const auto absolute = AbsoluteOf(url);
    return absolute ? Utilities::GenerateUniqueId(*absolute) : std::string();
}

EFileType FileManager::GetFileType(std::string_view url) {
    return TypeOf(PiecesOf(url));
}

std::string FileManager::GetFileFormat(std::string_view url) {
    const auto p = PiecesOf(url);
    return p && p->extension ? *p->extension : std::string();
}

std::string FileManager::GetFileName(std::string_view url) {
    const auto p = PiecesOf(url);
    return p ? p->name : std::string();
}

std::string FileManager::FolderOf(EFileType type) {
    return Utilities::SavePath() + "/" + FileTypes().Name(type);
}

// Pieces exist only for an address with an absolute form, so the identifier is filled in whenever
// this point is passed. An address without an extension still gets a path, in the Invalid folder
// and ending in ".".
std::string FileManager::GetFilePath(std::string_view url) {
    const auto p = PiecesOf(url);
    if (!p) return {};
    return FolderOf(TypeOf(p)) + "/" + GetFileId(url) + "." + p->extension.value_or("");
}

std::string FileManager::GetLocalFileName(std::string_view url) {
    const std::size_t slash = url.rfind('/');
    return std::string(slash == std::string_view::npos ? url : url.substr(slash + 1));
}

// An empty path means the address has no place in the cache, and it counts as not downloaded
// without asking the disk.
bool FileManager::IsFileDownloaded(std::string_view url) {
    const std::string path = GetFilePath(url);
    return !path.empty() && engine::File::Exists(path);
}

// An empty list counts as downloaded; GetFile turns such a list away before it asks.
bool FileManager::IsFileDownloaded(std::span<const std::string> urls) {
    for (const std::string& url : urls)
        if (!IsFileDownloaded(url)) return false;
    return true;
}

// The identifier, save type, folder and extension must be the same four that SaveToCache hands to
// SaveJson, or a stored file will not be found or read again.
std::optional<std::string> FileManager::LoadCachedText(std::string_view url) {
    const auto p = PiecesOf(url);
    if (!p) return std::nullopt;
    return Utilities::LoadJsonData(GetFileId(url), DataSaveType, FolderOf(TypeOf(p)),
                                   "." + p->extension.value_or(""));
}

// [SECTION] Batches

namespace {

using DelegatesExtensions::SafeInvoke;

// Requests without an owner share the key "0", so RemoveReference with a null owner acts on all
// that are recorded there.
std::string OwnerKey(const engine::Object* owner) {
    return std::to_string(owner ? owner->GetInstanceID() : 0);
}

// Joins two callbacks into one that runs them in the order they were added. An empty side yields
// the other unchanged, so the result is empty only when both are, and SafeInvoke can still skip
// it.
template <class... A>
std::function<void(A...)> Combine(std::function<void(A...)> first, std::function<void(A...)> second) {
    if (!first) return second;
    if (!second) return first;
    return [first = std::move(first), second = std::move(second)](A... args) {
        // The arguments are passed on without being moved, because the second callback needs them
        // intact.
        first(args...);
        second(args...);
    };
}

// The address with the cache-busting parameter: "&" when it has a query already, before any fragment.
std::string WithBustingKey(const std::string& absolute, char digit) {
    // With digit '7', "a.png?v=1#top" splits at '#', the head already has a '?', and the result is
    // "a.png?v=1&p=7#top". Appended after the '#', the parameter would be part of the fragment and
    // would not reach the server.
    const std::size_t hash = absolute.find('#');
    std::string head = absolute.substr(0, hash);
    head += head.find('?') == std::string::npos ? "?p=" : "&p=";
    head += digit;
    return hash == std::string::npos ? head : head + absolute.substr(hash);
}

std::vector<std::string> TextsOf(const std::vector<std::string>& urls, EFileType kind) {
    std::vector<std::string> out;
    out.reserve(urls.size());
    for (const std::string& url : urls) {
        if (kind == EFileType::Video)
            out.push_back("file://" + FileManager::GetFilePath(url));
        else
            out.push_back(FileManager::LoadCachedText(url).value_or(""));
    }
    return out;
}

// A picture that cannot be loaded stays in the list as null, which keeps the indexes in line with
// the addresses.
PictureList PicturesOf(const std::vector<std::string>& urls) {
    PictureList out;
    out.reserve(urls.size());
    for (const std::string& url : urls) out.push_back(FileManager::LoadImageFromCache(url));
    return out;
}

}  // namespace

// Prepares requests only for the addresses the cache lacks, while Urls keeps the full list for
// delivery. Requests and RequestUrls are filled side by side and must stay the same length, since
// StartDownload pairs them by index. Nothing is sent yet.
FMDownloadObject::FMDownloadObject(std::string id, std::vector<std::string> urls, FMCompletion onComplete,
                                   std::function<void(EFailureReason)> onFail,
                                   std::function<void(float)> onProgress, bool needDataOnComplete,
                                   const engine::Object* owner)
    : ProgressCallback(std::move(onProgress)),
      OnCompleteCallback(std::move(onComplete)),
      OnFailureCallback(std::move(onFail)),
      Id(std::move(id)),
      NeedDataOnComplete(needDataOnComplete),
      Owner(OwnerKey(owner)) {
    for (const std::string& url : urls) Urls.push_back(FileManager::AbsoluteOf(url).value_or(url));
    // The key is random anyway: the digest of a new GUID's bytes.
    const engine::Guid guid = engine::Guid::NewGuid();
    // The digest text serves as a supply of characters: request 0 takes the first, request 1 the
    // second, and the modulo starts over when there are more requests than characters.
    const std::string key =
        Utilities::GetMD5CheckSum(std::vector<std::uint8_t>(guid.bytes.begin(), guid.bytes.end()));
    std::size_t next = 0;
    for (const std::string& url : Urls) {
        if (FileManager::IsFileDownloaded(url)) continue;
        Requests.push_back(engine::WebRequest::Get(WithBustingKey(url, key[next % key.size()])));
        // The address is kept without the added parameter, because SaveToCache derives the file
        // name from it; the request's own address would hash to a name that no lookup uses.
        RequestUrls.push_back(url);
        ++next;
    }
}

// Needs a batch already held by a shared_ptr, as shared_from_this requires, so it cannot be called
// from the constructor. Each coroutine receives its own shared pointer, which keeps the batch
// alive while it waits.
void FMDownloadObject::StartDownload() {
    if (IsDownloadStarted) return;
    IsDownloadStarted = true;
    FileManager* fm = FileManager::Instance();
    if (!fm) return;
    auto self = shared_from_this();
    for (std::size_t i = 0; i < Requests.size(); ++i)
        Routines.push_back(fm->StartCoroutine(fm->BatchDownload(self, Requests[i], RequestUrls[i])));
    Routines.push_back(fm->StartCoroutine(fm->UpdateBatchProgress(self)));
}

// The joined request has the same batch identifier, so its first address is enough to tell which
// of the three completion lists to extend. Callers already present are served before the new one.
void FMDownloadObject::AppendDownload(std::string_view url, const FMCompletion& onComplete,
                                      std::function<void(float)> onProgress,
                                      std::function<void(EFailureReason)> onFail) {
    switch (FileManager::GetFileType(url)) {
        case EFileType::Video:
        case EFileType::Data:
            OnCompleteCallback.texts = Combine(OnCompleteCallback.texts, onComplete.texts);
            break;
        case EFileType::Image:
            OnCompleteCallback.pictures = Combine(OnCompleteCallback.pictures, onComplete.pictures);
            break;
        case EFileType::Audio:
            OnCompleteCallback.sounds = Combine(OnCompleteCallback.sounds, onComplete.sounds);
            break;
        case EFileType::Invalid:
            break;
    }
    ProgressCallback = Combine(ProgressCallback, std::move(onProgress));
    OnFailureCallback = std::move(onFail);
}

// Can be reached from inside one of these routines, since BatchDownload calls OnBatchComplete and
// OnFailure, so code after such a call there should not count on running. HasInstance is asked
// first so that Instance is called only while a manager exists.
void FMDownloadObject::StopRoutines() {
    if (FileManager* fm = FileManager::HasInstance() ? FileManager::Instance() : nullptr)
        for (const auto& r : Routines) fm->StopCoroutine(r);
    Routines.clear();
}

// The last step of both outcomes. It has no guard of its own: callers check ended_ beforehand, so
// that OnDownloadComplete is reported once.
void FMDownloadObject::End() {
    ended_ = true;
    StopRoutines();
    auto keep = shared_from_this();  // OnDownloadComplete drops the batch from CurrentDownloads
    SafeInvoke(OnDownloadComplete, *this);
}

// Counts stored files. With three requests the first two calls return at the counter and the third
// completes the batch. Files that were cached from the start have no request and are not counted.
void FMDownloadObject::OnBatchComplete(const std::string& url) {
    if (ended_) return;
    if (++downloadCounter < static_cast<int>(Requests.size())) return;
    // Stops the progress routine before reporting 100, or its next frame could report again after
    // the final value. ended_ cannot do this here, because it is set only in End.
    StopRoutines();
    SafeInvoke(ProgressCallback, 100.0f);
    // The address stored last decides the kind for the whole batch.
    const EFileType kind = FileManager::GetFileType(url);
    switch (kind) {
        case EFileType::Video:
        case EFileType::Data:
            // Reads back Urls and not RequestUrls, so files that were cached before the batch
            // began are delivered too. Without NeedDataOnComplete the empty list is just the
            // signal that the files are there.
            SafeInvoke(OnCompleteCallback.texts, NeedDataOnComplete ? TextsOf(Urls, kind) : TextList{});
            break;
        case EFileType::Image:
            SafeInvoke(OnCompleteCallback.pictures, NeedDataOnComplete ? PicturesOf(Urls) : PictureList{});
            break;
        case EFileType::Audio:
            // Sounds load in coroutines, so this path returns without End. The batch stays in
            // CurrentDownloads, and can still be cancelled, until DeliverSounds has its answer.
            if (NeedDataOnComplete) {
                DeliverSounds();
                return;
            }
            SafeInvoke(OnCompleteCallback.sounds, SoundList{});
            break;
        case EFileType::Invalid:
            break;
    }
    End();
}

void FMDownloadObject::DeliverSounds() {
    FileManager* fm = FileManager::Instance();
    if (!fm) return;
    // The callbacks hold the batch weakly, so a load under way does not keep it alive; if it has
    // gone or ended by then, the sounds are dropped.
    std::weak_ptr<FMDownloadObject> weak = shared_from_this();
    // Storing the handles in Routines lets StopRoutines stop these loads when the batch is
    // cancelled meanwhile.
    Routines = fm->LoadSounds(
        Urls,
        [weak](const SoundList& sounds) {
            auto self = weak.lock();
            if (!self || self->ended_) return;
            SafeInvoke(self->OnCompleteCallback.sounds, sounds);
            self->End();
        },
        [weak](EFailureReason reason) {
            if (auto self = weak.lock()) self->OnFailure(reason);
        });
}

// Ends the batch for the first failure and ignores later ones. ended_ is set before any callback
// or abort, so a nested call returns at once and a BatchDownload that resumes from an aborted
// request leaves without touching it.
void FMDownloadObject::OnFailure(EFailureReason reason) {
    if (ended_) return;
    ended_ = true;
    SafeInvoke(ProgressCallback, 0.0f);
    StopRoutines();
    for (const auto& r : Requests) {
        r->Abort();
        r->Dispose();
    }
    // Taken out before Detach, which would clear it. By the time it runs, the completion callbacks
    // are gone and the requests are disposed.
    const auto fail = std::move(OnFailureCallback);
    Detach();
    SafeInvoke(fail, reason);
    End();
}

// ProgressCallback is left in place, so progress reports go on while the batch runs.
void FMDownloadObject::Detach() {
    OnCompleteCallback = {};
    OnFailureCallback = nullptr;
}

// A single address uses its cache identifier, so its absolute form counts. A list goes to
// GenerateUniqueId as given, without AbsoluteOf, so cancelling or querying a list should use the
// same strings that started it.
std::string FileManager::BatchId(std::span<const std::string> urls) {
    if (urls.size() == 1) return GetFileId(urls[0]);
    return Utilities::GenerateUniqueId(std::vector<std::string>(urls.begin(), urls.end()));
}

// True means everything is cached and no callback has run, so the caller must deliver. False means
// the callbacks are taken care of: onFail has already run, or a batch holds them. Empty addresses
// are erased from the caller's own list, so what it delivers afterwards matches what was checked
// here.
bool FileManager::GetFile(std::vector<std::string>& urls, const FMCompletion& onComplete,
                          const engine::Object* owner, const std::function<void(EFailureReason)>& onFail,
                          const std::function<void(float)>& onProgress, bool needDataOnComplete) {
    std::erase_if(urls, [](const std::string& u) { return u.empty(); });
    if (urls.empty()) {
        SafeInvoke(onFail, EFailureReason::INTERNETCONNECTION);
        return false;
    }
    const std::string id = BatchId(urls);
    // One address of no known kind refuses the whole request before anything is recorded or
    // started.
    for (const std::string& url : urls) {
        if (GetFileType(url) == EFileType::Invalid) {
            SafeInvoke(onFail, EFailureReason::INTERNETCONNECTION);
            return false;
        }
    }
    // The cache is asked before the network, so files already stored are served offline as well.
    if (IsFileDownloaded(urls)) return true;
    if (!engine::Net::IsReachable()) {
        SafeInvoke(onFail, EFailureReason::INTERNETCONNECTION);
        return false;
    }
    (*DownloadReferences)[OwnerKey(owner)].push_back(id);
    // The same addresses are already on their way, so the caller joins that batch and no second
    // download begins. Its owner has been recorded just above, as for a new batch.
    if (auto it = CurrentDownloads->find(id); it != CurrentDownloads->end()) {
        it->second->AppendDownload(urls.front(), onComplete, onProgress, onFail);
        return false;
    }
    auto batch = std::make_shared<FMDownloadObject>(id, urls, onComplete, onFail, onProgress,
                                                    needDataOnComplete, owner);
    // The end handler and the map entry are in place before StartDownload, because a batch that
    // ended during the start could not be removed without them.
    batch->OnDownloadComplete = [](FMDownloadObject& b) { FileManager::OnComplete(b); };
    (*CurrentDownloads)[id] = batch;
    batch->StartDownload();
    return false;
}

// On false the caller must return without delivering, or its callbacks could run a second time
// when the batch ends.
bool FileManager::FetchCached(std::vector<std::string>& urls, const FMCompletion& onComplete,
                              const engine::Object* owner, const std::function<void(EFailureReason)>& onFail,
                              const std::function<void(float)>& onProgress, bool needDataOnComplete) {
    if (!GetFile(urls, onComplete, owner, onFail, onProgress, needDataOnComplete)) return false;
    SafeInvoke(onProgress, 100.0f);
    return true;
}

// On a cache hit onComplete runs before this returns; otherwise the copy handed to the batch runs
// once the downloads are stored. Callers must be ready for both.
void FileManager::GetData(std::function<void(const TextList&)> onComplete, const engine::Object* owner,
                          std::function<void(EFailureReason)> onFail, std::function<void(float)> onProgress,
                          bool needDataOnComplete, std::vector<std::string> urls) {
    if (!FetchCached(urls, {.texts = onComplete}, owner, onFail, onProgress, needDataOnComplete)) return;
    SafeInvoke(onComplete, needDataOnComplete ? TextsOf(urls, EFileType::Data) : TextList{});
}

void FileManager::GetVideo(std::function<void(const TextList&)> onComplete, const engine::Object* owner,
                           std::function<void(EFailureReason)> onFail, std::function<void(float)> onProgress,
                           bool needDataOnComplete, std::vector<std::string> urls) {
    if (!FetchCached(urls, {.texts = onComplete}, owner, onFail, onProgress, needDataOnComplete)) return;
    SafeInvoke(onComplete, needDataOnComplete ? TextsOf(urls, EFileType::Video) : TextList{});
}

void FileManager::GetImage(std::function<void(const PictureList&)> onComplete, const engine::Object* owner,
                           std::function<void(EFailureReason)> onFail, std::function<void(float)> onProgress,
                           bool needDataOnComplete, std::vector<std::string> urls) {
    if (!FetchCached(urls, {.pictures = onComplete}, owner, onFail, onProgress, needDataOnComplete)) return;
    SafeInvoke(onComplete, needDataOnComplete ? PicturesOf(urls) : PictureList{});
}

// Even on a cache hit the sounds arrive later, since LoadSounds works in coroutines, and the
// progress of 100 comes before them. These loads belong to no batch, so CancelDownload does not
// reach them.
void FileManager::GetAudio(std::function<void(const SoundList&)> onComplete, const engine::Object* owner,
                           std::function<void(EFailureReason)> onFail, std::function<void(float)> onProgress,
                           bool needDataOnComplete, std::vector<std::string> urls) {
    if (!FetchCached(urls, {.sounds = onComplete}, owner, onFail, onProgress, needDataOnComplete)) return;
    if (!needDataOnComplete) {
        SafeInvoke(onComplete, SoundList{});
        return;
    }
    (void)LoadSounds(urls, std::move(onComplete), std::move(onFail));
}

// Addresses that are not cached are dropped, so the rest is answered from disk and the list may be
// shorter than the one given. If none remains, GetFile reports INTERNETCONNECTION through onFail.
void FileManager::GetAvailableImage(std::function<void(const PictureList&)> onComplete,
                                    const engine::Object* owner, std::function<void(EFailureReason)> onFail,
                                    std::function<void(float)> onProgress, bool needDataOnComplete,
                                    std::vector<std::string> urls) {
    std::erase_if(urls, [](const std::string& u) { return !IsFileDownloaded(u); });
    GetImage(std::move(onComplete), owner, std::move(onFail), std::move(onProgress), needDataOnComplete,
             std::move(urls));
}

// Starts one load per address and gathers the results in a shared record. An empty list starts
// nothing and runs neither callback; GetAudio and DeliverSounds pass lists that GetFile has found
// not empty.
std::vector<engine::RoutineHandle> FileManager::LoadSounds(const std::vector<std::string>& urls,
                                                           std::function<void(const SoundList&)> onDone,
                                                           std::function<void(EFailureReason)> onFail) {
    struct Pending {
        SoundList sounds;
        std::size_t want = 0;
        bool failed = false;
        std::function<void(const SoundList&)> done;
        std::function<void(EFailureReason)> fail;
    };
    // Shared by the callbacks of all the loads, so it outlives this call and goes when the last of
    // them is released.
    auto pending = std::make_shared<Pending>();
    pending->want = urls.size();
    pending->done = std::move(onDone);
    pending->fail = std::move(onFail);
    std::vector<engine::RoutineHandle> routines;
    for (const std::string& url : urls) {
        routines.push_back(StartCoroutine(LoadAudioFromCache(
            url,
            [pending](engine::AudioClipPtr clip) {
                if (pending->failed) return;
                pending->sounds.push_back(std::move(clip));
                // The list grows by one per finished load, so it equals `want` once: with three
                // addresses, the third sound to arrive triggers `done`.
                if (pending->sounds.size() == pending->want) SafeInvoke(pending->done, pending->sounds);
            },
            [pending](EFailureReason reason) {
                if (pending->failed) return;
                // Set before the callback runs, so that loads finishing later, well or badly, are
                // ignored.
                pending->failed = true;
                SafeInvoke(pending->fail, reason);
            })));
    }
    return routines;
}

// Bypasses the cache and the batches: the resources are loaded on the spot and onComplete runs
// before this returns.
void FileManager::GetLocalImage(std::function<void(const PictureList&)> onComplete,
                                std::function<void(EFailureReason)> onFail,
                                std::span<const std::string> paths) {
    PictureList pictures;
    pictures.reserve(paths.size());
    for (const std::string& path : paths)
        pictures.push_back(engine::Resources::Load<engine::Texture2D>(path));
    SafeInvoke(onComplete, pictures);
}

void FileManager::GetAudioLocal(std::function<void(const SoundList&)> onComplete,
                                std::function<void(EFailureReason)> onFail,
                                std::span<const std::string> paths) {
    SoundList sounds;
    sounds.reserve(paths.size());
    for (const std::string& path : paths) sounds.push_back(engine::Resources::Load<engine::AudioClip>(path));
    SafeInvoke(onComplete, sounds);
}

namespace {

// A batch's addresses must all have an absolute form to be named.
bool Nameable(std::span<const std::string> urls, std::string_view what) {
    // An empty list has no identifier to look up and is turned down without a warning.
    if (urls.empty()) return false;
    for (const std::string& url : urls) {
        if (!engine::Uri::Parse(url).valid) {
            engine::Debug::LogWarning("FileManager::" + std::string(what) + ": no absolute address \"" + url +
                                      "\"");
            return false;
        }
    }
    return true;
}

}  // namespace

bool FileManager::CancelDownload(std::span<const std::string> urls) {
    if (!Nameable(urls, "CancelDownload")) return false;
    const auto it = CurrentDownloads->find(BatchId(urls));
    if (it == CurrentDownloads->end()) return false;
    // A copy of the shared pointer, because OnFailure ends in OnComplete, which erases the map
    // entry that `it` refers to.
    const auto batch = it->second;
    batch->OnFailure(EFailureReason::SELF);
    return true;
}

bool FileManager::IsDownloadInitiated(std::span<const std::string> urls) {
    if (!Nameable(urls, "IsDownloadInitiated")) return false;
    return CurrentDownloads->contains(BatchId(urls));
}

// The const is cast away because detaching clears the batch's callbacks. A null batch is passed on
// and means all batches of the owner.
void FileManager::RemoveReference(const engine::Object* owner, const FMDownloadObject* batch) {
    RemoveReference(OwnerKey(owner), const_cast<FMDownloadObject*>(batch));
}

void FileManager::RemoveReference(const std::string& ownerKey, FMDownloadObject* batch) {
    const auto entry = DownloadReferences->find(ownerKey);
    if (entry == DownloadReferences->end()) return;
    if (batch) {
        batch->Detach();
    } else {
        // An identifier can outlast its batch, since an owner that only joined keeps its entry
        // when the batch ends, so one that is no longer running is skipped.
        for (const std::string& id : entry->second)
            if (const auto it = CurrentDownloads->find(id); it != CurrentDownloads->end())
                it->second->Detach();
    }
    DownloadReferences->erase(entry);
}

// Called from End after the callbacks have run. The pointer comparison makes sure that only this
// batch is erased, and not another one registered under the same identifier. End holds its own
// shared pointer, so the batch survives the erase.
void FileManager::OnComplete(FMDownloadObject& batch) {
    RemoveReference(batch.Owner, &batch);
    if (const auto it = CurrentDownloads->find(batch.Id);
        it != CurrentDownloads->end() && it->second.get() == &batch)
        CurrentDownloads->erase(it);
}

bool FileManager::RemoveFile(std::string_view url) {
    const std::string path = GetFilePath(url);
    if (path.empty()) {
        engine::Debug::LogWarning("FileManager::RemoveFile: no cached file for \"" + std::string(url) + "\"");
        return false;
    }
    return engine::File::Delete(path);
}

bool FileManager::RemoveFolder(EFileType type) {
    return engine::Directory::Delete(FolderOf(type), true);
}

engine::TexturePtr FileManager::LoadImageFromCache(std::string_view url) {
    std::vector<std::uint8_t> bytes;
    if (!engine::File::ReadAllBytes(GetFilePath(url), bytes)) {
        engine::Debug::LogError("Error::FileManager::LoadImageFromCache:: not cached " + std::string(url));
        return nullptr;
    }
    // Created at size 0 by 0, as the content comes from the file's bytes in LoadImage.
    auto picture = std::make_shared<engine::Texture2D>(0, 0, GetFileName(url));
    if (!picture->LoadImage(bytes)) return nullptr;
    return picture;
}

// The address and callbacks are taken by value because the coroutine goes on after the caller has
// returned, when references could dangle. Exactly one of the two callbacks is called if it runs to
// its end.
engine::Routine FileManager::LoadAudioFromCache(std::string url,
                                                std::function<void(engine::AudioClipPtr)> onLoad,
                                                std::function<void(EFailureReason)> onFail) {
    const auto request = engine::WebRequest::Get("file://" + GetFilePath(url));
    // The wait uses a plain pointer; `request` stays in the coroutine's frame and keeps the object
    // alive.
    engine::WebRequest* r = request.get();
    request->SendWebRequest();
    co_await engine::Until{[r] { return r->isDone(); }};
    if (r->result() != engine::WebResult::Success) {
        engine::Debug::LogError("Error::FileManager::LoadAudioFromCache:: " + r->error());
        SafeInvoke(onFail, EFailureReason::TECHNICAL);
        co_return;
    }
    engine::AudioClipPtr clip = engine::AudioClip::FromBytes(GetFileName(url), r->downloadHandler().data());
    if (!clip) {
        // Sounds are decoded by content: WAV or Ogg (no MP3 decoder is built in).
        engine::Debug::LogError("Error::FileManager::LoadAudioFromCache:: not a WAV or Ogg sound " + url);
        SafeInvoke(onFail, EFailureReason::TECHNICAL);
        co_return;
    }
    SafeInvoke(onLoad, clip);
}

// The result carries the kind of error back to BatchDownload, which tells a full disk from other
// failures.
engine::WriteResult FileManager::SaveToCache(const std::string& url, const engine::WebRequest& request) {
    const EFileType kind = GetFileType(url);
    const std::string folder = FolderOf(kind);
    // The folder is made on first use, so a kind whose folder was removed with RemoveFolder can be
    // stored again.
    if (!engine::Directory::Exists(folder) && !engine::Directory::CreateDirectory(folder)) {
        engine::WriteResult r{engine::IOError::Other, 0,
                              "Error::FileManager::SaveToCache:: no folder " + folder};
        engine::Debug::LogError(r.message);
        return r;
    }
    if (kind == EFileType::Data) {
        // SaveJson reports through this record, which is why its return value is dropped.
        engine::WriteResult r;
        (void)Utilities::SaveJson(request.downloadHandler().text(), GetFileId(url), DataSaveType, folder,
                                  "." + GetFileFormat(url), &r);
        return r;
    }
    return engine::File::WriteAllBytes(GetFilePath(url), request.downloadHandler().data());
}

// Holds the batch and the request by shared pointer across the wait, so neither vanishes if the
// batch leaves CurrentDownloads. `url` is the address without the added parameter, as the cache
// needs it.
engine::Routine FileManager::BatchDownload(std::shared_ptr<FMDownloadObject> batch,
                                           std::shared_ptr<engine::WebRequest> request, std::string url) {
    engine::WebRequest* r = request.get();
    request->SendWebRequest();
    co_await engine::Until{[r] { return r->isDone(); }};
    // The batch may have failed or been cancelled during the wait, and its requests are then
    // aborted and disposed, so this must come before the result is read.
    if (batch->HasEnded()) co_return;
    if (r->result() != engine::WebResult::Success) {
        // Logged before OnFailure, which disposes of the request that `r` points to.
        engine::Debug::LogError("Download Failed for Url ->  " + r->url() + "  , Error  -> " + r->error());
        batch->OnFailure(EFailureReason::INTERNETCONNECTION);
        co_return;
    }
    // The file has to be on disk before OnBatchComplete counts it, because the last count reads
    // the whole batch back from the cache.
    const engine::WriteResult stored = SaveToCache(url, *r);
    if (!stored) {
        batch->OnFailure(stored.error == engine::IOError::NoSpace ? EFailureReason::STORAGEFULL
                                                                  : EFailureReason::TECHNICAL);
        co_return;
    }
    batch->OnBatchComplete(url);
}

// Reports once per frame until the batch ends or StopRoutines stops it. Two requests at 0.5 and
// 0.25 have a mean of 0.375, which becomes 37.5 and is cut to 37.
engine::Routine FileManager::UpdateBatchProgress(std::shared_ptr<FMDownloadObject> batch) {
    while (!batch->HasEnded()) {
        float sum = 0;
        for (const auto& r : batch->Requests) sum += r->downloadProgress();
        // Guards the division when there are no requests.
        const float mean = batch->Requests.empty() ? 0.0f : sum / static_cast<float>(batch->Requests.size());
        SafeInvoke(batch->ProgressCallback, static_cast<float>(static_cast<int>(mean * 100.0f)));
        co_await engine::NextFrame{};
    }
}

namespace {

long LimitOf(EFileType type) {
    switch (type) {
        case EFileType::Video:
            return FileManager::VideoCacheLimit;
        case EFileType::Image:
            return FileManager::ImageCacheLimit;
        case EFileType::Audio:
            return FileManager::AudioCacheLimit;
        case EFileType::Data:
            return FileManager::DataCacheLimit;
        case EFileType::Invalid:
            break;
    }
    return 0;
}

}  // namespace

bool FileManager::IsCacheFull(EFileType type, long incomingBytes) {
    // Without this the limit of 0 from LimitOf would make the comparison true even for an empty
    // folder.
    if (type == EFileType::Invalid) return false;
    // Summed as a double, since `long` has 32 bits on some platforms and a large folder could
    // overflow it.
    double bytes = 0;
    if (engine::Directory::Exists(Utilities::SavePath()))
        for (const auto& f : engine::Directory::EnumerateFiles(FolderOf(type), true))
            bytes += static_cast<double>(f.length);
    // Limits are byte counts compared with MiB, as the original does, so this never answers true in use.
    return bytes / 1048576.0 + static_cast<double>(incomingBytes) / 1048576.0 >=
           static_cast<double>(LimitOf(type));
}

// Goes through the files from the one unused the longest and measures the folder again before each
// deletion, so it stops as soon as IsCacheFull says no. Files with equal access times keep the
// order of the listing.
void FileManager::MakeSpaceForFile(EFileType type, long incomingBytes) {
    if (!engine::Directory::Exists(FolderOf(type))) return;
    auto files = engine::Directory::EnumerateFiles(FolderOf(type));
    std::stable_sort(files.begin(), files.end(),
                     [](const auto& a, const auto& b) { return a.lastAccessTime < b.lastAccessTime; });
    for (const auto& f : files) {
        if (!IsCacheFull(type, incomingBytes)) return;
        engine::File::Delete(f.path);
    }
}
