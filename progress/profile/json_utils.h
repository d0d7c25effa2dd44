#pragma once
// The first-run JSON lists: {"data": [ {...}, ... ]}, one entry per record with its stored fields by
// name. A type T joins by giving `void from_json(const nlohmann::json&, T&)` beside it, written with
// engine::Json::Read so that it never throws (a missing key keeps the default, an ill-typed one is
// logged and keeps it). Entries that are not objects are skipped with a log line.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/serial/serial.h"

namespace Norv::Tessel::Profile {

/// The shape of every first-run list.
template <class T>
struct JSONList {
    std::vector<T> data;
};

class JSONUtils {
  public:
    /// Reads the whole text at `filename` (a path, e.g. the streaming-assets folder + "/gift.json", or a
    /// file:// or http(s) address, waited for on the calling thread with a short time-out) and appends
    /// the list's entries to `list`. On any failure logs "Error. Failed to read json file " + filename +
    /// ". " + the reason, leaves `list` empty and answers false.
    template <class T>
    static bool LoadList(const std::string& filename, std::vector<T>& list);

    /// Parses `text` as a JSONList<T>. Malformed text and a document without a "data" array fail with
    /// the reason in `error`; {"data": []} is an empty list.
    template <class T>
    static bool ParseList(std::string_view text, JSONList<T>& out, std::string& error);

    /// The whole text behind `filename`, as LoadList reads it; false with the reason in `error`.
    static bool ReadAllText(const std::string& filename, std::string& out, std::string& error);
    /// Logs LoadList's failure line.
    static void LogFailure(const std::string& filename, std::string_view reason);
};

// [SECTION] Details -------------------------------------------------------------------------------------

template <class T>
bool JSONUtils::ParseList(std::string_view text, JSONList<T>& out, std::string& error) {
    out.data.clear();
    const engine::JsonListError e = engine::Json::ReadDataList(
        text, out.data, [](const nlohmann::json& j, T& entry) { from_json(j, entry); }, &error);
    if (e == engine::JsonListError::None) return true;
    if (error.empty())
        error = e == engine::JsonListError::Malformed ? "The text is not valid JSON"
                                                      : "The document holds no \"data\" list";
    return false;
}

template <class T>
bool JSONUtils::LoadList(const std::string& filename, std::vector<T>& list) {
    std::string text;
    std::string error;
    JSONList<T> parsed;
    if (!ReadAllText(filename, text, error) || !ParseList(text, parsed, error)) {
        LogFailure(filename, error);
        list.clear();
        return false;
    }
    list.insert(list.end(), std::make_move_iterator(parsed.data.begin()),
                std::make_move_iterator(parsed.data.end()));
    return true;
}

}  // namespace Norv::Tessel::Profile
