#pragma once
// The content lists the activities read (stories, join-the-dots puzzles, pre-cut and colouring pages,
// piano tunes) as plain records nested in GameData, read field by field from JSON whose keys are the
// field names. A missing key keeps the field's value at creation; an ill-typed one keeps it too, with a
// warning. Lists that the original leaves unset at creation are empty here.
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/text.h"

/// Configuration documents by name; the description is the document's resource path.
enum class EConfigFileName { Stories = 0 };

enum class JoinElementPuzzleTypes { NumberPuzzle = 0, AlphabetPuzzle = 1 };

/// Keys; the description is the semitone offset from C.
enum class EMusicKey {
    None = 0,
    A = 1,
    ASharp = 2,
    B = 3,
    C = 4,
    CSharp = 5,
    D = 6,
    DSharp = 7,
    E = 8,
    F = 9,
    FSharp = 10,
    G = 11,
    GSharp = 12,
};

/// Scales; the description is the semitone steps, separated by '|'.
enum class EMusicScale {
    None = 0,
    Major = 1,
    Minor = 2,
    HarmonicMinor = 3,
    MelodicMinor = 4,
    MajorPentatonic = 5,
    MinorPentatonic = 6,
};

/// Name and description tables, for EnumeratorExtensions::GetDescription.
const engine::EnumTable<EConfigFileName>& ConfigFileNames();
const engine::EnumTable<JoinElementPuzzleTypes>& JoinElementPuzzleTypeNames();
const engine::EnumTable<EMusicKey>& MusicKeys();
const engine::EnumTable<EMusicScale>& MusicScales();

class GameData {
  public:
    struct StoryPageData {
        std::string ImageUrl;
        std::string PageStory;
        std::vector<float> TimeStamp;  ///< seconds
    };

    struct StoryData {
        std::string StoryName;
        std::string UploadDate;
        std::string ThumbnailUrl;
        std::string VoiceOverUrl;
        std::string PageBackgroundUrl;
        std::string BookCoverUrl;
        std::string BookCoverLeftPageUrl;
        std::vector<StoryPageData> PageList;
    };

    struct StoryCollection {
        std::vector<StoryData> Stories;
    };

    struct ColoringBookData {
        std::string ColoringPageUrl;
    };

    struct ColoringBookCollection {
        std::vector<ColoringBookData> ColoringBookPages;
    };

    struct JoinCharacterPuzzle {
        std::string ImageUrl;
        std::vector<engine::Vector2> StarPositions;
        JoinElementPuzzleTypes Type = JoinElementPuzzleTypes::NumberPuzzle;
        int StartIndex = 0;
    };

    struct JoinPuzzleCollection {
        std::vector<JoinCharacterPuzzle> Puzzles;
    };

    struct PianoMusicData {
        EMusicKey Key = EMusicKey::None;
        EMusicScale Scale = EMusicScale::None;
        std::map<float, int> Tab;  ///< JSON: an object whose keys are the numbers as text
    };

    struct PianoMusicCollection {
        std::vector<PianoMusicData> Music;
    };

    struct PrecutPuzzleData {
        std::string PuzzleImageUrl;
    };

    struct PrecutPuzzleCollection {
        std::vector<PrecutPuzzleData> PrecutPuzzleImages;
    };

    /// Addresses of the remote documents (nothing fills them in this app).
    struct GameConfigData {
        std::string LocalizationUrl;
        std::string VideoDataUrl;
        std::string StoryDataurl;
        std::string ColouringBookUrl;
        std::string JoinDotsUrl;
        std::string PrecutPuzzleUrl;
        std::string PianoDataUrl;
        std::string OtherAppUrl;
    };
};

/// Readers: every field present with the right type replaces the one in `out`; the rest stay.
/// A holder that is not an object changes nothing.
namespace GameDataJson {
void Read(const nlohmann::json& j, GameData::StoryPageData& out);
void Read(const nlohmann::json& j, GameData::StoryData& out);
void Read(const nlohmann::json& j, GameData::StoryCollection& out);
void Read(const nlohmann::json& j, GameData::ColoringBookData& out);
void Read(const nlohmann::json& j, GameData::ColoringBookCollection& out);
void Read(const nlohmann::json& j, GameData::JoinCharacterPuzzle& out);
void Read(const nlohmann::json& j, GameData::JoinPuzzleCollection& out);
void Read(const nlohmann::json& j, GameData::PianoMusicData& out);
void Read(const nlohmann::json& j, GameData::PianoMusicCollection& out);
void Read(const nlohmann::json& j, GameData::PrecutPuzzleData& out);
void Read(const nlohmann::json& j, GameData::PrecutPuzzleCollection& out);
void Read(const nlohmann::json& j, GameData::GameConfigData& out);
}  // namespace GameDataJson
