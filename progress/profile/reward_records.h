#pragma once
// The stored form of gifts and stickers (their use is the rewards'), and the list helpers that the
// reward collection keeps.
#include <cstdint>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/render.h"
#include "progress/profile/binary_utils.h"
#include "progress/profile/json_utils.h"

namespace Norv::Tessel::Profile {

class SReward {
  public:
    std::int32_t id = 0;
    std::string name;
    std::string fileName;  ///< name of the reward's picture asset
    bool isUnlocked = false;
    engine::SpritePtr image;  ///< not stored

    SReward() = default;
    // Declared with the virtual destructor, so that moves stay moves: without them a destructor of
    // its own turns every move of a reward (list growth, loading) into a copy of its strings.
    SReward(const SReward&) = default;
    SReward(SReward&&) noexcept = default;
    SReward& operator=(const SReward&) = default;
    SReward& operator=(SReward&&) noexcept = default;
    virtual ~SReward() = default;

    /// BinaryUtils::LoadList of an array of T, appended to `rewardlist`; on failure the list is empty.
    template <class T>
    static bool LoadRewardListFromBinary(const std::string& filename, std::vector<T>& rewardlist);
    /// Empties `rewardlist`, then JSONUtils::LoadList.
    template <class T>
    static bool LoadRewardListFromJSON(const std::string& filename, std::vector<T>& rewardlist);
    /// BinaryUtils::SaveList of the list.
    template <class T>
    static bool SaveList(const std::string& filename, const std::vector<T>& rewardlist);
};

class SGift : public SReward {};
class SSticker : public SReward {};

/// The stored fields by name ("id", "name", "fileName", "isUnlocked"); others are ignored.
void from_json(const nlohmann::json& j, SReward& reward);

/// Members id, name, fileName, isUnlocked under the reward's own class name.
struct RewardForm {
    static engine::nrbf::ClassRecord Write(const std::string& className, const SReward& r);
    static void Read(const engine::nrbf::ClassRecord& record, SReward& r);
    /// Read, moving the strings out of a record read from a file.
    static void Read(engine::nrbf::ClassRecord&& record, SReward& r);
};
template <class R>
struct RewardBinaryForm {
    static engine::nrbf::ClassRecord Write(const R& r) {
        return RewardForm::Write(BinaryForm<R>::className, r);
    }
    static void Read(const engine::nrbf::ClassRecord& record, R& r) { RewardForm::Read(record, r); }
    static void Read(engine::nrbf::ClassRecord&& record, R& r) { RewardForm::Read(std::move(record), r); }
};
template <>
struct BinaryForm<SGift> : RewardBinaryForm<SGift> {
    static inline const std::string className = "Norv.Tessel.Profile.SGift";
};
template <>
struct BinaryForm<SSticker> : RewardBinaryForm<SSticker> {
    static inline const std::string className = "Norv.Tessel.Profile.SSticker";
};

// [SECTION] Details -------------------------------------------------------------------------------------

template <class T>
bool SReward::LoadRewardListFromBinary(const std::string& filename, std::vector<T>& rewardlist) {
    std::vector<T> loaded;
    if (!BinaryUtils::LoadList(filename, loaded)) {
        rewardlist.clear();
        return false;
    }
    rewardlist.insert(rewardlist.end(), std::make_move_iterator(loaded.begin()),
                      std::make_move_iterator(loaded.end()));
    return true;
}

template <class T>
bool SReward::LoadRewardListFromJSON(const std::string& filename, std::vector<T>& rewardlist) {
    rewardlist.clear();
    return JSONUtils::LoadList(filename, rewardlist);
}

template <class T>
bool SReward::SaveList(const std::string& filename, const std::vector<T>& rewardlist) {
    return BinaryUtils::SaveList(filename, rewardlist);
}

}  // namespace Norv::Tessel::Profile
