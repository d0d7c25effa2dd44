/*
 * Checks how pictures get from file bytes into textures and sprites and back, above all that row 0
 * is the bottom row while image files store the top row first. Expected data comes from sources
 * outside the engine: a PNG assembled byte by byte, and JPEGs written and PNGs read by SDL_image.
 * Damaged, oversized and headerless input has to give a null result and a log line, with SDL's
 * allocator watched to show that a huge claimed size is refused early. The rest covers pixel
 * access at the edges, sprite rectangles and loading by resource path.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/render.h"
#include "engine/storage/storage.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255};

// A PNG written by hand (stored deflate block, no filters), so row order is checked against the
// format itself rather than against our own encoder.
class HandMadePng {
  public:
    /// `topFirst` rows of RGBA pixels, as the file stores them.
    static Bytes Make(int w, int h, const std::vector<Color32>& topFirst) {
        // A row is one filter byte followed by 4 * w colour bytes, so a 2 x 2 picture gives 2 * 9
        // = 18 bytes.
        Bytes raw;
        for (int y = 0; y < h; ++y) {
            raw.push_back(0);  // filter: none
            for (int x = 0; x < w; ++x) {
                const Color32 c = topFirst[static_cast<size_t>(y) * w + x];
                raw.insert(raw.end(), {c.r, c.g, c.b, c.a});
            }
        }
        // Two bytes of zlib header, a byte marking a final stored block, then the length and its
        // complement, low byte first. For 18 bytes these are 12 00 ED FF. The length field has 16
        // bits, so the rows may take at most 65535 bytes.
        Bytes z = {0x78,
                   0x01,
                   0x01,
                   static_cast<uint8_t>(raw.size() & 0xFF),
                   static_cast<uint8_t>(raw.size() >> 8),
                   static_cast<uint8_t>(~raw.size() & 0xFF),
                   static_cast<uint8_t>((~raw.size() >> 8) & 0xFF)};
        z.insert(z.end(), raw.begin(), raw.end());
        // The checksum covers the bytes before packing and is stored high byte first, unlike the
        // block length above.
        Put32(z, Adler32(raw));
        Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        Bytes ihdr;
        Put32(ihdr, static_cast<uint32_t>(w));
        Put32(ihdr, static_cast<uint32_t>(h));
        // The three zeros choose the standard compression, the standard filter method and no
        // interlacing.
        ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA
        Chunk(png, "IHDR", ihdr);
        Chunk(png, "IDAT", z);
        Chunk(png, "IEND", {});
        return png;
    }

  private:
    // PNG stores its integers high byte first, whatever the machine's own order.
    static void Put32(Bytes& b, uint32_t v) {
        b.insert(b.end(), {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                           static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
    }
    // Reducing after each byte keeps both sums below 65521, so the 32-bit additions can't
    // overflow. A single zero byte gives a = 1 and b = 1, hence 0x00010001.
    static uint32_t Adler32(const Bytes& d) {
        uint32_t a = 1, b = 0;
        for (uint8_t x : d) a = (a + x) % 65521, b = (b + a) % 65521;
        return (b << 16) | a;
    }
    static uint32_t Crc(const Bytes& d) {
        uint32_t c = 0xFFFFFFFFu;
        for (uint8_t x : d) {
            c ^= x;
            // The subtraction turns the low bit into a mask, all ones or all zeros, so the
            // polynomial is mixed in only when the bit shifted out is set.
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return c ^ 0xFFFFFFFFu;
    }
    // The length counts the data alone, while the CRC covers type and data, which is why the two
    // are joined first. An empty chunk such as IEND still has a CRC over its type. The type must
    // have at least four characters.
    static void Chunk(Bytes& png, const char* type, const Bytes& data) {
        Put32(png, static_cast<uint32_t>(data.size()));
        Bytes body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        png.insert(png.end(), body.begin(), body.end());
        Put32(png, Crc(body));
    }
};

class TextureCodec : public tessel::test::EngineTest {};

TEST_F(TextureCodec, HandMadePngDecodesWithRowZeroAtTheBottom) {
    // File rows, top first: red green / blue white.
    const Bytes png = HandMadePng::Make(2, 2, {kRed, kGreen, kBlue, kWhite});
    TexturePtr t = DecodeImage(png, "hand");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 2);
    EXPECT_EQ(t->height(), 2);
    EXPECT_EQ(t->GetPixel32(0, 0), kBlue);
    EXPECT_EQ(t->GetPixel32(1, 0), kWhite);
    EXPECT_EQ(t->GetPixel32(0, 1), kRed);
    EXPECT_EQ(t->GetPixel32(1, 1), kGreen);
}

TEST_F(TextureCodec, EncodedPngRoundTripsAndStoresTheTopRowFirst) {
    Texture2D t(3, 2);
    // The half-transparent and the fully clear pixel would come back changed if colours were
    // multiplied by alpha on the way.
    const std::vector<Color32> pixels = {kRed, kGreen, kBlue, {10, 20, 30, 40}, {0, 0, 0, 0}, kWhite};
    t.SetPixels32(pixels);
    const Bytes png = t.EncodeToPNG();
    ASSERT_FALSE(png.empty());

    int w = 0, h = 0;
    std::vector<Color32> back;
    ASSERT_TRUE(DecodePng(png, w, h, back));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(back, pixels);

    // An independent decoder (SDL_image, top-first surfaces) sees our row 1 as the file's first row.
    SDL_RWops* rw = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    // The 1 hands the stream to SDL_image, which closes it. The stream reads straight from png, so
    // that buffer has to live until the load is done.
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    ASSERT_NE(loaded, nullptr);
    // RGBA32 means the bytes lie in memory as R, G, B, A on any machine, so the first row can be
    // checked by offset: pixel x starts at byte 4 * x.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(s, nullptr);
    const auto* first = static_cast<const uint8_t*>(s->pixels);
    EXPECT_EQ(first[0], 10);  // (0, 1) in our rows
    EXPECT_EQ(first[3], 40);
    EXPECT_EQ(first[8 + 0], 255);  // (2, 1) is white
    SDL_FreeSurface(s);
}

// A 16 x 16 JPEG: top half red, bottom half blue, as SDL (top-first) sees it.
Bytes RedOverBlueJpeg() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    // An empty result stands for failure, here or when saving, and callers assert on it before
    // use.
    if (!s) return {};
    SDL_Rect top{0, 0, 16, 8}, bottom{0, 8, 16, 8};
    SDL_FillRect(s, &top, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    SDL_FillRect(s, &bottom, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    // The memory stream can't grow, so the buffer is made larger than such a small picture needs
    // and cut to size afterwards.
    Bytes jpeg(1 << 16);
    SDL_RWops* rw = SDL_RWFromMem(jpeg.data(), static_cast<int>(jpeg.size()));
    // The 0 keeps the stream open after saving, because its position is the number of bytes
    // written and has to be read before the close.
    const bool saved = IMG_SaveJPG_RW(s, rw, 0, 95) == 0;
    jpeg.resize(saved ? static_cast<size_t>(SDL_RWtell(rw)) : 0);
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return jpeg;
}

// The largest block asked of SDL's allocator while installed; blocks over 64 MB are refused.
class SdlAllocationWatch {
  public:
    // The old functions are fetched before the wrappers go in, since the wrappers call them. SDL
    // takes plain function pointers with no user data, so the state is static and one watch may
    // exist at a time; a second would save the wrappers as the originals and call itself without
    // end.
    SdlAllocationWatch() {
        SDL_GetMemoryFunctions(&malloc_, &calloc_, &realloc_, &free_);
        largest_ = 0;
        SDL_SetMemoryFunctions(Malloc, Calloc, Realloc, free_);
    }
    ~SdlAllocationWatch() { SDL_SetMemoryFunctions(malloc_, calloc_, realloc_, free_); }
    static size_t Largest() { return largest_; }

  private:
    static bool Allowed(size_t size) {
        // The size is noted before the limit is applied, so a refused request still counts towards
        // the largest.
        largest_ = std::max(largest_, size);
        return size <= (64u << 20);
    }
    static void* Malloc(size_t size) { return Allowed(size) ? malloc_(size) : nullptr; }
    static void* Calloc(size_t n, size_t size) {
        // Tests by division whether n * size would wrap; a wrapped product could look small and
        // pass the limit. Such a request fails without being recorded.
        if (n != 0 && size > SIZE_MAX / n) return nullptr;
        return Allowed(n * size) ? calloc_(n, size) : nullptr;
    }
    // When refused, the old block stays valid and still belongs to the caller, as with the
    // standard realloc.
    static void* Realloc(void* p, size_t size) { return Allowed(size) ? realloc_(p, size) : nullptr; }
    static inline SDL_malloc_func malloc_ = nullptr;
    static inline SDL_calloc_func calloc_ = nullptr;
    static inline SDL_realloc_func realloc_ = nullptr;
    static inline SDL_free_func free_ = nullptr;
    static inline size_t largest_ = 0;
};

// The frame header's size is refused before the decoder allocates the picture it claims.
TEST_F(TextureCodec, JpegClaimingAHugeFrameIsRefusedBeforeDecoding) {
    Bytes jpeg = RedOverBlueJpeg();
    ASSERT_FALSE(jpeg.empty());
    size_t sof = 0;
    // Starts after the two-byte start marker and looks for a baseline (C0) or progressive (C2)
    // frame header. The bound keeps the size bytes up to sof + 8 inside the file.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            sof = i;
            break;
        }
    }
    ASSERT_NE(sof, 0u);
    // As RGBA, 20000 squared would take 1.6 GB, and 65500 squared times 4 no longer fits in 32
    // bits, so a size check that wraps would be caught.
    for (const int side : {20000, 65500}) {
        SCOPED_TRACE(side);
        Bytes huge = jpeg;
        // After the marker come two length bytes and one for precision, so the height is at +5 and
        // +6 and the width at +7 and +8, high byte first. 20000 is written as 4E 20.
        huge[sof + 5] = huge[sof + 7] = static_cast<uint8_t>(side >> 8);
        huge[sof + 6] = huge[sof + 8] = static_cast<uint8_t>(side & 0xFF);
        log.Clear();
        {
            // The watch is scoped to the decode, so building the JPEG doesn't count and SDL has
            // its own allocator back afterwards.
            SdlAllocationWatch watch;
            EXPECT_EQ(DecodeImage(huge, "huge"), nullptr);
            EXPECT_LT(SdlAllocationWatch::Largest(), size_t{1} << 20);
        }
        EXPECT_TRUE(log.Contains("too large"));
    }
    // A start marker followed directly by a scan, with no frame header to take a size from.
    const Bytes headerless = {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x08, 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(DecodeImage(headerless, "headerless"), nullptr);
    EXPECT_TRUE(log.Contains("no frame header"));
}

TEST_F(TextureCodec, JpegDecodesWithRowZeroAtTheBottom) {
    const Bytes jpeg = RedOverBlueJpeg();
    ASSERT_FALSE(jpeg.empty());
    TexturePtr t = DecodeImage(jpeg, "photo");
    ASSERT_NE(t, nullptr);
    // Rows 2 and 13 lie well away from the colour border at 8, and the wide limits below leave
    // room for lossy compression.
    const Color32 low = t->GetPixel32(8, 2), high = t->GetPixel32(8, 13);
    EXPECT_GT(low.b, 200);
    EXPECT_LT(low.r, 60);
    EXPECT_GT(high.r, 200);
    EXPECT_LT(high.b, 60);
}

TEST_F(TextureCodec, BadBytesAreRefusedWithALogLine) {
    const Bytes good = HandMadePng::Make(2, 2, {kRed, kGreen, kBlue, kWhite});
    // The file has 86 bytes, so the cut at 43 leaves the signature and IHDR whole and ends two
    // bytes into the IDAT data.
    Bytes truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    Bytes badCrc = good;
    // 8 bytes of signature, 4 of length, 4 of type and 13 of data put the CRC at offset 29.
    badCrc[29] ^= 0xFF;  // the IHDR chunk's CRC
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"signature only", Bytes(good.begin(), good.begin() + 8)},
        {"truncated", truncated},
        {"bad crc", badCrc},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so a line from the case before can't satisfy the checks.
        log.Clear();
        EXPECT_EQ(DecodeImage(c.bytes, "broken"), nullptr);
        EXPECT_TRUE(log.Contains("broken") || log.Contains("Image") || log.Contains("PNG"));
        EXPECT_FALSE(log.Lines().empty());
    }
    int w = 0, h = 0;
    std::vector<Color32> px;
    EXPECT_FALSE(DecodePng(truncated, w, h, px));
}

TEST_F(TextureCodec, ImagesOverTheByteLimitAreRefused) {
    const Bytes png = HandMadePng::Make(2, 2, {kRed, kGreen, kBlue, kWhite});
    // The limit counts decoded bytes, 2 * 2 * 4 = 16, not the 86 of the file, and it is inclusive:
    // 15 refuses and 16 loads.
    EXPECT_EQ(DecodeImage(png, "big", 15), nullptr);
    EXPECT_TRUE(log.Contains("too large"));
    EXPECT_NE(DecodeImage(png, "fits", 16), nullptr);
}

TEST_F(TextureCodec, LoadImageKeepsTheOldPixelsOnBadData) {
    Texture2D t(1, 1);
    t.SetPixel32(0, 0, kGreen);
    // An unchanged version after the failed load shows that the texture isn't marked as changed;
    // the good load below replaces size and pixels and raises it.
    const uint64_t version = t.version();
    EXPECT_FALSE(t.LoadImage(Bytes{1, 2, 3}));
    EXPECT_EQ(t.width(), 1);
    EXPECT_EQ(t.GetPixel32(0, 0), kGreen);
    EXPECT_EQ(t.version(), version);

    EXPECT_TRUE(t.LoadImage(HandMadePng::Make(2, 2, {kRed, kGreen, kBlue, kWhite})));
    EXPECT_EQ(t.width(), 2);
    EXPECT_EQ(t.GetPixel32(0, 0), kBlue);
    EXPECT_GT(t.version(), version);
}

TEST_F(TextureCodec, PixelAccessClampsReadsAndIgnoresWritesOutside) {
    Texture2D t(2, 2);
    t.SetPixels32({kRed, kGreen, kBlue, kWhite});
    // Reads move to the nearest edge pixel, so (9, 0) gives (1, 0). Writes outside are dropped
    // instead: were (2, 0) clamped too, it would turn the green pixel blue.
    EXPECT_EQ(t.GetPixel32(-5, -5), kRed);
    EXPECT_EQ(t.GetPixel32(9, 0), kGreen);
    EXPECT_EQ(t.GetPixel32(0, 9), kBlue);
    t.SetPixel32(2, 0, kBlue);
    t.SetPixel32(-1, 1, kBlue);
    EXPECT_EQ(t.GetPixels32(), (std::vector<Color32>{kRed, kGreen, kBlue, kWhite}));
    // Bilinear at the centre averages all four.
    const Color mid = t.GetPixelBilinear(0.5f, 0.5f);
    // Each channel is full in two of the four pixels, for red in red and white, so the average is
    // 2 / 4.
    EXPECT_NEAR(mid.r, 0.5f, 1e-4f);
    EXPECT_NEAR(mid.g, 0.5f, 1e-4f);
    EXPECT_NEAR(mid.b, 0.5f, 1e-4f);

    // One colour for four pixels is a wrong count: it is logged and the old pixels stay, with no
    // partial write.
    t.SetPixels32({kRed});
    EXPECT_TRUE(log.Contains("SetPixels32"));
    EXPECT_EQ(t.GetPixel32(1, 1), kWhite);
}

TEST_F(TextureCodec, SpriteCutsItsRectAndReadsAlphaWithinIt) {
    auto tex = std::make_shared<Texture2D>(4, 2, "sheet");
    tex->SetPixel32(2, 0, {0, 0, 0, 255});  // the right half's bottom left texel is opaque
    auto s = Sprite::Create(tex, Rect(2, 0, 2, 2), {0.5f, 0.5f}, 100);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name, "sheet");
    // The point runs 0..1 within the sprite's rect, not the texture: 0.1 * 2 falls in the rect's
    // first texel, (2, 0) on the sheet, and 0.9 * 2 in its last, (3, 1).
    EXPECT_FLOAT_EQ(s->AlphaAt({0.1f, 0.1f}), 1.0f);
    EXPECT_FLOAT_EQ(s->AlphaAt({0.9f, 0.9f}), 0.0f);
    EXPECT_FLOAT_EQ(s->AlphaAt({1.0f, 1.0f}), 0.0f);  // the edge stays inside the rect

    // Asks for x 3..7 of a texture 4 wide, so the rect is cut to a width of 1 and a line is
    // logged, rather than the sprite being refused.
    auto cut = Sprite::Create(tex, Rect(3, 0, 4, 2));
    ASSERT_NE(cut, nullptr);
    EXPECT_FLOAT_EQ(cut->rect.width, 1.0f);
    EXPECT_TRUE(log.Contains("outside the texture"));
    EXPECT_EQ(Sprite::Create(nullptr), nullptr);
    EXPECT_TRUE(log.Contains("no texture"));
}

TEST_F(TextureCodec, PicturesLoadByResourcePathAsTexturesAndSprites) {
    const std::string root = dataPath() + "/res";
    ASSERT_TRUE(Directory::CreateDirectory(root + "/Pictures/More"));
    const Bytes png = HandMadePng::Make(2, 2, {kRed, kGreen, kBlue, kWhite});
    ASSERT_TRUE(File::WriteAllBytes(root + "/Pictures/dot.png", png).Ok());
    ASSERT_TRUE(File::WriteAllBytes(root + "/Pictures/More/star.png", png).Ok());
    // A file that isn't a picture sits in the same folder, so the count of two further down shows
    // that LoadAll passes over it.
    ASSERT_TRUE(File::WriteAllText(root + "/Pictures/notes.txt", "not a picture").Ok());
    Paths::SetResourcesPath(root);

    SpritePtr sprite = Resources::Load<Sprite>("Pictures/dot");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->name, "dot");
    EXPECT_FLOAT_EQ(sprite->rect.width, 2);
    EXPECT_EQ(sprite->texture, Resources::Load<Texture2D>("Pictures/dot")) << "one texture per path";
    EXPECT_EQ(sprite->texture->GetPixel32(0, 0), kBlue);

    const auto all = Resources::LoadAll<Texture2D>("Pictures");
    ASSERT_EQ(all.size(), 2u);
    // Names are relative to the folder asked for and carry no extension; a file in a subfolder
    // keeps the subfolder in its name.
    EXPECT_EQ(all[0].first, "More/star");
    EXPECT_EQ(all[1].first, "dot");

    EXPECT_EQ(Resources::Load<Sprite>("Pictures/none"), nullptr);
    EXPECT_TRUE(log.Contains("not found"));
}

}  // namespace
