// The frame's draw on SDL2's renderer: cameras, overlay passes, read-back, screenshots.
//
// The screen is drawn with SDL_RenderGeometry on whichever renderer the app gave (a window's, or a
// software renderer on an off-screen surface when headless). Cameras with a target texture draw on
// the CPU instead, so render targets hold the same pixels in both modes.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <exception>
#include <map>
#include <optional>
#include <type_traits>
#include <unordered_map>

#include "engine/debug/debug.h"
#include "engine/debug/gui.h"
#include "engine/debug/imgui_overlay.h"
#include "engine/input/input.h"
#include "engine/render/render.h"
#include "engine/render/render_internal.h"
#include "engine/storage/storage.h"

namespace engine {

namespace {

// The SDL copy of one engine texture, held under the texture's address. The weak `source` keeps
// nothing alive; it tells a new texture that landed on a freed one's address from the old one.
struct UploadedTexture {
    std::weak_ptr<Texture2D> source;
    SDL_Texture* texture = nullptr;
    uint64_t version = 0;
    int width = 0, height = 0;
    FilterMode filter = FilterMode::Bilinear;
    bool failed = false;  // creation failed once; logged, not retried for this texture
};

// A shader's pixel function run over a texture's texels, for the screen.
struct BakedTexture {
    std::weak_ptr<Material> material;
    std::weak_ptr<Texture2D> source;
    // Address and version of the quad's texture, then of each material slot, then the packed
    // colour and the shader name's hash. Bake compares it as a whole.
    std::vector<uint64_t> signature;
    // The strong reference that keeps the baked pixels, and with them their entry in
    // `State::textures`, from expiring.
    TexturePtr texture;
};

struct State {
    SDL_Renderer* renderer = nullptr;
    // True only after UseOffscreen. It decides whether ReleaseSdl destroys the renderer, and
    // OnScreen takes a renderer that is not owned to be a window's.
    bool ownsRenderer = false;
    SDL_Surface* surface = nullptr;      // off screen: the frame itself
    SDL_Texture* frameTarget = nullptr;  // in a window: the frame, kept for read-back after present
    int frameTargetW = 0, frameTargetH = 0;
    int width = 0, height = 0;  // of the last frame
    std::unordered_map<const Texture2D*, UploadedTexture> textures;
    std::map<std::pair<const Material*, const Texture2D*>, BakedTexture> baked;
    std::vector<std::function<void(DrawList&)>> passes;
    int frames = 0;
    bool hasFrame = false;
    bool redrawOnlyOnChange = false;
    bool redraw = false;          // the next frame is drawn whatever it shows
    uint64_t drawnSignature = 0;  // of the last frame drawn
    // Read-back of the last frame, filled on demand.
    int readFrame = -1;
    // Tightly packed, bottom row first. It matches the last frame only while `readFrame` equals
    // `frames`.
    std::vector<Color32> readPixels;
    // Shared by Upload and ReadBack, each of which resizes and overwrites it, so nothing in it
    // outlives the call that filled it.
    std::vector<uint8_t> scratch;
};

// Never destroyed: SDL objects stay reachable until the process ends.
State& S() {
    static State* state = new State();
    return *state;
}

// Order matters: textures go before their renderer, and the renderer before the surface it draws
// into. It copes with a state that is empty or half built, so UseOffscreen also calls it to clean
// up after a failure. Passes, the frame count and the redraw setting are kept.
void ReleaseSdl() {
    State& s = S();
    detail::ShutdownGuiOverlay();  // its font texture lives on the renderer
    // A borrowed renderer lives on after this, so its textures have to be destroyed one by one.
    for (auto& [key, t] : s.textures)
        if (t.texture) SDL_DestroyTexture(t.texture);
    s.textures.clear();
    s.baked.clear();
    if (s.frameTarget) SDL_DestroyTexture(s.frameTarget);
    s.frameTarget = nullptr;
    s.frameTargetW = s.frameTargetH = 0;
    if (s.renderer && s.ownsRenderer) SDL_DestroyRenderer(s.renderer);
    s.renderer = nullptr;
    s.ownsRenderer = false;
    if (s.surface) SDL_FreeSurface(s.surface);
    s.surface = nullptr;
    s.hasFrame = false;
    s.readFrame = -1;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<Color32>().swap(s.readPixels);
    std::vector<uint8_t>().swap(s.scratch);
}

// The value is unused: initialising it registers the callback that puts the state back at the
// start of a run, including what ReleaseSdl leaves alone.
const bool g_runReset = [] {
    OnNewRun([] {
        ReleaseSdl();
        S().passes.clear();
        S().frames = 0;
        S().redrawOnlyOnChange = false;
        S().width = S().height = 0;
    });
    return true;
}();

SDL_BlendMode ToSdl(BlendMode mode) {
    switch (mode) {
        case BlendMode::Alpha:
            return SDL_BLENDMODE_BLEND;
        case BlendMode::Additive:
            return SDL_BLENDMODE_ADD;
        case BlendMode::Multiply:
            return SDL_BLENDMODE_MUL;
        case BlendMode::Opaque:
            return SDL_BLENDMODE_NONE;
    }
    // Reached only by a value outside the enum.
    return SDL_BLENDMODE_BLEND;
}

// The texture's pixels on the renderer, uploaded again when its version changed. Rows flip here:
// SDL textures are top-first.
SDL_Texture* Upload(const TexturePtr& t) {
    State& s = S();
    // Creates an empty entry on first use. Its empty `source` locks to null, which differs from
    // `t`, so a new entry also passes through the reset below.
    UploadedTexture& e = s.textures[t.get()];
    // A changed size needs a new SDL texture, since SDL_UpdateTexture cannot resize one.
    if (e.source.lock() != t || e.width != t->width() || e.height != t->height()) {
        if (e.texture) SDL_DestroyTexture(e.texture);
        e = UploadedTexture{};
        e.source = t;
        e.width = t->width();
        e.height = t->height();
    }
    // Tested after the reset, so a resized texture, or another one at the same address, gets a
    // fresh try.
    if (e.failed) return nullptr;
    if (!e.texture) {
        e.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, e.width,
                                      e.height);
        if (!e.texture) {
            e.failed = true;
            Debug::LogError("Render: cannot create a " + std::to_string(e.width) + "x" +
                            std::to_string(e.height) + " texture for " + t->name + ": " + SDL_GetError());
            return nullptr;
        }
        e.version = 0;
        e.filter =
            t->filterMode == FilterMode::Point ? FilterMode::Bilinear : FilterMode::Point;  // forces a set
    }
    if (e.filter != t->filterMode) {
        SDL_SetTextureScaleMode(
            e.texture, t->filterMode == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        e.filter = t->filterMode;
    }
    if (e.version != t->version()) {
        const auto& px = t->GetPixels32();
        const size_t row = static_cast<size_t>(e.width) * 4;
        s.scratch.resize(row * e.height);
        // With a height of 4, source row 0 lands in row 3 and row 3 in row 0.
        for (int y = 0; y < e.height; ++y)
            std::memcpy(&s.scratch[row * (e.height - 1 - y)], &px[static_cast<size_t>(y) * e.width], row);
        SDL_UpdateTexture(e.texture, nullptr, s.scratch.data(), static_cast<int>(row));
        e.version = t->version();
    }
    return e.texture;
}

// The texture a shader with a pixel function shows on screen, rebuilt when its inputs change.
TexturePtr Bake(const Quad& q, const ShaderProgram& program) {
    // Needs a material; Submitter::Add calls this only when there is one.
    const Material& m = *q.material;
    std::vector<uint64_t> sig;
    // A null texture still pushes two zeros, so each slot takes the same two places in the
    // signature.
    auto add = [&](const Texture2D* t) {
        sig.push_back(reinterpret_cast<uintptr_t>(t));
        sig.push_back(t ? t->version() : 0);
    };
    add(q.texture.get());
    for (const auto& [slot, t] : m.textures()) add(t.get());
    const Color32 tint = m.color;
    // One byte a channel: (255, 128, 0, 255) packs to 0xFF8000FF.
    sig.push_back((uint64_t{tint.r} << 24) | (uint64_t{tint.g} << 16) | (uint64_t{tint.b} << 8) | tint.a);
    sig.push_back(std::hash<std::string>{}(m.shader));

    // The key is a pair of raw addresses, which can be reused once their objects die. The weak
    // pointers catch that: the bake is reused only if the material still lives and the source is
    // this very texture, or both are null.
    BakedTexture& b = S().baked[{&m, q.texture.get()}];
    if (b.texture && b.signature == sig && !b.material.expired() && b.source.lock() == q.texture)
        return b.texture;
    // The bake takes the quad texture's size. Without one it takes the largest width and height
    // among the material's slots, so 64x16 and 32x128 give 64x128; with no textures at all it is a
    // single texel.
    int w = 1, h = 1;
    if (q.texture) {
        w = q.texture->width(), h = q.texture->height();
    } else {
        for (const auto& [slot, t] : m.textures())
            if (t) w = std::max(w, t->width()), h = std::max(h, t->height());
    }
    // A rebuild makes a new texture instead of repainting the old one. The old one's upload is
    // dropped by PruneDeadTextures once nothing holds it.
    auto out = std::make_shared<Texture2D>(w, h, m.name + " (baked)");
    if (q.texture) out->filterMode = q.texture->filterMode;
    auto& px = out->MutablePixels();
    // The row path works in 8 bits, so a material colour outside 0..1 takes the per-texel loop
    // further down, which multiplies in floats.
    if (program.row && q.texture && detail::InUnitRange(m.color)) {
        // The kernel a row at a time over the texels themselves (one texel a pixel, on their centres).
        const std::vector<Color32> clear(static_cast<size_t>(w), Color32(0, 0, 0, 0));
        // Sampling starts half a step in, to hit texel centres: with w = 4 the step is 0.25 and u
        // runs 0.125, 0.375, 0.625, 0.875.
        const float du = 1.0f / static_cast<float>(w);
        for (int y = 0; y < h; ++y) {
            Color32* row = &px[static_cast<size_t>(y) * w];
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
            // Fills the row with the texture times the material colour; the program then gets that
            // same row, with transparent black standing for the pixels underneath, which a bake
            // cannot know.
            detail::SampleSpan(q.texture.get(), du / 2, du, v, w, m.color, row);
            program.row(m, {row, clear.data(), w, du / 2, du, v, du / 2, du, v});
        }
        b = {q.material, q.texture, std::move(sig), out};
        return out;
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The same texel centres as in the row path. The shader receives them as both of its
            // coordinate pairs.
            const Vector2 uv{(x + 0.5f) / w, (y + 0.5f) / h};
            const Color src =
                q.texture ? detail::Mul(detail::Sample(*q.texture, uv.x, uv.y), m.color) : m.color;
            px[static_cast<size_t>(y) * w + x] = Color32(program.fragment(m, {src, uv, uv, Color::clear()}));
        }
    }
    b = {q.material, q.texture, std::move(sig), out};
    return out;
}

SDL_Color ToSdl(Color c) {
    const Color32 b(c);
    return {b.r, b.g, b.b, b.a};
}

// Quads to SDL_RenderGeometry calls, batched while texture, blend mode and clip stay the same.
class Submitter {
  public:
    // Turns one layer's quads into draw calls without changing their order, as blending depends on
    // it. Add collects vertices under the current texture, blend mode and clip; Flush draws them.
    Submitter(int width, int height) : width_(width), height_(height) {}
    // Draws the last batch. RenderFrame makes one Submitter per layer, so a layer is fully issued
    // before the next layer's clear.
    ~Submitter() { Flush(); }

    void Add(const Quad& q) {
        const Material* material = q.material.get();
        const ShaderProgram& program = detail::ProgramFor(material);
        TexturePtr texture = q.texture;
        // A texture without pixels drops the quad; going on with no texture would paint a solid
        // shape.
        if (texture && (texture->width() == 0 || texture->height() == 0 || texture->GetPixels32().empty()))
            return;
        Color tint = material ? detail::Mul(q.color, material->color) : q.color;
        if (program.fragment && material) {
            texture = Bake(q, program);
            tint = q.color;  // the bake holds the material's colour
        }
        SDL_Texture* sdl = texture ? Upload(texture) : nullptr;
        // The upload failed, so the quad is skipped for the same reason as above.
        if (texture && !sdl) return;

        std::optional<SDL_Rect> clip;
        if (q.clip) {
            // Keeps the pixels whose centres lie inside the clip: xMin 10.2 starts at pixel 10,
            // 10.6 at pixel 11. The upper bounds are exclusive and round the same way, so two
            // clips that meet at an edge share no pixel.
            const int x0 = std::max(0, static_cast<int>(std::ceil(q.clip->xMin() - 0.5f)));
            const int y0 = std::max(0, static_cast<int>(std::ceil(q.clip->yMin() - 0.5f)));
            const int x1 = std::min(width_, static_cast<int>(std::ceil(q.clip->xMax() - 0.5f)));
            const int y1 = std::min(height_, static_cast<int>(std::ceil(q.clip->yMax() - 0.5f)));
            if (x0 >= x1 || y0 >= y1) return;
            // SDL counts rows from the top: with a height of 100, rows 10 to 30 become y = 70 and
            // h = 20.
            clip = SDL_Rect{x0, height_ - y1, x1 - x0, y1 - y0};
        }
        const SDL_BlendMode blend = ToSdl(program.blend);
        // The pending batch must be flushed before the members change, because Flush draws with
        // whatever they hold.
        if (sdl != texture_ || blend != blend_ || !SameClip(clip)) {
            Flush();
            texture_ = sdl;
            blend_ = blend;
            clip_ = clip;
        }
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) {
            v[i].position = {q.corners[i].x, static_cast<float>(height_) - q.corners[i].y};
            v[i].color = ToSdl(q.cornerColors ? detail::Mul((*q.cornerColors)[i], tint) : tint);
            // Coordinates outside 0..1 are held at the edge. v is turned over to match the rows
            // Upload flipped.
            v[i].tex_coord = {Mathf::Clamp01(q.uvs[i].x), 1.0f - Mathf::Clamp01(q.uvs[i].y)};
        }
        // Has to follow the y flip above, because it sorts corners by their place on screen.
        AxisAlignedFirst(v);
        const int base = static_cast<int>(vertices_.size());
        vertices_.insert(vertices_.end(), v, v + 4);
        // Two triangles sharing the diagonal from corner 0 to corner 2. The second quad of a batch
        // has base 4 and adds 4, 5, 6, 4, 6, 7.
        for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
    }

    void Flush() {
        if (vertices_.empty()) return;
        SDL_Renderer* r = S().renderer;
        SDL_RenderSetClipRect(r, clip_ ? &*clip_ : nullptr);
        // SDL takes the blend mode from the texture when there is one, and from the renderer's
        // draw state otherwise.
        if (texture_)
            SDL_SetTextureBlendMode(texture_, blend_);
        else
            SDL_SetRenderDrawBlendMode(r, blend_);
        SDL_RenderGeometry(r, texture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
        vertices_.clear();
        indices_.clear();
    }

  private:
    // SDL's software renderer draws a quad given as top left, top right, bottom right, bottom left (on
    // screen) as a scaled copy, which samples the texels the UVs name; as two triangles it would
    // sample floor(u * (w - 1)) instead. An axis-aligned quad is put in that order, corners snapped.
    static void AxisAlignedFirst(SDL_Vertex v[4]) {
        // In pixels, as the positions already are.
        constexpr float kTolerance = 1e-3f;
        float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
        for (int i = 1; i < 4; ++i) {
            x0 = std::min(x0, v[i].position.x), x1 = std::max(x1, v[i].position.x);
            y0 = std::min(y0, v[i].position.y), y1 = std::max(y1, v[i].position.y);
        }
        // A quad with no width or no height has no four distinct corners to sort, so it stays as
        // given.
        if (x1 - x0 <= kTolerance || y1 - y0 <= kTolerance) return;
        // For each screen corner, the index of the vertex found there, or -1 while none is.
        int slot[4] = {-1, -1, -1, -1};  // TL, TR, BR, BL
        for (int i = 0; i < 4; ++i) {
            const bool left = std::fabs(v[i].position.x - x0) <= kTolerance;
            const bool right = std::fabs(v[i].position.x - x1) <= kTolerance;
            const bool top = std::fabs(v[i].position.y - y0) <= kTolerance;
            const bool bottom = std::fabs(v[i].position.y - y1) <= kTolerance;
            const int corner = top && left       ? 0
                               : top && right    ? 1
                               : bottom && right ? 2
                               : bottom && left  ? 3
                                                 : -1;
            // A vertex away from the bounding box's corners means a rotated or skewed quad, and a
            // corner taken twice means a degenerate one. Both leave `v` untouched.
            if (corner < 0 || slot[corner] >= 0) return;
            slot[corner] = i;
        }
        // Copied first, since writing `v` in place would overwrite vertices still to be moved.
        // Colour and UV travel with their vertex, so a mirrored quad stays mirrored.
        const SDL_Vertex in[4] = {v[0], v[1], v[2], v[3]};
        const SDL_FPoint at[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (int c = 0; c < 4; ++c) {
            v[c] = in[slot[c]];
            v[c].position = at[c];
        }
    }
    bool SameClip(const std::optional<SDL_Rect>& c) const {
        if (c.has_value() != clip_.has_value()) return false;
        return !c || (c->x == clip_->x && c->y == clip_->y && c->w == clip_->w && c->h == clip_->h);
    }
    int width_, height_;
    SDL_Texture* texture_ = nullptr;
    SDL_BlendMode blend_ = SDL_BLENDMODE_BLEND;
    std::optional<SDL_Rect> clip_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

void ClearScreen(Color c) {
    SDL_Renderer* r = S().renderer;
    SDL_RenderSetClipRect(r, nullptr);
    // Alpha is forced to 1, so the frame's background is opaque whatever the camera's colour says.
    const SDL_Color b = ToSdl(Color{c.r, c.g, c.b, 1.0f});
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, b.r, b.g, b.b, 255);
    SDL_RenderClear(r);
}

template <class F>
void Guarded(const char* what, F&& f) {
    // Whatever the callback throws ends here as a log line, so one failing callback does not stop
    // the rest of the frame.
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Render: ") + what + " failed: " + e.what());
    } catch (...) {
        Debug::LogError(std::string("Render: ") + what + " failed");
    }
}

// Reads the renderer's current target into the read-back buffer, flipped so row 0 is the bottom row.
bool ReadBack() {
    // Reads whichever target is set, so the caller must select the right one first. On failure
    // `readFrame` keeps its old value, and the next ReadFrame tries again.
    State& s = S();
    const int w = s.width, h = s.height;
    const size_t row = static_cast<size_t>(w) * 4;
    s.scratch.resize(row * h);
    if (SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, s.scratch.data(),
                             static_cast<int>(row)) != 0) {
        Debug::LogError(std::string("Render: cannot read the frame back: ") + SDL_GetError());
        return false;
    }
    s.readPixels.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        std::memcpy(&s.readPixels[static_cast<size_t>(h - 1 - y) * w], &s.scratch[row * y], row);
    // Stamps the pixels with the current count. RenderFrame therefore raises `frames` before it
    // calls this.
    s.readFrame = s.frames;
    return true;
}

void PruneDeadTextures() {
    State& s = S();
    for (auto it = s.textures.begin(); it != s.textures.end();) {
        if (it->second.source.expired()) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = s.textures.erase(it);
        } else {
            ++it;
        }
    }
    // Runs after the texture sweep, so the SDL texture of a bake dropped here goes at the next
    // prune.
    std::erase_if(s.baked, [](const auto& e) { return e.second.material.expired(); });
}

// One clear (when it has one) and its quads, drawn in order.
struct ScreenLayer {
    // Empty means the layer is drawn over the ones before it.
    std::optional<Color> clear;
    DrawList list;
};

// FNV-1a over what reaches the screen: every quad's geometry, colours, clip, texture and material (with
// their versions, so painted pixels count), the clears, the size and the debug GUI's items.
class Signature {
  public:
    template <class T>
    void Add(const T& value) {
        // Hashing raw bytes only makes sense for types that own nothing elsewhere; strings go to
        // the overload below.
        static_assert(std::is_trivially_copyable_v<T>);
        Bytes(&value, sizeof value);
    }
    void Add(const std::string& text) {
        // The length goes first, so "ab" then "c" hashes differently from "a" then "bc".
        Add(text.size());
        Bytes(text.data(), text.size());
    }
    void AddTexture(const Texture2D* t) {
        Add(reinterpret_cast<uintptr_t>(t));
        Add(t ? t->version() : 0);
    }
    uint64_t value() const { return hash_; }

  private:
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) hash_ = (hash_ ^ p[i]) * 1099511628211ull;
    }
    uint64_t hash_ = 14695981039346656037ull;
};

uint64_t FrameSignature(const std::vector<ScreenLayer>& layers, int width, int height) {
    // Equal hashes are taken to mean an equal picture. Counts and presence flags go in ahead of
    // the optional parts, so that a missing clip and a present one feed different bytes.
    Signature sig;
    sig.Add(width);
    sig.Add(height);
    for (const ScreenLayer& layer : layers) {
        sig.Add(layer.clear.has_value());
        if (layer.clear) sig.Add(*layer.clear);
        sig.Add(layer.list.quads().size());
        for (const Quad& q : layer.list.quads()) {
            sig.AddTexture(q.texture.get());
            sig.Add(q.corners);
            sig.Add(q.uvs);
            sig.Add(q.color);
            sig.Add(q.clip.has_value());
            if (q.clip) sig.Add(*q.clip);
            sig.Add(q.cornerColors.has_value());
            if (q.cornerColors) sig.Add(*q.cornerColors);
            const Material* m = q.material.get();
            sig.Add(reinterpret_cast<uintptr_t>(m));
            // The null address has already been hashed, and there are no material fields to add.
            if (!m) continue;
            sig.Add(m->color);
            sig.Add(m->shader);
            for (const auto& [slot, t] : m->textures()) sig.AddTexture(t.get());
        }
    }
    for (const GuiItem& item : Gui::Items()) {
        sig.Add(item.kind);
        sig.Add(item.rect);
        sig.Add(item.text);
        sig.Add(item.depth);
        sig.Add(item.style.fontSize);
        sig.Add(item.style.textColor);
        sig.Add(item.style.name);
    }
    return sig.value();
}

}  // namespace

void RenderSystem::UseRenderer(SDL_Renderer* renderer) {
    // The old renderer's textures must go before the pointer is replaced. The caller keeps
    // ownership of the new one, and passing null leaves rendering inactive.
    ReleaseSdl();
    S().renderer = renderer;
    S().ownsRenderer = false;
    if (renderer) detail::StartGuiOverlay();
}

bool RenderSystem::UseOffscreen(int width, int height) {
    // Comes before the size check, so a failed call also ends with no renderer.
    ReleaseSdl();
    if (width < 1 || height < 1) {
        Debug::LogError("RenderSystem::UseOffscreen: bad size " + std::to_string(width) + "x" +
                        std::to_string(height));
        return false;
    }
    State& s = S();
    s.surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    s.renderer = s.surface ? SDL_CreateSoftwareRenderer(s.surface) : nullptr;
    if (!s.renderer) {
        Debug::LogError(std::string("RenderSystem::UseOffscreen: SDL failed: ") + SDL_GetError());
        // Frees the surface when only the renderer could not be made.
        ReleaseSdl();
        return false;
    }
    s.ownsRenderer = true;
    Input::SetScreenSize(width, height);
    return true;
}

bool RenderSystem::Active() {
    return S().renderer != nullptr;
}

bool RenderSystem::OnScreen() {
    return S().renderer != nullptr && !S().ownsRenderer;
}

void RenderSystem::AddOverlayPass(std::function<void(DrawList&)> pass) {
    // An empty function is dropped, as calling it would throw. Passes run in the order they were
    // added, above all cameras.
    if (pass) S().passes.push_back(std::move(pass));
}

int RenderSystem::FrameCount() {
    return S().frames;
}

void RenderSystem::RenderFrame() {
    State& s = S();
    // Drawing and onPostRender run outside code in the loop below, so the cameras are listed up
    // front and each handle is resolved again at its turn.
    std::vector<Ref<Camera>> cameras;
    for (Camera* c : Camera::allCameras()) cameras.emplace_back(c);

    // Target size, and in a window the frame texture everything draws into.
    int w = 0, h = 0;
    if (s.renderer) {
        if (s.surface) {
            w = s.surface->w, h = s.surface->h;
        } else {
            // With a target texture set, SDL would report that texture's size instead of the
            // window's.
            SDL_SetRenderTarget(s.renderer, nullptr);
            SDL_GetRendererOutputSize(s.renderer, &w, &h);
            if (SDL_RenderTargetSupported(s.renderer) &&
                (w != s.frameTargetW || h != s.frameTargetH || !s.frameTarget)) {
                if (s.frameTarget) SDL_DestroyTexture(s.frameTarget);
                // If this fails, `frameTarget` stays null: the frame goes straight to the window,
                // ReadBack copies it before present, and creation is tried again next frame.
                s.frameTarget =
                    SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
                // The copy to the window must replace its pixels, not blend with them.
                if (s.frameTarget) SDL_SetTextureBlendMode(s.frameTarget, SDL_BLENDMODE_NONE);
                s.frameTargetW = w, s.frameTargetH = h;
                // The new texture holds no picture yet, so this frame cannot be skipped.
                s.redraw = true;
            }
        }
        s.width = w, s.height = h;
    }
    // A minimised window has no pixels to draw; target cameras still draw.
    const bool screen = s.renderer && w > 0 && h > 0;

    // Everything the screen shows is gathered first; it is drawn only when it differs from what the
    // last drawn frame showed (or always, unless told otherwise).
    std::vector<ScreenLayer> layers;
    for (const Ref<Camera>& ref : cameras) {
        Camera* cam = ref.Get();
        if (!cam || !cam->isActiveAndEnabled()) continue;
        DrawList list;
        if (auto target = cam->targetTexture) {
            target->Create();
            if (cam->clearColor) target->Clear(cam->backgroundColor);
            list.targetWidth = target->width(), list.targetHeight = target->height();
            list.worldToPixels = detail::WorldToPixelsFor(*cam, list.targetWidth, list.targetHeight);
            detail::DrawRenderers(detail::CollectRenderers(*cam), list, *cam);
            target->DrawQuads(list);
        } else if (screen) {
            ScreenLayer& layer = layers.emplace_back();
            // The new layer is already counted, so size 1 means the bottom one. It is always
            // cleared, to black if the camera has no clear of its own, or the previous frame would
            // show through.
            if (cam->clearColor || layers.size() == 1)
                layer.clear = cam->clearColor ? cam->backgroundColor : Color::black();
            list.targetWidth = w, list.targetHeight = h;
            list.worldToPixels = detail::WorldToPixelsFor(*cam, w, h);
            detail::DrawRenderers(detail::CollectRenderers(*cam), list, *cam);
            layer.list = std::move(list);
        }
        // A target camera's texture is finished by now, but a screen camera's quads are only
        // gathered; they are drawn after this loop.
        if (cam->onPostRender) Guarded("onPostRender", [&] { cam->onPostRender(*cam); });
    }

    if (!screen) return;
    // With no screen camera there is still a black background for the passes to draw on.
    if (layers.empty()) layers.emplace_back().clear = Color::black();
    for (size_t i = 0; i < s.passes.size(); ++i) {
        DrawList list;
        list.targetWidth = w, list.targetHeight = h;
        // Passes work in target pixels already, so the position goes through with z dropped.
        list.worldToPixels = [](Vector3 p) { return Vector2(p); };
        // Quads a pass added before it threw stay in the list and are drawn.
        Guarded("an overlay pass", [&] { s.passes[i](list); });
        layers.emplace_back().list = std::move(list);
    }

    const uint64_t signature = FrameSignature(layers, w, h);
    // A skipped frame is neither presented nor counted, so pixels already read back stay valid.
    if (s.redrawOnlyOnChange && s.hasFrame && !s.redraw && signature == s.drawnSignature) return;
    s.redraw = false;
    s.drawnSignature = signature;

    if (s.frameTarget) SDL_SetRenderTarget(s.renderer, s.frameTarget);
    for (const ScreenLayer& layer : layers) {
        if (layer.clear) ClearScreen(*layer.clear);
        Submitter submit(w, h);
        for (const Quad& q : layer.list.quads()) submit.Add(q);
    }
    // Otherwise the last batch's clip would still apply to what is drawn next.
    SDL_RenderSetClipRect(s.renderer, nullptr);
    // The debug GUI goes on the frame itself, so read-back and screenshots show it too.
    if (!s.surface) detail::DrawGuiOverlay(s.renderer, w, h);
    ++s.frames;
    s.hasFrame = true;
    if (!s.surface) {
        if (!s.frameTarget) ReadBack();  // the back buffer is gone after present
        SDL_SetRenderTarget(s.renderer, nullptr);
        if (s.frameTarget) SDL_RenderCopy(s.renderer, s.frameTarget, nullptr, nullptr);
        SDL_RenderPresent(s.renderer);
    } else {
        // SDL may queue draw calls; the flush makes them reach the surface.
        SDL_RenderFlush(s.renderer);
    }
    PruneDeadTextures();
}

void RenderSystem::SetRedrawOnlyOnChange(bool on) {
    S().redrawOnlyOnChange = on;
    // Forces one draw after either switch, whatever the last signature was.
    S().redraw = true;
}

void RenderSystem::RequestRedraw() {
    S().redraw = true;
}

bool RenderSystem::ReadFrame(int& width, int& height, std::vector<Color32>& pixels) {
    State& s = S();
    if (!s.renderer || !s.hasFrame) {
        Debug::LogWarning("RenderSystem::ReadFrame: no frame has been drawn");
        return false;
    }
    // Repeated calls for the same frame reuse the buffer. For a window without a frame texture
    // RenderFrame has filled it already.
    if (s.readFrame != s.frames) {
        // In a window the frame survives only in this texture. Off screen the renderer's own
        // target is the surface, so nothing needs selecting.
        if (s.frameTarget) SDL_SetRenderTarget(s.renderer, s.frameTarget);
        const bool ok = ReadBack();
        if (s.frameTarget) SDL_SetRenderTarget(s.renderer, nullptr);
        // The output arguments are untouched on failure.
        if (!ok) return false;
    }
    width = s.width;
    height = s.height;
    pixels = s.readPixels;
    return true;
}

bool RenderSystem::SaveScreenshot(const std::string& path, std::string* why) {
    // Logs first, because the line is then moved into `why` when the caller passed one.
    auto fail = [&](std::string line) {
        Debug::LogError(line);
        if (why) *why = std::move(line);
        return false;
    };
    int w = 0, h = 0;
    std::vector<Color32> pixels;
    if (!ReadFrame(w, h, pixels)) return fail("RenderSystem::SaveScreenshot: no frame to save to " + path);
    const std::vector<uint8_t> png = EncodePng(w, h, pixels);
    if (png.empty()) return fail("RenderSystem::SaveScreenshot: cannot encode the frame for " + path);
    const WriteResult written = File::WriteAllBytes(path, png);
    if (!written.Ok() && why) *why = written.message;  // already logged by the write
    return written.Ok();
}

void RenderSystem::Shutdown() {
    // Overlay passes and the frame count survive, so a later UseRenderer or UseOffscreen goes on
    // with the same passes.
    ReleaseSdl();
}

}  // namespace engine
