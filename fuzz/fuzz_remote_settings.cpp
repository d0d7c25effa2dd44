// The remote-settings reader on arbitrary remote-settings.json bytes: the document parse must accept one
// JSON object or refuse, and the typed reads of the engine's settings must answer a value or the default,
// never crash.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "engine/core/run.h"
#include "engine/debug/debug.h"
#include "engine/sdk/cloud_internal.h"
#include "engine/sdk/sdk.h"
#include "engine/storage/storage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        engine::Debug::SetStderr(false);
        std::string d = (std::filesystem::temp_directory_path() / "tessel-fuzz-remote-settings").string();
        std::filesystem::create_directories(d);
        return d;
    }();
    auto doc = engine::sdk::detail::ParseRemoteSettingsDocument(std::span<const uint8_t>(data, size));
    if (doc && !doc->is_object()) __builtin_trap();

    engine::ResetRun();
    engine::Paths::SetPersistentDataPath(dir);
    {
        std::ofstream out(dir + "/remote-settings.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    using engine::sdk::EngineRemoteSettings;
    for (const char* key : {"adex_ban_id", "req_count_key", "AdEx_enable", "f"}) {
        (void)EngineRemoteSettings::GetString(key, "d");
        (void)EngineRemoteSettings::GetInt(key, 1);
        (void)EngineRemoteSettings::GetFloat(key, 1.0f);
        (void)EngineRemoteSettings::GetBool(key, true);
    }
    return 0;
}
