#pragma once
// Serialisation: the MS-NRBF record format (what the platform's binary object serialiser writes for
// the save files) and small JSON mapping helpers over nlohmann-json.
//
// The binary side works on a plain value model, not on app classes: a `ClassRecord` is a full class
// name plus ordered, typed members. The app turns its records into `ClassRecord`s and back. Readers
// are strict: they are told the closed list of classes (with their members and types) they may meet
// and answer false, with one log line, for anything else. Nothing here throws.
//
// [SECTION] Types of the format
// [SECTION] Value model
// [SECTION] Schema
// [SECTION] Writer
// [SECTION] Strict reader
// [SECTION] JSON helpers
// [SECTION] Details
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/math.h"

namespace engine::nrbf {

// [SECTION] Types of the format ---------------------------------------------------------------------

/// How a member's type is described in a class record (BinaryTypeEnumeration).
enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

/// Primitive types (PrimitiveTypeEnumeration). Char and Decimal are not supported by this module;
/// TimeSpan and DateTime travel as their 64-bit integer form.
enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

/// A member's declared type: the binary type plus, for Primitive and PrimitiveArray, the primitive, and
/// for Class and SystemClass the full class name ("Norv.Tessel.Profile.Gender").
struct MemberType {
    BinaryType binary = BinaryType::Primitive;
    PrimitiveType primitive = PrimitiveType::Int32;  ///< Primitive and PrimitiveArray only
    std::string className;                           ///< Class and SystemClass only

    static MemberType Of(PrimitiveType p) { return {BinaryType::Primitive, p, {}}; }
    static MemberType String() { return {BinaryType::String, PrimitiveType::Int32, {}}; }
    static MemberType Object() { return {BinaryType::Object, PrimitiveType::Int32, {}}; }
    /// A class of the caller's library; a member of class "X[]" holds an array of X records.
    static MemberType Class(std::string name) {
        return {BinaryType::Class, PrimitiveType::Int32, std::move(name)};
    }
    /// A class of the platform's core library (no library record).
    static MemberType SystemClass(std::string name) {
        return {BinaryType::SystemClass, PrimitiveType::Int32, std::move(name)};
    }
    static MemberType ArrayOf(PrimitiveType p) { return {BinaryType::PrimitiveArray, p, {}}; }
    static MemberType StringArray() { return {BinaryType::StringArray, PrimitiveType::Int32, {}}; }
    static MemberType ObjectArray() { return {BinaryType::ObjectArray, PrimitiveType::Int32, {}}; }

    /// Equal binary type and, where they matter, primitive and class name.
    bool operator==(const MemberType& o) const;
    /// "Int32", "String", "Class Norv.Tessel.Profile.Gender", "Int32[]" (for log lines).
    std::string Describe() const;
};

// [SECTION] Value model -----------------------------------------------------------------------------

class ClassRecord;
struct Array;

/// One value: null (monostate), a primitive (the C++ type of its PrimitiveType: bool, uint8_t, int8_t,
/// int16_t, uint16_t, int32_t, uint32_t, int64_t (also TimeSpan and DateTime), uint64_t, float, double),
/// a string, a class record or an array. Class records and arrays are shared: two members holding the
/// same pointer are one object in the stream.
using Value = std::variant<std::monostate, bool, std::uint8_t, std::int8_t, std::int16_t, std::uint16_t,
                           std::int32_t, std::uint32_t, std::int64_t, std::uint64_t, float, double,
                           std::string, std::shared_ptr<const ClassRecord>, std::shared_ptr<const Array>>;

/// A one-dimensional, zero-based array. The element type picks the record: a primitive gives
/// ArraySinglePrimitive, String ArraySingleString, Object ArraySingleObject, a class BinaryArray.
struct Array {
    MemberType element;        ///< Primitive(p), String, Object, Class(name) or SystemClass(name)
    std::vector<Value> items;  ///< each null or of the element type

    static Array OfInt32(std::span<const std::int32_t> values);
    static Array OfStrings(std::span<const std::string> values);
    /// Records of one class (written as references to the records that follow, as the platform does).
    static Array OfRecords(std::string elementClass, std::vector<ClassRecord> records);
};

/// One named, typed member of a class record.
struct Member {
    std::string name;
    MemberType type;
    Value value;
};

/// An object of a named class: ordered members with their types and values. Build it with the chained
/// adders (members are written in the order they are added) and read it with the getters, which find a
/// member by name. A getter asked for a member that is missing or of another type logs an error and
/// answers the type's default; after a strict read against a schema that cannot happen.
class ClassRecord {
  public:
    explicit ClassRecord(std::string className) : className_(std::move(className)) {}

    const std::string& className() const { return className_; }
    /// Value types (enums, structs) are written inline where they are held, never referenced.
    bool isValueType() const { return valueType_; }
    ClassRecord& SetValueType(bool on = true) {
        valueType_ = on;
        return *this;
    }
    /// A class of the platform's core library: SystemClassWithMembersAndTypes, no library.
    bool isSystem() const { return system_; }
    ClassRecord& SetSystem(bool on = true) {
        system_ = on;
        return *this;
    }

    // Adders: each appends one member and returns *this.
    ClassRecord& Bool(std::string name, bool v);
    ClassRecord& Byte(std::string name, std::uint8_t v);
    ClassRecord& Int16(std::string name, std::int16_t v);
    ClassRecord& Int32(std::string name, std::int32_t v);
    ClassRecord& Int64(std::string name, std::int64_t v);
    ClassRecord& Single(std::string name, float v);
    ClassRecord& Double(std::string name, double v);
    ClassRecord& String(std::string name, std::string v);
    /// A string member holding null.
    ClassRecord& NullString(std::string name);
    /// An int32[] member (referenced, written after its holder).
    ClassRecord& Int32Array(std::string name, std::span<const std::int32_t> values);
    /// An enum member: a nested value-type record of class `enumClass` with one Int32 member "value__".
    ClassRecord& Enum(std::string name, std::string enumClass, std::int32_t v);
    /// A member of the record's class (inline when it is a value type, otherwise referenced).
    ClassRecord& Object(std::string name, ClassRecord v);
    ClassRecord& Object(std::string name, std::shared_ptr<const ClassRecord> v);
    /// A member of any type holding null.
    ClassRecord& Null(std::string name, MemberType type);
    /// Any member as given; the writer checks the value against the type.
    ClassRecord& Add(std::string name, MemberType type, Value v);
    /// Empties the record for one of class `className` (no members, not system, not a value type),
    /// keeping the memory it holds.
    ClassRecord& Reuse(std::string_view className);
    /// The value of the member at `index` (which must exist), to replace it keeping name and type.
    Value& ValueAt(std::size_t index) { return members_[index].value; }
    /// Room for `n` members, so that adding them moves nothing.
    ClassRecord& Reserve(std::size_t n) {
        members_.reserve(n);
        return *this;
    }

    std::span<const Member> members() const { return members_; }
    /// The member named `name`, or null.
    const Member* Find(std::string_view name) const;

    bool GetBool(std::string_view name) const;
    std::uint8_t GetByte(std::string_view name) const;
    std::int16_t GetInt16(std::string_view name) const;
    std::int32_t GetInt32(std::string_view name) const;
    std::int64_t GetInt64(std::string_view name) const;
    float GetSingle(std::string_view name) const;
    double GetDouble(std::string_view name) const;
    /// The string; empty for null (see IsNull).
    const std::string& GetString(std::string_view name) const;
    /// GetString, moving the text out of the record (the member is left holding an empty string).
    std::string TakeString(std::string_view name);
    /// True when the member exists and holds null.
    bool IsNull(std::string_view name) const;
    /// The values of an int32[] member; empty for null.
    std::vector<std::int32_t> GetInt32Array(std::string_view name) const;
    /// The "value__" of an enum member; 0 for null.
    std::int32_t GetEnum(std::string_view name) const;
    /// A class-typed member's record; null for null.
    std::shared_ptr<const ClassRecord> GetObject(std::string_view name) const;
    /// An array member; null for null.
    std::shared_ptr<const Array> GetArray(std::string_view name) const;

  private:
    template <class T>
    const T* Get(std::string_view name, const char* want) const;

    std::string className_;
    bool valueType_ = false;
    bool system_ = false;
    std::vector<Member> members_;
};

// [SECTION] Schema ----------------------------------------------------------------------------------

/// The member list a reader expects of one class, in stream order.
struct ClassShape {
    std::string name;
    bool system = false;
    bool valueType = false;  ///< records read back are marked as value types (enums, structs)
    std::vector<std::pair<std::string, MemberType>> members;
};

/// The closed list of classes a reader accepts. A class record whose name is not listed, or whose
/// members differ from the listed ones in name, order or type, is refused.
class Schema {
  public:
    /// Adds the shape of `prototype` and of every class record it holds (nested, referenced or in an
    /// array), so a default-built app record describes itself and its enums.
    Schema& Expect(const ClassRecord& prototype);
    Schema& Expect(ClassShape shape);
    /// The listed shape, or null.
    const ClassShape* Find(std::string_view className) const;

  private:
    std::vector<ClassShape> shapes_;
};

/// The shape a record has (its name, system flag and member names and types).
ClassShape ShapeOf(const ClassRecord& record);

// [SECTION] Writer ----------------------------------------------------------------------------------

// One fixed layout, that of the platform's serialiser: header (root id 1, header id -1, version 1.0);
// the library record before the first record that needs it; ids handed out in the order objects are
// met (negative for inline value types); strings written where they are held; class records and arrays
// held by reference written after their holder, first come first written; a class's later records
// refer to its first one's metadata (ClassWithId); null runs in arrays merged; message end.
// Each answers the whole stream, or an empty vector (logged) when a value does not fit its declared
// type, the graph nests deeper than kMaxDepth or its arrays hold more than kMaxArrayNulls nulls: what
// the writer writes, the reader reads.

/// A stream whose root is `root`; every non-system class names the library `library`.
[[nodiscard]] std::vector<std::uint8_t> Serialize(const ClassRecord& root, std::string_view library);
/// A stream whose root is an array (the record lists: an array of one class).
[[nodiscard]] std::vector<std::uint8_t> Serialize(const Array& root, std::string_view library);
/// The string-root form: header, BinaryObjectString id 1, message end.
[[nodiscard]] std::vector<std::uint8_t> SerializeString(std::string_view value);
/// The byte-array-root form: header, ArraySinglePrimitive id 1 of Byte, message end.
[[nodiscard]] std::vector<std::uint8_t> SerializeBytes(std::span<const std::uint8_t> bytes);
/// A string[] root (ArraySingleString): a deterministic encoding of a list of texts.
[[nodiscard]] std::vector<std::uint8_t> SerializeStrings(std::span<const std::string> values);

// [SECTION] Strict reader ---------------------------------------------------------------------------

/// Deepest nesting of objects the reader (and writer) accepts; the save files need 2.
inline constexpr int kMaxDepth = 32;
/// Null items of object, string and class arrays one stream may hold (null runs cost a few bytes for
/// any length, so they are counted instead of being bounded by the bytes).
inline constexpr std::size_t kMaxArrayNulls = 65536;

// Every reader: accepts only the record kinds of this format that the value model holds (header,
// library, class records with member types and ClassWithId, strings, single-dimension arrays, member
// references, typed primitives, nulls and null runs, message end); refuses any class the schema does
// not list; checks every count and length against the bytes left before allocating (array lengths
// against the stream's size plus kMaxArrayNulls, all arrays together); refuses duplicate and
// dangling object ids, reference cycles, booleans other than 0 or 1, nesting deeper than kMaxDepth,
// and references that would copy a string more than the stream's size allows; resolves references
// to objects that come before or after; ignores bytes after the message end. On refusal: false, one
// log line "NRBF: <reason>" and, when `reason` is given, the reason there too; the out value is then
// left as it was.

/// Any root the schema allows (a listed class record, an array, a string).
[[nodiscard]] bool Deserialize(std::span<const std::uint8_t> bytes, const Schema& schema, Value& root,
                               std::string* reason = nullptr);
/// A root that is a record of class `rootClass` (which the schema must list).
[[nodiscard]] bool DeserializeRecord(std::span<const std::uint8_t> bytes, const Schema& schema,
                                     std::string_view rootClass, ClassRecord& out,
                                     std::string* reason = nullptr);
/// A root that is an array of records of class `elementClass`; null elements are skipped (logged).
[[nodiscard]] bool DeserializeList(std::span<const std::uint8_t> bytes, const Schema& schema,
                                   std::string_view elementClass, std::vector<ClassRecord>& out,
                                   std::string* reason = nullptr);
/// DeserializeList handing each record to `take` as it is built, in order, instead of collecting them:
/// the record handed over may be moved from, or its values taken; nothing else may change in it, as it
/// is reused for the next one. On refusal `take` may have seen some records already, so a caller keeps
/// them aside until the answer is true.
[[nodiscard]] bool DeserializeEach(std::span<const std::uint8_t> bytes, const Schema& schema,
                                   std::string_view elementClass,
                                   const std::function<void(ClassRecord&)>& take,
                                   std::string* reason = nullptr);
/// A string root (the first record's string when it is the root).
[[nodiscard]] bool DeserializeString(std::span<const std::uint8_t> bytes, std::string& out,
                                     std::string* reason = nullptr);
/// A Byte array root.
[[nodiscard]] bool DeserializeBytes(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& out,
                                    std::string* reason = nullptr);
/// A string[] root; null entries come back empty.
[[nodiscard]] bool DeserializeStrings(std::span<const std::uint8_t> bytes, std::vector<std::string>& out,
                                      std::string* reason = nullptr);

}  // namespace engine::nrbf

namespace engine {

// [SECTION] JSON helpers ----------------------------------------------------------------------------

/// Why a `{"data": [...]}` list document was refused.
enum class JsonListError {
    None,
    Malformed,  ///< the text is not JSON
    NotAList,   ///< JSON, but not an object with a "data" array
};

/// Field-by-field mapping over nlohmann-json without exceptions. Field readers: a missing key (or a
/// holder that is not an object) keeps `out` and answers false; a value of another type, or a number
/// out of the target's range, keeps `out`, logs one warning naming the key and answers false.
class Json {
  public:
    /// Parses text without throwing; false (and `error`) when it is not JSON.
    static bool Parse(std::string_view text, nlohmann::json& out, std::string* error = nullptr);
    /// "a string", "an integer", ... for log lines about ill-typed values.
    static const char* TypeName(const nlohmann::json& value);

    /// The "data" array of a list document, by copy into `entries`. {"data": []} is an empty list.
    static JsonListError ParseDataList(std::string_view text, nlohmann::json& entries,
                                       std::string* error = nullptr);
    /// Each entry of the list that is an object, read by `read(const nlohmann::json&, T&)` into a
    /// default-built T and appended to `out`; entries that are not objects are skipped with a log line.
    /// On an error `out` is left as it was.
    template <class T, class ReadEntry>
    static JsonListError ReadDataList(std::string_view text, std::vector<T>& out, ReadEntry read,
                                      std::string* error = nullptr);
    /// `{"data": entries}` as compact text (`indent` < 0) or indented.
    static std::string WriteDataList(const nlohmann::json& entries, int indent = -1);
    /// `{"data": [...]}` of `write(const T&) -> nlohmann::json` over the items.
    template <class T, class WriteEntry>
    static std::string WriteDataList(std::span<const T> items, WriteEntry write, int indent = -1);

    static bool Read(const nlohmann::json& holder, std::string_view key, std::int32_t& out);
    static bool Read(const nlohmann::json& holder, std::string_view key, std::int64_t& out);
    /// Any number (an integer too).
    static bool Read(const nlohmann::json& holder, std::string_view key, float& out);
    static bool Read(const nlohmann::json& holder, std::string_view key, double& out);
    /// true/false only (not 0/1).
    static bool Read(const nlohmann::json& holder, std::string_view key, bool& out);
    static bool Read(const nlohmann::json& holder, std::string_view key, std::string& out);
    /// {"x": ..., "y": ...}; a missing coordinate keeps its value.
    static bool Read(const nlohmann::json& holder, std::string_view key, Vector2& out);
    /// Whole arrays: one ill-typed element keeps the whole list as it was.
    static bool Read(const nlohmann::json& holder, std::string_view key, std::vector<float>& out);
    static bool Read(const nlohmann::json& holder, std::string_view key, std::vector<std::int32_t>& out);
    static bool Read(const nlohmann::json& holder, std::string_view key, std::vector<std::string>& out);
    /// Enums as their integer value.
    template <class E>
    requires std::is_enum_v<E>
    static bool Read(const nlohmann::json& holder, std::string_view key, E& out);
    /// The value at `key` when the holder is an object that has it; else null.
    static const nlohmann::json* Field(const nlohmann::json& holder, std::string_view key);

    /// {"x": v.x, "y": v.y}.
    static nlohmann::json FromVector2(Vector2 v);

  private:
    static void LogIllTyped(std::string_view key, const nlohmann::json& value, std::string_view want);
    static void LogSkippedEntry(std::size_t index);
};

// [SECTION] Details ---------------------------------------------------------------------------------

template <class T, class ReadEntry>
JsonListError Json::ReadDataList(std::string_view text, std::vector<T>& out, ReadEntry read,
                                 std::string* error) {
    nlohmann::json entries;
    const JsonListError e = ParseDataList(text, entries, error);
    if (e != JsonListError::None) return e;
    std::vector<T> items;
    items.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].is_object()) {
            LogSkippedEntry(i);
            continue;
        }
        T item{};
        read(entries[i], item);
        items.push_back(std::move(item));
    }
    out.insert(out.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    return JsonListError::None;
}

template <class T, class WriteEntry>
std::string Json::WriteDataList(std::span<const T> items, WriteEntry write, int indent) {
    nlohmann::json entries = nlohmann::json::array();
    for (const T& item : items) entries.push_back(write(item));
    return WriteDataList(entries, indent);
}

template <class E>
requires std::is_enum_v<E>
bool Json::Read(const nlohmann::json& holder, std::string_view key, E& out) {
    std::int64_t v = 0;
    if (!Read(holder, key, v)) return false;
    using U = std::underlying_type_t<E>;
    if (!std::in_range<U>(v)) {
        LogIllTyped(key, *Field(holder, key), "an enum value in range");
        return false;
    }
    out = static_cast<E>(static_cast<U>(v));
    return true;
}

}  // namespace engine
