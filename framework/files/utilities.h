#pragma once
// Checked save files and digest identifiers. A checked file lives under the private data folder with its
// check value in the preference store (under its key followed by "MD5"), so a file changed or replaced
// outside the app reads as none. Also the short decimal digests that name the download cache's files.
//
// Values that are serialised travel in the MS-NRBF form of one root: a string, a byte array or a list
// of strings (the only roots the app writes). Nothing here throws.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/run.h"
#include "engine/storage/storage.h"

class Utilities {
  public:
    enum class ESaveTypes { Readable = 0, Unreadable = 1 };

    /// A value that can be serialised: a string, bytes or a list of strings.
    using Object = std::variant<std::string, std::vector<std::uint8_t>, std::vector<std::string>>;

    /// The default file extension of checked files, ".pobbin" at the start of each run.
    static inline engine::RunValue<std::string> SaveExtensionName{".pobbin"};
    /// The private data folder joined with "Save".
    static std::string SavePath();

    /// Writes `data` as the checked file `key` + extension in `location` (SavePath() when none), creating
    /// the folder, and stores its check value under `key` + "MD5". Answers `data` (Readable), the Base64
    /// text (Unreadable), the empty text for another save type; none (logged) when the write failed, in
    /// which case the stored check value is left as it was. `result`, when given, receives the write's
    /// outcome (a folder that cannot be made is IOError::Other).
    static std::optional<std::string> SaveJson(std::string_view data, const std::string& key,
                                               ESaveTypes saveType,
                                               const std::optional<std::string>& location = std::nullopt,
                                               const std::optional<std::string>& extension = std::nullopt,
                                               engine::WriteResult* result = nullptr);
    /// The text of a checked file. None without a log line when the folder, the file or the check value
    /// is missing or the check value differs; none with a log line when a checked file does not decode
    /// (invalid UTF-8 for Readable; not the string record of a Base64 string record for Unreadable).
    static std::optional<std::string> LoadJsonData(
        const std::string& key, ESaveTypes loadType,
        const std::optional<std::string>& location = std::nullopt,
        const std::optional<std::string>& extension = std::nullopt);

    /// The first 6 bytes of the SHA-256 of the serialised value as an unsigned big-endian number in
    /// decimal (1 to 15 digits); the same on every run and device.
    static std::string GenerateUniqueId(const Object& value);
    /// The serialised value; none for none.
    static std::optional<std::vector<std::uint8_t>> ObjectToByteArray(const std::optional<Object>& value);
    /// The root of a serialised string, byte array or string list; none (logged) for anything else.
    static std::optional<Object> ByteArrayToObject(std::span<const std::uint8_t> bytes);
    /// The MD5 of the serialised value in upper-case hex (32 digits).
    static std::string GetMD5CheckSum(const Object& value);
    /// The decimal number in the text (blanks around it and a sign allowed); 0 for anything else.
    static int ToInt(std::optional<std::string_view> text);

    /// The check value of a file's bytes: GenerateUniqueId of their MD5 as a byte array.
    static std::string CheckValue(std::span<const std::uint8_t> fileBytes);
};
