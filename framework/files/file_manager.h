#pragma once
// The download cache: downloaded files kept under the save folder, one folder per kind of file, named by
// the digest identifier of their address ("Save/Audio/95118687074636.mp3"). Data files are checked save
// files; other kinds are the bytes as they came.
//
// Only the name and extension pieces of an address are unescaped, and a piece that holds a path
// separator or "..", or is empty, makes the address Invalid: no address reaches outside the cache.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/text.h"
#include "framework/files/utilities.h"
#include "framework/singletons/generic_singleton.h"

/// Kinds of cached file; the description lists the extensions, separated by '|'.
enum class EFileType { Video = 0, Audio = 1, Image = 2, Data = 3, Invalid = 4 };

const engine::EnumTable<EFileType>& FileTypes();

enum class EFailureReason { INTERNETCONNECTION = 0, STORAGEFULL = 1, TECHNICAL = 2, SELF = 3 };

const engine::EnumTable<EFailureReason>& FailureReasons();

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
};
