#pragma once
// The child's profile: name, age, gender and the coins earned and not spent.
#include <cstdint>
#include <string>

#include "progress/profile/profile_constants.h"

namespace Norv::Tessel::Profile {

/// Stored as an int32 (an enum object with one member "value__" in the binary files).
enum class Gender : std::int32_t { Male = 0, Female = 1, Other = 2 };

class ProfileClass {
  public:
    std::int32_t id = 0;  ///< profile number; nothing sets it
    std::string name = "Rufa";
    std::int32_t age = 0;  ///< years
    Gender gender = Gender::Male;
    std::int32_t rewardCounter = ProfileConstants::rewardCounter;  ///< read by nothing
    std::int32_t coins = 0;

    /// Writes the whole profile to the private data folder + "/profile.dat" (atomically: a failed
    /// save keeps the previous file). Called after every change of coins or of the child's details.
    bool Save();

    friend bool operator==(const ProfileClass&, const ProfileClass&) = default;
};

}  // namespace Norv::Tessel::Profile
