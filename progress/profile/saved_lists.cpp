#include "progress/profile/saved_lists.h"

#include "engine/debug/debug.h"

namespace Norv::Tessel::Profile {

bool MoveAside(const std::string& path) {
    const std::string bad = path + ".bad";
    if (engine::File::Move(path, bad, true)) {
        engine::Debug::LogWarning(path + " could not be read; moved to " + bad);
        return true;
    }
    engine::Debug::LogError(path + " could not be read nor moved aside to " + bad);
    return false;
}

}  // namespace Norv::Tessel::Profile
