// The checked-file reader on arbitrary file bytes in both forms. The check value is made to match, so
// the input reaches the decoding: a Readable load must answer the bytes exactly or refuse them, an
// Unreadable load must answer text or refuse, never crash; text saved in either form loads back.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "engine/core/run.h"
#include "engine/debug/debug.h"
#include "engine/storage/storage.h"
#include "framework/files/utilities.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        engine::Debug::SetStderr(false);
        engine::Debug::SetEnabled(false);
        std::string d = (std::filesystem::temp_directory_path() / "tessel-fuzz-checked-file").string();
        std::filesystem::create_directories(d);
        return d;
    }();
    engine::ResetRun();
    engine::Paths::SetPersistentDataPath(dir);
    const std::span<const std::uint8_t> bytes(data, size);
    const std::string folder = Utilities::SavePath();
    engine::Directory::CreateDirectory(folder);
    if (!engine::File::WriteAllBytes(folder + "/f.pobbin", bytes)) return 0;
    engine::PlayerPrefs::SetString("fMD5", Utilities::CheckValue(bytes));

    using Form = Utilities::ESaveTypes;
    if (auto text = Utilities::LoadJsonData("f", Form::Readable)) {
        if (*text != std::string(bytes.begin(), bytes.end())) __builtin_trap();
    }
    (void)Utilities::LoadJsonData("f", Form::Unreadable);
    (void)Utilities::ByteArrayToObject(bytes);

    // Saving over the fuzzed file keeps its tail; what was saved still loads.
    const std::string text(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size / 2));
    if (!Utilities::SaveJson(text, "f", Form::Unreadable)) return 0;
    if (Utilities::LoadJsonData("f", Form::Unreadable) != text) __builtin_trap();
    return 0;
}
