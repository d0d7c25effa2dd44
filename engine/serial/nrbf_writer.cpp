// The writer: one fixed layout, that of the platform's serialiser (see serial.h).
#include <bit>
#include <cstring>
#include <deque>
#include <limits>
#include <string>
#include <unordered_map>

#include "engine/debug/debug.h"
#include "engine/serial/nrbf_internal.h"
#include "engine/serial/serial.h"

namespace engine::nrbf {

namespace detail {

// True only when the value holds the exact C++ alternative for the primitive; nothing is widened
// or converted, so an int16_t in an Int32 slot answers false. WriteRaw relies on this to emit the
// number of bytes the declared type calls for.
bool HoldsPrimitive(const Value& v, PrimitiveType p) {
    switch (p) {
        case PrimitiveType::Boolean:
            return std::holds_alternative<bool>(v);
        case PrimitiveType::Byte:
            return std::holds_alternative<std::uint8_t>(v);
        case PrimitiveType::SByte:
            return std::holds_alternative<std::int8_t>(v);
        case PrimitiveType::Int16:
            return std::holds_alternative<std::int16_t>(v);
        case PrimitiveType::UInt16:
            return std::holds_alternative<std::uint16_t>(v);
        case PrimitiveType::Int32:
            return std::holds_alternative<std::int32_t>(v);
        case PrimitiveType::UInt32:
            return std::holds_alternative<std::uint32_t>(v);
        // TimeSpan and DateTime have no C++ type of their own in Value, so all three share int64_t
        // and only the declared type tells them apart.
        case PrimitiveType::Int64:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return std::holds_alternative<std::int64_t>(v);
        case PrimitiveType::UInt64:
            return std::holds_alternative<std::uint64_t>(v);
        case PrimitiveType::Single:
            return std::holds_alternative<float>(v);
        case PrimitiveType::Double:
            return std::holds_alternative<double>(v);
        // Char, Decimal, Null and String end here, so a slot declared as one of them fails
        // whatever value it holds.
        default:
            return false;
    }
}

}  // namespace detail

namespace {

using namespace detail;

// The primitive type an Object-typed slot announces for a boxed value; Null when it holds none.
PrimitiveType BoxedType(const Value& v) {
    // The cases are positions in the Value variant, from 1 for bool to 11 for double, so
    // reordering or inserting an alternative there means renumbering them here. An int64_t is
    // announced as Int64, even if the caller meant a TimeSpan or DateTime.
    switch (v.index()) {
        case 1:
            return PrimitiveType::Boolean;
        case 2:
            return PrimitiveType::Byte;
        case 3:
            return PrimitiveType::SByte;
        case 4:
            return PrimitiveType::Int16;
        case 5:
            return PrimitiveType::UInt16;
        case 6:
            return PrimitiveType::Int32;
        case 7:
            return PrimitiveType::UInt32;
        case 8:
            return PrimitiveType::Int64;
        case 9:
            return PrimitiveType::UInt64;
        case 10:
            return PrimitiveType::Single;
        case 11:
            return PrimitiveType::Double;
        default:
            return PrimitiveType::Null;
    }
}

// Names the slot being written, for the failure message only (built when a write fails).
struct Where {
    // Pointers rather than copies, because one of these is built for each slot and the text is
    // rarely needed; they must stay valid for the length of the call. When member is set owner
    // must be too, and when it is null element must be set.
    const std::string* member = nullptr;  // null for an array item
    const std::string* owner = nullptr;   // the class, or null for an array item
    const MemberType* element = nullptr;  // the array's element type for an item

    std::string Text() const {
        if (member) return "member " + *member + " of " + *owner;
        return "an item of a " + element->Describe() + "[]";
    }
};

// Writes one stream and is then spent, since Finish moves the buffer out. A Root overload writes
// the header and the root object; values held by reference are put in queue_ by Schedule while
// their holder is written, and Finish drains that queue. All ids come from next_, so the order of
// calls decides the numbering. A false from any step travels up to Root or Finish, which answers
// an empty vector and drops the bytes written so far.
class StreamWriter {
  public:
    explicit StreamWriter(std::string_view library) : library_(library) {}

    std::vector<std::uint8_t> Root(const ClassRecord& record) {
        Header();
        const std::int32_t id = next_++;
        // Registered before the members are written, so that a reference back to the root's
        // address resolves to id 1 instead of queueing the root a second time.
        ids_[&record] = id;
        if (!WriteClass(id, record, 0)) return Failed();
        return Finish();
    }

    std::vector<std::uint8_t> Root(const Array& array) {
        Header();
        const std::int32_t id = next_++;
        ids_[&array] = id;
        if (!WriteArray(id, array, 0)) return Failed();
        return Finish();
    }

    std::vector<std::uint8_t> Root(std::string_view text) {
        Header();
        String(next_++, text);
        return Finish();
    }

  private:
    // Raw little-endian output.
    void U8(std::uint8_t v) { out_.push_back(v); }
    // Writes the lowest byte first by shifting, so the result does not depend on the host's byte
    // order: the 32-bit value 258 gives 02 01 00 00. A float or double is first copied bit for bit
    // into an unsigned integer of the same size, because shifts need an integer.
    template <class T>
    void Le(T v) {
        using U = std::make_unsigned_t<std::conditional_t<
            std::is_floating_point_v<T>, std::conditional_t<sizeof(T) == 4, std::int32_t, std::int64_t>, T>>;
        U u;
        std::memcpy(&u, &v, sizeof u);
        for (std::size_t i = 0; i < sizeof u; ++i) out_.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    void I32(std::int32_t v) { Le(v); }
    // Writes a string behind its byte length, seven bits at a time from the lowest, with the top
    // bit set while more follow. A length of 300 gives AC 02: 300 & 0x7f is 0x2C, plus 0x80, then
    // the remaining 2. The do loop makes an empty string still write its single 0 byte. The length
    // is cut to 32 bits, so long values must be checked beforehand.
    void Lps(std::string_view s) {
        std::uint32_t n = static_cast<std::uint32_t>(s.size());
        do {
            std::uint8_t b = n & 0x7f;
            n >>= 7;
            if (n) b |= 0x80;
            out_.push_back(b);
        } while (n);
        out_.insert(out_.end(), s.begin(), s.end());
    }

    // Keeps the first reason, so a later failure cannot hide it, and returns false so that callers
    // can fail in one return statement.
    bool Fail(std::string why) {
        if (error_.empty()) error_ = std::move(why);
        return false;
    }
    std::vector<std::uint8_t> Failed() {
        Debug::LogError("NRBF: cannot write: " + error_);
        return {};
    }

    void Header() {
        U8(kHeader);
        // Fixed at 1, so each Root must give its object the first id taken from next_, which
        // starts at 1.
        I32(1);   // root id
        I32(-1);  // header id
        I32(1);
        I32(0);
    }

    // Writing a queued object may queue more, so the loop runs until nothing new turns up. It ends
    // even when objects refer to each other in a circle, because Schedule queues an address only
    // once.
    std::vector<std::uint8_t> Finish() {
        while (!queue_.empty()) {
            // A copy, not a reference: the entry is popped before it is written, and the copied
            // Value keeps its shared pointer alive meanwhile.
            auto [id, v] = queue_.front();
            queue_.pop_front();
            bool ok = true;
            // Schedule is only called with a record or an array, so one of these two branches
            // applies. Depth restarts at 0 because a queued object is written on its own, not
            // inside its holder.
            if (const auto* r = std::get_if<std::shared_ptr<const ClassRecord>>(&v))
                ok = WriteClass(id, **r, 0);
            else if (const auto* a = std::get_if<std::shared_ptr<const Array>>(&v))
                ok = WriteArray(id, **a, 0);
            if (!ok) return Failed();
        }
        U8(kMessageEnd);
        // The move is spelled out because out_ is a member, which a plain return would copy.
        return std::move(out_);
    }

    // Writes the library record once; 0 means not yet written, which no id can equal because next_
    // starts at 1. Call it before the first byte of a record that names the library, as it appends
    // a whole record to the output.
    void EnsureLibrary() {
        if (libraryId_) return;
        libraryId_ = next_++;
        U8(kLibrary);
        I32(libraryId_);
        Lps(library_);
    }

    // Does not check the length; WriteSlot and SerializeString do that before they get here.
    void String(std::int32_t id, std::string_view s) {
        U8(kObjectString);
        I32(id);
        Lps(s);
    }

    bool CheckLength(std::size_t n, const std::string& what) {
        if (n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            return Fail(what + " is longer than the format allows");
        return true;
    }

    bool WriteRaw(PrimitiveType p, const Value& v, const Where& where) {
        if (!HoldsPrimitive(v, p))
            return Fail(where.Text() + " does not hold a " + MemberType::Of(p).Describe());
        // The bool branch is separate because Le cannot form an unsigned type from bool. The
        // alternatives that are not arithmetic compile to nothing, and the check above has already
        // turned them away.
        std::visit(
            [&](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, bool>)
                    U8(x ? 1 : 0);
                else if constexpr (std::is_arithmetic_v<T>)
                    Le(x);
            },
            v);
        return true;
    }

    // Writes one record, with full metadata the first time a class is met and a short back
    // reference afterwards, then the member values in order. For a root class with an enum member
    // and then a string, the ids run 1 for the root, 2 for the library, -3 for the enum and 4 for
    // the string.
    bool WriteClass(std::int32_t id, const ClassRecord& r, int depth) {
        if (depth > kMaxDepth) return Fail("the graph nests deeper than " + std::to_string(kMaxDepth));
        if (!CheckLength(r.members().size(), r.className())) return false;
        bool needsLibrary = !r.isSystem();
        // A member declared as Class puts the library id in the metadata even when its value is
        // null or the holder is a system class, so the declared types decide and not the values.
        for (const Member& m : r.members()) needsLibrary |= m.type.binary == BinaryType::Class;
        if (needsLibrary) EnsureLibrary();

        auto seen = metadata_.find(r.className());
        if (seen != metadata_.end() && SameShape(seen->second.second, r)) {
            U8(kClassWithId);
            I32(id);
            // The id of the record that carried the metadata, which is negative when that was an
            // inline value type.
            I32(seen->second.first);
        } else {
            // Only the first shape of a class name is kept. A later record of that name with other
            // members gets full metadata of its own, and records after it are still compared with
            // the first.
            if (seen == metadata_.end()) metadata_.emplace(r.className(), std::make_pair(id, ShapeOf(r)));
            U8(r.isSystem() ? kSystemClassWithMembersAndTypes : kClassWithMembersAndTypes);
            I32(id);
            Lps(r.className());
            I32(static_cast<std::int32_t>(r.members().size()));
            for (const Member& m : r.members()) Lps(m.name);
            // Names, type bytes and extra type details are three separate blocks, each in member
            // order, hence the three loops. String, Object and the string and object array types
            // add nothing to the third block.
            for (const Member& m : r.members()) U8(static_cast<std::uint8_t>(m.type.binary));
            for (const Member& m : r.members()) {
                switch (m.type.binary) {
                    case BinaryType::Primitive:
                    case BinaryType::PrimitiveArray:
                        if (PrimitiveSize(m.type.primitive) == 0)
                            return Fail("member " + m.name + " of " + r.className() +
                                        " has the unsupported type " + m.type.Describe());
                        U8(static_cast<std::uint8_t>(m.type.primitive));
                        break;
                    case BinaryType::SystemClass:
                        Lps(m.type.className);
                        break;
                    case BinaryType::Class:
                        Lps(m.type.className);
                        I32(libraryId_);
                        break;
                    default:
                        break;
                }
            }
            // The library id closes the metadata; the member values must follow directly.
            if (!r.isSystem()) I32(libraryId_);
        }
        for (const Member& m : r.members())
            if (!WriteSlot(m.type, m.value, Where{&m.name, &r.className(), nullptr}, depth)) return false;
        return true;
    }

    // Compares members by position, so the same members in another order count as a different
    // shape. The class name is not compared, because the caller found the shape by that name.
    static bool SameShape(const ClassShape& a, const ClassRecord& r) {
        if (a.system != r.isSystem() || a.members.size() != r.members().size()) return false;
        for (std::size_t i = 0; i < a.members.size(); ++i)
            if (a.members[i].first != r.members()[i].name || !(a.members[i].second == r.members()[i].type))
                return false;
        return true;
    }

    // A class record where a member or array item holds it: inline for value types, else a reference.
    bool WriteRecordSlot(const std::shared_ptr<const ClassRecord>& r, int depth) {
        // The id is negative but uses up a number of the shared counter. The record is not entered
        // in ids_, so a value type held in two places is written out twice.
        if (r->isValueType()) return WriteClass(-(next_++), *r, depth + 1);
        U8(kMemberReference);
        I32(Schedule(r.get(), Value(r)));
        return true;
    }

    // Returns the id of an object held by reference, giving it one and queueing it on first sight.
    // Identity is the address: two members with the same pointer share an id, while equal but
    // separate objects get one each. The id goes into the reference before the object itself is
    // written.
    std::int32_t Schedule(const void* object, Value v) {
        auto [it, fresh] = ids_.try_emplace(object, 0);
        if (fresh) {
            it->second = next_++;
            queue_.emplace_back(it->second, std::move(v));
        }
        return it->second;
    }

    // Writes one member or array item in the form its declared type asks for, failing if the value
    // does not fit. Primitives are handled before the null test because their bytes stand bare,
    // with no record that could say null; a null there makes WriteRaw fail.
    bool WriteSlot(const MemberType& type, const Value& v, const Where& where, int depth) {
        if (type.binary == BinaryType::Primitive) return WriteRaw(type.primitive, v, where);
        if (std::holds_alternative<std::monostate>(v)) {
            U8(kObjectNull);
            return true;
        }
        const auto* rec = std::get_if<std::shared_ptr<const ClassRecord>>(&v);
        const auto* arr = std::get_if<std::shared_ptr<const Array>>(&v);
        if ((rec && !*rec) || (arr && !*arr)) {  // an empty pointer is null
            U8(kObjectNull);
            return true;
        }
        switch (type.binary) {
            case BinaryType::String:
                if (const auto* s = std::get_if<std::string>(&v)) {
                    if (s->size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
                        return CheckLength(s->size(), where.Text());
                    // Each string takes a fresh id, so equal texts are written in full each time.
                    String(next_++, *s);
                    return true;
                }
                break;
            case BinaryType::Object:
                if (std::holds_alternative<std::string>(v))
                    return WriteSlot(MemberType::String(), v, where, depth);
                if (rec) return WriteRecordSlot(*rec, depth);
                if (arr) {
                    U8(kMemberReference);
                    I32(Schedule(arr->get(), v));
                    return true;
                }
                // What is left here is a plain primitive, since nulls, strings, records and arrays
                // were dealt with above. An Object slot declares no primitive type, so the type
                // byte has to precede the value.
                U8(kMemberPrimitiveTyped);
                U8(static_cast<std::uint8_t>(BoxedType(v)));
                return WriteRaw(BoxedType(v), v, where);
            case BinaryType::Class:
            case BinaryType::SystemClass:
                if (rec && (*rec)->className() == type.className) return WriteRecordSlot(*rec, depth);
                // A member of type "X[]" holds an array of X records.
                if (arr && IsArrayOfClass(type, (*arr)->element)) {
                    U8(kMemberReference);
                    I32(Schedule(arr->get(), v));
                    return true;
                }
                break;
            case BinaryType::PrimitiveArray:
            case BinaryType::StringArray:
            case BinaryType::ObjectArray:
                if (arr && ArrayMatches(type, (*arr)->element)) {
                    U8(kMemberReference);
                    I32(Schedule(arr->get(), v));
                    return true;
                }
                break;
            default:
                break;
        }
        return Fail(where.Text() + " does not hold a " + type.Describe());
    }

    // The length test makes the match exact: "Item[]" fits the element class "Item", as 6 is 4 +
    // 2, while "Item[][]" does not.
    static bool IsArrayOfClass(const MemberType& slot, const MemberType& element) {
        return (element.binary == BinaryType::Class || element.binary == BinaryType::SystemClass) &&
               slot.className.size() == element.className.size() + 2 &&
               slot.className.starts_with(element.className) && slot.className.ends_with("[]");
    }

    static bool ArrayMatches(const MemberType& slot, const MemberType& element) {
        switch (slot.binary) {
            case BinaryType::PrimitiveArray:
                return element.binary == BinaryType::Primitive && element.primitive == slot.primitive;
            case BinaryType::StringArray:
                return element.binary == BinaryType::String;
            case BinaryType::ObjectArray:
                return element.binary == BinaryType::Object;
            default:
                return false;
        }
    }

    // Consecutive nulls as one record, as the platform writes them.
    void WriteNullRun(std::int32_t& nulls) {
        if (nulls == 1) {
            U8(kObjectNull);
        } else if (nulls > 1 && nulls < 256) {
            U8(kObjectNullMultiple256);
            U8(static_cast<std::uint8_t>(nulls));
        } else if (nulls >= 256) {
            U8(kObjectNullMultiple);
            I32(nulls);
        }
        nulls = 0;
    }

    // Writes an array record: a head that depends on the element type, then the items. Primitive
    // items follow as bare values and return early, so a null among them fails; the other kinds go
    // through WriteSlot, with runs of nulls merged.
    bool WriteArray(std::int32_t id, const Array& a, int depth) {
        if (depth > kMaxDepth) return Fail("the graph nests deeper than " + std::to_string(kMaxDepth));
        if (a.items.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            return CheckLength(a.items.size(), "an array");
        const auto length = static_cast<std::int32_t>(a.items.size());
        const MemberType& e = a.element;
        switch (e.binary) {
            case BinaryType::Primitive: {
                if (PrimitiveSize(e.primitive) == 0)
                    return Fail("arrays of " + e.Describe() + " are not supported");
                U8(kArraySinglePrimitive);
                I32(id);
                I32(length);
                U8(static_cast<std::uint8_t>(e.primitive));
                for (const Value& v : a.items)
                    if (!WriteRaw(e.primitive, v, Where{nullptr, nullptr, &e})) return false;
                return true;
            }
            case BinaryType::String:
                U8(kArraySingleString);
                I32(id);
                I32(length);
                break;
            case BinaryType::Object:
                U8(kArraySingleObject);
                I32(id);
                I32(length);
                break;
            case BinaryType::Class:
            case BinaryType::SystemClass:
                // Must come before the array's first byte, because the library id is written in
                // the middle of the head below.
                if (e.binary == BinaryType::Class) EnsureLibrary();
                U8(kBinaryArray);
                I32(id);
                U8(0);  // single dimension, zero-based
                I32(1);
                I32(length);
                U8(static_cast<std::uint8_t>(e.binary));
                Lps(e.className);
                if (e.binary == BinaryType::Class) I32(libraryId_);
                break;
            default:
                return Fail("arrays of " + e.Describe() + " are not supported");
        }
        std::int32_t nulls = 0;
        for (const Value& v : a.items) {
            const auto* rec = std::get_if<std::shared_ptr<const ClassRecord>>(&v);
            const auto* arr = std::get_if<std::shared_ptr<const Array>>(&v);
            if (std::holds_alternative<std::monostate>(v) || (rec && !*rec) || (arr && !*arr)) {
                ++nulls;
                // The reader counts nulls against a budget; past it, it would refuse this stream.
                if (++nullItems_ > kMaxArrayNulls)
                    return Fail("the arrays hold more than " + std::to_string(kMaxArrayNulls) + " nulls");
                continue;
            }
            // Nulls are held back until a real item or the end of the array, so they must be
            // flushed first to keep the positions right. The items null, null, "a", null give a
            // run of 2, the string, then a single null from the call after the loop.
            WriteNullRun(nulls);
            if (!WriteSlot(e, v, Where{nullptr, nullptr, &e}, depth)) return false;
        }
        WriteNullRun(nulls);
        return true;
    }

    std::string library_;
    std::size_t nullItems_ = 0;
    std::vector<std::uint8_t> out_;
    std::int32_t next_ = 1;
    std::int32_t libraryId_ = 0;
    // Addresses of the root and of objects held by reference, with their ids. An address serves as
    // identity only because the caller's graph keeps the objects alive throughout the write.
    std::unordered_map<const void*, std::int32_t> ids_;
    // Objects that have an id, and perhaps references to them in the output, but are not written
    // yet.
    std::deque<std::pair<std::int32_t, Value>> queue_;
    // Class name -> the id of the record that carries its metadata, and that metadata.
    std::unordered_map<std::string, std::pair<std::int32_t, ClassShape>> metadata_;
    std::string error_;
};

}  // namespace

std::vector<std::uint8_t> Serialize(const ClassRecord& root, std::string_view library) {
    return StreamWriter(library).Root(root);
}

std::vector<std::uint8_t> Serialize(const Array& root, std::string_view library) {
    return StreamWriter(library).Root(root);
}

std::vector<std::uint8_t> SerializeString(std::string_view value) {
    // Checked here because the string root goes straight to String, with no WriteSlot in between
    // to test the length.
    if (value.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        Debug::LogError("NRBF: cannot write: the string is longer than the format allows");
        return {};
    }
    return StreamWriter({}).Root(value);
}

std::vector<std::uint8_t> SerializeBytes(std::span<const std::uint8_t> bytes) {
    Array a{MemberType::Of(PrimitiveType::Byte), {}};
    a.items.reserve(bytes.size());
    // Naming the alternative makes the value a uint8_t for certain, which HoldsPrimitive requires
    // for a Byte element. Each byte becomes a whole Value for the time of the write, so memory use
    // is many times the input size.
    for (std::uint8_t b : bytes) a.items.emplace_back(std::in_place_type<std::uint8_t>, b);
    return StreamWriter({}).Root(a);
}

std::vector<std::uint8_t> SerializeStrings(std::span<const std::string> values) {
    // The temporary array lives until the end of the full expression, so the address that Root
    // registers stays valid during the write. String arrays never call for the library record, so
    // no library name is needed.
    return StreamWriter({}).Root(Array::OfStrings(values));
}

}  // namespace engine::nrbf
