// Fonts through SDL2_ttf: one TTF_Font per pixel size, opened from the file's bytes kept in memory.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "engine/debug/debug.h"
#include "engine/render/render.h"
#include "engine/storage/storage.h"

namespace engine {

namespace {

constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kMinSize = 1, kMaxSize = 1024;
// Rendered strings kept per font; past this, strings nobody holds are dropped.
constexpr size_t kCacheLimit = 512;

RunValue<std::shared_ptr<Font>> g_default;
// Set even when loading fails, so Default does not read the disk and log again on each call.
RunValue<bool> g_defaultTried(false);

// The views point into text, which must outlive them. There is at least one line: empty text gives
// one empty line, and "a\n" gives "a" and an empty one.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) return lines;
        start = end + 1;
    }
}

}  // namespace

// The open fonts read from bytes for as long as they live, so bytes must not change once At has
// opened a size.
struct Font::Impl {
    std::string path;
    std::vector<uint8_t> bytes;
    std::map<int, TTF_Font*> sizes;
    std::map<std::pair<std::string, int>, TexturePtr> cache;

    // The body runs before the members are destroyed, so the fonts close while bytes still exists.
    ~Impl() {
        for (auto& [size, font] : sizes) TTF_CloseFont(font);
    }

    // Writes the clamped size back through the reference, so the caller's cache key or fallback
    // height uses the size really opened. A failed open is not remembered: the next call tries and
    // logs again.
    TTF_Font* At(int& pixelSize) {
        pixelSize = std::clamp(pixelSize, kMinSize, kMaxSize);
        if (auto it = sizes.find(pixelSize); it != sizes.end()) return it->second;
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        // The 1 hands rw to SDL_ttf, which closes it even when opening fails.
        TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
        if (!font) {
            Debug::LogError("Font: cannot open " + path + " at " + std::to_string(pixelSize) +
                            " px: " + TTF_GetError());
            return nullptr;
        }
        sizes[pixelSize] = font;
        return font;
    }

    int LineWidth(TTF_Font* font, std::string_view line) {
        if (line.empty()) return 0;
        int w = 0, h = 0;
        // SDL_ttf needs a terminated string, which a view into the middle of the text is not.
        const std::string s(line);
        return TTF_SizeUTF8(font, s.c_str(), &w, &h) == 0 ? w : 0;
    }
};

Font::Font() : impl_(std::make_unique<Impl>()) {}

Font::~Font() {
    // The fonts must close before TTF_Quit. SDL_ttf counts its starts, so other loaded fonts keep
    // the library running.
    impl_.reset();
    TTF_Quit();  // balances the TTF_Init of Load
}

std::shared_ptr<Font> Font::Default() {
    if (!*g_defaultTried) {
        g_defaultTried = true;
        g_default = Load(kDefaultFontPath);
        if (!*g_default) Debug::LogError("Font: the default font is missing (install fonts-dejavu-core)");
    }
    return *g_default;
}

// The file is read before TTF_Init, so a failed read has nothing to undo. Once the Font below
// exists, its destructor owns the matching TTF_Quit.
std::shared_ptr<Font> Font::Load(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!File::ReadAllBytes(path, bytes) || bytes.empty()) {
        Debug::LogError("Font: cannot read " + path);
        return nullptr;
    }
    if (TTF_Init() != 0) {
        Debug::LogError(std::string("Font: SDL_ttf failed to start: ") + TTF_GetError());
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    font->impl_->path = path;
    font->impl_->bytes = std::move(bytes);
    // Opening one size proves that the bytes are a font, and that size stays ready for later use.
    int probe = 16;
    if (!font->impl_->At(probe)) return nullptr;  // not a font; the destructor balances TTF_Init
    return font;
}

float Font::LineHeight(int pixelSize) {
    TTF_Font* font = impl_->At(pixelSize);
    return font ? static_cast<float>(TTF_FontLineSkip(font)) : static_cast<float>(pixelSize);
}

// The widest line by the line skip times the number of lines: three lines at a skip of 19 are 57
// high. Empty text is still one line high.
Vector2 Font::Measure(std::string_view utf8, int pixelSize) {
    TTF_Font* font = impl_->At(pixelSize);
    if (!font) return {};
    const auto lines = SplitLines(utf8);
    int width = 0;
    for (std::string_view line : lines) width = std::max(width, impl_->LineWidth(font, line));
    return {static_cast<float>(width),
            static_cast<float>(TTF_FontLineSkip(font) * static_cast<int>(lines.size()))};
}

// Callers asking for the same text and size share one texture, so writing to its pixels would show
// for all of them.
TexturePtr Font::Render(std::string_view utf8, int pixelSize) {
    TTF_Font* font = impl_->At(pixelSize);
    // Must follow At, which clamps pixelSize: requests for 5000 and 1024 then share one entry.
    auto key = std::make_pair(std::string(utf8), pixelSize);
    if (auto it = impl_->cache.find(key); it != impl_->cache.end()) return it->second;
    if (!font) return std::make_shared<Texture2D>(1, 1, "text");

    const auto lines = SplitLines(utf8);
    const int skip = TTF_FontLineSkip(font);
    int width = 0;
    for (std::string_view line : lines) width = std::max(width, impl_->LineWidth(font, line));
    const int height = skip * static_cast<int>(lines.size());
    // Empty text still gets a texture of at least one pixel. key.first is read here, before key is
    // moved into the cache.
    auto texture = std::make_shared<Texture2D>(std::max(width, 1), std::max(height, 1), key.first);
    auto& px = texture->MutablePixels();
    const int tw = texture->width(), th = texture->height();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        const std::string s(lines[i]);
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, s.c_str(), SDL_Color{255, 255, 255, 255});
        if (!glyphs) continue;
        // Gives four bytes a pixel in red, green, blue, alpha order, so rows can be copied
        // straight into the texture.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(glyphs);
        if (!rgba) continue;
        SDL_LockSurface(rgba);
        // SDL rows are top-first; the line's top row sits at the texture's row (th - 1 - i * skip).
        const int top = th - 1 - static_cast<int>(i) * skip;
        for (int y = 0; y < rgba->h; ++y) {
            const int ty = top - y;
            // A glyph surface can be taller than the skip; rows past the texture's edge are
            // dropped.
            if (ty < 0 || ty >= th) continue;
            const auto* row =
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
            // Rows are found by pitch, since SDL may pad them, and the copy stops at the texture's
            // width.
            std::memcpy(&px[static_cast<size_t>(ty) * tw], row,
                        static_cast<size_t>(std::min(rgba->w, tw)) * 4);
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
    }
    texture->Apply();
    // Makes room before inserting, so the new texture cannot be dropped. A use count of 1 means
    // the cache alone holds it. If every entry is held elsewhere the whole cache goes, and the
    // holders keep their textures.
    if (impl_->cache.size() >= kCacheLimit) {
        std::erase_if(impl_->cache, [](const auto& e) { return e.second.use_count() == 1; });
        if (impl_->cache.size() >= kCacheLimit) impl_->cache.clear();
    }
    impl_->cache.emplace(std::move(key), texture);
    return texture;
}

}  // namespace engine
