// The preference store's reader on arbitrary prefs.json bytes: it must refuse or load, never crash.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/run.h"
#include "engine/debug/debug.h"
#include "engine/storage/storage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        engine::Debug::SetStderr(false);
        std::string d = (std::filesystem::temp_directory_path() / "tessel-fuzz-prefs").string();
        std::filesystem::create_directories(d);
        return d;
    }();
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
