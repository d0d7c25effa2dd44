// Cost of the save formats: writing and reading a profile and a game record (with its 14 day slots) in
// MS-NRBF, a 100-entry reward list, and parsing a 1 MB first-run JSON list.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/debug/debug.h"
#include "engine/serial/serial.h"

namespace {

namespace nrbf = engine::nrbf;

constexpr const char* kLibrary = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
constexpr const char* kProfile = "Norv.Tessel.Profile.ProfileClass";
constexpr const char* kBlock = "Norv.Tessel.Profile.Block";
constexpr const char* kSticker = "Norv.Tessel.Profile.SSticker";

nrbf::ClassRecord Profile() {
    nrbf::ClassRecord r(kProfile);
    r.Int32("id", 0).String("name", "Rufa").Int32("age", 4).Enum("gender", "Norv.Tessel.Profile.Gender", 1);
    r.Int32("rewardCounter", 5).Int32("coins", 1234);
    return r;
}

nrbf::ClassRecord Block() {
    const std::vector<std::int32_t> time = {30, 12, 0, 5, 600, 0, 0, 7, 0, 0, 90, 0, 0, 1};
    nrbf::ClassRecord r(kBlock);
    r.Int32Array("time", time).Int32("score", 155).Int32("id", 2).String("name", "Blocks");
    r.String("iconPath", "Icons/blocks").String("color", "#FFAA00").Bool("isUnlocked", true);
    return r;
}

nrbf::ClassRecord Sticker(int i) {
    nrbf::ClassRecord r(kSticker);
    r.Int32("id", i)
        .String("name", "Sticker " + std::to_string(i))
        .String("fileName", "sticker_" + std::to_string(i));
    r.Bool("isUnlocked", i % 3 == 0);
    return r;
}

const nrbf::Schema& Schema() {
    static const nrbf::Schema s = [] {
        nrbf::Schema x;
        x.Expect(Profile()).Expect(Block()).Expect(Sticker(0));
        return x;
    }();
    return s;
}

void Write(benchmark::State& state, const nrbf::ClassRecord& r) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::vector<std::uint8_t> out = nrbf::Serialize(r, kLibrary);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void Read(benchmark::State& state, const nrbf::ClassRecord& r) {
    engine::Debug::SetStderr(false);
    const std::vector<std::uint8_t> in = nrbf::Serialize(r, kLibrary);
    for (auto _ : state) {
        nrbf::ClassRecord back("");
        if (!nrbf::DeserializeRecord(in, Schema(), r.className(), back)) state.SkipWithError("refused");
        benchmark::DoNotOptimize(back.members().data());
    }
    state.counters["bytes"] = static_cast<double>(in.size());
}

void WriteProfile(benchmark::State& state) {
    Write(state, Profile());
}
void ReadProfile(benchmark::State& state) {
    Read(state, Profile());
}
void WriteBlock(benchmark::State& state) {
    Write(state, Block());
}
void ReadBlock(benchmark::State& state) {
    Read(state, Block());
}

void StickerList(benchmark::State& state) {
    std::vector<nrbf::ClassRecord> items;
    for (int i = 0; i < 100; ++i) items.push_back(Sticker(i));
    const std::vector<std::uint8_t> in = nrbf::Serialize(nrbf::Array::OfRecords(kSticker, items), kLibrary);
    for (auto _ : state) {
        std::vector<nrbf::ClassRecord> back;
        if (!nrbf::DeserializeList(in, Schema(), kSticker, back)) state.SkipWithError("refused");
        std::vector<std::uint8_t> out =
            nrbf::Serialize(nrbf::Array::OfRecords(kSticker, std::move(back)), kLibrary);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(in.size());
}

struct Entry {
    std::int32_t id = 0;
    std::string name, filepath;
    std::int32_t price = 0;
    bool owned = false;
};

void ParseJsonList(benchmark::State& state) {
    engine::Debug::SetStderr(false);
    nlohmann::json entries = nlohmann::json::array();
    std::string text;
    for (int i = 0; text.size() < (1u << 20); ++i) {
        entries.push_back({{"id", i},
                           {"name", "Town prop number " + std::to_string(i)},
                           {"filepath", "Town/Props/prop_" + std::to_string(i)},
                           {"price", 10 + i % 90},
                           {"owned", i % 2 == 0}});
        if (i % 256 == 255) text = engine::Json::WriteDataList(entries);
    }
    text = engine::Json::WriteDataList(entries);
    auto read = [](const nlohmann::json& j, Entry& e) {
        engine::Json::Read(j, "id", e.id);
        engine::Json::Read(j, "name", e.name);
        engine::Json::Read(j, "filepath", e.filepath);
        engine::Json::Read(j, "price", e.price);
        engine::Json::Read(j, "owned", e.owned);
    };
    std::size_t n = 0;
    for (auto _ : state) {
        std::vector<Entry> out;
        if (engine::Json::ReadDataList(text, out, read) != engine::JsonListError::None)
            state.SkipWithError("refused");
        n = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["entries"] = static_cast<double>(n);
    state.counters["MB"] = static_cast<double>(text.size()) / (1 << 20);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}

BENCHMARK(WriteProfile);
BENCHMARK(ReadProfile);
BENCHMARK(WriteBlock);
BENCHMARK(ReadBlock);
BENCHMARK(StickerList);
BENCHMARK(ParseJsonList)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
