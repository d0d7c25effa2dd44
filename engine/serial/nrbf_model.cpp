// The value model: member types, class records and their getters, schemas.
#include <string>

#include "engine/debug/debug.h"
#include "engine/serial/serial.h"

namespace engine::nrbf {

namespace {

const char* PrimitiveName(PrimitiveType p) {
    switch (p) {
        case PrimitiveType::Boolean:
            return "Boolean";
        case PrimitiveType::Byte:
            return "Byte";
        case PrimitiveType::Char:
            return "Char";
        case PrimitiveType::Decimal:
            return "Decimal";
        case PrimitiveType::Double:
            return "Double";
        case PrimitiveType::Int16:
            return "Int16";
        case PrimitiveType::Int32:
            return "Int32";
        case PrimitiveType::Int64:
            return "Int64";
        case PrimitiveType::SByte:
            return "SByte";
        case PrimitiveType::Single:
            return "Single";
        case PrimitiveType::TimeSpan:
            return "TimeSpan";
        case PrimitiveType::DateTime:
            return "DateTime";
        case PrimitiveType::UInt16:
            return "UInt16";
        case PrimitiveType::UInt32:
            return "UInt32";
        case PrimitiveType::UInt64:
            return "UInt64";
        case PrimitiveType::Null:
            return "Null";
        case PrimitiveType::String:
            return "String";
    }
    // Reached only by a value that matches no enumerator, such as a raw code cast to the enum.
    return "Unknown";
}

const std::string& EmptyString() {
    // GetString returns a reference even when it has no string to give, so the fallback needs
    // static lifetime.
    static const std::string empty;
    return empty;
}

// Declared ahead because the two collectors call each other: records lead to member values, and
// those lead to further records and arrays.
void CollectShapes(const ClassRecord& r, Schema& schema, int depth);

void CollectValueShapes(const Value& v, Schema& schema, int depth) {
    // Values nested deeper than the limit are skipped without a message, which bounds the
    // recursion. Each step into a record or an array item adds one: a record held directly by the
    // root is at depth 1, one inside an array of the root at depth 2.
    if (depth > kMaxDepth) return;
    if (const auto* rec = std::get_if<std::shared_ptr<const ClassRecord>>(&v)) {
        if (*rec) CollectShapes(**rec, schema, depth + 1);
    } else if (const auto* arr = std::get_if<std::shared_ptr<const Array>>(&v)) {
        if (*arr)
            for (const Value& item : (*arr)->items) CollectValueShapes(item, schema, depth + 1);
    }
}

void CollectShapes(const ClassRecord& r, Schema& schema, int depth) {
    // The first shape registered for a class name wins. The members are still walked when the name
    // is known, since this instance may hold an object where an earlier one held null, and so
    // reveal classes not yet collected.
    if (!schema.Find(r.className())) schema.Expect(ShapeOf(r));
    for (const Member& m : r.members()) CollectValueShapes(m.value, schema, depth);
}

}  // namespace

bool MemberType::operator==(const MemberType& o) const {
    if (binary != o.binary) return false;
    // Only the field that has meaning for the kind is compared, so two String types are equal
    // whatever their primitive and className hold. Class and SystemClass of the same name differ,
    // because the kinds were compared first.
    switch (binary) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            return primitive == o.primitive;
        case BinaryType::Class:
        case BinaryType::SystemClass:
            return className == o.className;
        default:
            return true;
    }
}

std::string MemberType::Describe() const {
    switch (binary) {
        case BinaryType::Primitive:
            return PrimitiveName(primitive);
        case BinaryType::String:
            return "String";
        case BinaryType::Object:
            return "Object";
        case BinaryType::SystemClass:
            return "SystemClass " + className;
        case BinaryType::Class:
            return "Class " + className;
        case BinaryType::ObjectArray:
            return "Object[]";
        case BinaryType::StringArray:
            return "String[]";
        case BinaryType::PrimitiveArray:
            return std::string(PrimitiveName(primitive)) + "[]";
    }
    // A kind outside the enumerators is shown by its number, so that an error message can still
    // name it.
    return "binary type " + std::to_string(static_cast<int>(binary));
}

// Arrays --------------------------------------------------------------------------------------------

Array Array::OfInt32(std::span<const std::int32_t> values) {
    Array a{MemberType::Of(PrimitiveType::Int32), {}};
    a.items.reserve(values.size());
    // Value has several arithmetic alternatives. Naming the type picks the exact one, which the
    // getters later look for with get_if.
    for (std::int32_t v : values) a.items.emplace_back(std::in_place_type<std::int32_t>, v);
    return a;
}

Array Array::OfStrings(std::span<const std::string> values) {
    Array a{MemberType::String(), {}};
    a.items.reserve(values.size());
    for (const std::string& v : values) a.items.emplace_back(std::in_place_type<std::string>, v);
    return a;
}

Array Array::OfRecords(std::string elementClass, std::vector<ClassRecord> records) {
    Array a{MemberType::Class(std::move(elementClass)), {}};
    a.items.reserve(records.size());
    for (ClassRecord& r : records) {
        // The array has a single element type, so one system record is enough to make it
        // SystemClass for all of them; an empty list stays Class. The flag must be read before the
        // record is moved from on the next line.
        if (r.isSystem()) a.element.binary = BinaryType::SystemClass;
        a.items.emplace_back(std::make_shared<const ClassRecord>(std::move(r)));
    }
    return a;
}

// Class records: adders -----------------------------------------------------------------------------

ClassRecord& ClassRecord::Add(std::string name, MemberType type, Value v) {
    // Members keep the order of the calls. Names are not checked for duplicates: a repeated one is
    // appended, and Find goes on returning the first. Returning the record allows chained calls.
    members_.push_back(Member{std::move(name), std::move(type), std::move(v)});
    return *this;
}

ClassRecord& ClassRecord::Bool(std::string name, bool v) {
    // Each typed adder pairs a declared type with the C++ alternative that carries it. Keep the
    // two in step, since the getters test the alternative while error texts print the declared
    // type.
    return Add(std::move(name), MemberType::Of(PrimitiveType::Boolean), Value(std::in_place_type<bool>, v));
}
ClassRecord& ClassRecord::Byte(std::string name, std::uint8_t v) {
    return Add(std::move(name), MemberType::Of(PrimitiveType::Byte),
               Value(std::in_place_type<std::uint8_t>, v));
}
ClassRecord& ClassRecord::Int16(std::string name, std::int16_t v) {
    return Add(std::move(name), MemberType::Of(PrimitiveType::Int16),
               Value(std::in_place_type<std::int16_t>, v));
}
ClassRecord& ClassRecord::Int32(std::string name, std::int32_t v) {
    return Add(std::move(name), MemberType::Of(PrimitiveType::Int32),
               Value(std::in_place_type<std::int32_t>, v));
}
ClassRecord& ClassRecord::Int64(std::string name, std::int64_t v) {
    return Add(std::move(name), MemberType::Of(PrimitiveType::Int64),
               Value(std::in_place_type<std::int64_t>, v));
}
ClassRecord& ClassRecord::Single(std::string name, float v) {
    return Add(std::move(name), MemberType::Of(PrimitiveType::Single), Value(std::in_place_type<float>, v));
}
ClassRecord& ClassRecord::Double(std::string name, double v) {
    return Add(std::move(name), MemberType::Of(PrimitiveType::Double), Value(std::in_place_type<double>, v));
}
ClassRecord& ClassRecord::String(std::string name, std::string v) {
    return Add(std::move(name), MemberType::String(), Value(std::in_place_type<std::string>, std::move(v)));
}
ClassRecord& ClassRecord::NullString(std::string name) {
    // The member keeps its String type though it has no value, so IsNull is true and GetString
    // gives an empty string without logging.
    return Null(std::move(name), MemberType::String());
}

ClassRecord& ClassRecord::Int32Array(std::string name, std::span<const std::int32_t> values) {
    return Add(std::move(name), MemberType::ArrayOf(PrimitiveType::Int32),
               std::make_shared<const Array>(Array::OfInt32(values)));
}

ClassRecord& ClassRecord::Enum(std::string name, std::string enumClass, std::int32_t v) {
    // An enum is stored as a value-type record whose one Int32 member is "value__", the name
    // GetEnum reads back. Enum("mode", "Mode", 2) thus holds a record Mode with value__ = 2. The
    // class name is copied here because it is moved into the member type below.
    ClassRecord e(enumClass);
    e.SetValueType().Int32("value__", v);
    return Add(std::move(name), MemberType::Class(std::move(enumClass)),
               std::make_shared<const ClassRecord>(std::move(e)));
}

ClassRecord& ClassRecord::Object(std::string name, ClassRecord v) {
    return Object(std::move(name), std::make_shared<const ClassRecord>(std::move(v)));
}

ClassRecord& ClassRecord::Object(std::string name, std::shared_ptr<const ClassRecord> v) {
    // The type is worked out before v is moved from in the call below. A null v has no class to
    // ask, so its type is Class with an empty name.
    MemberType t = v && v->isSystem() ? MemberType::SystemClass(v->className())
                                      : MemberType::Class(v ? v->className() : std::string());
    return Add(std::move(name), std::move(t), std::move(v));
}

ClassRecord& ClassRecord::Null(std::string name, MemberType type) {
    return Add(std::move(name), std::move(type), Value{});
}

ClassRecord& ClassRecord::Reuse(std::string_view className) {
    // The name is copied before the members are cleared, so className may view a string held by
    // one of them. Both flags go back to false and must be set again for the new class. Pointers
    // and references obtained from the old members are no longer valid.
    className_.assign(className);
    valueType_ = system_ = false;
    members_.clear();
    return *this;
}

// Class records: getters ----------------------------------------------------------------------------

const Member* ClassRecord::Find(std::string_view name) const {
    // A linear search that returns the first match. The pointer must not be kept across a later
    // Add or Reuse, either of which can invalidate it.
    for (const Member& m : members_)
        if (m.name == name) return &m;
    return nullptr;
}

// Null is returned in three cases: the member is missing, it holds another type, or it holds a
// stored null. The first two log an error; the third is silent because a null is a legitimate
// value for a member of any declared type.
template <class T>
const T* ClassRecord::Get(std::string_view name, const char* want) const {
    const Member* m = Find(name);
    if (!m) {
        Debug::LogError("NRBF: " + className_ + " has no member " + std::string(name));
        return nullptr;
    }
    if (const T* v = std::get_if<T>(&m->value)) return v;
    if (!std::holds_alternative<std::monostate>(m->value))
        Debug::LogError("NRBF: member " + std::string(name) + " of " + className_ + " is " +
                        m->type.Describe() + ", not " + want);
    return nullptr;
}

// The scalar getters turn a missing, mistyped or null member into zero or false. They do not
// convert between widths: GetInt64 on an Int32 member logs an error and returns 0. IsNull tells a
// stored null from a real zero.
bool ClassRecord::GetBool(std::string_view name) const {
    const bool* v = Get<bool>(name, "Boolean");
    return v ? *v : false;
}
std::uint8_t ClassRecord::GetByte(std::string_view name) const {
    const std::uint8_t* v = Get<std::uint8_t>(name, "Byte");
    return v ? *v : 0;
}
std::int16_t ClassRecord::GetInt16(std::string_view name) const {
    const std::int16_t* v = Get<std::int16_t>(name, "Int16");
    return v ? *v : 0;
}
std::int32_t ClassRecord::GetInt32(std::string_view name) const {
    const std::int32_t* v = Get<std::int32_t>(name, "Int32");
    return v ? *v : 0;
}
std::int64_t ClassRecord::GetInt64(std::string_view name) const {
    const std::int64_t* v = Get<std::int64_t>(name, "Int64");
    return v ? *v : 0;
}
float ClassRecord::GetSingle(std::string_view name) const {
    const float* v = Get<float>(name, "Single");
    return v ? *v : 0.0f;
}
double ClassRecord::GetDouble(std::string_view name) const {
    const double* v = Get<double>(name, "Double");
    return v ? *v : 0.0;
}
const std::string& ClassRecord::GetString(std::string_view name) const {
    // The reference points into the member itself, so copy the string if it must outlast a change
    // to the record.
    const std::string* v = Get<std::string>(name, "String");
    return v ? *v : EmptyString();
}
std::string ClassRecord::TakeString(std::string_view name) {
    const std::string* v = Get<std::string>(name, "String");
    // Get yields a pointer to const, but this method is not const and the member is modifiable, so
    // the cast is valid. The string is moved out and the member stays in place with unspecified
    // contents, so take each string once.
    return v ? std::move(*const_cast<std::string*>(v)) : std::string();
}
bool ClassRecord::IsNull(std::string_view name) const {
    const Member* m = Find(name);
    // A missing member gives false and logs nothing, so this can be used to probe for one.
    return m && std::holds_alternative<std::monostate>(m->value);
}

std::vector<std::int32_t> ClassRecord::GetInt32Array(std::string_view name) const {
    std::vector<std::int32_t> out;
    const auto* a = Get<std::shared_ptr<const Array>>(name, "Int32[]");
    // The first test covers a missing, mistyped or null member, the second an empty array pointer.
    // Both give an empty result.
    if (!a || !*a) return out;
    out.reserve((*a)->items.size());
    for (const Value& item : (*a)->items) {
        // Each item is checked, not the array's declared element type. One item of another type,
        // null included, drops all those gathered so far.
        const std::int32_t* v = std::get_if<std::int32_t>(&item);
        if (!v) {
            Debug::LogError("NRBF: member " + std::string(name) + " of " + className_ + " is not Int32[]");
            return {};
        }
        out.push_back(*v);
    }
    return out;
}

std::int32_t ClassRecord::GetEnum(std::string_view name) const {
    const auto* e = Get<std::shared_ptr<const ClassRecord>>(name, "an enum");
    // The class name of the record is not compared with any enum. A record without "value__" logs
    // an error through GetInt32 and gives 0.
    if (!e || !*e) return 0;
    return (*e)->GetInt32("value__");
}

std::shared_ptr<const ClassRecord> ClassRecord::GetObject(std::string_view name) const {
    const auto* r = Get<std::shared_ptr<const ClassRecord>>(name, "a class record");
    // The caller shares ownership, so the record stays alive even after this one is changed or
    // destroyed.
    return r ? *r : nullptr;
}

std::shared_ptr<const Array> ClassRecord::GetArray(std::string_view name) const {
    // An array of any element type is accepted; the caller has to check the element type or the
    // items.
    const auto* a = Get<std::shared_ptr<const Array>>(name, "an array");
    return a ? *a : nullptr;
}

// Schemas -------------------------------------------------------------------------------------------

ClassShape ShapeOf(const ClassRecord& record) {
    // Takes names, types and flags but no values, in member order. Nested classes are not followed
    // here; CollectShapes does that.
    ClassShape s{record.className(), record.isSystem(), record.isValueType(), {}};
    s.members.reserve(record.members().size());
    for (const Member& m : record.members()) s.members.emplace_back(m.name, m.type);
    return s;
}

Schema& Schema::Expect(const ClassRecord& prototype) {
    // Adds the prototype's class and those reachable through its values, but only under names not
    // yet present, so a shape given earlier is kept. A nested class behind a null member cannot be
    // found this way.
    CollectShapes(prototype, *this, 0);
    return *this;
}

Schema& Schema::Expect(ClassShape shape) {
    // Unlike the prototype overload, this one replaces a shape of the same name, in its old
    // position. Either way the schema holds one shape per class name.
    for (ClassShape& s : shapes_)
        if (s.name == shape.name) {
            s = std::move(shape);
            return *this;
        }
    shapes_.push_back(std::move(shape));
    return *this;
}

const ClassShape* Schema::Find(std::string_view className) const {
    for (const ClassShape& s : shapes_)
        if (s.name == className) return &s;
    // Null means the class is not expected. A later Expect may overwrite the shape a returned
    // pointer refers to, so look it up again after one.
    return nullptr;
}

}  // namespace engine::nrbf
