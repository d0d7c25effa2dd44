#include "progress/profile/saved_lists.h"

#include "engine/debug/debug.h"

namespace Norv::Tessel::Profile {

bool MoveAside(const std::string& path) {
    // Asked before any renaming, because a file that could not be read may still hold a good save.
    if (BinaryUtils::CouldNotRead(path)) {
        engine::Debug::LogWarning(path + " could not be read; left in place, and not saved over in this run");
        return false;
    }
    std::string bad;
    // Both log lines below rely on SetAside putting the chosen name in bad.
    if (engine::File::SetAside(path, bad)) {
        engine::Debug::LogWarning(path + " is not a valid save; moved to " + bad);
        return true;
    }
    engine::Debug::LogError(path + " is not a valid save and could not be moved aside to " + bad);
    return false;
}

}  // namespace Norv::Tessel::Profile
