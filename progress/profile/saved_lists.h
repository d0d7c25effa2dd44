#pragma once
// Saved lists with their first-run fallback: the pattern of the rewards' and the town's files.
#include <string>
#include <vector>

#include "engine/storage/storage.h"
#include "progress/profile/binary_utils.h"
#include "progress/profile/json_utils.h"

namespace Norv::Tessel::Profile {

/// Where LoadSavedList found its list.
enum class ListSource { Saved, FirstRun, None };

/// Moves a file that was read and found invalid to its name + ".bad" (".bad.2", ... when taken: an
/// earlier copy is never replaced), so the next save does not overwrite it unseen. A file that could not
/// be read at all stays where it is (saves of the run leave it alone). Logs either way; false when
/// nothing was moved.
bool MoveAside(const std::string& path);

/// The saved list at `binaryPath` when it reads; else the first-run JSON list at `firstRunAddress`
/// (a saved file that is there but unreadable is moved aside first). `list` is replaced by what was
/// read, and is empty when neither could be.
template <class T>
ListSource LoadSavedList(const std::string& binaryPath, const std::string& firstRunAddress,
                         std::vector<T>& list) {
    if (engine::File::Exists(binaryPath)) {
        if (BinaryUtils::LoadList(binaryPath, list)) return ListSource::Saved;
        MoveAside(binaryPath);
    }
    list.clear();
    return JSONUtils::LoadList(firstRunAddress, list) ? ListSource::FirstRun : ListSource::None;
}

}  // namespace Norv::Tessel::Profile
