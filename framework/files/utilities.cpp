/*
 * Keeps text files whose digest is held in the preference store, and turns values into serialised
 * bytes and short digests. SaveJson and LoadJsonData build the file path and the preference key
 * from the same arguments, so a load finds a file only with the key, location and extension it was
 * saved with, and decodes it only along the branch of its save type. The digest is taken over the
 * exact bytes written and recomputed over the bytes read, before any decoding. Identifiers, MD5
 * sums and byte arrays share one serialiser, so a change to its form changes them all.
 */
#include "framework/files/utilities.h"

#include <charconv>
#include <cstring>

#include "engine/crypto/crypto.h"
#include "engine/debug/debug.h"
#include "engine/serial/serial.h"
#include "engine/storage/storage.h"

namespace {

// Adds a slash only where one is needed: "a" and "a/" both join with "b" to "a/b", and an empty
// folder gives the bare name.
std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// An empty string that is present counts as a location; only an absent one falls back to
// SavePath().
std::string FolderOf(const std::optional<std::string>& location) {
    return location ? *location : Utilities::SavePath();
}

// The extension carries its own dot, as callers append it straight to the key. The default is read
// at each call, so changing SaveExtensionName between a save and a load makes the load look for
// another file.
std::string ExtensionOf(const std::optional<std::string>& extension) {
    return extension ? *extension : *Utilities::SaveExtensionName;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(std::span<const std::uint8_t> s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        // Configuration documents are mostly ASCII: skip eight such bytes at a time.
        if (n - i >= 8) {
            std::uint64_t block = 0;
            // Copying avoids an unaligned read. Byte order does not matter, since the mask is the
            // same for each byte.
            std::memcpy(&block, s.data() + i, 8);
            if ((block & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        const std::uint8_t c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len = 0;
        // These bounds apply to the second byte alone; later bytes must lie in 80 to BF.
        std::uint8_t lo = 0x80, hi = 0xBF;
        // Bytes 80 to BF cannot start a character, and C0 and C1 would only start overlong forms,
        // so all of them fall through to the refusal below.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            // E0 followed by less than A0 would encode a value under U+0800, and ED followed by
            // more than 9F would reach the surrogates from U+D800.
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            // F0 90 begins at U+10000, the first value that needs four bytes; F4 8F ends at
            // U+10FFFF.
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        // Must come before the reads of s[i + 1] and beyond: a sequence cut short by the end of
        // the input stops here.
        if (n - i < len) return false;
        if (s[i + 1] < lo || s[i + 1] > hi) return false;
        for (std::size_t k = 2; k < len; ++k)
            if (s[i + k] < 0x80 || s[i + k] > 0xBF) return false;
        i += len;
    }
    return true;
}

std::vector<std::uint8_t> Serialise(const Utilities::Object& value) {
    if (const auto* s = std::get_if<std::string>(&value)) return engine::nrbf::SerializeString(*s);
    if (const auto* b = std::get_if<std::vector<std::uint8_t>>(&value))
        return engine::nrbf::SerializeBytes(*b);
    // Relies on the variant having just three alternatives; a fourth would make this std::get
    // throw unless it gets its own branch above.
    return engine::nrbf::SerializeStrings(std::get<std::vector<std::string>>(value));
}

std::string DigestId(std::span<const std::uint8_t> serialised) {
    const auto sha = engine::Crypto::Sha256(serialised);
    std::uint64_t v = 0;
    // The first byte ends up most significant, and leading zeros vanish: 00 00 00 00 01 02 gives
    // 258. Six bytes give at most 281474976710655.
    for (int i = 0; i < 6; ++i) v = (v << 8) | sha[static_cast<std::size_t>(i)];
    return std::to_string(v);
}

void LogLoadError(const std::string& path, std::string_view why) {
    engine::Debug::LogError("Error::Utilities::LoadJsonData:: " + std::string(why) + " " + path);
}

}  // namespace

std::string Utilities::SavePath() {
    return Join(engine::Paths::PersistentDataPath(), "Save");
}

std::string Utilities::CheckValue(std::span<const std::uint8_t> fileBytes) {
    // The raw MD5 bytes, not their hex text, are wrapped as a byte array and digested again. Any
    // change to these steps makes the check values already stored stop matching.
    const auto md5 = engine::Crypto::Md5(fileBytes);
    return DigestId(engine::nrbf::SerializeBytes(md5));
}

std::optional<std::string> Utilities::SaveJson(std::string_view data, const std::string& key,
                                               ESaveTypes saveType,
                                               const std::optional<std::string>& location,
                                               const std::optional<std::string>& extension,
                                               engine::WriteResult* result) {
    engine::WriteResult ignored;
    // Gives the steps below one place to write to, whether or not the caller passed `result`. The
    // reset clears what an earlier call left there.
    engine::WriteResult& outcome = result ? *result : ignored;
    outcome = {};
    if (saveType != ESaveTypes::Readable && saveType != ESaveTypes::Unreadable) return std::string();
    const std::string folder = FolderOf(location);
    const std::string path = Join(folder, key + ExtensionOf(extension));
    if (!engine::Directory::Exists(folder) && !engine::Directory::CreateDirectory(folder)) {
        outcome = {engine::IOError::Other, 0,
                   "Error::Utilities::SaveJson:: cannot create the folder " + folder};
        engine::Debug::LogError(outcome.message);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    std::string answer;
    if (saveType == ESaveTypes::Readable) {
        bytes.assign(data.begin(), data.end());
        answer = std::string(data);
    } else {
        // The text is wrapped twice: string record, Base64, then a string record around the
        // Base64. The answer is that Base64, not the file's content.
        answer = engine::Crypto::Base64Encode(engine::nrbf::SerializeString(data));
        bytes = engine::nrbf::SerializeString(answer);
        // The file is written over without being cut: a longer old content leaves its tail behind the
        // record, and the check value covers that tail too.
        std::vector<std::uint8_t> old;
        // With 80 new bytes over an old file of 100, old bytes 80 to 99 are appended and 100 are
        // written. If the old file cannot be read, the new record is written alone.
        if (engine::File::Exists(path) && engine::File::ReadAllBytes(path, old) && old.size() > bytes.size())
            bytes.insert(bytes.end(), old.begin() + static_cast<std::ptrdiff_t>(bytes.size()), old.end());
    }
    outcome = engine::File::WriteAllBytes(path, bytes);
    if (!outcome) return std::nullopt;
    // Stored only after the write succeeds: storing it earlier would make an old file still in
    // place fail its check after a failed write.
    engine::PlayerPrefs::SetString(key + "MD5", CheckValue(bytes));
    return answer;
}

std::optional<std::string> Utilities::LoadJsonData(const std::string& key, ESaveTypes loadType,
                                                   const std::optional<std::string>& location,
                                                   const std::optional<std::string>& extension) {
    if (loadType != ESaveTypes::Readable && loadType != ESaveTypes::Unreadable) return std::nullopt;
    const std::string folder = FolderOf(location);
    const std::string path = Join(folder, key + ExtensionOf(extension));
    if (!engine::Directory::Exists(folder) || !engine::File::Exists(path)) return std::nullopt;
    const std::string checkKey = key + "MD5";
    if (!engine::PlayerPrefs::HasKey(checkKey)) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    if (!engine::File::ReadAllBytes(path, bytes)) return std::nullopt;
    // The check comes first: a file changed outside the app is never parsed.
    if (engine::PlayerPrefs::GetString(checkKey) != CheckValue(bytes)) return std::nullopt;

    if (loadType == ESaveTypes::Readable) {
        // SaveJson does not test the encoding, so text that is not UTF-8 can pass the check and
        // still be refused here.
        if (!IsUtf8(bytes)) {
            LogLoadError(path, "not UTF-8 text");
            return std::nullopt;
        }
        return std::string(bytes.begin(), bytes.end());
    }
    std::string base64;
    // Undoes SaveJson's wrapping from the outside in. Bytes kept from a longer old file are part
    // of what is passed here.
    if (!engine::nrbf::DeserializeString(bytes, base64)) {
        LogLoadError(path, "no string record");
        return std::nullopt;
    }
    const auto inner = engine::Crypto::Base64Decode(base64);
    if (!inner) {
        LogLoadError(path, "bad Base64");
        return std::nullopt;
    }
    std::string text;
    if (!engine::nrbf::DeserializeString(*inner, text)) {
        LogLoadError(path, "no inner string record");
        return std::nullopt;
    }
    return text;
}

// The kind of value counts as well as its content: the string "a" and a list holding only "a"
// serialise differently.
std::string Utilities::GenerateUniqueId(const Object& value) {
    return DigestId(Serialise(value));
}

std::optional<std::vector<std::uint8_t>> Utilities::ObjectToByteArray(const std::optional<Object>& value) {
    if (!value) return std::nullopt;
    return Serialise(*value);
}

std::optional<Utilities::Object> Utilities::ByteArrayToObject(std::span<const std::uint8_t> bytes) {
    static const engine::nrbf::Schema kNoClasses;
    engine::nrbf::Value root;
    if (!engine::nrbf::Deserialize(bytes, kNoClasses, root)) {
        engine::Debug::LogError("Error::Utilities::ByteArrayToObject:: not a serialised value");
        return std::nullopt;
    }
    if (auto* s = std::get_if<std::string>(&root)) return Object(std::move(*s));
    if (const auto* a = std::get_if<std::shared_ptr<const engine::nrbf::Array>>(&root)) {
        const engine::nrbf::Array& array = **a;
        using engine::nrbf::BinaryType;
        using engine::nrbf::PrimitiveType;
        if (array.element.binary == BinaryType::Primitive && array.element.primitive == PrimitiveType::Byte) {
            std::vector<std::uint8_t> out;
            out.reserve(array.items.size());
            // Expects std::uint8_t in each item of a Byte array; std::get would throw on another
            // alternative.
            for (const auto& item : array.items) out.push_back(std::get<std::uint8_t>(item));
            return Object(std::move(out));
        }
        if (array.element.binary == BinaryType::String) {
            std::vector<std::string> out;
            out.reserve(array.items.size());
            for (const auto& item : array.items) {
                const auto* s = std::get_if<std::string>(&item);
                // An item that is not a string, such as a null, becomes an empty string, so the
                // others keep their positions.
                out.push_back(s ? *s : std::string());
            }
            return Object(std::move(out));
        }
    }
    engine::Debug::LogError("Error::Utilities::ByteArrayToObject:: not a string, bytes or a string list");
    return std::nullopt;
}

std::string Utilities::GetMD5CheckSum(const Object& value) {
    std::string hex = engine::Crypto::ToHex(engine::Crypto::Md5(Serialise(value)));
    // Only the letters a to f change; digits pass through.
    for (char& c : hex)
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    return hex;
}

int Utilities::ToInt(std::optional<std::string_view> text) {
    if (!text) return 0;
    std::string_view t = *text;
    auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!t.empty() && blank(t.front())) t.remove_prefix(1);
    while (!t.empty() && blank(t.back())) t.remove_suffix(1);
    // from_chars takes a leading '-' but not '+'.
    if (t.size() > 1 && t.front() == '+' && t[1] != '-') t.remove_prefix(1);
    int v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The whole text must be one number that fits an int: " +12 " gives 12, while "12a", "1.5",
    // "+-5" and "3000000000" give 0. A caller cannot tell these from a real "0".
    if (ec != std::errc() || end != t.data() + t.size()) return 0;
    return v;
}
