#include "progress/profile/profile_class.h"

#include "engine/debug/debug.h"
#include "engine/storage/storage.h"
#include "progress/profile/binary_utils.h"

namespace Norv::Tessel::Profile {

bool ProfileClass::Save() {
    // Without a data folder the path would point at the file system's root.
    if (engine::Paths::PersistentDataPath().empty()) {
        engine::Debug::LogError("Error. No data folder to save " + ProfileConstants::profilefile + " in");
        return false;
    }
    return BinaryUtils::Save(engine::Paths::PersistentDataPath() + ProfileConstants::profilefile, *this);
}

}  // namespace Norv::Tessel::Profile
