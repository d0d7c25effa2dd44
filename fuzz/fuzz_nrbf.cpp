// The MS-NRBF reader on arbitrary bytes: it must refuse or read, never crash, and what it reads must
// write and read back to the same bytes. Besides the input itself, the input is also spliced into
// valid save streams, so the fuzzer reaches the member values and references without having to
// discover the whole format first.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/debug/debug.h"
#include "engine/serial/serial.h"

namespace {

namespace nrbf = engine::nrbf;

constexpr const char* kLibrary = "Assembly-CSharp";
constexpr const char* kProfile = "Norv.Tessel.Profile.ProfileClass";
constexpr const char* kBlock = "Norv.Tessel.Profile.Block";
constexpr const char* kSticker = "Norv.Tessel.Profile.SSticker";

nrbf::ClassRecord Sticker(std::int32_t id, bool unlocked) {
    nrbf::ClassRecord r(kSticker);
    r.Int32("id", id)
        .String("name", "n" + std::to_string(id))
        .String("fileName", "f")
        .Bool("isUnlocked", unlocked);
    return r;
}

struct Setup {
    nrbf::Schema schema;
    std::vector<std::vector<std::uint8_t>> seeds;

    Setup() {
        engine::Debug::SetStderr(false);
        engine::Debug::SetEnabled(false);
        nrbf::ClassRecord profile(kProfile);
        profile.Int32("id", 0)
            .String("name", "Rufa")
            .Int32("age", 4)
            .Enum("gender", "Norv.Tessel.Profile.Gender", 1);
        profile.Int32("rewardCounter", 5).Int32("coins", 12);
        const std::vector<std::int32_t> time(14, 3);
        nrbf::ClassRecord block(kBlock);
        block.Int32Array("time", time).Int32("score", 5).Int32("id", 1).String("name", "Blocks");
        block.String("iconPath", "").NullString("color").Bool("isUnlocked", true);
        schema.Expect(profile).Expect(block).Expect(Sticker(0, false));
        seeds.push_back(nrbf::Serialize(profile, kLibrary));
        seeds.push_back(nrbf::Serialize(block, kLibrary));
        seeds.push_back(nrbf::Serialize(
            nrbf::Array::OfRecords(kSticker, {Sticker(1, false), Sticker(2, true)}), kLibrary));
        seeds.push_back(nrbf::SerializeString("text"));
    }
};

std::vector<std::uint8_t> Write(const nrbf::Value& root) {
    if (const auto* r = std::get_if<std::shared_ptr<const nrbf::ClassRecord>>(&root))
        return nrbf::Serialize(**r, kLibrary);
    if (const auto* a = std::get_if<std::shared_ptr<const nrbf::Array>>(&root))
        return nrbf::Serialize(**a, kLibrary);
    return nrbf::SerializeString(std::get<std::string>(root));
}

void Check(const Setup& s, std::span<const std::uint8_t> bytes) {
    nrbf::Value root;
    if (nrbf::Deserialize(bytes, s.schema, root)) {
        engine::LogCapture log;
        const std::vector<std::uint8_t> once = Write(root);
        // Everything the reader accepts can be written, unless it holds more nulls than a stream may
        // (the reader's budget grows with the stream's size, so a long input may hold a few more).
        if (once.empty()) {
            if (!log.Contains("nulls")) std::abort();
            return;
        }
        nrbf::Value again;
        if (!nrbf::Deserialize(once, s.schema, again))
            std::abort();                        // what the writer writes, the reader reads
        if (Write(again) != once) std::abort();  // and the layout is a fixed point
    }
    nrbf::ClassRecord record("");
    (void)nrbf::DeserializeRecord(bytes, s.schema, kProfile, record);
    std::vector<nrbf::ClassRecord> list;
    (void)nrbf::DeserializeList(bytes, s.schema, kSticker, list);
    std::string text;
    (void)nrbf::DeserializeString(bytes, text);
    std::vector<std::uint8_t> raw;
    (void)nrbf::DeserializeBytes(bytes, raw);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Setup setup;
    Check(setup, {data, size});
    // data[0] picks a seed, data[1] an offset in it; the rest overwrites the seed from there.
    if (size >= 3) {
        std::vector<std::uint8_t> spliced = setup.seeds[data[0] % setup.seeds.size()];
        const std::size_t at = data[1] % spliced.size();
        for (std::size_t i = 2; i < size && at + i - 2 < spliced.size(); ++i) spliced[at + i - 2] = data[i];
        Check(setup, spliced);
    }
    return 0;
}
