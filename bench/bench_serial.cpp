// Cost of the save formats: writing and reading a profile and a game record (with its 14 day slots) in
// MS-NRBF, a 100-entry reward list, and parsing a 1 MB first-run JSON list.
//
// First, one line: a 1 MB saved sticker list (12,288 stickers) read into the records through the
// MS-NRBF reader, against nlohmann parsing the same list as JSON into the same records, medians of
// interleaved runs:
//   nrbf list 1MB: ours X ms, json Y ms, ratio R
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/side_by_side.h"
#include "engine/debug/debug.h"
#include "engine/serial/serial.h"
#include "progress/profile/reward_records.h"

namespace {

namespace nrbf = engine::nrbf;

// Goes into every stream the engine benchmarks write. The class names below appear in two roles:
// as the name a record is written under and as the name a read asks for, so both sides must use
// the same constant.
constexpr const char* kLibrary = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
constexpr const char* kProfile = "Norv.Tessel.Profile.ProfileClass";
constexpr const char* kBlock = "Norv.Tessel.Profile.Block";
constexpr const char* kSticker = "Norv.Tessel.Profile.SSticker";

// Six members of mixed kinds, the enum among them. Schema() takes its expectations from this same
// builder, so a member added here is expected by the reader without a second edit.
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

// Name lengths vary with i, so a list holds no two equal strings. Every third sticker is unlocked,
// beginning with 0.
nrbf::ClassRecord Sticker(int i) {
    nrbf::ClassRecord r(kSticker);
    r.Int32("id", i)
        .String("name", "Sticker " + std::to_string(i))
        .String("fileName", "sticker_" + std::to_string(i));
    r.Bool("isUnlocked", i % 3 == 0);
    return r;
}

// The static is filled from sample records on the first call, and later calls hand back the same
// object. Sticker(0) gives the shape for stickers of all ids. A new record type read through this
// schema needs its own Expect here.
const nrbf::Schema& Schema() {
    static const nrbf::Schema s = [] {
        nrbf::Schema x;
        x.Expect(Profile()).Expect(Block()).Expect(Sticker(0));
        return x;
    }();
    return s;
}

// Each iteration makes a new byte vector, so its allocation and release count towards the time.
// The counter holds the size of one stream, not a sum over the iterations.
void Write(benchmark::State& state, const nrbf::ClassRecord& r) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::vector<std::uint8_t> out = nrbf::Serialize(r, kLibrary);
        bytes = out.size();
        // Makes the compiler treat the output as used. Without it the work could be dropped as
        // having no effect.
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

// The record is serialized once, before the loop, so only reading is timed. The class to read is
// taken from r itself, which lets one function serve every record type in the schema.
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

// A round trip: each iteration reads the 100 stickers and writes them out again, so the time
// covers both directions. The counter gives the size of the input stream.
void StickerList(benchmark::State& state) {
    std::vector<nrbf::ClassRecord> items;
    for (int i = 0; i < 100; ++i) items.push_back(Sticker(i));
    const std::vector<std::uint8_t> in = nrbf::Serialize(nrbf::Array::OfRecords(kSticker, items), kLibrary);
    for (auto _ : state) {
        std::vector<nrbf::ClassRecord> back;
        if (!nrbf::DeserializeList(in, Schema(), kSticker, back)) state.SkipWithError("refused");
        // The list read is local to the iteration and not looked at again, so it can be given up
        // to the array.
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

// Builds the text untimed, then parses the whole of it into fresh entries on each iteration.
void ParseJsonList(benchmark::State& state) {
    engine::Debug::SetStderr(false);
    nlohmann::json entries = nlohmann::json::array();
    std::string text;
    // The size tested is that of the last text written, which starts empty and is renewed only
    // every 256 entries. The list therefore ends on a multiple of 256, the first whose text
    // reaches 1,048,576 bytes.
    for (int i = 0; text.size() < (1u << 20); ++i) {
        // Prices run from 10 to 99 and start over: entry 95 costs 10 + 5 = 15. Even ids are owned.
        entries.push_back({{"id", i},
                           {"name", "Town prop number " + std::to_string(i)},
                           {"filepath", "Town/Props/prop_" + std::to_string(i)},
                           {"price", 10 + i % 90},
                           {"owned", i % 2 == 0}});
        // Writing the text serializes the entire list so far, so doing it for each entry would
        // make the setup grow with the square of the length.
        if (i % 256 == 255) text = engine::Json::WriteDataList(entries);
    }
    text = engine::Json::WriteDataList(entries);
    // The keys must match those written above, since each field is looked up by name.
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
    // The library divides this by the elapsed time to print a rate, so it needs the total over all
    // iterations and not the size of one text.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}

BENCHMARK(WriteProfile);
BENCHMARK(ReadProfile);
BENCHMARK(WriteBlock);
BENCHMARK(ReadBlock);
BENCHMARK(StickerList);
BENCHMARK(ParseJsonList)->Unit(benchmark::kMillisecond);

// [Saved list against JSON] --------------------------------------------------------------------------------

namespace profile = Norv::Tessel::Profile;

// The vector gets its full length first and is then filled in place, with each id equal to its
// index. A negative count would turn into a huge size in the cast.
std::vector<profile::SSticker> StickerBook(int count) {
    std::vector<profile::SSticker> list(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        profile::SSticker& s = list[static_cast<size_t>(i)];
        s.id = i;
        s.name = "Animal sticker " + std::to_string(i);
        s.fileName = "Rewards/Stickers/Animals/s_" + std::to_string(i);
        s.isUnlocked = i % 3 == 0;
    }
    return list;
}

// Both formats are encoded from one book, so the two readers produce the same records. A ratio
// below 1 means that the MS-NRBF reader was the faster: 2 ms against 8 ms prints 0.25.
void CompareListWithJson() {
    const std::vector<profile::SSticker> book = StickerBook(12288);
    const std::vector<std::uint8_t> bytes = profile::BinaryUtils::ListToBytes(book);
    nlohmann::json entries = nlohmann::json::array();
    for (const profile::SSticker& s : book)
        entries.push_back(
            {{"id", s.id}, {"name", s.name}, {"fileName", s.fileName}, {"isUnlocked", s.isUnlocked}});
    const std::string text = engine::Json::WriteDataList(entries);
    auto fromJson = [](const nlohmann::json& j, profile::SSticker& s) { profile::from_json(j, s); };

    std::vector<double> ours, theirs;
    // Set only by a successful read. They stay 0 if no run succeeds, and the check after the loop
    // then withholds the figure.
    std::size_t readBinary = 0, readJson = 0;
    // Taking turns spreads a slow spell of the machine over both readers. With 21 runs the median
    // is the element at index 10 of the sorted times, which has ten on either side.
    for (int run = 0; run < 21; ++run) {
        // The list is local to the timed lambda, so freeing its records is part of the time, for
        // both readers alike.
        ours.push_back(bench::Milliseconds([&] {
            std::vector<profile::SSticker> out;
            std::string reason;
            if (profile::BinaryUtils::ListFromBytes(bytes, out, reason)) readBinary = out.size();
            benchmark::DoNotOptimize(out.data());
        }));
        theirs.push_back(bench::Milliseconds([&] {
            std::vector<profile::SSticker> out;
            if (engine::Json::ReadDataList(text, out, fromJson) == engine::JsonListError::None)
                readJson = out.size();
            benchmark::DoNotOptimize(out.data());
        }));
    }
    // A reader that gave up early would look fast, so a ratio is printed only when both counts
    // equal the book's. Counts alone are compared, not the contents.
    if (readBinary != book.size() || readJson != book.size()) {
        std::printf("(nrbf list: read %zu and %zu of %zu stickers; no figure)\n", readBinary, readJson,
                    book.size());
        return;
    }
    const double a = bench::Median(ours), b = bench::Median(theirs);
    std::printf("nrbf list 1MB: ours %.3f ms, json %.3f ms, ratio %.2f\n", a, b, a / b);
    std::printf("(%zu stickers: %zu bytes of MS-NRBF, %zu of JSON)\n", book.size(), bytes.size(),
                text.size());
    std::fflush(stdout);
}

}  // namespace

// Written out in place of BENCHMARK_MAIN so that the comparison comes first. It takes no notice of
// the command line, so a filter that selects other benchmarks still leaves its line in the output.
int main(int argc, char** argv) {
    engine::Debug::SetStderr(false);
    CompareListWithJson();
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows from argv. Anything left after the program name is
    // reported here and ends the run with 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
