// The content-list readers on arbitrary JSON: every record type reads any document (the input itself,
// and the input placed as the list of each collection and as one entry) into defaults or values,
// never crashing; what they read is in range for its enums.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/debug/debug.h"
#include "engine/serial/serial.h"
#include "framework/game_data/game_data.h"

namespace {

template <class T>
T ReadAs(const nlohmann::json& doc) {
    T out{};
    GameDataJson::Read(doc, out);
    return out;
}

void ReadAll(const nlohmann::json& doc) {
    (void)ReadAs<GameData::StoryCollection>(doc);
    (void)ReadAs<GameData::StoryData>(doc);
    (void)ReadAs<GameData::StoryPageData>(doc);
    (void)ReadAs<GameData::ColoringBookCollection>(doc);
    (void)ReadAs<GameData::PrecutPuzzleCollection>(doc);
    (void)ReadAs<GameData::GameConfigData>(doc);
    for (const auto& p : ReadAs<GameData::JoinPuzzleCollection>(doc).Puzzles)
        if (!JoinElementPuzzleTypeNames().Contains(p.Type)) __builtin_trap();
    for (const auto& m : ReadAs<GameData::PianoMusicCollection>(doc).Music)
        if (!MusicKeys().Contains(m.Key) || !MusicScales().Contains(m.Scale)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Debug::SetStderr(false);
        engine::Debug::SetEnabled(false);
        return true;
    }();
    (void)quiet;
    nlohmann::json doc;
    if (!engine::Json::Parse(std::string_view(reinterpret_cast<const char*>(data), size), doc)) return 0;
    ReadAll(doc);
    for (const char* key :
         {"Stories", "PageList", "Puzzles", "Music", "ColoringBookPages", "PrecutPuzzleImages"}) {
        ReadAll(nlohmann::json{{key, doc}});
        ReadAll(nlohmann::json{{key, nlohmann::json::array({doc})}});
    }
    // One entry's fields as a puzzle and a tune.
    ReadAll(nlohmann::json{{"Puzzles", {{{"StarPositions", doc}, {"Type", doc}, {"StartIndex", doc}}}}});
    ReadAll(nlohmann::json{{"Music", {{{"Key", doc}, {"Scale", doc}, {"Tab", doc}}}}});
    return 0;
}
