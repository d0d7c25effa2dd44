/*
 * Provides the name tables of the enumerations and fills the GameData records from parsed JSON.
 * Each Read overload handles one record type and passes nested lists to ReadList, which calls the
 * overload of the entry type in turn, so a story collection descends to its stories and then to
 * their pages. Problems are logged and reading goes on with the next field or entry. The puzzle
 * type, key and scale tables also decide which values are accepted, so a new enumerator is refused
 * until its table lists it.
 */
#include "framework/game_data/game_data.h"

#include <charconv>

#include "engine/debug/debug.h"
#include "engine/serial/serial.h"

const engine::EnumTable<EConfigFileName>& ConfigFileNames() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and other static initialisers can use it.
    static const engine::EnumTable<EConfigFileName> t{
        {EConfigFileName::Stories, "Stories", "StoryData/StoriesData"}};
    return t;
}

const engine::EnumTable<JoinElementPuzzleTypes>& JoinElementPuzzleTypeNames() {
    static const engine::EnumTable<JoinElementPuzzleTypes> t{
        {JoinElementPuzzleTypes::NumberPuzzle, "NumberPuzzle"},
        {JoinElementPuzzleTypes::AlphabetPuzzle, "AlphabetPuzzle"}};
    return t;
}

const engine::EnumTable<EMusicKey>& MusicKeys() {
    // The offsets run without a gap from -3 to 8, which puts A, ASharp and B below C. They are
    // text, so a user has to parse them. None has no offset but is listed, so it is accepted from
    // JSON.
    static const engine::EnumTable<EMusicKey> t{
        {EMusicKey::None, "None"},
        {EMusicKey::A, "A", "-3"},
        {EMusicKey::ASharp, "ASharp", "-2"},
        {EMusicKey::B, "B", "-1"},
        {EMusicKey::C, "C", "0"},
        {EMusicKey::CSharp, "CSharp", "1"},
        {EMusicKey::D, "D", "2"},
        {EMusicKey::DSharp, "DSharp", "3"},
        {EMusicKey::E, "E", "4"},
        {EMusicKey::F, "F", "5"},
        {EMusicKey::FSharp, "FSharp", "6"},
        {EMusicKey::G, "G", "7"},
        {EMusicKey::GSharp, "GSharp", "8"},
    };
    return t;
}

const engine::EnumTable<EMusicScale>& MusicScales() {
    // Each number counts from the scale's first note, not from the previous one: 0|2|4 rises by
    // two and then by two again. The closing 12 is the octave.
    static const engine::EnumTable<EMusicScale> t{
        {EMusicScale::None, "None"},
        {EMusicScale::Major, "Major", "0|2|4|5|7|9|11|12"},
        {EMusicScale::Minor, "Minor", "0|2|3|5|7|8|10|12"},
        {EMusicScale::HarmonicMinor, "HarmonicMinor", "0|2|3|5|7|8|11|12"},
        {EMusicScale::MelodicMinor, "MelodicMinor", "0|2|3|5|7|9|11|12"},
        {EMusicScale::MajorPentatonic, "MajorPentatonic", "0|2|4|7|9|12"},
        {EMusicScale::MinorPentatonic, "MinorPentatonic", "0|3|5|8|10|12"},
    };
    return t;
}

namespace GameDataJson {
namespace {

using engine::Json;

// Only logs; the caller is the one that leaves the value alone or skips the entry.
void LogKept(std::string_view key, const nlohmann::json& value, std::string_view want) {
    engine::Debug::LogWarning("GameData: \"" + std::string(key) + "\" is " + Json::TypeName(value) +
                              ", not " + std::string(want) + "; kept the default");
}

// The array at `key`, or null (logged when present with another type).
const nlohmann::json* ArrayAt(const nlohmann::json& j, std::string_view key) {
    const nlohmann::json* v = Json::Field(j, key);
    if (!v) return nullptr;
    if (!v->is_array()) {
        LogKept(key, *v, "a list");
        return nullptr;
    }
    return v;
}

// A list of records: entries that are not objects are skipped with a log line.
template <class T>
void ReadList(const nlohmann::json& j, std::string_view key, std::vector<T>& out) {
    const nlohmann::json* list = ArrayAt(j, key);
    if (!list) return;
    // Filled aside and moved in at the end, so a list replaces the old content instead of adding
    // to it. An empty JSON list therefore clears `out`, while a missing or ill-typed one leaves it
    // alone.
    std::vector<T> items;
    items.reserve(list->size());
    for (const nlohmann::json& entry : *list) {
        if (!entry.is_object()) {
            LogKept(key, entry, "an object entry");
            // Later entries move up: of three entries with a bad second one, the third lands at
            // index 1, so positions can differ from the JSON.
            continue;
        }
        // A fresh item for each entry, so a missing key gives the record's own default and not a
        // value from the entry before.
        T item{};
        // The overload is found among those declared in the header. The records are nested in the
        // global GameData, so argument-dependent lookup does not search GameDataJson, and a new
        // record type needs its Read declared before this template.
        Read(entry, item);
        items.push_back(std::move(item));
    }
    out = std::move(items);
}

}  // namespace

void Read(const nlohmann::json& j, GameData::StoryPageData& out) {
    Json::Read(j, "ImageUrl", out.ImageUrl);
    Json::Read(j, "PageStory", out.PageStory);
    Json::Read(j, "TimeStamp", out.TimeStamp);
}

void Read(const nlohmann::json& j, GameData::StoryData& out) {
    Json::Read(j, "StoryName", out.StoryName);
    Json::Read(j, "UploadDate", out.UploadDate);
    Json::Read(j, "ThumbnailUrl", out.ThumbnailUrl);
    Json::Read(j, "VoiceOverUrl", out.VoiceOverUrl);
    Json::Read(j, "PageBackgroundUrl", out.PageBackgroundUrl);
    Json::Read(j, "BookCoverUrl", out.BookCoverUrl);
    Json::Read(j, "BookCoverLeftPageUrl", out.BookCoverLeftPageUrl);
    ReadList(j, "PageList", out.PageList);
}

void Read(const nlohmann::json& j, GameData::StoryCollection& out) {
    ReadList(j, "Stories", out.Stories);
}

void Read(const nlohmann::json& j, GameData::ColoringBookData& out) {
    Json::Read(j, "ColoringPageUrl", out.ColoringPageUrl);
}

void Read(const nlohmann::json& j, GameData::ColoringBookCollection& out) {
    ReadList(j, "ColoringBookPages", out.ColoringBookPages);
}

void Read(const nlohmann::json& j, GameData::JoinCharacterPuzzle& out) {
    Json::Read(j, "ImageUrl", out.ImageUrl);
    // Points are read by hand because no Read overload takes a Vector2. As in ReadList, the
    // finished list replaces the old one.
    if (const nlohmann::json* list = ArrayAt(j, "StarPositions")) {
        std::vector<engine::Vector2> points;
        points.reserve(list->size());
        for (const nlohmann::json& p : *list) {
            if (!p.is_object()) {
                LogKept("StarPositions", p, "an {x, y} entry");
                continue;
            }
            // A point that lacks "x" or "y" is still added, with that coordinate at its initial
            // value.
            engine::Vector2 v{};
            Json::Read(p, "x", v.x);
            Json::Read(p, "y", v.y);
            points.push_back(v);
        }
        out.StarPositions = std::move(points);
    }
    // Read into a copy first, so a value outside the table never reaches `out`. The field can be
    // looked up again for the log because the read has just found it.
    if (JoinElementPuzzleTypes t = out.Type; Json::Read(j, "Type", t)) {
        if (JoinElementPuzzleTypeNames().Contains(t))
            out.Type = t;
        else
            LogKept("Type", *Json::Field(j, "Type"), "a puzzle type");
    }
    Json::Read(j, "StartIndex", out.StartIndex);
}

void Read(const nlohmann::json& j, GameData::JoinPuzzleCollection& out) {
    ReadList(j, "Puzzles", out.Puzzles);
}

void Read(const nlohmann::json& j, GameData::PianoMusicData& out) {
    // Starts from the present key and replaces it only when the table lists the new one; the scale
    // below follows the same pattern.
    if (EMusicKey k = out.Key; Json::Read(j, "Key", k)) {
        if (MusicKeys().Contains(k))
            out.Key = k;
        else
            LogKept("Key", *Json::Field(j, "Key"), "a key");
    }
    if (EMusicScale s = out.Scale; Json::Read(j, "Scale", s)) {
        if (MusicScales().Contains(s))
            out.Scale = s;
        else
            LogKept("Scale", *Json::Field(j, "Scale"), "a scale");
    }
    const nlohmann::json* tab = Json::Field(j, "Tab");
    if (!tab) return;
    if (!tab->is_object()) {
        LogKept("Tab", *tab, "an object");
        return;
    }
    // Collected aside, so a "Tab" that is not an object leaves the old map alone, while an empty
    // object clears it.
    std::map<float, int> steps;
    for (const auto& [key, value] : tab->items()) {
        float at = 0;
        const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), at);
        int note = 0;
        // The whole key must be a number: "0.5" is taken, but "0.5s", "+1" and an empty key are
        // skipped. The note is read only once the key has parsed, and a bad entry does not stop
        // the rest.
        if (ec != std::errc() || end != key.data() + key.size() || !Json::Read(*tab, key, note)) {
            engine::Debug::LogWarning("GameData: skipped the Tab entry \"" + key + "\"");
            continue;
        }
        // The map orders steps by number, so 2 comes before 10 although their texts sort the other
        // way. Keys such as "1" and "1.0" share one step, and the one visited later wins.
        steps[at] = note;
    }
    out.Tab = std::move(steps);
}

void Read(const nlohmann::json& j, GameData::PianoMusicCollection& out) {
    ReadList(j, "Music", out.Music);
}

void Read(const nlohmann::json& j, GameData::PrecutPuzzleData& out) {
    Json::Read(j, "PuzzleImageUrl", out.PuzzleImageUrl);
}

void Read(const nlohmann::json& j, GameData::PrecutPuzzleCollection& out) {
    ReadList(j, "PrecutPuzzleImages", out.PrecutPuzzleImages);
}

void Read(const nlohmann::json& j, GameData::GameConfigData& out) {
    Json::Read(j, "LocalizationUrl", out.LocalizationUrl);
    Json::Read(j, "VideoDataUrl", out.VideoDataUrl);
    // The key is spelled like the field, with a lower-case u in "url". Keys are plain text, so
    // renaming a field does not change the key that is read.
    Json::Read(j, "StoryDataurl", out.StoryDataurl);
    Json::Read(j, "ColouringBookUrl", out.ColouringBookUrl);
    Json::Read(j, "JoinDotsUrl", out.JoinDotsUrl);
    Json::Read(j, "PrecutPuzzleUrl", out.PrecutPuzzleUrl);
    Json::Read(j, "PianoDataUrl", out.PianoDataUrl);
    Json::Read(j, "OtherAppUrl", out.OtherAppUrl);
}

}  // namespace GameDataJson
