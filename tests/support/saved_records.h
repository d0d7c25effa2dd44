#pragma once
// What a run left in its data folder: the profile's coins and a game record's score, read back from
// their files.
#include <gtest/gtest.h>

#include <string>

#include "progress/profile/binary_utils.h"
#include "progress/profile/profile_class.h"

namespace tessel::test {

/// The coins in `dataPath`/profile.dat; -1, with a failed expectation, when it cannot be read.
inline int SavedCoins(const std::string& dataPath) {
    Norv::Tessel::Profile::ProfileClass p;
    p.coins = -1;
    EXPECT_TRUE(Norv::Tessel::Profile::BinaryUtils::Load(dataPath + "/profile.dat", p)) << dataPath;
    return p.coins;
}

/// The score of the game record `R` in `dataPath` + `file` ("/memory.dat"); -1, with a failed
/// expectation, when it cannot be read.
template <class R>
int SavedScore(const std::string& dataPath, const std::string& file) {
    R r;
    r.score = -1;
    EXPECT_TRUE(Norv::Tessel::Profile::BinaryUtils::Load(dataPath + file, r)) << dataPath + file;
    return r.score;
}

}  // namespace tessel::test
