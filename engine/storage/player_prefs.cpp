#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <variant>

#include "engine/core/run.h"
#include "engine/debug/debug.h"
#include "engine/storage/storage.h"

namespace engine {
namespace {

using Value = std::variant<int, float, std::string>;
using Store = std::unordered_map<std::string, Value>;

struct State {
    Store store;
    bool changed = false;   // since the last save
    bool readOnly = false;  // prefs.json is there but could not be read: never written over this run
};

State& S() {
    static State state;
    static const bool registered = [] {
        OnNewRun([] { state = State{}; });
        return true;
    }();
    (void)registered;
    return state;
}

Store& Prefs() {
    return S().store;
}

// Sets `key` and notes a change only when the value is new, so code that sets a value every frame does
// not write the file every frame.
void Put(const std::string& key, Value value) {
    Store& store = Prefs();
    const auto it = store.find(key);
    if (it != store.end() && it->second == value) return;
    store.insert_or_assign(key, std::move(value));
    S().changed = true;
}

template <class T>
const T* Find(const std::string& key) {
    const Store& store = Prefs();
    const auto it = store.find(key);
    return it == store.end() ? nullptr : std::get_if<T>(&it->second);
}

std::string PrefsFile() {
    return Paths::PersistentDataPath() + "/prefs.json";
}

// The file's sections, in the order they are written; a key found twice keeps its first section.
constexpr const char* kInts = "ints";
constexpr const char* kFloats = "floats";
constexpr const char* kStrings = "strings";

// Why a parsed document cannot be the store, or empty when it can.
std::string ShapeProblem(const nlohmann::json& doc) {
    if (!doc.is_object()) return "the top level is not an object";
    for (const char* section : {kInts, kFloats, kStrings}) {
        const auto it = doc.find(section);
        if (it != doc.end() && !it->is_object()) return std::string("\"") + section + "\" is not an object";
    }
    return {};
}

bool ReadInt(const nlohmann::json& v, int& out) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(u);
        return true;
    }
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(i);
        return true;
    }
    return false;
}

bool ReadFloat(const nlohmann::json& v, float& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    // Up to half a step past FLT_MAX still rounds to it (the shortest text of FLT_MAX is just above).
    const double limit = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);
    if (!std::isfinite(d) || std::fabs(d) >= limit) return false;
    out = std::fabs(d) > FLT_MAX ? (d > 0 ? FLT_MAX : -FLT_MAX) : static_cast<float>(d);
    return true;
}

// Moves an unreadable store out of the way so the next Save cannot overwrite what it held.
void MoveAside(const std::string& file, const std::string& reason) {
    std::string bad;
    if (File::SetAside(file, bad)) {
        Debug::LogError("PlayerPrefs: " + file + " is not a valid preference file (" + reason +
                        "); moved to " + bad + ", starting empty");
    } else {
        Debug::LogError("PlayerPrefs: " + file + " is not a valid preference file (" + reason +
                        ") and could not be moved aside; starting empty");
    }
}

// The double whose JSON text is the float's shortest decimal ("0.8", not "0.800000011920929"), unless
// reading that back through a double would round to another float (a few values do); then the exact
// widening, which always reads back the same.
double AsJsonNumber(float f) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, f).ptr;
    double d = 0.0;
    std::from_chars(text, end, d);
    return static_cast<float>(d) == f ? d : static_cast<double>(f);
}

std::string Dump(const nlohmann::ordered_json& doc) {
    try {
        return doc.dump(2) + "\n";
    } catch (const nlohmann::json::type_error&) {
        // Keys and values are arbitrary bytes; JSON needs UTF-8, so bad sequences become U+FFFD.
        Debug::LogWarning(
            "PlayerPrefs: a key or value is not valid UTF-8; saved with replacement characters");
        return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    }
}

}  // namespace

bool PlayerPrefs::HasKey(const std::string& key) {
    return Prefs().contains(key);
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    const int* v = Find<int>(key);
    return v ? *v : defaultValue;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    Put(key, value);
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    const float* v = Find<float>(key);
    return v ? *v : defaultValue;
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
    if (!std::isfinite(value)) {
        Debug::LogWarning("PlayerPrefs: SetFloat(\"" + key + "\") got a value that is not finite; storing 0");
        value = 0.0f;
    }
    Put(key, value);
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    const std::string* v = Find<std::string>(key);
    return v ? *v : defaultValue;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Put(key, value);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    if (Prefs().erase(key) > 0) S().changed = true;
}

void PlayerPrefs::DeleteAll() {
    if (!Prefs().empty()) S().changed = true;
    Prefs().clear();
}

bool PlayerPrefs::HasUnsavedChanges() {
    return S().changed;
}

WriteResult PlayerPrefs::SaveIfChanged() {
    return S().changed ? Save() : WriteResult{};
}

WriteResult PlayerPrefs::Save() {
    if (Paths::PersistentDataPath().empty()) return {};
    // A failed save is logged and waits for the next change or the quit, rather than retrying each frame.
    S().changed = false;
    if (S().readOnly) {
        WriteResult kept;
        kept.error = IOError::Other;
        kept.message = "PlayerPrefs: " + PrefsFile() + " could not be read; it is not written over";
        return kept;
    }
    // Sorted keys keep the file stable from save to save (the store itself is a hash map).
    nlohmann::json ints = nlohmann::json::object();
    nlohmann::json floats = nlohmann::json::object();
    nlohmann::json strings = nlohmann::json::object();
    for (const auto& [key, value] : Prefs()) {
        if (const int* i = std::get_if<int>(&value)) {
            ints[key] = *i;
        } else if (const float* f = std::get_if<float>(&value)) {
            floats[key] = AsJsonNumber(*f);
        } else {
            strings[key] = std::get<std::string>(value);
        }
    }
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    doc[kInts] = std::move(ints);
    doc[kFloats] = std::move(floats);
    doc[kStrings] = std::move(strings);
    const WriteResult result = File::WriteAllText(PrefsFile(), Dump(doc));
    if (!result) Debug::LogError("PlayerPrefs: Save failed; the previous prefs.json is kept");
    return result;
}

bool PlayerPrefs::Load() {
    Store& store = Prefs();
    store.clear();
    S().changed = false;
    S().readOnly = false;
    if (Paths::PersistentDataPath().empty()) return true;
    const std::string file = PrefsFile();
    if (!File::Exists(file)) return true;

    std::string text;
    if (!File::ReadAllText(file, text)) {
        // Its contents may be whole (a permission, a passing I/O error): keep it for a later run.
        S().readOnly = true;
        Debug::LogError("PlayerPrefs: could not read " + file +
                        "; this run keeps preferences in memory only and leaves the file as it is");
        return false;
    }
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        MoveAside(file, "not JSON");
        return false;
    }
    if (const std::string problem = ShapeProblem(doc); !problem.empty()) {
        MoveAside(file, problem);
        return false;
    }

    int skipped = 0;
    auto skip = [&](const std::string& section, const std::string& key, const char* why) {
        Debug::LogWarning("PlayerPrefs: skipped \"" + key + "\" in \"" + section + "\": " + why);
        ++skipped;
    };
    auto section = [&](const char* name, auto read) {
        const auto it = doc.find(name);
        if (it == doc.end()) return;
        for (const auto& [key, value] : it->items()) {
            if (store.contains(key)) {
                skip(name, key, "the key is already in an earlier section");
                continue;
            }
            read(key, value);
        }
    };
    section(kInts, [&](const std::string& key, const nlohmann::json& v) {
        int i = 0;
        if (ReadInt(v, i)) {
            store.emplace(key, i);
        } else {
            skip(kInts, key, "not a 32-bit integer");
        }
    });
    section(kFloats, [&](const std::string& key, const nlohmann::json& v) {
        float f = 0.0f;
        if (ReadFloat(v, f)) {
            store.emplace(key, f);
        } else {
            skip(kFloats, key, "not a finite float");
        }
    });
    section(kStrings, [&](const std::string& key, const nlohmann::json& v) {
        if (v.is_string()) {
            store.emplace(key, v.get<std::string>());
        } else {
            skip(kStrings, key, "not a string");
        }
    });
    for (const auto& [key, value] : doc.items()) {
        if (key != kInts && key != kFloats && key != kStrings) {
            Debug::LogWarning("PlayerPrefs: ignored unknown section \"" + key + "\" in " + file);
            ++skipped;
        }
    }
    if (skipped == 0) return true;

    // The next Save drops the skipped entries; keep the file as it was beside it.
    const std::string bad = File::AsideName(file);
    if (File::WriteAllText(bad, text)) {
        Debug::LogWarning("PlayerPrefs: kept a copy of " + file + " with the skipped entries in " + bad);
    }
    return false;
}

}  // namespace engine
