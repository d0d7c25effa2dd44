// Textures, the image codecs, sprites, colours, gradients, materials and shaders.
#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "engine/debug/debug.h"
#include "engine/render/render.h"
#include "engine/render/render_internal.h"
#include "engine/storage/storage.h"

namespace engine {

// Texture2D ---------------------------------------------------------------------------------------------

Texture2D::Texture2D(int width, int height, std::string name_) : name(std::move(name_)) {
    if (width < 0 || height < 0) {
        Debug::LogError("Texture2D: negative size " + std::to_string(width) + "x" + std::to_string(height) +
                        " taken as 0");
        width = std::max(width, 0);
        height = std::max(height, 0);
    }
    width_ = width;
    height_ = height;
    // Fills the texture with transparent black. Both sides are widened before multiplying, so the
    // product is not limited to the range of int. From here on pixels_ holds exactly width_ *
    // height_ entries, which the index arithmetic in the accessors relies on.
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Color32(0, 0, 0, 0));
}

// A list of the wrong length is refused whole, which keeps the pixel count equal to width times
// height. The version stays as it was; call Apply after a change to raise it.
void Texture2D::SetPixels32(std::vector<Color32> pixels) {
    if (pixels.size() != static_cast<size_t>(width_) * static_cast<size_t>(height_)) {
        Debug::LogError("Texture2D::SetPixels32: " + std::to_string(pixels.size()) + " pixels for a " +
                        std::to_string(width_) + "x" + std::to_string(height_) + " texture; ignored");
        return;
    }
    pixels_ = std::move(pixels);
}

// Coordinates outside the texture read the nearest edge pixel, which GetPixelBilinear depends on
// at the borders. SetPixel32 differs: it drops writes outside, so a shape drawn past the edge does
// not smear along it.
Color32 Texture2D::GetPixel32(int x, int y) const {
    if (pixels_.empty() || width_ <= 0 || height_ <= 0) return {0, 0, 0, 0};
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Texture2D::SetPixel32(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return;
    pixels_[static_cast<size_t>(y) * width_ + x] = c;
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    if (pixels_.empty()) return Color::clear();
    // Pixel centres lie at half steps, hence the 0.5. In a texture 4 wide, u 0.5 gives fx 1.5, an
    // equal mix of pixels 1 and 2.
    const float fx = Mathf::Clamp01(u) * width_ - 0.5f, fy = Mathf::Clamp01(v) * height_ - 0.5f;
    // At u 0, fx is -0.5 and floor gives -1, where a plain cast would give 0 and a negative blend.
    // GetPixel32 then clamps -1 to 0, so the border pixel is mixed with itself.
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - x0, ty = fy - y0;
    const Color a = GetPixel32(x0, y0), b = GetPixel32(x0 + 1, y0);
    const Color c = GetPixel32(x0, y0 + 1), d = GetPixel32(x0 + 1, y0 + 1);
    auto lerp = [](Color p, Color q, float t) {
        return Color{p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t,
                     p.a + (q.a - p.a) * t};
    };
    return lerp(lerp(a, b, tx), lerp(c, d, tx), ty);
}

// Raises the version by one, so code that remembers an earlier number can tell that the pixels
// have changed. Pixel writes do not do this themselves, which lets many of them count as one
// change.
void Texture2D::Apply() {
    ++version_;
}

bool Texture2D::LoadImage(const std::vector<uint8_t>& bytes) {
    // Decoding goes into a separate texture, so bad bytes leave this one's size, pixels and
    // version untouched. On success the size may change, and the version rises without a call to
    // Apply.
    TexturePtr decoded = DecodeImage(bytes, name);
    if (!decoded) return false;
    width_ = decoded->width_;
    height_ = decoded->height_;
    pixels_ = std::move(decoded->pixels_);
    ++version_;
    return true;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    return EncodePng(width_, height_, pixels_);
}

// Copies from the active render texture if there is one, otherwise from the frame. The source
// origin is rounded down and its size to the nearest whole number. Like the other pixel writes, it
// leaves the version alone.
void Texture2D::ReadPixels(Rect source, int destX, int destY) {
    const int sx = Mathf::FloorToInt(source.x), sy = Mathf::FloorToInt(source.y);
    const int sw = Mathf::RoundToInt(source.width), sh = Mathf::RoundToInt(source.height);
    int fw = 0, fh = 0;
    std::vector<Color32> screen;
    const std::vector<Color32>* from = nullptr;
    if (auto rt = RenderTexture::active()) {
        // A render texture that has not been created yet is created here, before its size and
        // pixels are read.
        if (!rt->IsCreated()) rt->Create();
        fw = rt->width();
        fh = rt->height();
        from = &rt->GetPixels32();
    } else {
        if (!RenderSystem::ReadFrame(fw, fh, screen)) return;
        from = &screen;
    }
    for (int y = 0; y < sh; ++y) {
        for (int x = 0; x < sw; ++x) {
            const int fx = sx + x, fy = sy + y;
            // Source pixels outside the picture are skipped, so their destination pixels keep the
            // old colour. SetPixel32 does the same for destinations outside this texture.
            if (fx < 0 || fy < 0 || fx >= fw || fy >= fh) continue;
            SetPixel32(destX + x, destY + y, (*from)[static_cast<size_t>(fy) * fw + fx]);
        }
    }
}

// Codecs ------------------------------------------------------------------------------------------------

namespace {

constexpr int kMaxSide = 1 << 15;

// Checks a picture's claimed size before memory is taken for it, at four bytes per pixel. The side
// limits are tested first, so the product is at most 32768 * 32768 * 4, or 4294967296, which fits
// in 64 bits. An empty picture is refused too.
bool FitsBudget(uint64_t w, uint64_t h, size_t maxBytes, const std::string& what) {
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide || w * h * 4 > maxBytes) {
        Debug::LogError(what + ": image of " + std::to_string(w) + "x" + std::to_string(h) +
                        " pixels refused (too large or empty)");
        return false;
    }
    return true;
}

// Reads the header, checks the size, and only then allocates and decodes. The output arguments are
// written at the very end, so a failure leaves them unchanged.
bool DecodePngLimited(const std::vector<uint8_t>& bytes, int& width, int& height,
                      std::vector<Color32>& pixels, size_t maxBytes) {
    png_image image;
    // libpng's simplified interface requires a zeroed struct with the version set before the first
    // call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        Debug::LogError(std::string("PNG: bad data: ") + image.message);
        return false;
    }
    if (!FitsBudget(image.width, image.height, maxBytes, "PNG")) {
        // The finishing call releases the reader's state itself, so this early exit, which never
        // reaches it, has to free that state.
        png_image_free(&image);
        return false;
    }
    // Whatever the file's own colour type, libpng converts it to four bytes per pixel. Writing
    // straight into the vector relies on Color32 being exactly r, g, b and a, one byte each,
    // without padding.
    image.format = PNG_FORMAT_RGBA;
    std::vector<Color32> out(static_cast<size_t>(image.width) * image.height);
    // A negative stride has libpng store the file's first (top) row last: row 0 is the bottom row.
    const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    if (!png_image_finish_read(&image, nullptr, out.data(), stride, nullptr)) {
        Debug::LogError(std::string("PNG: bad data: ") + image.message);
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    pixels = std::move(out);
    return true;
}

// The length is tested first, so memcmp never reads past the end of a short input.
bool IsPng(const std::vector<uint8_t>& b) {
    static const uint8_t kMagic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return b.size() >= 8 && std::memcmp(b.data(), kMagic, 8) == 0;
}

// The frame size from a JPEG's first SOF marker (libjpeg refuses a second one), read before anything
// is decoded: the decoder allocates the whole picture from these two numbers. False when the markers
// end, or the scan starts, before a frame header.
bool JpegFrameSize(const std::vector<uint8_t>& b, uint64_t& width, uint64_t& height) {
    size_t i = 2;  // after SOI
    while (i + 1 < b.size()) {
        // Between segments i must stand on an 0xFF byte; anything else means the marker chain is
        // broken.
        if (b[i] != 0xFF) return false;
        const uint8_t marker = b[i + 1];
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        i += 2;
        // These markers stand alone, without a length field, so the walk goes straight on to the
        // next one.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        // 0xD9 ends the image and 0xDA starts the scan, so no frame header has come before the
        // picture data. The last test makes sure that both length bytes can be read.
        if (marker == 0xD9 || marker == 0xDA || i + 2 > b.size()) return false;
        // The length is big-endian and counts its own two bytes, so a value below 2 is impossible.
        // Adding it to i further down lands on the next marker; a length past the end simply stops
        // the loop.
        const size_t length = (size_t{b[i]} << 8) | b[i + 1];
        if (length < 2) return false;
        // The range 0xC0 to 0xCF holds the frame headers, except for 0xC4, 0xC8 and 0xCC, which
        // have other uses in JPEG.
        const bool sof =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            // Seven bytes are needed: two of length, one of precision, two of height and two of
            // width. The bytes 00 11 08 01 E0 02 80 give height 480 and width 640; height comes
            // first.
            if (length < 7 || i + 7 > b.size()) return false;
            height = (uint64_t{b[i + 3]} << 8) | b[i + 4];
            width = (uint64_t{b[i + 5]} << 8) | b[i + 6];
            return true;
        }
        i += length;
    }
    return false;
}

// JPEG through SDL_image; SDL surfaces are top-first, so rows flip here. Only JPEG is handed over:
// downloaded bytes never reach the library's other format readers.
bool DecodeOther(const std::vector<uint8_t>& bytes, int& width, int& height, std::vector<Color32>& pixels,
                 size_t maxBytes) {
    if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF) {
        Debug::LogError("Image: not a PNG or JPEG picture");
        return false;
    }
    uint64_t frameWidth = 0, frameHeight = 0;
    if (!JpegFrameSize(bytes, frameWidth, frameHeight)) {
        Debug::LogError("JPEG: bad data: no frame header before the picture data");
        return false;
    }
    if (!FitsBudget(frameWidth, frameHeight, maxBytes, "JPEG")) return false;
    // The stream reads from the caller's vector without copying it, so bytes must stay alive until
    // the stream is closed.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = rw ? IMG_LoadJPG_RW(rw) : nullptr;
    // The JPEG loader leaves the stream open, so it is closed here whether or not loading worked.
    if (rw) SDL_RWclose(rw);
    if (!loaded) {
        Debug::LogError(std::string("Image: not a PNG or JPEG picture: ") + IMG_GetError());
        return false;
    }
    // RGBA32 names the byte order in memory, r, g, b, a on any machine, which is what the memcpy
    // into Color32 needs. The loaded surface is no longer required after this call and is freed
    // before the result is tested.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        Debug::LogError(std::string("Image: cannot convert the picture: ") + SDL_GetError());
        return false;
    }
    // The size is checked again on the surface itself, because these are the numbers the
    // allocation and the row copies use.
    bool ok = FitsBudget(static_cast<uint64_t>(rgba->w), static_cast<uint64_t>(rgba->h), maxBytes, "Image");
    if (ok) {
        width = rgba->w;
        height = rgba->h;
        pixels.assign(static_cast<size_t>(width) * height, {});
        SDL_LockSurface(rgba);
        for (int y = 0; y < height; ++y) {
            const auto* row =
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
            // Rows are copied one at a time because a surface's pitch may be larger than width *
            // 4. In a picture 3 high, surface row 0 goes to row 2 of the buffer and row 2 to row
            // 0.
            std::memcpy(&pixels[static_cast<size_t>(height - 1 - y) * width], row,
                        static_cast<size_t>(width) * 4);
        }
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    return ok;
}

}  // namespace

bool DecodePng(const std::vector<uint8_t>& bytes, int& width, int& height, std::vector<Color32>& pixels) {
    // The limit is 64 MiB of decoded pixels, which is 16777216 pixels or, for example, 4096 by
    // 4096.
    return DecodePngLimited(bytes, width, height, pixels, 64u << 20);
}

namespace {

// Shared by the libpng callbacks through their user pointers. It lives in EncodePng's frame,
// outside the one that is jumped back into, so the message can still be read after a failure.
struct PngWriteState {
    std::vector<uint8_t>* out = nullptr;
    char message[200] = {};
};

void PngAppend(png_structp png, png_bytep data, png_size_t n) {
    auto* state = static_cast<PngWriteState*>(png_get_io_ptr(png));
    state->out->insert(state->out->end(), data, data + n);
}

void PngNoFlush(png_structp) {}

// libpng requires that an error handler does not return. The text is copied first, cut to 199
// characters if longer, and the jump then makes setjmp in WritePngRows return a nonzero value.
void PngWriteError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngWriteState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message);
    png_longjmp(png, 1);
}

void PngWriteWarning(png_structp, png_const_charp) {}

// libpng reports errors by a long jump back here, so nothing in this frame has a destructor.
bool WritePngRows(png_structp png, png_infop info, int width, int height, const Color32* pixels,
                  PngWriteState* state) {
    // This has to come before the other libpng calls in this function, because a jump needs a
    // saved place to return to. The first pass gives 0 and goes on; an error comes back here and
    // returns false, leaving the cleanup to EncodePng.
    if (setjmp(png_jmpbuf(png))) return false;
    // Output goes to PngAppend, which adds to the vector. The flush callback is empty because
    // memory has nothing to flush.
    png_set_write_fn(png, state, PngAppend, PngNoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Chosen for speed: pages are flat colour, where the fastest level with the one-byte-back filter
    // costs a quarter of the default settings' time for files a few times larger (tens of KB).
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    // Bottom-up buffer, top-first file, as in the decoder.
    for (int y = height - 1; y >= 0; --y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(pixels + static_cast<size_t>(y) * width));
    // Writes the closing chunk, without which the file would be incomplete.
    png_write_end(png, info);
    return true;
}

}  // namespace

std::vector<uint8_t> EncodePng(int width, int height, const std::vector<Color32>& pixels) {
    // The pixel count must match exactly, since WritePngRows works out row addresses from width
    // and height alone.
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        Debug::LogError("PNG: cannot encode " + std::to_string(pixels.size()) + " pixels as " +
                        std::to_string(width) + "x" + std::to_string(height));
        return {};
    }
    std::vector<uint8_t> out;
    out.reserve(pixels.size());  // a quarter of the raw bytes: most pages fit without growing
    PngWriteState state;
    state.out = &out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, PngWriteError, PngWriteWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // When either struct could not be created, info is null and nothing is written. The message is
    // then usually still empty, and the log below reports lack of memory.
    const bool ok = info && WritePngRows(png, info, width, height, pixels.data(), &state);
    // Runs after success and failure alike, and frees whichever of the two structs exist.
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    if (!ok) {
        Debug::LogError(std::string("PNG: cannot encode: ") +
                        (state.message[0] ? state.message : "out of memory"));
        return {};
    }
    return out;
}

// The codec is picked from the leading bytes, so a PNG stored under a .jpg name still decodes.
// Failures are logged and give null. The codecs log the cause, and the name, if there is one, is
// added in a second message.
TexturePtr DecodeImage(const std::vector<uint8_t>& bytes, std::string name, size_t maxBytes) {
    if (bytes.empty()) {
        Debug::LogError("Image: no bytes to decode" + (name.empty() ? std::string() : " for " + name));
        return nullptr;
    }
    int w = 0, h = 0;
    std::vector<Color32> pixels;
    const bool ok = IsPng(bytes) ? DecodePngLimited(bytes, w, h, pixels, maxBytes)
                                 : DecodeOther(bytes, w, h, pixels, maxBytes);
    if (!ok) {
        if (!name.empty()) Debug::LogError("Image: could not decode " + name);
        return nullptr;
    }
    auto texture = std::make_shared<Texture2D>(w, h, std::move(name));
    // The constructor has already made a buffer of w * h pixels. Swapping puts the decoded one of
    // the same length in its place without copying the picture.
    texture->MutablePixels().swap(pixels);
    return texture;
}

// Sprite ------------------------------------------------------------------------------------------------

std::shared_ptr<Sprite> Sprite::Create(TexturePtr texture, Rect rect, Vector2 pivot, float pixelsPerUnit) {
    if (!texture) {
        Debug::LogError("Sprite::Create: no texture");
        return nullptr;
    }
    const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    Rect cut = rect;
    // The rect is cut to the texture, so later UVs and pixel reads stay inside it. In a texture 64
    // wide, x -8 with width 32 becomes x 0 with width 24: the right edge stays at 24 and does not
    // shift.
    cut.x = std::clamp(rect.x, 0.0f, tw);
    cut.y = std::clamp(rect.y, 0.0f, th);
    cut.width = std::clamp(rect.xMax(), cut.x, tw) - cut.x;
    cut.height = std::clamp(rect.yMax(), cut.y, th) - cut.y;
    if (cut.x != rect.x || cut.y != rect.y || cut.width != rect.width || cut.height != rect.height)
        Debug::LogWarning("Sprite::Create: rect reaches outside the texture " + texture->name +
                          "; cut to it");
    // The size in world units depends on this number, so zero or less is replaced by 100 with a
    // warning.
    if (pixelsPerUnit <= 0) {
        Debug::LogWarning("Sprite::Create: pixelsPerUnit must be positive; 100 used");
        pixelsPerUnit = 100.0f;
    }
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->rect = cut;
    s->pivot = pivot;
    s->pixelsPerUnit = pixelsPerUnit;
    // The name is read through the sprite, because the texture argument was moved from above and
    // is empty by now.
    s->name = s->texture->name;
    return s;
}

std::shared_ptr<Sprite> Sprite::Create(TexturePtr texture) {
    // A null texture is passed on, so the other overload logs the error and returns null.
    if (!texture) return Create(nullptr, {});
    // The size is read before the pointer is moved into the call.
    const Rect all(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    return Create(std::move(texture), all);
}

// Takes a position as fractions of the sprite's rect, with (0,0) at its lower corner, and returns
// the alpha there as 0..1. Positions outside are clamped to the edge, and without a texture the
// sprite counts as opaque.
float Sprite::AlphaAt(Vector2 n) const {
    if (!texture) return 1.0f;
    const int x = Mathf::FloorToInt(rect.x + Mathf::Clamp01(n.x) * rect.width);
    const int y = Mathf::FloorToInt(rect.y + Mathf::Clamp01(n.y) * rect.height);
    // At n.x 1 the floor gives the column just past the rect. For a rect from 0 to 16 that is 16,
    // and maxX brings it back to 15, so no neighbouring picture in the same texture is read.
    const int maxX = std::max(Mathf::CeilToInt(rect.xMax()) - 1, 0),
              maxY = std::max(Mathf::CeilToInt(rect.yMax()) - 1, 0);
    return texture->GetPixel32(std::min(x, maxX), std::min(y, maxY)).a / 255.0f;
}

// Colours -----------------------------------------------------------------------------------------------

namespace {

// Returns 0 to 15, or -1 for a character that is not a hex digit, which the colour parser uses to
// reject the text.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct NamedColor {
    const char* name;
    Color32 color;
};
// Names must be in lower case here, because the parser lowers its input before comparing. Two
// names may share a colour, such as grey and gray.
constexpr NamedColor kNamedColors[] = {
    {"red", {255, 0, 0, 255}},       {"cyan", {0, 255, 255, 255}},        {"blue", {0, 0, 255, 255}},
    {"darkblue", {0, 0, 160, 255}},  {"lightblue", {173, 216, 230, 255}}, {"purple", {128, 0, 128, 255}},
    {"yellow", {255, 255, 0, 255}},  {"lime", {0, 255, 0, 255}},          {"fuchsia", {255, 0, 255, 255}},
    {"white", {255, 255, 255, 255}}, {"silver", {192, 192, 192, 255}},    {"grey", {128, 128, 128, 255}},
    {"gray", {128, 128, 128, 255}},  {"black", {0, 0, 0, 255}},           {"orange", {255, 165, 0, 255}},
    {"brown", {165, 42, 42, 255}},   {"maroon", {128, 0, 0, 255}},        {"green", {0, 128, 0, 255}},
    {"olive", {128, 128, 0, 255}},   {"navy", {0, 0, 128, 255}},          {"teal", {0, 128, 128, 255}},
    {"aqua", {0, 255, 255, 255}},    {"magenta", {255, 0, 255, 255}},
};

}  // namespace

// Accepts a colour name in any case, or # followed by 3, 4, 6 or 8 hex digits. The out argument is
// written just on success, so callers can fill in a fallback beforehand.
bool TryParseHtmlColor(std::string_view text, Color& out) {
    if (text.empty()) return false;
    if (text[0] != '#') {
        std::string lower(text);
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which bytes above 127 become where char is signed.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const NamedColor& n : kNamedColors) {
            if (lower == n.name) {
                out = n.color;
                return true;
            }
        }
        return false;
    }
    const std::string_view hex = text.substr(1);
    if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return false;
    int v[8] = {};
    for (size_t i = 0; i < hex.size(); ++i)
        if ((v[i] = HexDigit(hex[i])) < 0) return false;
    // Alpha starts at 255, so the forms with 3 and 6 digits are opaque.
    uint8_t c[4] = {0, 0, 0, 255};
    if (hex.size() <= 4) {
        // Multiplying by 17 repeats the digit: F becomes 255 and 8 becomes 136, the same as 88 in
        // the long form.
        for (size_t i = 0; i < hex.size(); ++i) c[i] = static_cast<uint8_t>(v[i] * 17);
    } else {
        for (size_t i = 0; i < hex.size() / 2; ++i) c[i] = static_cast<uint8_t>(v[2 * i] * 16 + v[2 * i + 1]);
    }
    out = Color32(c[0], c[1], c[2], c[3]);
    return true;
}

// Gradient ----------------------------------------------------------------------------------------------

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    // Segment walks the keys in order of time, so they must be sorted. The stable sort keeps keys
    // with equal times in the order given, which decides the colour on each side of a hard step.
    std::stable_sort(colorKeys.begin(), colorKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    colorKeys_ = std::move(colorKeys);
    alphaKeys_ = std::move(alphaKeys);
}

namespace {
// Index of the first key at or after t, and the blend from the key before it.
template <class Key>
std::pair<size_t, float> Segment(const std::vector<Key>& keys, float t) {
    size_t i = 0;
    while (i < keys.size() && keys[i].time < t) ++i;
    // At or before the first key, and past the last one, the blend is 1, so the end key's value is
    // used unmixed.
    if (i == 0) return {0, 1.0f};
    if (i == keys.size()) return {keys.size() - 1, 1.0f};
    const float span = keys[i].time - keys[i - 1].time;
    // With keys at 0.2 and 0.6, t 0.3 gives index 1 and a blend of 0.25, a quarter of the way from
    // the first key to the second.
    return {i, span > 0 ? (t - keys[i - 1].time) / span : 1.0f};
}
}  // namespace

// Colour and alpha have separate key lists and are looked up separately, so their times need not
// match. Without colour keys the result is white, and without alpha keys it is opaque.
Color Gradient::Evaluate(float t) const {
    t = Mathf::Clamp01(t);
    Color out = Color::white();
    if (!colorKeys_.empty()) {
        auto [i, f] = Segment(colorKeys_, t);
        const Color b = colorKeys_[i].color;
        // Fixed mode takes the key at or after t without blending. With red at 0.2 and blue at
        // 0.6, t 0.3 is blue. Testing for index 0 also keeps the i - 1 below from going out of
        // range.
        if (mode == Mode::Fixed || i == 0 || f >= 1.0f) {
            out = {b.r, b.g, b.b, 1};
        } else {
            const Color a = colorKeys_[i - 1].color;
            out = {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, 1};
        }
    }
    if (!alphaKeys_.empty()) {
        auto [i, f] = Segment(alphaKeys_, t);
        const float b = alphaKeys_[i].alpha;
        out.a = (mode == Mode::Fixed || i == 0 || f >= 1.0f)
                    ? b
                    : alphaKeys_[i - 1].alpha + (b - alphaKeys_[i - 1].alpha) * f;
    }
    return out;
}

// Material and shaders ----------------------------------------------------------------------------------

TexturePtr Material::GetTexture(std::string_view slot) const {
    // A linear search suffices, as SetTexture keeps each slot name once. A missing slot and a slot
    // holding a null texture both give null.
    for (const auto& [name, texture] : textures_)
        if (name == slot) return texture;
    return nullptr;
}

void Material::SetTexture(std::string_view slot, TexturePtr t) {
    for (auto& [name, texture] : textures_) {
        if (name == slot) {
            texture = std::move(t);
            return;
        }
    }
    // The view may point to text that does not outlive the call, so the name is stored as a string
    // of its own.
    textures_.emplace_back(std::string(slot), std::move(t));
}

namespace {

// The table is built on first use, so a shader can be registered while other static objects are
// still being set up. The std::less<> comparison allows lookup by string_view without building a
// string.
std::map<std::string, ShaderProgram, std::less<>>& Programs() {
    static std::map<std::string, ShaderProgram, std::less<>> programs = [] {
        std::map<std::string, ShaderProgram, std::less<>> m;
        m["Default"] = {BlendMode::Alpha, {}};
        m["Additive"] = {BlendMode::Additive, {}};
        m["Multiply"] = {BlendMode::Multiply, {}};
        return m;
    }();
    return programs;
}

RunValue<std::set<std::string, std::less<>>> g_unknownShaders;

}  // namespace

void Shaders::Register(const std::string& name, ShaderProgram program) {
    // An existing program of the same name is replaced in place, built-in ones included.
    // References handed out by Find stay valid, since map entries do not move, but they then show
    // the new program.
    Programs()[name] = std::move(program);
}

bool Shaders::Exists(std::string_view name) {
    return Programs().find(name) != Programs().end();
}

const ShaderProgram& Shaders::Find(std::string_view name) {
    auto& programs = Programs();
    auto it = programs.find(name);
    // The fallback is dereferenced without a test, so the Default entry must stay in the table.
    return it != programs.end() ? it->second : programs.find("Default")->second;
}

// A null material and an unknown shader name both end up with the Default program, so the caller
// gets a usable reference either way.
const ShaderProgram& detail::ProgramFor(const Material* material) {
    if (!material) return Shaders::Find("Default");
    // The insert reports true just when the name was not in the set yet, which keeps a material
    // drawn every frame from repeating the same warning. Known names stop at the first test and
    // are not stored.
    if (!Shaders::Exists(material->shader) && g_unknownShaders->insert(material->shader).second)
        Debug::LogWarning("Material: unknown shader \"" + material->shader + "\"; drawn as Default");
    return Shaders::Find(material->shader);
}

// Resources: pictures by path -------------------------------------------------------------------------

namespace {

constexpr std::string_view kImageExtensions[] = {".png", ".jpg", ".jpeg"};

TexturePtr LoadTextureResource(const std::string& path) {
    const std::string file = Resources::FindFile(path, kImageExtensions);
    // A path that matches no picture gives null without a message here, while a file that is found
    // but cannot be read is logged.
    if (file.empty()) return nullptr;
    std::vector<uint8_t> bytes;
    if (!File::ReadAllBytes(file, bytes)) {
        Debug::LogError("Resources: cannot read " + file);
        return nullptr;
    }
    // The texture is named after the last part of the path, so ui/icons/star gives star. Without a
    // slash find_last_of returns npos, and adding 1 wraps it to 0, which keeps the whole path.
    return DecodeImage(bytes, path.substr(path.find_last_of('/') + 1));
}

std::vector<std::string> ListImageResources(const std::string& folder) {
    return Resources::ListFiles(folder, kImageExtensions);
}

// The value itself carries no information: initialising it runs the lambda at startup, which
// registers both loaders before they are needed.
const bool g_imageLoaders = [] {
    Resources::RegisterLoader<Texture2D>(LoadTextureResource, ListImageResources);
    Resources::RegisterLoader<Sprite>(
        [](const std::string& path) -> SpritePtr {
            // A sprite is loaded through the texture loader and covers the whole picture. If the
            // texture fails to load, null is passed on without calling Sprite::Create, which would
            // log a second error.
            TexturePtr t = Resources::Load<Texture2D>(path);
            return t ? Sprite::Create(t) : nullptr;
        },
        ListImageResources);
    return true;
}();

}  // namespace

}  // namespace engine
