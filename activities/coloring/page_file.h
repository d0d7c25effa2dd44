#pragma once
// The saved page files both colouring scenes keep in the private data folder: the atomic PNG write,
// which tells a full disk from other failures, and the load that prefers the saved colouring to the
// unpainted picture.
//
// A saved page that is there but cannot be read is never written over unseen: one that reads but does
// not decode is moved aside first; one that cannot be read at all is left alone, and no write of the
// run replaces it.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/render.h"

namespace ColoringActivity {

class PageFile {
  public:
    /// How a write ended; on anything but Saved the previous file is left as it was.
    enum class Written { Saved, DiskFull, Failed };

    /// Makes `folders` in order (an existing one is fine), then writes the pixels (width x height, row 0
    /// the bottom row) as PNG to `path`, replacing the file atomically. Failures are logged as
    /// "Error::" + `where` + ":: ...".
    static Written Write(const std::vector<std::string>& folders, const std::string& path, int width,
                         int height, const std::vector<engine::Color32>& pixels, std::string_view where);
    /// The encode and write alone (the folder must exist), logged as above.
    static Written WritePng(const std::string& path, int width, int height,
                            const std::vector<engine::Color32>& pixels, std::string_view where);
    /// The write of an encoded page (empty: the encode failed), logged as above.
    static Written WriteEncoded(const std::string& path, const std::vector<std::uint8_t>& png,
                                std::string_view where);
    /// False (logged) when `path` is a saved page this run could not read; a write must then leave it.
    static bool MayWrite(const std::string& path, std::string_view where);

    /// The picture decoded from the saved page at `path` (named `name`); null when there is none or it
    /// cannot be read (logged, "Error::" + `where` + ":: ...").
    static engine::TexturePtr ReadSaved(const std::string& path, const std::string& name,
                                        std::string_view where);
    /// ReadSaved, else what `unpainted` gives.
    static engine::TexturePtr SavedElse(const std::string& path, const std::string& name,
                                        std::string_view where,
                                        const std::function<engine::TexturePtr()>& unpainted);
};

}  // namespace ColoringActivity
