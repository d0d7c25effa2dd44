#include "framework/files/file_manager.h"

#include "engine/debug/debug.h"
#include "engine/net/net.h"
#include "engine/storage/storage.h"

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

bool Safe(const std::string& piece) {
    return !piece.empty() && piece.find('/') == std::string::npos && piece.find('\\') == std::string::npos &&
           piece.find("..") == std::string::npos && piece.find('\0') == std::string::npos;
}

std::optional<Pieces> PiecesOf(std::string_view url) {
    const engine::Uri uri = engine::Uri::Parse(url);
    if (!uri.valid) return std::nullopt;
    const std::string segment = uri.LastSegment();
    Pieces p;
    const std::size_t dot = segment.find('.');
    p.name = engine::Uri::Unescape(segment.substr(0, dot));
    if (!Safe(p.name)) return std::nullopt;
    if (dot != std::string::npos) {
        const std::size_t next = segment.find('.', dot + 1);
        p.extension =
            engine::Uri::Unescape(segment.substr(dot + 1, next == std::string::npos ? next : next - dot - 1));
        if (!Safe(*p.extension)) return std::nullopt;
    }
    return p;
}

EFileType TypeOf(const std::optional<Pieces>& p) {
    if (!p || !p->extension) return EFileType::Invalid;
    for (const auto& entry : FileTypes().Entries()) {
        std::string_view list = entry.description;
        while (!list.empty()) {
            const std::size_t bar = list.find('|');
            std::string_view item = list.substr(0, bar);
            if (!item.empty() && item.front() == '.') item.remove_prefix(1);
            if (item == *p->extension) return entry.value;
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

std::string FileManager::GetFilePath(std::string_view url) {
    const auto p = PiecesOf(url);
    if (!p) return {};
    return FolderOf(TypeOf(p)) + "/" + GetFileId(url) + "." + p->extension.value_or("");
}

std::string FileManager::GetLocalFileName(std::string_view url) {
    const std::size_t slash = url.rfind('/');
    return std::string(slash == std::string_view::npos ? url : url.substr(slash + 1));
}

bool FileManager::IsFileDownloaded(std::string_view url) {
    const std::string path = GetFilePath(url);
    return !path.empty() && engine::File::Exists(path);
}

bool FileManager::IsFileDownloaded(std::span<const std::string> urls) {
    for (const std::string& url : urls)
        if (!IsFileDownloaded(url)) return false;
    return true;
}

std::optional<std::string> FileManager::LoadCachedText(std::string_view url) {
    const auto p = PiecesOf(url);
    if (!p) return std::nullopt;
    return Utilities::LoadJsonData(GetFileId(url), DataSaveType, FolderOf(TypeOf(p)),
                                   "." + p->extension.value_or(""));
}
