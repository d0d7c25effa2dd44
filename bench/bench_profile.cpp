// The profile's files: save and load of the profile and of a game record (each a whole atomic file
// write with its fsync and rename), their encoding alone, and the parse of a 1 MB first-run list.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/debug/debug.h"
#include "engine/storage/storage.h"
#include "engine/time/time.h"
#include "progress/profile/binary_utils.h"
#include "progress/profile/profile_class.h"
#include "progress/profile/reward_records.h"

namespace {

using namespace Norv::Tessel::Profile;

// A headless run on a fresh data folder, removed at the end.
struct Run {
    Run() {
        engine::Debug::SetStderr(false);
        folder =
            std::filesystem::temp_directory_path() / ("tessel-bench-profile-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        engine::EngineConfig c;
        c.dataPath = folder.string();
        engine = std::make_unique<engine::Engine>(c);
    }
    ~Run() {
        engine.reset();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
    std::unique_ptr<engine::Engine> engine;
};

ProfileClass SampleProfile() {
    ProfileClass p;
    p.name = "Rufa";
    p.age = 5;
    p.gender = Gender::Female;
    p.coins = 1234;
    return p;
}

Block SampleBlock() {
    Block b;
    for (int i = 0; i < 14; ++i) b.time[static_cast<std::size_t>(i)] = 60 * i;
    b.score = 455;
    b.id = 2;
    b.name = "Blocks";
    b.iconPath = "ProgressTracker/Icons/blocks";
    b.color = "#29ABE2";
    b.isUnlocked = true;
    return b;
}

void ProfileSave(benchmark::State& state) {
    Run run;
    ProfileClass p = SampleProfile();
    for (auto _ : state) {
        ++p.coins;
        benchmark::DoNotOptimize(p.Save());
    }
}

void ProfileLoad(benchmark::State& state) {
    Run run;
    ProfileClass p = SampleProfile();
    p.Save();
    const std::string path = engine::Paths::PersistentDataPath() + "/profile.dat";
    for (auto _ : state) {
        ProfileClass back;
        benchmark::DoNotOptimize(BinaryUtils::Load(path, back));
    }
}

void RecordSave(benchmark::State& state) {
    Run run;
    Block b = SampleBlock();
    for (auto _ : state) benchmark::DoNotOptimize(b.Save());
}

void RecordLoad(benchmark::State& state) {
    Run run;
    Block b = SampleBlock();
    b.Save();
    for (auto _ : state) {
        Block back;
        benchmark::DoNotOptimize(BinaryUtils::Load(b.filename, back));
    }
}

// Encoding and strict decoding only, without the file system.
void RecordBytesRoundTrip(benchmark::State& state) {
    Run run;
    const Block b = SampleBlock();
    for (auto _ : state) {
        const std::vector<std::uint8_t> bytes = BinaryUtils::ToBytes(b);
        Block back;
        std::string reason;
        benchmark::DoNotOptimize(BinaryUtils::FromBytes(bytes, back, reason));
    }
}

std::string MegabyteList() {
    std::string text = "{\"data\":[";
    for (int i = 0; text.size() < (1u << 20); ++i) {
        if (i) text += ',';
        text += "{\"id\":" + std::to_string(i) + ",\"name\":\"Sticker number " + std::to_string(i) +
                "\",\"fileName\":\"ProgressTracker/Stickers/sticker_" + std::to_string(i) +
                "\",\"isUnlocked\":" + (i % 3 ? "false" : "true") + "}";
    }
    return text + "]}";
}

void ParseMegabyteList(benchmark::State& state) {
    Run run;
    const std::string text = MegabyteList();
    for (auto _ : state) {
        JSONList<SSticker> list;
        std::string error;
        benchmark::DoNotOptimize(JSONUtils::ParseList(text, list, error));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

}  // namespace

BENCHMARK(ProfileSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(ProfileLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(RecordSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(RecordLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(RecordBytesRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParseMegabyteList)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
