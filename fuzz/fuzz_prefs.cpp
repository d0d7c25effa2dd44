// The preference store's reader on arbitrary prefs.json bytes: it must refuse or load, never crash.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/core/run.h"
#include "engine/debug/debug.h"
#include "engine/storage/storage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        engine::Debug::SetStderr(false);
        return (std::filesystem::temp_directory_path() / "tessel-fuzz-prefs").string();
    }();
    // A fresh folder per input: set-aside copies are never replaced, so they would pile up.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    engine::ResetRun();
    engine::Paths::SetPersistentDataPath(dir);
    {
        std::ofstream out(dir + "/prefs.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::PlayerPrefs::Load();
    (void)engine::PlayerPrefs::GetInt("a");
    (void)engine::PlayerPrefs::Save();
    return 0;
}
