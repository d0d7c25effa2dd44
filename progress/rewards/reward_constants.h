#pragma once
// Where the reward lists live: the saved lists in the private data folder, and the first-run lists in
// the streaming assets. Each is joined to its folder by plain concatenation.
#include <string>

#include "engine/storage/storage.h"

namespace NSReward {

struct Constants {
    static inline const std::string stickersStreaming = "/sticker.json";
    static inline const std::string stickers = "/sticker.dat";
    static inline const std::string giftsStreaming = "/gift.json";
    static inline const std::string gifts = "/gift.dat";

    /// Private data folder + `name`.
    static std::string DataFile(const std::string& name) {
        return engine::Paths::PersistentDataPath() + name;
    }
    /// Streaming-assets folder + `name`.
    static std::string StreamingFile(const std::string& name) {
        return engine::Paths::StreamingAssetsPath() + name;
    }
};

}  // namespace NSReward
