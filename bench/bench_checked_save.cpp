// Checked save files of a 256 KiB document (the data cache's size) in both forms: SaveJson and
// LoadJsonData, beside a reference that reads the same file and takes its MD5 with OpenSSL, which is the
// least any checked load must do. After the benchmarks, one line per form compares the medians of
// interleaved runs: "checked FORM: load X us, reference Y us, ratio R".
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/side_by_side.h"
#include "engine/debug/debug.h"
#include "engine/storage/storage.h"
#include "framework/files/utilities.h"

namespace {

using Form = Utilities::ESaveTypes;

constexpr std::size_t kDocumentBytes = 262144;

// A story list as the configuration documents hold it, grown to the cache's size.
const std::string& Document() {
    static const std::string doc = [] {
        std::string s = "{\"Stories\":[";
        for (int i = 0; s.size() + 200 < kDocumentBytes; ++i) {
            if (i) s += ",";
            s += "{\"StoryName\":\"Story " + std::to_string(i) +
                 "\",\"ThumbnailUrl\":\"https://cdn.example.com/stories/" + std::to_string(i) +
                 "/thumb.png\",\"PageList\":[{\"ImageUrl\":\"p1\",\"PageStory\":\"Once upon a time\","
                 "\"TimeStamp\":[0.5,1.25,2]}]}";
        }
        s += "]}";
        s.resize(kDocumentBytes - 1, ' ');
        s += '\n';
        return s;
    }();
    return doc;
}

struct Folder {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tessel-bench-checked-" + std::to_string(::getpid()));
    Folder() {
        engine::Debug::SetStderr(false);
        std::filesystem::create_directories(dir);
        engine::Paths::SetPersistentDataPath(dir.string());
    }
    ~Folder() { std::filesystem::remove_all(dir); }
};

const char* KeyOf(Form form) {
    return form == Form::Readable ? "readable" : "unreadable";
}
std::string PathOf(Form form) {
    return Utilities::SavePath() + "/" + KeyOf(form) + ".pobbin";
}

bool Load(Form form) {
    return Utilities::LoadJsonData(KeyOf(form), form).has_value();
}

bool Reference(Form form) {
    std::vector<std::uint8_t> bytes;
    if (!engine::File::ReadAllBytes(PathOf(form), bytes)) return false;
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    return EVP_Digest(bytes.data(), bytes.size(), md, &len, EVP_md5(), nullptr) == 1;
}

void BM_Save(benchmark::State& state, Form form) {
    const Folder folder;
    for (auto _ : state) {
        auto out = Utilities::SaveJson(Document(), KeyOf(form), form);
        if (!out) state.SkipWithError("save failed");
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDocumentBytes));
}

void BM_Load(benchmark::State& state, Form form) {
    const Folder folder;
    if (!Utilities::SaveJson(Document(), KeyOf(form), form)) state.SkipWithError("save failed");
    for (auto _ : state)
        if (!Load(form)) state.SkipWithError("load failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDocumentBytes));
}

void BM_Reference(benchmark::State& state, Form form) {
    const Folder folder;
    if (!Utilities::SaveJson(Document(), KeyOf(form), form)) state.SkipWithError("save failed");
    for (auto _ : state)
        if (!Reference(form)) state.SkipWithError("read failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDocumentBytes));
}

BENCHMARK_CAPTURE(BM_Save, Readable, Form::Readable)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Save, Unreadable, Form::Unreadable)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Load, Readable, Form::Readable)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Load, Unreadable, Form::Unreadable)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Reference, Readable, Form::Readable)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Reference, Unreadable, Form::Unreadable)->Unit(benchmark::kMicrosecond);

// Load and reference alternate, so both see the same cache and clock conditions.
void Summary(Form form, const char* name) {
    const Folder folder;
    if (!Utilities::SaveJson(Document(), KeyOf(form), form)) return;
    std::vector<double> load, reference;
    for (int i = 0; i < 201; ++i) {
        load.push_back(1000.0 * bench::Milliseconds([&] { benchmark::DoNotOptimize(Load(form)); }));
        reference.push_back(1000.0 * bench::Milliseconds([&] { benchmark::DoNotOptimize(Reference(form)); }));
    }
    const double l = bench::Median(load), r = bench::Median(reference);
    std::printf("checked %s: load %.1f us, reference %.1f us, ratio %.2f\n", name, l, r, l / r);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Summary(Form::Readable, "Readable");
    Summary(Form::Unreadable, "Unreadable");
    return 0;
}
