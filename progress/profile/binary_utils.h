#pragma once
// Whole-file saves and loads of the app's records in the MS-NRBF record format, as the platform's
// binary object serialiser lays them out. Writes are atomic (engine::File): a failed save keeps the
// previous file. Nothing here throws; every failure logs one line and answers false.
//
// A stored class joins by specialising BinaryForm<T> beside it:
//   static inline const std::string className;            // "Norv.Tessel.Profile.Block"
//   static engine::nrbf::ClassRecord Write(const T&);     // members in stream order
//   static void Read(const engine::nrbf::ClassRecord&, T&);  // after a strict read of that shape
// The reader accepts exactly the shape that Write gives for a default-built T.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/serial/serial.h"
#include "progress/profile/game_records.h"
#include "progress/profile/profile_class.h"

namespace Norv::Tessel::Profile {

template <class T>
struct BinaryForm;

class BinaryUtils {
  public:
    /// The library the files name for the app's classes. Any name is accepted on reading.
    static inline const std::string libraryName =
        "TesselWorld, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

    /// Replaces `filepath` with `t`. Failure: "Error. Failed to save " + path + ". " + reason.
    template <class T>
    static bool Save(const std::string& filepath, const T& t);
    /// Replaces `filepath` with an array of `t`; on success logs "Saved file to " + path. Failure:
    /// "Error. Failed to save list to " + path + ". " + reason.
    template <class T>
    static bool SaveList(const std::string& filepath, const std::vector<T>& t);
    /// Reads one T. Failure (no file, unreadable, another class): "BinaryUtils. Error. Failed to load "
    /// + path + ". Class " + T's class name followed by the reason; `t` is then a default T.
    template <class T>
    static bool Load(const std::string& filepath, T& t);
    /// Reads an array of T. Failure: "BinaryUtils::LoadList::Error. Failed to read list from " + path +
    /// ". (" + T's class name + ". " + reason; `t` is then empty.
    template <class T>
    static bool LoadList(const std::string& filepath, std::vector<T>& t);

    /// True when `filepath` is there but could not be read at its last Load in this run (permissions,
    /// I/O): it is not a corrupt file, and saves of this run do not write over it.
    static bool CouldNotRead(const std::string& filepath);

    /// The stream Save writes (empty, logged, when a value does not fit).
    template <class T>
    static std::vector<std::uint8_t> ToBytes(const T& t);
    template <class T>
    static std::vector<std::uint8_t> ListToBytes(const std::vector<T>& t);
    /// What Load reads, from bytes; `reason` says why not.
    template <class T>
    static bool FromBytes(std::span<const std::uint8_t> bytes, T& t, std::string& reason);
    template <class T>
    static bool ListFromBytes(std::span<const std::uint8_t> bytes, std::vector<T>& t, std::string& reason);

    /// The closed list of classes a T file may hold: T's shape and those of its enums.
    template <class T>
    static engine::nrbf::Schema SchemaOf();

  private:
    static bool WriteFile(const std::string& filepath, const std::vector<std::uint8_t>& bytes,
                          std::string& reason);
    static bool ReadFile(const std::string& filepath, std::vector<std::uint8_t>& bytes, std::string& reason);
    static void Log(const std::string& line, bool error);
};

// [SECTION] The profile's classes -------------------------------------------------------------------

template <>
struct BinaryForm<ProfileClass> {
    static inline const std::string className = "Norv.Tessel.Profile.ProfileClass";
    static inline const std::string genderClass = "Norv.Tessel.Profile.Gender";
    static engine::nrbf::ClassRecord Write(const ProfileClass& p);
    static void Read(const engine::nrbf::ClassRecord& r, ProfileClass& p);
};

/// The six records share SGameBinary's members: time, score, then SGameJSON's.
struct GameRecordForm {
    static engine::nrbf::ClassRecord Write(const std::string& className, const SGameBinary& g);
    static void Read(const engine::nrbf::ClassRecord& r, SGameBinary& g);
};

template <class R>
struct GameRecordBinaryForm {
    static engine::nrbf::ClassRecord Write(const R& g) {
        return GameRecordForm::Write(BinaryForm<R>::className, g);
    }
    static void Read(const engine::nrbf::ClassRecord& r, R& g) { GameRecordForm::Read(r, g); }
};
template <>
struct BinaryForm<Block> : GameRecordBinaryForm<Block> {
    static inline const std::string className = "Norv.Tessel.Profile.Block";
};
template <>
struct BinaryForm<Dot> : GameRecordBinaryForm<Dot> {
    static inline const std::string className = "Norv.Tessel.Profile.Dot";
};
template <>
struct BinaryForm<Memory> : GameRecordBinaryForm<Memory> {
    static inline const std::string className = "Norv.Tessel.Profile.Memory";
};
template <>
struct BinaryForm<Puzzle> : GameRecordBinaryForm<Puzzle> {
    static inline const std::string className = "Norv.Tessel.Profile.Puzzle";
};
template <>
struct BinaryForm<Trivia> : GameRecordBinaryForm<Trivia> {
    static inline const std::string className = "Norv.Tessel.Profile.Trivia";
};
template <>
struct BinaryForm<Wordplay> : GameRecordBinaryForm<Wordplay> {
    static inline const std::string className = "Norv.Tessel.Profile.Wordplay";
};

// [SECTION] Details ---------------------------------------------------------------------------------

template <class T>
engine::nrbf::Schema BinaryUtils::SchemaOf() {
    engine::nrbf::Schema schema;
    schema.Expect(BinaryForm<T>::Write(T{}));
    return schema;
}

template <class T>
std::vector<std::uint8_t> BinaryUtils::ToBytes(const T& t) {
    return engine::nrbf::Serialize(BinaryForm<T>::Write(t), libraryName);
}

template <class T>
std::vector<std::uint8_t> BinaryUtils::ListToBytes(const std::vector<T>& t) {
    std::vector<engine::nrbf::ClassRecord> records;
    records.reserve(t.size());
    for (const T& item : t) records.push_back(BinaryForm<T>::Write(item));
    return engine::nrbf::Serialize(
        engine::nrbf::Array::OfRecords(BinaryForm<T>::className, std::move(records)), libraryName);
}

template <class T>
bool BinaryUtils::FromBytes(std::span<const std::uint8_t> bytes, T& t, std::string& reason) {
    engine::nrbf::ClassRecord record(BinaryForm<T>::className);
    if (!engine::nrbf::DeserializeRecord(bytes, SchemaOf<T>(), BinaryForm<T>::className, record, &reason))
        return false;
    T read{};
    BinaryForm<T>::Read(record, read);
    t = std::move(read);
    return true;
}

template <class T>
bool BinaryUtils::ListFromBytes(std::span<const std::uint8_t> bytes, std::vector<T>& t, std::string& reason) {
    std::vector<T> read;
    auto take = [&read](engine::nrbf::ClassRecord& record) {
        BinaryForm<T>::Read(std::move(record), read.emplace_back());
    };
    if (!engine::nrbf::DeserializeEach(bytes, SchemaOf<T>(), BinaryForm<T>::className, take, &reason))
        return false;
    t = std::move(read);
    return true;
}

template <class T>
bool BinaryUtils::Save(const std::string& filepath, const T& t) {
    std::string reason;
    const std::vector<std::uint8_t> bytes = ToBytes(t);
    if (bytes.empty()) reason = "The record could not be serialised";
    if (bytes.empty() || !WriteFile(filepath, bytes, reason)) {
        Log("Error. Failed to save " + filepath + ". " + reason, true);
        return false;
    }
    return true;
}

template <class T>
bool BinaryUtils::SaveList(const std::string& filepath, const std::vector<T>& t) {
    std::string reason;
    const std::vector<std::uint8_t> bytes = ListToBytes(t);
    if (bytes.empty()) reason = "The list could not be serialised";
    if (bytes.empty() || !WriteFile(filepath, bytes, reason)) {
        Log("Error. Failed to save list to " + filepath + ". " + reason, true);
        return false;
    }
    Log("Saved file to " + filepath, false);
    return true;
}

template <class T>
bool BinaryUtils::Load(const std::string& filepath, T& t) {
    std::string reason;
    std::vector<std::uint8_t> bytes;
    if (!ReadFile(filepath, bytes, reason) || !FromBytes(bytes, t, reason)) {
        Log("BinaryUtils. Error. Failed to load " + filepath + ". Class " + BinaryForm<T>::className + reason,
            true);
        t = T{};
        return false;
    }
    return true;
}

template <class T>
bool BinaryUtils::LoadList(const std::string& filepath, std::vector<T>& t) {
    std::string reason;
    std::vector<std::uint8_t> bytes;
    if (!ReadFile(filepath, bytes, reason) || !ListFromBytes(bytes, t, reason)) {
        Log("BinaryUtils::LoadList::Error. Failed to read list from " + filepath + ". (" +
                BinaryForm<T>::className + ". " + reason,
            true);
        t.clear();
        return false;
    }
    return true;
}

}  // namespace Norv::Tessel::Profile
