// JSON helpers: list documents and field readers that never throw.
#include <cmath>
#include <limits>
#include <string>

#include "engine/debug/debug.h"
#include "engine/serial/serial.h"

namespace engine {

namespace {

using nlohmann::json;

// The integer in `v` when it is an integer that fits T.
template <class T>
bool IntegerIn(const json& v, T& out) {
    // The library stores a parsed non-negative integer as unsigned, and is_number_integer is true
    // for that kind too, so this test must come first. Otherwise 18446744073709551615 would be
    // read as the signed -1 and pass the range check.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        // in_range compares by value across signedness: 3000000000 fails for a 32-bit T, and out
        // stays untouched.
        if (!std::in_range<T>(u)) return false;
        out = static_cast<T>(u);
        return true;
    }
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (!std::in_range<T>(i)) return false;
        out = static_cast<T>(i);
        return true;
    }
    // A number written with a fraction or exponent, such as 3.0, is stored as floating point and
    // refused here even when it is whole.
    return false;
}

// The number in `v` as a float when it is a number a float can hold (a plain cast of a larger one is
// undefined).
bool FloatIn(const json& v, float& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    // Written as a negated <= so that NaN, for which every comparison is false, is refused along
    // with values such as 1e39.
    if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) return false;
    out = static_cast<float>(d);
    return true;
}

}  // namespace

bool Json::Parse(std::string_view text, json& out, std::string* error) {
    // With exceptions off, malformed text comes back as a discarded value. Parsing into a local
    // leaves out as it was on failure.
    json doc = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        if (error) *error = "the text is not valid JSON";
        return false;
    }
    out = std::move(doc);
    return true;
}

// Malformed means the text did not parse; NotAList means it parsed but has no array under "data",
// as with [1,2]. An empty "data" array is a success. On either failure entries is unchanged.
JsonListError Json::ParseDataList(std::string_view text, json& entries, std::string* error) {
    json doc;
    if (!Parse(text, doc, error)) return JsonListError::Malformed;
    auto data = doc.is_object() ? doc.find("data") : doc.end();
    // The order of these tests matters: the iterator is dereferenced only once it is known not to
    // be the end.
    if (!doc.is_object() || data == doc.end() || !data->is_array()) {
        if (error) *error = "the document holds no \"data\" list";
        return JsonListError::NotAList;
    }
    entries = std::move(*data);
    return JsonListError::None;
}

std::string Json::WriteDataList(const json& entries, int indent) {
    json doc = json::object();
    // Anything but an array is written as an empty list, so the result still has the form
    // ParseDataList accepts.
    doc["data"] = entries.is_array() ? entries : json::array();
    // Replace bad UTF-8 rather than throw: a stored name must never stop a save.
    return doc.dump(indent, ' ', false, json::error_handler_t::replace);
}

// Gives null both for a holder that is not an object and for an absent key. A key holding JSON
// null gives a real pointer, so the Read overloads report it as ill-typed. The pointer refers into
// holder and lives no longer than that element.
const json* Json::Field(const json& holder, std::string_view key) {
    if (!holder.is_object()) return nullptr;
    auto it = holder.find(key);
    return it == holder.end() ? nullptr : &*it;
}

void Json::LogIllTyped(std::string_view key, const json& value, std::string_view want) {
    Debug::LogWarning("Json: \"" + std::string(key) + "\" holds " + Json::TypeName(value) + ", expected " +
                      std::string(want) + "; the default is kept");
}

void Json::LogSkippedEntry(std::size_t index) {
    Debug::LogWarning("Json: list entry " + std::to_string(index) + " is not an object; skipped");
}

// The Read overloads share one contract: out is written only when they return true, so the caller
// puts the default there first. An absent key returns false silently; a value of the wrong type
// also logs a warning.
bool Json::Read(const json& holder, std::string_view key, std::int32_t& out) {
    const json* v = Field(holder, key);
    if (!v) return false;
    if (!IntegerIn(*v, out)) {
        LogIllTyped(key, *v, "a 32-bit integer");
        return false;
    }
    return true;
}

bool Json::Read(const json& holder, std::string_view key, std::int64_t& out) {
    const json* v = Field(holder, key);
    if (!v) return false;
    if (!IntegerIn(*v, out)) {
        LogIllTyped(key, *v, "a 64-bit integer");
        return false;
    }
    return true;
}

// Integers are accepted too, but those beyond 2^53 can be rounded: 9007199254740993 reads as
// 9007199254740992.
bool Json::Read(const json& holder, std::string_view key, double& out) {
    const json* v = Field(holder, key);
    if (!v) return false;
    if (!v->is_number()) {
        LogIllTyped(key, *v, "a number");
        return false;
    }
    out = v->get<double>();
    return true;
}

bool Json::Read(const json& holder, std::string_view key, float& out) {
    const json* v = Field(holder, key);
    if (!v) return false;
    if (!FloatIn(*v, out)) {
        LogIllTyped(key, *v, "a number a float can hold");
        return false;
    }
    return true;
}

bool Json::Read(const json& holder, std::string_view key, bool& out) {
    const json* v = Field(holder, key);
    if (!v) return false;
    // There is no conversion from numbers, so 0 and 1 are refused.
    if (!v->is_boolean()) {
        LogIllTyped(key, *v, "true or false");
        return false;
    }
    out = v->get<bool>();
    return true;
}

bool Json::Read(const json& holder, std::string_view key, std::string& out) {
    const json* v = Field(holder, key);
    if (!v) return false;
    if (!v->is_string()) {
        LogIllTyped(key, *v, "a string");
        return false;
    }
    out = v->get<std::string>();
    return true;
}

bool Json::Read(const json& holder, std::string_view key, Vector2& out) {
    const json* v = Field(holder, key);
    if (!v) return false;
    const json* x = Field(*v, "x");
    const json* y = Field(*v, "y");
    // Starting from the caller's value lets a missing axis keep its default: {"x": 2} read over
    // (5, 7) gives (2, 7). The copy also keeps a bad y from leaving a half-updated vector.
    Vector2 read = out;
    // Field returns null for both axes when the value is not an object, so without the is_object
    // test a plain 5 would count as a vector with both axes absent.
    if (!v->is_object() || (x && !FloatIn(*x, read.x)) || (y && !FloatIn(*y, read.y))) {
        LogIllTyped(key, *v, "{\"x\": number, \"y\": number}");
        return false;
    }
    out = read;
    return true;
}

bool Json::Read(const json& holder, std::string_view key, std::vector<float>& out) {
    const json* v = Field(holder, key);
    if (!v) return false;
    std::vector<float> items;
    // The array test has to guard the loop, because iterating a JSON object visits its values and
    // would let {"a": 1} through as a list.
    bool ok = v->is_array();
    if (ok) {
        items.reserve(v->size());
        for (const json& e : *v) {
            float f = 0;
            if (!FloatIn(e, f)) {
                // One bad element rejects the whole list: [1, "a", 3] leaves out as it was,
                // whereas [] succeeds and empties it.
                ok = false;
                break;
            }
            items.push_back(f);
        }
    }
    if (!ok) {
        LogIllTyped(key, *v, "a list of numbers");
        return false;
    }
    out = std::move(items);
    return true;
}

bool Json::Read(const json& holder, std::string_view key, std::vector<std::int32_t>& out) {
    const json* v = Field(holder, key);
    if (!v) return false;
    std::vector<std::int32_t> items;
    bool ok = v->is_array();
    if (ok) {
        items.reserve(v->size());
        for (const json& e : *v) {
            std::int32_t i = 0;
            // The same element rule as for a single integer applies, so [1, 2.0] is refused as a
            // whole.
            if (!IntegerIn(e, i)) {
                ok = false;
                break;
            }
            items.push_back(i);
        }
    }
    if (!ok) {
        LogIllTyped(key, *v, "a list of 32-bit integers");
        return false;
    }
    out = std::move(items);
    return true;
}

bool Json::Read(const json& holder, std::string_view key, std::vector<std::string>& out) {
    const json* v = Field(holder, key);
    if (!v) return false;
    std::vector<std::string> items;
    bool ok = v->is_array();
    if (ok) {
        items.reserve(v->size());
        for (const json& e : *v) {
            if (!e.is_string()) {
                ok = false;
                break;
            }
            items.push_back(e.get<std::string>());
        }
    }
    if (!ok) {
        LogIllTyped(key, *v, "a list of strings");
        return false;
    }
    out = std::move(items);
    return true;
}

json Json::FromVector2(Vector2 v) {
    // The floats are widened to double, which is exact, so FloatIn gets the same float back.
    return json{{"x", v.x}, {"y", v.y}};
}

const char* Json::TypeName(const json& v) {
    switch (v.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::object:
            return "an object";
        case json::value_t::array:
            return "an array";
        case json::value_t::string:
            return "a string";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::number_integer:
        // Both integer kinds share one text, so a warning that says "holds an integer, expected a
        // 32-bit integer" points to a value out of range.
        case json::value_t::number_unsigned:
            return "an integer";
        case json::value_t::number_float:
            return "a number";
        default:
            return "a binary value";
    }
}

}  // namespace engine
