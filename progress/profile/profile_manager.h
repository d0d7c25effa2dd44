#pragma once
// The profile manager: owns the child profile and the six game records for the run. Games, coin
// counters and the profile screens keep references to these same objects.
#include <array>
#include <string>

#include "engine/core/core.h"
#include "progress/profile/game_records.h"
#include "progress/profile/profile_class.h"

namespace Norv::Tessel::Profile {

class ProfileManager : public engine::Component {
  public:
    // Set on the scene object; read back from their files when it wakes.
    ProfileClass profile;
    Puzzle puzzle;
    Memory memory;
    Block block;
    Wordplay wordplay;
    Trivia trivia;
    Dot dot;

    /// The one profile manager of the run.
    static inline engine::RunValue<engine::Ref<ProfileManager>> instance{};
    /// True when this run found no "firsttime" preference; nothing in the app reads it.
    bool isFirstTime = false;

    /// The first to wake registers (Initialize); a later copy destroys its whole object.
    void Awake() override;
    /// Registers this one, sets the first-run flag, and reads back what earlier runs saved.
    void Initialize();
    /// Reads "/profile.dat" and the six game files into the objects above when they exist and parse;
    /// a file that reads but does not parse is moved aside (MoveAside), one that cannot be read stays and
    /// is not saved over in this run; the scene's values stay either way. Returns the number of files read.
    int LoadSaved();

    /// The six records in the order of the fields above.
    std::array<SGameBinary*, 6> Records();
};

}  // namespace Norv::Tessel::Profile
