// The strict reader. Two passes: the records are read into a table of objects by id (values that are
// records become references into the table, inline or not), then the root is built from the table,
// which resolves references in either direction and catches dangling ids and cycles.
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/debug/debug.h"
#include "engine/serial/nrbf_internal.h"
#include "engine/serial/serial.h"

namespace engine::nrbf {

namespace {

using namespace detail;

// A member's or item's value as read: a primitive or null in `value`, or a reference to an object.
struct Slot {
    Value value;
    std::int32_t ref = 0;
    bool isRef = false;
};

enum class Kind : std::uint8_t { String, Class, Array };

struct RawObject {
    Kind kind = Kind::String;
    std::string text;                   // String
    const ClassShape* shape = nullptr;  // Class
    MemberType element;                 // Array
    std::vector<Slot> slots;            // Class members in shape order, or Array items
    std::uint8_t state = 0;             // 0 not built, 1 being built, 2 built
    Value built;
};

class StreamReader {
  public:
    StreamReader(std::span<const std::uint8_t> bytes, const Schema& schema)
        : bytes_(bytes),
          schema_(schema),
          stringBudget_(8 * bytes.size() + (1u << 20)),
          itemBudget_(bytes.size() + kMaxArrayNulls) {
        // A record takes at least five bytes; most take far more. Growing past this is fine.
        objects_.reserve(bytes.size() / 32);
        index_.reserve(bytes.size() / 32);
    }

    /// Reads the stream and builds the root, which must match `expected`.
    bool Read(const MemberType& expected, Value& root) {
        std::int32_t rootId = 0;
        if (!ReadRecords(rootId)) return false;
        return Build(rootId, expected, 0, root);
    }

    std::string Error() const { return error_ + " (at byte " + std::to_string(errorAt_) + ")"; }

  private:
    // Input ----------------------------------------------------------------------------------------

    std::size_t Left() const { return bytes_.size() - pos_; }

    bool Fail(std::string why) {
        if (error_.empty()) {
            error_ = std::move(why);
            errorAt_ = pos_;
        }
        return false;
    }

    bool Need(std::size_t n) { return n <= Left() || Fail("the stream ends early"); }

    bool U8(std::uint8_t& v) {
        if (!Need(1)) return false;
        v = bytes_[pos_++];
        return true;
    }

    template <class T>
    bool Le(T& v) {
        if (!Need(sizeof(T))) return false;
        std::uint64_t u = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            u |= static_cast<std::uint64_t>(bytes_[pos_ + i]) << (8 * i);
        pos_ += sizeof(T);
        if constexpr (std::is_floating_point_v<T>) {
            using U = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
            const U bits = static_cast<U>(u);
            std::memcpy(&v, &bits, sizeof v);
        } else {
            v = static_cast<T>(u);
        }
        return true;
    }

    bool I32(std::int32_t& v) { return Le(v); }

    bool Count(std::int32_t& n, const char* what) {
        if (!I32(n)) return false;
        if (n < 0) return Fail(std::string(what) + " is negative (" + std::to_string(n) + ")");
        return true;
    }

    // LengthPrefixedString: the byte count as 7-bit groups, low first, at most 5 bytes and 2^31 - 1.
    bool Lps(std::string& s) {
        std::uint32_t n = 0;
        for (int i = 0;; ++i) {
            std::uint8_t b = 0;
            if (!U8(b)) return false;
            if (i == 4) {
                if (b > 0x07) return Fail("a string length does not fit in 31 bits");
                n |= static_cast<std::uint32_t>(b) << 28;
                break;
            }
            n |= static_cast<std::uint32_t>(b & 0x7f) << (7 * i);
            if (!(b & 0x80)) break;
        }
        if (n > Left()) return Fail("a string of " + std::to_string(n) + " bytes is longer than the stream");
        s.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
        pos_ += n;
        return true;
    }

    bool ObjectId(std::int32_t& id) {
        if (!I32(id)) return false;
        if (id == 0) return Fail("object id 0");
        if (index_.count(id)) return Fail("object id " + std::to_string(id) + " is used twice");
        return true;
    }

    bool Register(std::int32_t id, RawObject object) {
        if (!index_.emplace(id, static_cast<std::uint32_t>(objects_.size())).second)
            return Fail("object id " + std::to_string(id) + " is used twice");
        objects_.push_back(std::move(object));
        return true;
    }

    bool Primitive(PrimitiveType p, Value& v) {
        switch (p) {
            case PrimitiveType::Boolean: {
                std::uint8_t b = 0;
                if (!U8(b)) return false;
                if (b > 1) return Fail("a boolean holds " + std::to_string(b));
                v.emplace<bool>(b == 1);
                return true;
            }
            case PrimitiveType::Byte:
                return Le(v.emplace<std::uint8_t>());
            case PrimitiveType::SByte:
                return Le(v.emplace<std::int8_t>());
            case PrimitiveType::Int16:
                return Le(v.emplace<std::int16_t>());
            case PrimitiveType::UInt16:
                return Le(v.emplace<std::uint16_t>());
            case PrimitiveType::Int32:
                return Le(v.emplace<std::int32_t>());
            case PrimitiveType::UInt32:
                return Le(v.emplace<std::uint32_t>());
            case PrimitiveType::Int64:
            case PrimitiveType::TimeSpan:
            case PrimitiveType::DateTime:
                return Le(v.emplace<std::int64_t>());
            case PrimitiveType::UInt64:
                return Le(v.emplace<std::uint64_t>());
            case PrimitiveType::Single:
                return Le(v.emplace<float>());
            case PrimitiveType::Double:
                return Le(v.emplace<double>());
            default:
                return Fail("primitive type " + std::to_string(static_cast<int>(p)) + " is not supported");
        }
    }

    bool PrimitiveCode(PrimitiveType& p) {
        std::uint8_t code = 0;
        if (!U8(code)) return false;
        p = static_cast<PrimitiveType>(code);
        if (PrimitiveSize(p) == 0)
            return Fail("primitive type " + std::to_string(code) + " is not supported");
        return true;
    }

    bool LibraryRef() {
        std::int32_t lib = 0;
        if (!I32(lib)) return false;
        if (!libraries_.count(lib)) return Fail("library " + std::to_string(lib) + " is not declared");
        return true;
    }

    // Records ----------------------------------------------------------------------------------------

    bool ReadRecords(std::int32_t& rootId) {
        std::uint8_t kind = 0;
        std::int32_t headerId = 0, major = 0, minor = 0;
        if (!U8(kind)) return false;
        if (kind != kHeader)
            return Fail("not a serialisation stream (first record " + std::to_string(kind) + ")");
        if (!I32(rootId) || !I32(headerId) || !I32(major) || !I32(minor)) return false;
        if (major != 1 || minor != 0)
            return Fail("version " + std::to_string(major) + "." + std::to_string(minor) + " is not 1.0");
        if (rootId == 0) return Fail("the root id is 0");
        for (;;) {
            if (Left() == 0) return Fail("no message end");
            if (!U8(kind)) return false;
            std::int32_t id = 0;
            switch (kind) {
                case kMessageEnd:
                    return true;  // what follows is not ours to read
                case kLibrary:
                    if (!Library()) return false;
                    break;
                case kClassWithId:
                case kSystemClassWithMembersAndTypes:
                case kClassWithMembersAndTypes:
                    if (!Class(kind, 0, id)) return false;
                    break;
                case kObjectString:
                    if (!String(id)) return false;
                    break;
                case kBinaryArray:
                case kArraySinglePrimitive:
                case kArraySingleObject:
                case kArraySingleString:
                    if (!ArrayRecord(kind, 0, id)) return false;
                    break;
                default:
                    return Fail("record type " + std::to_string(kind) + " is not expected here");
            }
        }
    }

    bool Library() {
        std::int32_t id = 0;
        std::string name;
        if (!I32(id) || !Lps(name)) return false;
        if (!libraries_.insert(id).second) return Fail("library id " + std::to_string(id) + " is used twice");
        return true;
    }

    bool String(std::int32_t& id) {
        RawObject o;
        o.kind = Kind::String;
        return ObjectId(id) && Lps(o.text) && Register(id, std::move(o));
    }

    // One member type as the file states it, compared with what the schema expects.
    bool MemberTypeInfo(const ClassShape& shape, std::span<const std::uint8_t> binaries) {
        for (std::size_t i = 0; i < binaries.size(); ++i) {
            const MemberType& want = shape.members[i].second;
            MemberType got;
            if (binaries[i] > static_cast<std::uint8_t>(BinaryType::PrimitiveArray))
                return Fail("binary type " + std::to_string(binaries[i]) + " is not defined");
            got.binary = static_cast<BinaryType>(binaries[i]);
            switch (got.binary) {
                case BinaryType::Primitive:
                case BinaryType::PrimitiveArray:
                    if (!PrimitiveCode(got.primitive)) return false;
                    break;
                case BinaryType::SystemClass:
                    if (!Lps(got.className)) return false;
                    break;
                case BinaryType::Class:
                    if (!Lps(got.className) || !LibraryRef()) return false;
                    break;
                default:
                    break;
            }
            if (!(got == want))
                return Fail("member " + shape.members[i].first + " of " + shape.name + " is " +
                            got.Describe() + ", expected " + want.Describe());
        }
        return true;
    }

    bool Class(std::uint8_t kind, int depth, std::int32_t& id) {
        if (depth > kMaxDepth) return Fail("objects nest deeper than " + std::to_string(kMaxDepth));
        if (!ObjectId(id)) return false;
        const ClassShape* shape = nullptr;
        if (kind == kClassWithId) {
            std::int32_t metadataId = 0;
            if (!I32(metadataId)) return false;
            auto it = metadata_.find(metadataId);
            if (it == metadata_.end())
                return Fail("ClassWithId refers to object " + std::to_string(metadataId) +
                            ", which has no class");
            shape = it->second;
        } else {
            std::string name;
            std::int32_t count = 0;
            if (!Lps(name) || !Count(count, "a member count")) return false;
            shape = schema_.Find(name);
            if (!shape) return Fail("class " + name + " is not expected");
            if (shape->system != (kind == kSystemClassWithMembersAndTypes))
                return Fail("class " + name + (shape->system ? " must" : " must not") + " be a system class");
            if (static_cast<std::size_t>(count) != shape->members.size())
                return Fail("class " + name + " has " + std::to_string(count) + " members, expected " +
                            std::to_string(shape->members.size()));
            std::string member;
            for (const auto& [wantName, type] : shape->members) {
                if (!Lps(member)) return false;
                if (member != wantName)
                    return Fail("class " + name + " has member " + member + " where " + wantName +
                                " belongs");
            }
            if (!Need(shape->members.size())) return false;
            const auto binaries = bytes_.subspan(pos_, shape->members.size());
            pos_ += binaries.size();
            if (!MemberTypeInfo(*shape, binaries)) return false;
            if (kind == kClassWithMembersAndTypes && !LibraryRef()) return false;
            metadata_[id] = shape;
        }
        RawObject o;
        o.kind = Kind::Class;
        o.shape = shape;
        o.slots.resize(shape->members.size());
        for (std::size_t i = 0; i < shape->members.size(); ++i) {
            const MemberType& type = shape->members[i].second;
            if (type.binary == BinaryType::Primitive) {
                if (!Primitive(type.primitive, o.slots[i].value)) return false;
            } else if (!Item(type, depth, o.slots[i], nullptr)) {
                return false;
            }
        }
        return Register(id, std::move(o));
    }

    // A value held by a member or an array item: null, a reference, a boxed primitive (Object slots
    // only), a null run (array items only: `nulls` receives its length) or an inline record.
    bool Item(const MemberType& type, int depth, Slot& slot, std::int32_t* nulls) {
        for (;;) {
            std::uint8_t kind = 0;
            if (!U8(kind)) return false;
            std::int32_t id = 0;
            switch (kind) {
                case kLibrary:
                    if (!Library()) return false;
                    continue;  // a library may precede the record that needs it
                case kObjectNull:
                    return true;
                case kObjectNullMultiple256: {
                    std::uint8_t n = 0;
                    if (!nulls) return Fail("a null run outside an array");
                    if (!U8(n)) return false;
                    *nulls = n;
                    return n > 0 || Fail("an empty null run");
                }
                case kObjectNullMultiple:
                    if (!nulls) return Fail("a null run outside an array");
                    if (!Count(*nulls, "a null run")) return false;
                    return *nulls > 0 || Fail("an empty null run");
                case kMemberReference:
                    if (!I32(slot.ref)) return false;
                    slot.isRef = true;
                    return true;
                case kMemberPrimitiveTyped: {
                    if (type.binary != BinaryType::Object)
                        return Fail("a boxed primitive where " + type.Describe() + " belongs");
                    PrimitiveType p{};
                    return PrimitiveCode(p) && Primitive(p, slot.value);
                }
                case kObjectString:
                    if (!String(id)) return false;
                    break;
                case kClassWithId:
                case kSystemClassWithMembersAndTypes:
                case kClassWithMembersAndTypes:
                    if (!Class(kind, depth + 1, id)) return false;
                    break;
                case kBinaryArray:
                case kArraySinglePrimitive:
                case kArraySingleObject:
                case kArraySingleString:
                    if (!ArrayRecord(kind, depth + 1, id)) return false;
                    break;
                default:
                    return Fail("record type " + std::to_string(kind) + " is not expected here");
            }
            slot.ref = id;
            slot.isRef = true;
            return true;
        }
    }

    bool ArrayRecord(std::uint8_t kind, int depth, std::int32_t& id) {
        if (depth > kMaxDepth) return Fail("objects nest deeper than " + std::to_string(kMaxDepth));
        std::int32_t length = 0;
        RawObject o;
        o.kind = Kind::Array;
        if (!ObjectId(id)) return false;
        switch (kind) {
            case kArraySinglePrimitive:
                o.element.binary = BinaryType::Primitive;
                if (!Count(length, "an array length") || !PrimitiveCode(o.element.primitive)) return false;
                break;
            case kArraySingleObject:
                o.element = MemberType::Object();
                if (!Count(length, "an array length")) return false;
                break;
            case kArraySingleString:
                o.element = MemberType::String();
                if (!Count(length, "an array length")) return false;
                break;
            default: {  // BinaryArray
                std::uint8_t shape = 0, binary = 0;
                std::int32_t rank = 0;
                if (!U8(shape)) return false;
                if (shape != 0) return Fail("only single-dimension, zero-based arrays are supported");
                if (!I32(rank)) return false;
                if (rank != 1) return Fail("an array of rank " + std::to_string(rank));
                if (!Count(length, "an array length") || !U8(binary)) return false;
                switch (static_cast<BinaryType>(binary)) {
                    case BinaryType::Primitive:
                        o.element.binary = BinaryType::Primitive;
                        if (!PrimitiveCode(o.element.primitive)) return false;
                        break;
                    case BinaryType::String:
                        o.element = MemberType::String();
                        break;
                    case BinaryType::Object:
                        o.element = MemberType::Object();
                        break;
                    case BinaryType::SystemClass:
                    case BinaryType::Class: {
                        o.element.binary = static_cast<BinaryType>(binary);
                        if (!Lps(o.element.className)) return false;
                        if (o.element.binary == BinaryType::Class && !LibraryRef()) return false;
                        const ClassShape* s = schema_.Find(o.element.className);
                        if (!s) return Fail("class " + o.element.className + " is not expected");
                        break;
                    }
                    default:
                        return Fail("arrays of binary type " + std::to_string(binary) + " are not supported");
                }
            }
        }
        if (o.element.binary == BinaryType::Primitive) {
            const std::size_t size = PrimitiveSize(o.element.primitive);
            if (static_cast<std::size_t>(length) > Left() / size)
                return Fail("an array of " + std::to_string(length) + " items is longer than the stream");
            o.slots.resize(static_cast<std::size_t>(length));
            for (Slot& s : o.slots)
                if (!Primitive(o.element.primitive, s.value)) return false;
        } else {
            // Items other than nulls take bytes, but a null run of any length takes five, so lengths are
            // charged to a budget of the stream's size plus the nulls a stream may hold.
            const auto n = static_cast<std::size_t>(length);
            if (n > itemBudget_)
                return Fail("an array of " + std::to_string(length) +
                            " items is longer than the stream allows");
            itemBudget_ -= n;
            while (o.slots.size() < n) {
                Slot s;
                std::int32_t nulls = 0;
                if (!Item(o.element, depth, s, &nulls)) return false;
                if (nulls == 0) {
                    o.slots.push_back(std::move(s));
                } else {
                    if (static_cast<std::size_t>(nulls) > n - o.slots.size())
                        return Fail("a null run overruns its array");
                    o.slots.resize(o.slots.size() + static_cast<std::size_t>(nulls));
                }
            }
        }
        return Register(id, std::move(o));
    }

    // Building -----------------------------------------------------------------------------------------

    bool Matches(const RawObject& o, const MemberType& want) const {
        switch (want.binary) {
            case BinaryType::Object:
                return true;
            case BinaryType::String:
                return o.kind == Kind::String;
            case BinaryType::Class:
            case BinaryType::SystemClass:
                if (o.kind == Kind::Class) return o.shape->name == want.className;
                // "X[]" is an array of X records.
                return o.kind == Kind::Array &&
                       (o.element.binary == BinaryType::Class ||
                        o.element.binary == BinaryType::SystemClass) &&
                       want.className.size() == o.element.className.size() + 2 &&
                       want.className.starts_with(o.element.className) && want.className.ends_with("[]");
            case BinaryType::PrimitiveArray:
                return o.kind == Kind::Array && o.element.binary == BinaryType::Primitive &&
                       o.element.primitive == want.primitive;
            case BinaryType::StringArray:
                return o.kind == Kind::Array && o.element.binary == BinaryType::String;
            case BinaryType::ObjectArray:
                return o.kind == Kind::Array && o.element.binary == BinaryType::Object;
            default:
                return false;
        }
    }

    static const char* KindName(const RawObject& o) {
        switch (o.kind) {
            case Kind::String:
                return "a string";
            case Kind::Class:
                return "a class record";
            default:
                return "an array";
        }
    }

    bool BuildSlot(const Slot& s, const MemberType& type, int depth, Value& out) {
        if (!s.isRef) {
            out = s.value;
            return true;
        }
        return Build(s.ref, type, depth + 1, out);
    }

    bool Build(std::int32_t id, const MemberType& want, int depth, Value& out) {
        auto it = index_.find(id);
        if (it == index_.end())
            return Fail("a reference to object " + std::to_string(id) + ", which is not there");
        RawObject& o = objects_[it->second];
        if (!Matches(o, want))
            return Fail("object " + std::to_string(id) + " is " + KindName(o) +
                        (o.kind == Kind::Class ? " of " + o.shape->name : std::string()) + " where " +
                        want.Describe() + " belongs");
        if (o.kind == Kind::String) {
            if (o.text.size() > stringBudget_)
                return Fail("strings are referenced more often than a stream may");
            stringBudget_ -= o.text.size();
            out = o.text;
            return true;
        }
        if (o.state == 2) {
            out = o.built;
            return true;
        }
        if (o.state == 1) return Fail("object " + std::to_string(id) + " refers back to itself");
        if (depth > kMaxDepth) return Fail("objects nest deeper than " + std::to_string(kMaxDepth));
        o.state = 1;
        if (o.kind == Kind::Class) {
            ClassRecord r(o.shape->name);
            r.SetSystem(o.shape->system).SetValueType(o.shape->valueType);
            for (std::size_t i = 0; i < o.slots.size(); ++i) {
                const auto& [name, type] = o.shape->members[i];
                Value v;
                if (!BuildSlot(o.slots[i], type, depth, v)) return false;
                r.Add(name, type, std::move(v));
            }
            o.built = std::make_shared<const ClassRecord>(std::move(r));
        } else {
            Array a{o.element, {}};
            a.items.resize(o.slots.size());
            for (std::size_t i = 0; i < o.slots.size(); ++i)
                if (!BuildSlot(o.slots[i], o.element, depth, a.items[i])) return false;
            o.built = std::make_shared<const Array>(std::move(a));
        }
        o.state = 2;
        out = o.built;
        return true;
    }

    std::span<const std::uint8_t> bytes_;
    const Schema& schema_;
    std::size_t pos_ = 0;
    std::size_t stringBudget_;  // string bytes building may copy: references must not multiply memory
    std::size_t itemBudget_;    // items all object and string arrays together may hold
    std::vector<RawObject> objects_;
    std::unordered_map<std::int32_t, std::uint32_t> index_;
    std::unordered_map<std::int32_t, const ClassShape*> metadata_;  // id of a full class record -> its shape
    std::unordered_set<std::int32_t> libraries_;
    std::string error_;
    std::size_t errorAt_ = 0;
};

bool ReadRoot(std::span<const std::uint8_t> bytes, const Schema& schema, const MemberType& expected,
              Value& root, std::string* reason) {
    StreamReader reader(bytes, schema);
    Value v;
    if (!reader.Read(expected, v)) {
        const std::string why = reader.Error();
        Debug::LogError("NRBF: " + why);
        if (reason) *reason = why;
        return false;
    }
    root = std::move(v);
    return true;
}

bool NotRoot(std::string_view what, std::string* reason) {
    const std::string why = "the root is not a " + std::string(what);
    Debug::LogError("NRBF: " + why);
    if (reason) *reason = why;
    return false;
}

const Schema& NoClasses() {
    static const Schema none;
    return none;
}

}  // namespace

bool Deserialize(std::span<const std::uint8_t> bytes, const Schema& schema, Value& root,
                 std::string* reason) {
    return ReadRoot(bytes, schema, MemberType::Object(), root, reason);
}

bool DeserializeRecord(std::span<const std::uint8_t> bytes, const Schema& schema, std::string_view rootClass,
                       ClassRecord& out, std::string* reason) {
    Value v;
    if (!ReadRoot(bytes, schema, MemberType::Class(std::string(rootClass)), v, reason)) return false;
    const auto* r = std::get_if<std::shared_ptr<const ClassRecord>>(&v);
    if (!r) return NotRoot(rootClass, reason);  // "X[]" names an array, not a record
    out = **r;
    return true;
}

bool DeserializeList(std::span<const std::uint8_t> bytes, const Schema& schema, std::string_view elementClass,
                     std::vector<ClassRecord>& out, std::string* reason) {
    Value v;
    if (!ReadRoot(bytes, schema, MemberType::Class(std::string(elementClass) + "[]"), v, reason))
        return false;
    const auto* a = std::get_if<std::shared_ptr<const Array>>(&v);
    if (!a) return NotRoot(std::string(elementClass) + "[]", reason);
    std::vector<ClassRecord> records;
    records.reserve((*a)->items.size());
    for (std::size_t i = 0; i < (*a)->items.size(); ++i) {
        const auto* r = std::get_if<std::shared_ptr<const ClassRecord>>(&(*a)->items[i]);
        if (!r || !*r) {
            Debug::LogWarning("NRBF: item " + std::to_string(i) + " of a list of " +
                              std::string(elementClass) + " is null; skipped");
            continue;
        }
        records.push_back(**r);
    }
    out = std::move(records);
    return true;
}

bool DeserializeString(std::span<const std::uint8_t> bytes, std::string& out, std::string* reason) {
    Value v;
    if (!ReadRoot(bytes, NoClasses(), MemberType::String(), v, reason)) return false;
    out = std::move(std::get<std::string>(v));
    return true;
}

bool DeserializeBytes(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& out,
                      std::string* reason) {
    Value v;
    if (!ReadRoot(bytes, NoClasses(), MemberType::ArrayOf(PrimitiveType::Byte), v, reason)) return false;
    const Array& a = *std::get<std::shared_ptr<const Array>>(v);
    out.clear();
    out.reserve(a.items.size());
    for (const Value& b : a.items) out.push_back(std::get<std::uint8_t>(b));
    return true;
}

bool DeserializeStrings(std::span<const std::uint8_t> bytes, std::vector<std::string>& out,
                        std::string* reason) {
    Value v;
    if (!ReadRoot(bytes, NoClasses(), MemberType::StringArray(), v, reason)) return false;
    const Array& a = *std::get<std::shared_ptr<const Array>>(v);
    out.clear();
    out.reserve(a.items.size());
    for (const Value& s : a.items) {
        const std::string* text = std::get_if<std::string>(&s);
        out.push_back(text ? *text : std::string());
    }
    return true;
}

}  // namespace engine::nrbf
