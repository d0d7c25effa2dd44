#pragma once
// The gift and sticker lists as the rewards and the reward book read them: the saved list when it
// reads, else the first-run list (an unreadable saved file is moved aside first), else empty.
#include <vector>

#include "progress/profile/reward_records.h"
#include "progress/profile/saved_lists.h"
#include "progress/rewards/reward_constants.h"

namespace NSReward {

/// "/gift.dat", else "/gift.json".
inline std::vector<Norv::Tessel::Profile::SGift> LoadGiftList() {
    std::vector<Norv::Tessel::Profile::SGift> list;
    Norv::Tessel::Profile::LoadSavedList(Constants::DataFile(Constants::gifts),
                                         Constants::StreamingFile(Constants::giftsStreaming), list);
    return list;
}

/// "/sticker.dat", else "/sticker.json".
inline std::vector<Norv::Tessel::Profile::SSticker> LoadStickerList() {
    std::vector<Norv::Tessel::Profile::SSticker> list;
    Norv::Tessel::Profile::LoadSavedList(Constants::DataFile(Constants::stickers),
                                         Constants::StreamingFile(Constants::stickersStreaming), list);
    return list;
}

/// True when every item of `list` is unlocked (also for an empty list).
template <class T>
bool AllUnlocked(const std::vector<T>& list) {
    for (const T& item : list)
        if (!item.isUnlocked) return false;
    return true;
}

}  // namespace NSReward
