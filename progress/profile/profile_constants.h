#pragma once
// The profile's constants and the app-wide values that go with them. Most of them are read by nothing
// and kept because other Parts of the app and the stored file names refer to them.
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/render/render.h"

namespace Norv::Tessel::Profile {

class ProfileConstants {
  public:
    static inline const std::string firstTimeKey = "firsttime";
    // Record files, joined to the private data folder by plain concatenation.
    static inline const std::string puzzlefile = "/puzzle.dat";
    static inline const std::string blockfile = "/block.dat";
    static inline const std::string wordplayfile = "/wordplay.dat";
    static inline const std::string triviafile = "/trivia.dat";
    static inline const std::string memoryfile = "/memory.dat";
    static inline const std::string dotfile = "/dot.dat";
    static inline const std::string gameJsonListFile = "/gamelist.json";
    /// Day slots of a record: 0-6 this week, 7-13 last week.
    static constexpr int daysToTrack = 14;
    static inline const std::string stickerfile = "/sticker.dat";
    static inline const std::string stickerjson = "/sticker.json";
    static inline const std::string giftfile = "/gift.dat";
    static inline const std::string giftjson = "/gift.json";
    static constexpr int giftChances = 50;
    static inline const std::string profilefile = "/profile.dat";
    static inline const std::string stickersPath = "ProgressTracker/Stickers";
    static inline const std::string giftsPath = "ProgressTracker/Gifts";
    static inline const std::string townjson = "/townobjects.json";
    static inline const std::string townfile = "/townobjects.dat";
    /// What a new profile's rewardCounter holds.
    static constexpr int rewardCounter = 5;
    static constexpr int stickerOptionCount = 6;
};

class ConstantValues {
  public:
    /// Coins for a completed round: the only value here the app reads.
    static constexpr int rewardCoins = 5;

    static inline const std::string gameListPath = "/Tessel_Profile/gameList.json";
    static inline const std::string barColorPath = "ProgressTracker/BarColor/";
    static inline const std::string stickersPath = "ProgressTracker/Stickers/";
    static inline const std::string giftsPath = "ProgressTracker/Gifts/";
    static inline const std::string rewardJson = "/Tessel_Profile/rewards.json";
    static constexpr int gameScoreMax = 1000;
    static inline const std::string defaultProfilePic = "Avatars/Default";
    static inline const std::string profilePicPath = "/profile.png";
    static constexpr int TesselSongsVideoCount = 22;
    static constexpr int totalSpriteCount = 120;
    static inline const std::string townSprites = "Town/Props/town_prop";
    static inline const std::string townJson = "/townobjects.json";
    static constexpr int maxScore = 100;
    static constexpr int roundsForReward = 5;
    static constexpr int chancesOfGift = 20;
    static constexpr int IndexClassroom = 0;
    static inline const std::string profilePath = "/usr.dat";
    static inline const std::string gamePath = "/gam.dat";
    static inline const std::string inventoryPath = "/inv.dat";
    static inline const std::string townPath = "/town.dat";
    static inline const std::string classroomPath = "/cls.dat";
    static inline const std::string tracingPath = "/tracing.dat";
};

// Types the profile declares and nothing uses.
class UserDataManager : public engine::Component {};

struct TownObjectEntity {
    int id = 0;
    std::string name;
    int price = 0;
    bool owned = false;
};

struct TownObjects {
    std::vector<TownObjectEntity> objectList;
};

struct RewardObjectClass {
    int id = 0;
    std::string name;
    std::string fileName;
    engine::SpritePtr image;
    bool isUnlocked = false;
};

}  // namespace Norv::Tessel::Profile
