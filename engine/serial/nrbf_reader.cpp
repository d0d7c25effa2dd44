// The strict reader. Two passes: the records are read into a table of objects by id (values that are
// records become references into the table, inline or not), then the root is built from the table,
// which resolves references in either direction and catches dangling ids and cycles.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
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
    // The id as the stream gives it, not an index into objects_. It is looked up only while
    // building, so a member may refer to an object whose record comes later.
    std::int32_t ref = 0;
    bool isRef = false;
};

enum class Kind : std::uint8_t { String, Class, Array };

// Kept small: a list file holds tens of thousands of objects.
struct RawObject {
    Kind kind = Kind::String;
    // Strings stay at 0, since Build copies them afresh for each reference instead of keeping a
    // result in built_.
    std::uint8_t state = 0;             // 0 not built, 1 being built, 2 built (in built_)
    // An index rather than a pointer, because slots_ and arrays_ may move their contents while
    // records are still being read. Strings leave it 0.
    std::uint32_t first = 0;            // Class: its first member in slots_; Array: its entry in arrays_
    std::string_view text;              // String, in the stream's bytes: copied once, when built
    // Borrowed from the schema, which has to outlive the reader.
    const ClassShape* shape = nullptr;  // Class
};

// An array as read, with nulls written out as empty slots, so items has exactly the stated length.
// It is kept apart from RawObject to keep that one small.
struct RawArray {
    MemberType element;
    std::vector<Slot> items;
};

// Good for one stream and one call of Read or ReadEach: the position, tables, budgets and first
// error all carry over from step to step and nothing resets them. The bytes and the schema are
// borrowed, and string objects point into the bytes, so both must stay alive until building is
// done. No object, slot or array is added once ReadRecords has returned, which is what lets the
// building half hold pointers and references into the tables.
class StreamReader {
  public:
    // Both budgets grow with the input. A stream of 100,000 bytes may build 8 * 100,000 +
    // 1,048,576 = 1,848,576 bytes of strings, so a 50,000-byte string can be copied 36 times and
    // the 37th reference fails.
    StreamReader(std::span<const std::uint8_t> bytes, const Schema& schema)
        : bytes_(bytes),
          schema_(schema),
          stringBudget_(8 * bytes.size() + (1u << 20)),
          itemBudget_(bytes.size() + kMaxArrayNulls) {
        // A record takes at least five bytes; most take far more. Growing past this is fine.
        objects_.reserve(bytes.size() / 32);
        slots_.reserve(bytes.size() / 16);
    }

    /// Reads the stream and builds the root, which must match `expected`.
    bool Read(const MemberType& expected, Value& root) {
        // The header names the root before any object is read, so the id is only resolved once the
        // whole table is there.
        std::int32_t rootId = 0;
        if (!ReadRecords(rootId)) return false;
        return Build(rootId, expected, 0, root);
    }

    /// Reads the stream, whose root must match `expected`, an array of records of `element`; builds
    /// each item into one reused record and hands it to `take`, in order (null items are skipped,
    /// logged). `notArray` is set when the root matched but is not an array.
    bool ReadEach(const MemberType& expected, const MemberType& element, bool& notArray,
                  const std::function<void(ClassRecord&)>& take) {
        std::int32_t rootId = 0;
        if (!ReadRecords(rootId)) return false;
        RawObject* root = nullptr;
        // The only type check on the list itself. `expected` is "X[]" in class form, which matches
        // an array of X but also a class record whose name is literally "X[]"; the next test
        // separates the two.
        if (!Resolve(rootId, expected, root)) return false;
        if (root->kind != Kind::Array) {
            // No Fail here, so error_ stays empty; the caller must look at the flag and word the
            // refusal itself.
            notArray = true;
            return false;
        }
        root->state = 1;  // an item referring to the list is a cycle
        // Null when the schema lacks the class. Class objects have a shape, so the pointer
        // comparison below then fails for each item and Resolve decides by name.
        const ClassShape* elementShape = schema_.Find(element.className);
        // Starts without a name or members, and scratchShape_ is null, so the first item goes
        // through the full BuildRecord path.
        ClassRecord scratch{std::string()};
        const std::vector<Slot>& items = arrays_[root->first].items;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Slot& s = items[i];
            RawObject* item = nullptr;
            // A null item is not a reference, so it gets kNoObject and leaves `item` null. A
            // dangling id gets kNoObject too, but then Resolve reports it.
            const std::uint32_t at = s.isRef ? Lookup(s.ref) : kNoObject;
            if (at != kNoObject && objects_[at].kind == Kind::Class && objects_[at].shape == elementShape)
                item = &objects_[at];  // what Resolve would find, without comparing the class name
            else if (s.isRef && !Resolve(s.ref, element, item))
                return false;
            // State 2 means that an earlier item already built this record as one of its members;
            // the shared result from built_ is then used through Build below.
            if (item && item->kind == Kind::Class && item->state == 0) {
                // Built straight into the scratch record, and left unbuilt: a second reference to it
                // builds it again, as equal as a copy.
                item->state = 1;
                // State 1 is set around this call so that a member leading back to the item is
                // refused as a cycle. On failure it stays 1, which does no harm because the whole
                // read ends there.
                if (!BuildInto(*item, scratch)) return false;
                item->state = 0;
                take(scratch);
                continue;
            }
            Value v;
            // Depth 1, as the list itself counts as depth 0. A null item skips the call and leaves
            // `v` empty, which the test below turns into a warning.
            if (item && !Build(s.ref, element, 1, v)) return false;
            const auto* r = std::get_if<std::shared_ptr<const ClassRecord>>(&v);
            if (!r || !*r) {
                Debug::LogWarning("NRBF: item " + std::to_string(i) + " of a list of " + element.className +
                                  " is null; skipped");
                continue;
            }
            // A copy, because the built record is const and shared with whatever else refers to
            // it, while `take` may change or empty what it is given.
            scratch = **r;
            take(scratch);
        }
        root->state = 0;
        return true;
    }

    // Meaningful only after a call returned false. Failures while building all give the offset
    // just past the message end, since building does not move pos_.
    std::string Error() const { return error_ + " (at byte " + std::to_string(errorAt_) + ")"; }

  private:
    // Input ----------------------------------------------------------------------------------------

    std::size_t Left() const { return bytes_.size() - pos_; }

    // Keeps the first reason and its offset; later calls change nothing. The result is false in
    // every case, so callers can write `return Fail(...)` or `condition || Fail(...)`.
    bool Fail(std::string why) {
        if (error_.empty()) {
            error_ = std::move(why);
            errorAt_ = pos_;
        }
        return false;
    }

    // Compares with what is left instead of adding to pos_, so a huge `n` cannot wrap around and
    // pass.
    bool Need(std::size_t n) { return n <= Left() || Fail("the stream ends early"); }

    bool U8(std::uint8_t& v) {
        if (!Need(1)) return false;
        v = bytes_[pos_++];
        return true;
    }

    // Puts the little-endian bytes together one at a time, so neither the host's byte order nor
    // alignment matters. The bytes 2C 01 read as a 16-bit integer give 0x2C + (0x01 << 8) = 300.
    // On failure `v` and pos_ are unchanged.
    template <class T>
    bool Le(T& v) {
        if (!Need(sizeof(T))) return false;
        std::uint64_t u = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            u |= static_cast<std::uint64_t>(bytes_[pos_ + i]) << (8 * i);
        pos_ += sizeof(T);
        // Floating-point values take over the bit pattern, not the number: 00 00 80 3F becomes
        // 0x3F800000, which is 1.0f, where a plain cast would give 1065353216.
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

    // Counts are signed in the stream. Ruling out negatives here is what allows callers to cast
    // them to std::size_t; a value of -1 would otherwise become an enormous length. `what` only
    // serves the message.
    bool Count(std::int32_t& n, const char* what) {
        if (!I32(n)) return false;
        if (n < 0) return Fail(std::string(what) + " is negative (" + std::to_string(n) + ")");
        return true;
    }

    // LengthPrefixedString: the byte count as 7-bit groups, low first, at most 5 bytes and 2^31 - 1.
    bool Lps(std::string_view& s) {
        // For example AC 02: the first byte gives 0x2C = 44 and its high bit says that more
        // follows, the second adds 2 << 7 = 256, so the length is 300.
        std::uint32_t n = 0;
        for (int i = 0;; ++i) {
            std::uint8_t b = 0;
            if (!U8(b)) return false;
            // The fifth byte supplies bits 28 to 30. Anything above 0x07 would either set bit 31
            // or ask for a sixth byte, so this one test bounds both the value and the loop.
            if (i == 4) {
                if (b > 0x07) return Fail("a string length does not fit in 31 bits");
                n |= static_cast<std::uint32_t>(b) << 28;
                break;
            }
            n |= static_cast<std::uint32_t>(b & 0x7f) << (7 * i);
            if (!(b & 0x80)) break;
        }
        if (n > Left()) return Fail("a string of " + std::to_string(n) + " bytes is longer than the stream");
        // A view into the input, not a copy, and the bytes are not checked as text. It lives as
        // long as the caller's buffer.
        s = std::string_view(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
        pos_ += n;
        return true;
    }

    // For names that are kept in a MemberType, which owns its string.
    bool Lps(std::string& s) {
        std::string_view v;
        if (!Lps(v)) return false;
        s.assign(v);
        return true;
    }

    // Catches an id that an earlier, finished object holds before the body is read. An object
    // still being read is not in the table yet, so Register has to check again. Negative ids pass.
    bool ObjectId(std::int32_t& id) {
        if (!I32(id)) return false;
        if (id == 0) return Fail("object id 0");
        if (Lookup(id) != kNoObject) return Fail("object id " + std::to_string(id) + " is used twice");
        return true;
    }

    // Ids are mostly 1, 2, 3... as the platform hands them out: those index a plain table, any other
    // id (negative for value types, or far beyond the objects read) goes to the map.
    static constexpr std::uint32_t kNoObject = UINT32_MAX;

    // The entry for `id` in the plain table, growing the table when needed, or null if the id
    // belongs in the map. The pointer holds only until the table next grows.
    std::uint32_t* DenseSlot(std::int32_t id) {
        if (id <= 0) return nullptr;
        const auto i = static_cast<std::size_t>(id);
        if (i >= dense_.size()) {
            // Keeps one far-off id from allocating a huge table: with 10 objects read the limit is
            // 2 * 10 + 1024 = 1044, so id 2,000,000,000 goes to the map.
            if (i > 2 * objects_.size() + 1024) return nullptr;
            // At least doubles, so ids that arrive in order do not cause a resize each time.
            dense_.resize(std::max(i + 1, 2 * dense_.size()), kNoObject);
        }
        return &dense_[i];
    }

    // An empty table entry is final only when the map is empty. An id such as 5000 may have gone
    // to the map early on and the table may have grown past it since, so both places have to be
    // asked.
    std::uint32_t Lookup(std::int32_t id) const {
        if (id > 0 && static_cast<std::size_t>(id) < dense_.size() &&
            (dense_[static_cast<std::size_t>(id)] != kNoObject || index_.empty()))
            return dense_[static_cast<std::size_t>(id)];
        auto it = index_.find(id);
        return it == index_.end() ? kNoObject : it->second;
    }

    // Called after the record's body has been read, so inline records stand in objects_ before the
    // one that holds them. If such an inner record took the same id as its holder, the holder is
    // refused here, which ObjectId could not have seen.
    bool Register(std::int32_t id, RawObject&& object) {
        const auto at = static_cast<std::uint32_t>(objects_.size());
        // An id already in the map must not get a second entry in the table, even if the table now
        // reaches that far; it falls to the next branch, which reports the duplicate.
        if (std::uint32_t* slot = DenseSlot(id); slot && (index_.empty() || !index_.count(id))) {
            if (*slot != kNoObject) return Fail("object id " + std::to_string(id) + " is used twice");
            *slot = at;
        } else if (Lookup(id) != kNoObject || !index_.emplace(id, at).second) {
            return Fail("object id " + std::to_string(id) + " is used twice");
        }
        objects_.push_back(std::move(object));
        return true;
    }

    // Puts the alternative for `p` into `v` first and then reads straight into it, so after a
    // failure `v` may hold a zero of that type. Callers give up on failure and do not use it.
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
            // Time values are kept as their raw 64 bits. In the Value they look the same as an
            // Int64; only the declared type tells them apart.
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
        // PrimitiveSize gives 0 for a code it has no size for. Refusing those here also keeps the
        // division by the item size in ArrayRecord from dividing by zero.
        if (PrimitiveSize(p) == 0)
            return Fail("primitive type " + std::to_string(code) + " is not supported");
        return true;
    }

    // The library must have been declared earlier in the stream. Its name plays no part: classes
    // are matched by class name alone.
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
        // rootId is not checked against the table here, as no object has been read yet. headerId
        // is read only to get past it.
        if (!I32(rootId) || !I32(headerId) || !I32(major) || !I32(minor)) return false;
        if (major != 1 || minor != 0)
            return Fail("version " + std::to_string(major) + "." + std::to_string(minor) + " is not 1.0");
        if (rootId == 0) return Fail("the root id is 0");
        for (;;) {
            // A cut exactly between two records gets this message; one inside a record is caught
            // by Need.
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
                    // At the top level the depth is 0 and the id is not needed, as the object is
                    // already registered under it. Nulls, references and boxed primitives are not
                    // accepted here; they only make sense as the content of a member or item,
                    // which Item reads.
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
        std::string_view name;
        if (!I32(id) || !Lps(name)) return false;
        // Libraries have a set of their own, so a library and an object may carry the same number.
        // The name is read just to move past it.
        if (!libraries_.insert(id).second) return Fail("library id " + std::to_string(id) + " is used twice");
        return true;
    }

    bool String(std::int32_t& id) {
        RawObject o;
        o.kind = Kind::String;
        // The order follows the record's layout, and the chain stops at the first failure, so a
        // half-read string is not registered.
        return ObjectId(id) && Lps(o.text) && Register(id, std::move(o));
    }

    // One member type as the file states it, compared with what the schema expects.
    bool MemberTypeInfo(const ClassShape& shape, std::span<const std::uint8_t> binaries) {
        // The type bytes come first, one per member, and the extra details follow in the same
        // order, only for the types that have some. `binaries` covers the first part while pos_
        // already stands at the second. The caller has made sure that there are as many bytes as
        // members, so indexing the shape is within range.
        for (std::size_t i = 0; i < binaries.size(); ++i) {
            const MemberType& want = shape.members[i].second;
            MemberType got;
            // Checked before the cast, so that no undefined enum value is compared or described.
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
            // Exact equality, including the class name or primitive code. A stream that stores an
            // Int64 where the schema says Int32 is refused rather than converted.
            if (!(got == want))
                return Fail("member " + shape.members[i].first + " of " + shape.name + " is " +
                            got.Describe() + ", expected " + want.Describe());
        }
        return true;
    }

    bool Class(std::uint8_t kind, int depth, std::int32_t& id) {
        // Inline records make Class, Item and ArrayRecord call each other, so this limit bounds
        // the call stack while reading.
        if (depth > kMaxDepth) return Fail("objects nest deeper than " + std::to_string(kMaxDepth));
        if (!ObjectId(id)) return false;
        const ClassShape* shape = nullptr;
        // This short form carries no names or types and borrows them from an earlier full record.
        // Only full records enter metadata_, so naming another short record fails.
        if (kind == kClassWithId) {
            std::int32_t metadataId = 0;
            if (!I32(metadataId)) return false;
            // The test for a null lastShape_ matters before the first lookup: lastMetadataId_
            // starts at 0, and a metadata id of 0 would otherwise count as a hit.
            if (metadataId != lastMetadataId_ || !lastShape_) {  // a list's records name the same one
                auto it = metadata_.find(metadataId);
                if (it == metadata_.end())
                    return Fail("ClassWithId refers to object " + std::to_string(metadataId) +
                                ", which has no class");
                lastMetadataId_ = metadataId;
                lastShape_ = it->second;
            }
            shape = lastShape_;
        } else {
            std::string_view name;
            std::int32_t count = 0;
            if (!Lps(name) || !Count(count, "a member count")) return false;
            shape = schema_.Find(name);
            if (!shape) return Fail("class " + std::string(name) + " is not expected");
            if (shape->system != (kind == kSystemClassWithMembersAndTypes))
                return Fail("class " + shape->name + (shape->system ? " must" : " must not") +
                            " be a system class");
            // Must come before the names are read, since the loop below runs over the schema's
            // members and not over the stated count.
            if (static_cast<std::size_t>(count) != shape->members.size())
                return Fail("class " + shape->name + " has " + std::to_string(count) + " members, expected " +
                            std::to_string(shape->members.size()));
            std::string_view member;
            // Names must come in the schema's order. This is why a slot's position alone is enough
            // to find its name and type later.
            for (const auto& [wantName, type] : shape->members) {
                if (!Lps(member)) return false;
                if (member != wantName)
                    return Fail("class " + shape->name + " has member " + std::string(member) + " where " +
                                wantName + " belongs");
            }
            if (!Need(shape->members.size())) return false;
            const auto binaries = bytes_.subspan(pos_, shape->members.size());
            pos_ += binaries.size();
            if (!MemberTypeInfo(*shape, binaries)) return false;
            if (kind == kClassWithMembersAndTypes && !LibraryRef()) return false;
            // Entered before the members are read, so that an inline member of the same class can
            // already use the short form and refer to this record's id.
            metadata_[id] = shape;
        }
        RawObject o;
        o.kind = Kind::Class;
        o.shape = shape;
        // The whole row is claimed before any member is read, which keeps it unbroken. With 10
        // slots in use, a class of three members takes 10 to 12, and an inline member with two of
        // its own takes 13 and 14.
        o.first = static_cast<std::uint32_t>(slots_.size());
        slots_.resize(slots_.size() + shape->members.size());
        for (std::size_t i = 0; i < shape->members.size(); ++i) {
            const MemberType& type = shape->members[i].second;
            // Into a local slot: an inline record read by Item adds slots of its own.
            Slot s;
            // Primitives are stored bare, without a leading record type. Everything else starts
            // with one and goes through Item, where the null pointer for `nulls` makes a null run
            // an error.
            if (type.binary == BinaryType::Primitive) {
                if (!Primitive(type.primitive, s.value)) return false;
            } else if (!Item(type, depth, s, nullptr)) {
                return false;
            }
            slots_[o.first + i] = std::move(s);
        }
        return Register(id, std::move(o));
    }

    // A value held by a member or an array item: null, a reference, a boxed primitive (Object slots
    // only), a null run (array items only: `nulls` receives its length) or an inline record.
    bool Item(const MemberType& type, int depth, Slot& slot, std::int32_t* nulls) {
        // Loops only to step over library records. Whether the object fits `type` is not judged
        // here, for inline records as little as for references: the target may not have been read
        // yet, so Resolve checks it when building.
        for (;;) {
            std::uint8_t kind = 0;
            if (!U8(kind)) return false;
            std::int32_t id = 0;
            switch (kind) {
                case kLibrary:
                    if (!Library()) return false;
                    continue;  // a library may precede the record that needs it
                case kObjectNull:
                    // The slot is left as it was made, which stands for null.
                    return true;
                case kObjectNullMultiple256: {
                    std::uint8_t n = 0;
                    if (!nulls) return Fail("a null run outside an array");
                    if (!U8(n)) return false;
                    *nulls = n;
                    // A run of 0 is refused because the caller reads a count of 0 as "one item was
                    // read into the slot".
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
                    // Only an Object slot leaves its type open, so only there may the stream state
                    // one with the value.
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
            // An inline record ends up as a reference to the object just registered, so building
            // treats it like any other reference.
            slot.ref = id;
            slot.isRef = true;
            return true;
        }
    }

    // Reads an array of any of the four record kinds into one RawArray. The element type comes
    // from the kind itself or, for the general form, from the type byte and its details.
    bool ArrayRecord(std::uint8_t kind, int depth, std::int32_t& id) {
        if (depth > kMaxDepth) return Fail("objects nest deeper than " + std::to_string(kMaxDepth));
        std::int32_t length = 0;
        RawArray o;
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
                // In this form the type byte follows the length, and its details, if any, come
                // right after it; the cases below read them in that order.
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
                        // Checked even if the array turns out empty or holds only nulls, so a
                        // class name unknown to the schema is refused wherever it occurs.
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
            // Dividing avoids an overflowing product: with 100 bytes left and 4-byte items at most
            // 25 fit. The check has to come before the resize, or a few bytes could demand a huge
            // allocation.
            if (static_cast<std::size_t>(length) > Left() / size)
                return Fail("an array of " + std::to_string(length) + " items is longer than the stream");
            o.items.resize(static_cast<std::size_t>(length));
            for (Slot& s : o.items)
                if (!Primitive(o.element.primitive, s.value)) return false;
        } else {
            // Items other than nulls take bytes, but a null run of any length takes five, so lengths are
            // charged to a budget of the stream's size plus the nulls a stream may hold.
            const auto n = static_cast<std::size_t>(length);
            if (n > itemBudget_)
                return Fail("an array of " + std::to_string(length) +
                            " items is longer than the stream allows");
            // Charged for the full stated length before any item is read, so arrays nested inside
            // this one can only use what remains.
            itemBudget_ -= n;
            // Each round adds one item or a whole run of nulls, so the loop counts filled places
            // and not records.
            while (o.items.size() < n) {
                Slot s;
                std::int32_t nulls = 0;
                if (!Item(o.element, depth, s, &nulls)) return false;
                if (nulls == 0) {
                    o.items.push_back(std::move(s));
                } else {
                    // With a length of 10 and 7 items read, a run of 4 is more than the 3 places
                    // left and fails; a run of 3 ends the array exactly.
                    if (static_cast<std::size_t>(nulls) > n - o.items.size())
                        return Fail("a null run overruns its array");
                    o.items.resize(o.items.size() + static_cast<std::size_t>(nulls));
                }
            }
        }
        RawObject object;
        object.kind = Kind::Array;
        // Taken after the items are read. Nested arrays have added their own entries by then, so
        // an index taken earlier would point at one of them.
        object.first = static_cast<std::uint32_t>(arrays_.size());
        arrays_.push_back(std::move(o));
        return Register(id, std::move(object));
    }

    // Building -----------------------------------------------------------------------------------------

    bool Matches(const RawObject& o, const MemberType& want) const {
        // A default type for strings and class records, so that `element` can be a reference in
        // either case.
        static const MemberType kNone;
        const MemberType& element = o.kind == Kind::Array ? arrays_[o.first].element : kNone;
        switch (want.binary) {
            case BinaryType::Object:
                return true;
            case BinaryType::String:
                return o.kind == Kind::String;
            case BinaryType::Class:
            case BinaryType::SystemClass:
                // Compared by name. For arrays the sizes are compared too, so "Item[]" (6) fits an
                // element "Item" (4 + 2) but not "Ite", without building a string.
                if (o.kind == Kind::Class) return o.shape->name == want.className;
                // "X[]" is an array of X records.
                return o.kind == Kind::Array &&
                       (element.binary == BinaryType::Class || element.binary == BinaryType::SystemClass) &&
                       want.className.size() == element.className.size() + 2 &&
                       want.className.starts_with(element.className) && want.className.ends_with("[]");
            case BinaryType::PrimitiveArray:
                return o.kind == Kind::Array && element.binary == BinaryType::Primitive &&
                       element.primitive == want.primitive;
            case BinaryType::StringArray:
                return o.kind == Kind::Array && element.binary == BinaryType::String;
            case BinaryType::ObjectArray:
                return o.kind == Kind::Array && element.binary == BinaryType::Object;
            // A declared Primitive ends here: such values sit directly in their slots, so no
            // object in the table can stand for one.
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
            // Copied, not moved, because ReadEach may build the same object more than once from
            // its slots.
            out = s.value;
            return true;
        }
        return Build(s.ref, type, depth + 1, out);
    }

    // The object `id`, which must be there and match `want`.
    bool Resolve(std::int32_t id, const MemberType& want, RawObject*& out) {
        const std::uint32_t at = Lookup(id);
        if (at == kNoObject)
            return Fail("a reference to object " + std::to_string(id) + ", which is not there");
        RawObject& o = objects_[at];
        if (!Matches(o, want))
            return Fail("object " + std::to_string(id) + " is " + KindName(o) +
                        (o.kind == Kind::Class ? " of " + o.shape->name : std::string()) + " where " +
                        want.Describe() + " belongs");
        out = &o;
        return true;
    }

    // A class object's members into `r`, which has the object's class name.
    bool BuildRecord(const RawObject& o, int depth, ClassRecord& r) {
        const std::size_t n = o.shape->members.size();
        r.SetSystem(o.shape->system).SetValueType(o.shape->valueType).Reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            const auto& [name, type] = o.shape->members[i];
            Value v;
            if (!BuildSlot(slots_[o.first + i], type, depth, v)) return false;
            r.Add(name, type, std::move(v));
        }
        return true;
    }

    // A list item into the scratch record. Records of one class have the same member names and
    // types, so when the scratch holds them from the item before, only the values are replaced.
    bool BuildInto(const RawObject& o, ClassRecord& scratch) {
        const auto& members = o.shape->members;
        // Handed-over records may be moved from, which empties them, or have their values taken; their
        // names stay as this reader put them.
        const bool same = scratchShape_ == o.shape && scratch.members().size() == members.size() &&
                          scratch.className() == o.shape->name;
        if (!same) {
            // Cleared first, so that a failure halfway does not leave the scratch passing for a
            // complete record of this shape.
            scratchShape_ = nullptr;
            if (!BuildRecord(o, 1, scratch.Reuse(o.shape->name))) return false;
            scratchShape_ = o.shape;
            return true;
        }
        // BuildSlot assigns on every success, a null included, so no value from the item before is
        // left behind.
        for (std::size_t i = 0; i < members.size(); ++i)
            if (!BuildSlot(slots_[o.first + i], members[i].second, 1, scratch.ValueAt(i))) return false;
        return true;
    }

    // Turns the object into a Value, once for classes and arrays, whose result is then shared by
    // all references to it. Strings are copied for each reference and come before the state and
    // depth checks, as they cannot refer to anything.
    bool Build(std::int32_t id, const MemberType& want, int depth, Value& out) {
        RawObject* found = nullptr;
        if (!Resolve(id, want, found)) return false;
        RawObject& o = *found;
        if (o.kind == Kind::String) {
            if (o.text.size() > stringBudget_)
                return Fail("strings are referenced more often than a stream may");
            stringBudget_ -= o.text.size();
            out.emplace<std::string>(o.text);
            return true;
        }
        const auto at = static_cast<std::uint32_t>(found - objects_.data());
        if (o.state == 2) {
            // Copies a shared pointer and not the content, so two members that refer to one object
            // get the same record or array.
            out = built_[at];
            return true;
        }
        // If A has a member B and B refers to A, both are at 1 when A is reached again. Without
        // this test the recursion would only end at the depth limit.
        if (o.state == 1) return Fail("object " + std::to_string(id) + " refers back to itself");
        // Reading has its own limit, but it only counts inline nesting. A long chain of references
        // between top-level records first gets deep here.
        if (depth > kMaxDepth) return Fail("objects nest deeper than " + std::to_string(kMaxDepth));
        o.state = 1;
        if (o.kind == Kind::Class) {
            auto r = std::make_shared<ClassRecord>(o.shape->name);
            if (!BuildRecord(o, depth, *r)) return false;
            // Handed on as const, since from now on it may be shared between several owners.
            out = std::shared_ptr<const ClassRecord>(std::move(r));
        } else {
            // A reference into arrays_ is enough, as nothing is added there during building.
            const RawArray& raw = arrays_[o.first];
            Array a{raw.element, {}};
            a.items.resize(raw.items.size());
            for (std::size_t i = 0; i < raw.items.size(); ++i)
                if (!BuildSlot(raw.items[i], raw.element, depth, a.items[i])) return false;
            out = std::make_shared<const Array>(std::move(a));
        }
        // `found` may not outlive the building above (nothing adds objects then, but say it plainly).
        objects_[at].state = 2;
        built_[at] = out;
        return true;
    }

    std::span<const std::uint8_t> bytes_;
    const Schema& schema_;
    // The next unread byte. It must not pass the end, because Left() subtracts without a sign;
    // each read checks the remaining bytes before moving it.
    std::size_t pos_ = 0;
    std::size_t stringBudget_;  // string bytes building may copy: references must not multiply memory
    std::size_t itemBudget_;    // items all object and string arrays together may hold
    // An object's position here is the number used by dense_, index_ and built_. Objects are only
    // added, so positions hold.
    std::vector<RawObject> objects_;
    std::vector<Slot> slots_;  // the members of every class object, each object's in a row
    std::vector<RawArray> arrays_;
    // Only classes and arrays get an entry, when they reach state 2. Records that ReadEach builds
    // into its scratch have none.
    std::unordered_map<std::uint32_t, Value> built_;  // object -> what it built to
    const ClassShape* scratchShape_ = nullptr;        // the shape ReadEach's record was last built from
    // Together with lastShape_ a cache of the latest successful lookup in metadata_; it counts
    // only while lastShape_ is set.
    std::int32_t lastMetadataId_ = 0;
    const ClassShape* lastShape_ = nullptr;
    std::vector<std::uint32_t> dense_;                              // id -> object, for small positive ids
    std::unordered_map<std::int32_t, std::uint32_t> index_;         // id -> object, for the others
    std::unordered_map<std::int32_t, const ClassShape*> metadata_;  // id of a full class record -> its shape
    std::unordered_set<std::int32_t> libraries_;
    // Empty means that nothing has failed yet, which is how Fail recognises the first reason.
    std::string error_;
    std::size_t errorAt_ = 0;
};

// The reader's refusal: one log line, and the reason for the caller.
bool Refused(const StreamReader& reader, std::string* reason) {
    const std::string why = reader.Error();
    Debug::LogError("NRBF: " + why);
    if (reason) *reason = why;
    return false;
}

bool ReadRoot(std::span<const std::uint8_t> bytes, const Schema& schema, const MemberType& expected,
              Value& root, std::string* reason) {
    StreamReader reader(bytes, schema);
    // Built into a local value, so `root` is untouched unless the whole stream was accepted.
    Value v;
    if (!reader.Read(expected, v)) return Refused(reader, reason);
    root = std::move(v);
    return true;
}

// For a stream that read without an error but whose root has the wrong form, where the reader has
// no reason to give. Otherwise it works like Refused.
bool NotRoot(std::string_view what, std::string* reason) {
    const std::string why = "the root is not a " + std::string(what);
    Debug::LogError("NRBF: " + why);
    if (reason) *reason = why;
    return false;
}

// For roots that hold no records. A class record anywhere in the stream is then refused, even one
// the root does not refer to. It is static because the reader keeps only a reference.
const Schema& NoClasses() {
    static const Schema none;
    return none;
}

}  // namespace

bool Deserialize(std::span<const std::uint8_t> bytes, const Schema& schema, Value& root,
                 std::string* reason) {
    // An Object accepts any kind of root, so the caller has to look at which alternative came
    // back.
    return ReadRoot(bytes, schema, MemberType::Object(), root, reason);
}

bool DeserializeRecord(std::span<const std::uint8_t> bytes, const Schema& schema, std::string_view rootClass,
                       ClassRecord& out, std::string* reason) {
    Value v;
    if (!ReadRoot(bytes, schema, MemberType::Class(std::string(rootClass)), v, reason)) return false;
    const auto* r = std::get_if<std::shared_ptr<const ClassRecord>>(&v);
    if (!r) return NotRoot(rootClass, reason);  // "X[]" names an array, not a record
    // Copied out of the shared const record; the root was resolved to an object, so the pointer is
    // not null.
    out = **r;
    return true;
}

// Items are handed over as they are built, so `take` may already have seen some of them when a
// later one fails and the result is false. Members are checked against the schema before the first
// call, but references between objects only as each item is built.
bool DeserializeEach(std::span<const std::uint8_t> bytes, const Schema& schema, std::string_view elementClass,
                     const std::function<void(ClassRecord&)>& take, std::string* reason) {
    const MemberType element = MemberType::Class(std::string(elementClass));
    StreamReader reader(bytes, schema);
    bool notArray = false;
    if (reader.ReadEach(MemberType::Class(element.className + "[]"), element, notArray, take)) return true;
    // The two refusals exclude each other: when the flag is set the reader holds no error text,
    // and otherwise it does.
    return notArray ? NotRoot(element.className + "[]", reason) : Refused(reader, reason);
}

bool DeserializeList(std::span<const std::uint8_t> bytes, const Schema& schema, std::string_view elementClass,
                     std::vector<ClassRecord>& out, std::string* reason) {
    // Collected apart, so that `out` keeps its old content if a late item fails. Null items are
    // left out, so the result may be shorter than the array and positions may shift.
    std::vector<ClassRecord> records;
    if (!DeserializeEach(
            bytes, schema, elementClass, [&](ClassRecord& r) { records.push_back(std::move(r)); }, reason))
        return false;
    out = std::move(records);
    return true;
}

bool DeserializeString(std::span<const std::uint8_t> bytes, std::string& out, std::string* reason) {
    Value v;
    if (!ReadRoot(bytes, NoClasses(), MemberType::String(), v, reason)) return false;
    // The alternative is certain here, because a root that matched the String type was built as a
    // std::string.
    out = std::move(std::get<std::string>(v));
    return true;
}

bool DeserializeBytes(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& out,
                      std::string* reason) {
    Value v;
    if (!ReadRoot(bytes, NoClasses(), MemberType::ArrayOf(PrimitiveType::Byte), v, reason)) return false;
    // Refers into the array that `v` keeps alive, so `v` must stay until the loop is done.
    const Array& a = *std::get<std::shared_ptr<const Array>>(v);
    out.clear();
    out.reserve(a.items.size());
    // Each item holds a std::uint8_t, since Primitive stores exactly that for a Byte and items of
    // a primitive array cannot be null.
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
        // An item is a string or null, and null becomes an empty string. Unlike null records in a
        // list it is not dropped, so positions match the array in the stream.
        const std::string* text = std::get_if<std::string>(&s);
        out.push_back(text ? *text : std::string());
    }
    return true;
}

}  // namespace engine::nrbf
