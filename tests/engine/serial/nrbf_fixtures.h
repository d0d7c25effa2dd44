#pragma once
// Hand-assembled MS-NRBF streams for the serial tests, written record by record from the published
// layout (not through the writer), and the save classes' member lists as prototypes.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/serial/serial.h"

namespace tessel::test::nrbf {

inline constexpr const char* kLibrary =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr const char* kProfile = "Norv.Tessel.Profile.ProfileClass";
inline constexpr const char* kGender = "Norv.Tessel.Profile.Gender";
inline constexpr const char* kBlock = "Norv.Tessel.Profile.Block";
inline constexpr const char* kSticker = "Norv.Tessel.Profile.SSticker";

/// Little-endian byte assembly.
struct Bytes {
    std::vector<std::uint8_t> v;

    Bytes& U8(std::initializer_list<int> bytes) {
        for (int b : bytes) v.push_back(static_cast<std::uint8_t>(b));
        return *this;
    }
    Bytes& I32(std::int32_t x) {
        const auto u = static_cast<std::uint32_t>(x);
        for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
        return *this;
    }
    /// A length-prefixed string shorter than 128 bytes (one-byte prefix).
    Bytes& Str(std::string_view s) {
        v.push_back(static_cast<std::uint8_t>(s.size()));
        v.insert(v.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& Append(const Bytes& o) {
        v.insert(v.end(), o.v.begin(), o.v.end());
        return *this;
    }
    /// SerializationHeaderRecord: root id 1, header id -1, version 1.0.
    Bytes& Header(std::int32_t rootId = 1) { return U8({0x00}).I32(rootId).I32(-1).I32(1).I32(0); }
    Bytes& Library(std::int32_t id = 2) { return U8({0x0C}).I32(id).Str(kLibrary); }
    Bytes& End() { return U8({0x0B}); }
};

// Prototypes: the member lists of the save classes, in stream order.

inline engine::nrbf::ClassRecord Profile(std::int32_t id, std::string name, std::int32_t age,
                                         std::int32_t gender, std::int32_t rewardCounter,
                                         std::int32_t coins) {
    engine::nrbf::ClassRecord r(kProfile);
    r.Int32("id", id).String("name", std::move(name)).Int32("age", age).Enum("gender", kGender, gender);
    r.Int32("rewardCounter", rewardCounter).Int32("coins", coins);
    return r;
}

inline engine::nrbf::ClassRecord Block(std::vector<std::int32_t> time, std::int32_t score, std::int32_t id,
                                       std::string name, std::string iconPath, bool isUnlocked) {
    engine::nrbf::ClassRecord r(kBlock);
    r.Int32Array("time", time).Int32("score", score).Int32("id", id).String("name", std::move(name));
    r.String("iconPath", std::move(iconPath)).NullString("color").Bool("isUnlocked", isUnlocked);
    return r;
}

inline engine::nrbf::ClassRecord Sticker(std::int32_t id, std::string name, std::string fileName,
                                         bool isUnlocked) {
    engine::nrbf::ClassRecord r(kSticker);
    r.Int32("id", id).String("name", std::move(name)).String("fileName", std::move(fileName));
    r.Bool("isUnlocked", isUnlocked);
    return r;
}

inline engine::nrbf::Schema SaveSchema() {
    engine::nrbf::Schema s;
    s.Expect(Profile(0, "", 0, 0, 0, 0))
        .Expect(Block({}, 0, 0, "", "", false))
        .Expect(Sticker(0, "", "", false));
    return s;
}

/// A `ProfileClass` {id 0, "Rufa", age 4, Female, rewardCounter 5, coins 12}.
inline Bytes ProfileStream() {
    Bytes b;
    b.Header().Library();
    b.U8({0x05}).I32(1).Str(kProfile).I32(6);
    b.Str("id").Str("name").Str("age").Str("gender").Str("rewardCounter").Str("coins");
    b.U8({0, 1, 0, 4, 0, 0});                               // Primitive, String, Primitive, Class, ...
    b.U8({8}).U8({8}).Str(kGender).I32(2).U8({8}).U8({8});  // Int32, Int32, class info, Int32, Int32
    b.I32(2);                                               // library
    b.I32(0);                                               // id
    b.U8({0x06}).I32(3).Str("Rufa");                        // name
    b.I32(4);                                               // age
    // gender: the enum inline, a value type with a negative id
    b.U8({0x05}).I32(-4).Str(kGender).I32(1).Str("value__").U8({0}).U8({8}).I32(2).I32(1);
    b.I32(5).I32(12);
    return b.End();
}

/// The slots of the Block fixture.
inline std::vector<std::int32_t> BlockTime() {
    return {30, 0, 0, 0, 0, 0, 5, 7, 0, 0, 0, 0, 0, 120};
}

/// A `Block` {time BlockTime(), score 15, id 2, "Blocks", iconPath "", color null, unlocked}; `time`
/// is a reference to the Int32 array that follows the record.
inline Bytes BlockRecord() {
    Bytes b;
    b.U8({0x05}).I32(1).Str(kBlock).I32(7);
    b.Str("time").Str("score").Str("id").Str("name").Str("iconPath").Str("color").Str("isUnlocked");
    b.U8({7, 0, 0, 1, 1, 1, 0});
    b.U8({8, 8, 8, 1});  // time Int32[], score Int32, id Int32, isUnlocked Boolean
    b.I32(2);
    b.U8({0x09}).I32(3);  // time
    b.I32(15).I32(2);
    b.U8({0x06}).I32(4).Str("Blocks");
    b.U8({0x06}).I32(5).Str("");
    b.U8({0x0A});  // color
    b.U8({0x01});  // isUnlocked
    return b;
}

inline Bytes BlockTimeArray(std::int32_t id = 3) {
    Bytes b;
    b.U8({0x0F}).I32(id).I32(14).U8({8});
    for (std::int32_t t : BlockTime()) b.I32(t);
    return b;
}

inline Bytes BlockStream() {
    Bytes b;
    b.Header().Library().Append(BlockRecord()).Append(BlockTimeArray());
    return b.End();
}

/// An `SSticker[]` of {1, "Star", "star", locked} and {2, "Moon", "moon", unlocked}: the array holds
/// references; the first record carries the member list, the second refers to it.
inline Bytes StickerListStream() {
    Bytes b;
    b.Header().Library();
    b.U8({0x07}).I32(1).U8({0}).I32(1).I32(2).U8({4}).Str(kSticker).I32(2);
    b.U8({0x09}).I32(3).U8({0x09}).I32(4);
    b.U8({0x05}).I32(3).Str(kSticker).I32(4).Str("id").Str("name").Str("fileName").Str("isUnlocked");
    b.U8({0, 1, 1, 0}).U8({8}).U8({1}).I32(2);
    b.I32(1).U8({0x06}).I32(5).Str("Star").U8({0x06}).I32(6).Str("star").U8({0});
    b.U8({0x01}).I32(4).I32(3);
    b.I32(2).U8({0x06}).I32(7).Str("Moon").U8({0x06}).I32(8).Str("moon").U8({1});
    return b.End();
}

}  // namespace tessel::test::nrbf
