#pragma once
// Rendering: textures with CPU pixels, sprites, cameras, renderers, materials, render targets, and the
// frame's draw on SDL2's renderer (accelerated in a window, software off screen when headless).
//
// [SECTION] Textures and sprites
// [SECTION] Materials
// [SECTION] Cameras
// [SECTION] Renderers (sprite, world text, line, mesh quad, particles)
// [SECTION] Render targets
// [SECTION] The frame's draw (backend, draw list, screenshot)
//
// Origins as the original engine has them: world y up; screen (0, 0) at the bottom left; texture row 0
// is the bottom row. PNG and SDL are top-first: rows flip in the codec and at the backend, nowhere else.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/core.h"

struct SDL_Renderer;

namespace engine {

// [SECTION] Textures and sprites -------------------------------------------------------------------------

/// RGBA32 picture with CPU pixels, row 0 the bottom row. Shared as TexturePtr; uploaded to the GPU (or
/// the software renderer) once per change, at the next draw after Apply().
class Texture2D {
public:
    Texture2D(int width, int height, std::string name = {});
    int width() const { return width_; }
    int height() const { return height_; }
    std::string name;
    bool isReadable = true;
    /// Pixels row by row from the bottom row.
    const std::vector<Color32>& GetPixels32() const { return pixels_; }
    void SetPixels32(std::vector<Color32> pixels);
    Color32 GetPixel32(int x, int y) const;  ///< clamped to the edges
    void SetPixel32(int x, int y, Color32 c);
    Color GetPixel(int x, int y) const { return GetPixel32(x, y); }
    /// Bilinear sample at normalised coordinates (u, v from the bottom left).
    Color GetPixelBilinear(float u, float v) const;
    std::vector<Color32>& MutablePixels() { return pixels_; }  ///< call Apply() after writing
    /// Marks the pixels changed so the next draw uploads them.
    void Apply();
    size_t rawByteSize() const { return pixels_.size() * 4; }
    uint64_t version() const { return version_; }  ///< grows on every Apply

    /// Decodes PNG (or JPEG) bytes, replacing size and pixels; false (logged) on bad data.
    bool LoadImage(const std::vector<uint8_t>& bytes);
    /// PNG bytes of the pixels (top row first in the file, as PNG has it).
    std::vector<uint8_t> EncodeToPNG() const;

private:
    int width_ = 0, height_ = 0;
    std::vector<Color32> pixels_;
    uint64_t version_ = 1;
};
using TexturePtr = std::shared_ptr<Texture2D>;

/// Decodes a PNG or JPEG into a new texture; null (logged) on bad data or when larger than maxBytes.
TexturePtr DecodeImage(const std::vector<uint8_t>& bytes, std::string name = {}, size_t maxBytes = 64u << 20);
/// PNG codec on its own (rows flipped here so that row 0 is the bottom row).
bool DecodePng(const std::vector<uint8_t>& bytes, int& width, int& height, std::vector<Color32>& pixels);
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<Color32>& pixels);

/// A picture cut from a texture. Shared as SpritePtr; games compare sprites by identity.
class Sprite {
public:
    TexturePtr texture;
    Rect rect;                 ///< in texture pixels
    Vector2 pivot{0.5f, 0.5f}; ///< normalised within rect
    float pixelsPerUnit = 100.0f;
    std::string name;
    /// A sprite over `rect` of `texture`, named like the texture.
    static std::shared_ptr<Sprite> Create(TexturePtr texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100.0f);
    /// A sprite over the whole texture.
    static std::shared_ptr<Sprite> Create(TexturePtr texture);
    /// Size in world units (rect / pixelsPerUnit).
    Vector2 worldSize() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
    /// Alpha of the texture at normalised coordinates within rect (0..1).
    float AlphaAt(Vector2 normalised) const;
};
using SpritePtr = std::shared_ptr<Sprite>;

/// A TrueType font (a Debian font file), rendering UTF-8 text into textures for UI and world text.
class Font {
public:
    /// The app's default font (DejaVu Sans from fonts-dejavu-core); null (logged) when missing.
    static std::shared_ptr<Font> Default();
    static std::shared_ptr<Font> Load(const std::string& path);
    /// The text as white glyphs on transparent, one line per '\n'; cached by (text, size).
    TexturePtr Render(std::string_view utf8, int pixelSize);
    /// Size in pixels the text would take.
    Vector2 Measure(std::string_view utf8, int pixelSize);
    ~Font();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
using FontPtr = std::shared_ptr<Font>;

/// "#RRGGBB", "#RRGGBBAA", "#RGB" and the common names ("red", "white", ...).
bool TryParseHtmlColor(std::string_view text, Color& out);

// [SECTION] Materials -------------------------------------------------------------------------------------

/// A shader by name with named texture slots ("_MainTex", "_MaskTex"), a tint and a texture offset and
/// scale. Shared as MaterialPtr. Shaders run as CPU code: "Default", "Additive", "Multiply" and the
/// ones later modules register.
class Material {
public:
    explicit Material(std::string shader = "Default") : shader(std::move(shader)) {}
    std::string shader;
    std::string name;
    Color color = Color::white();
    TexturePtr mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(TexturePtr t) { SetTexture("_MainTex", std::move(t)); }
    TexturePtr GetTexture(std::string_view slot) const;
    void SetTexture(std::string_view slot, TexturePtr t);
    Vector2 mainTextureOffset{0, 0};
    Vector2 mainTextureScale{1, 1};

private:
    std::vector<std::pair<std::string, TexturePtr>> textures_;
};
using MaterialPtr = std::shared_ptr<Material>;

// [SECTION] Cameras ---------------------------------------------------------------------------------------

class RenderTexture;

/// Orthographic camera. Screen points are pixels from the bottom left of the screen (or of the target
/// texture when the camera has one); z of a screen point is the distance in front of the camera.
class Camera : public Component {
public:
    float orthographicSize = 5.0f;  ///< half the view height, world units
    float depth = 0.0f;             ///< cameras draw in increasing depth
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    bool clearColor = true;         ///< false: draw over what is there
    float nearClipPlane = 0.3f, farClipPlane = 1000.0f;
    std::shared_ptr<RenderTexture> targetTexture;
    /// Layers drawn (bit per layer); all by default.
    uint32_t cullingMask = 0xFFFFFFFFu;
    /// Called after this camera drew, each frame.
    std::function<void(Camera&)> onPostRender;

    /// The first enabled camera on an active object tagged "MainCamera", else the first enabled camera.
    static Camera* main();
    /// All enabled cameras on active objects, in draw order.
    static std::vector<Camera*> allCameras();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    /// The world rectangle the camera sees (at its own z).
    Rect VisibleWorldRect() const;
};

// [SECTION] Renderers -------------------------------------------------------------------------------------

class DrawList;

/// Base of everything a camera draws in the world. Sorted by sortingLayer, then sortingOrder, then
/// creation order.
class Renderer : public Component {
public:
    int sortingOrder = 0;
    int sortingLayer = 0;
    MaterialPtr material;
    /// World-space axis-aligned bounds (centre and size).
    virtual Rect bounds() const { return {}; }
    /// Adds this renderer's quads to the list; called while it is active and enabled.
    virtual void Draw(DrawList& list, const Camera& camera) {}
};

/// Draws a sprite at the transform, its size the sprite's world size times the scale.
class SpriteRenderer : public Renderer {
public:
    SpritePtr sprite;
    Color color = Color::white();
    bool flipX = false, flipY = false;
    Rect bounds() const override;
    void Draw(DrawList& list, const Camera& camera) override;
};

// [SECTION] The frame's draw ------------------------------------------------------------------------------

/// One textured quad: four corners (bottom left, bottom right, top right, top left) in target pixels
/// from the bottom left, UVs per corner (0..1 from the bottom left of the texture), a colour, and an
/// optional clip rectangle (masks). A null texture draws the colour alone.
struct Quad {
    TexturePtr texture;
    Vector2 corners[4];
    Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Color color = Color::white();
    std::optional<Rect> clip;
    MaterialPtr material;
};

/// Quads in the order they are drawn (later on top).
class DrawList {
public:
    void Add(Quad q) { quads_.push_back(std::move(q)); }
    const std::vector<Quad>& quads() const { return quads_; }
    void Clear() { quads_.clear(); }
    /// World → target pixels of the camera being drawn.
    std::function<Vector2(Vector3)> worldToPixels;

private:
    std::vector<Quad> quads_;
};

/// Drawing on SDL2's renderer. The app creates one (window or headless); the engine's render phase
/// draws every camera, then every canvas (hooks registered by the UI), then presents.
class RenderSystem {
public:
    /// Draw into a window's renderer.
    static void UseRenderer(SDL_Renderer* renderer);
    /// Draw into an off-screen software surface of this size (headless).
    static bool UseOffscreen(int width, int height);
    static bool Active();
    /// Extra passes after the cameras (the UI's canvases); called in order with the frame's list.
    static void AddOverlayPass(std::function<void(DrawList&)> pass);
    /// The last finished frame's pixels (row 0 the bottom row).
    static bool ReadFrame(int& width, int& height, std::vector<Color32>& pixels);
    /// Writes the last frame as a PNG, atomically. False (logged) on failure.
    static bool SaveScreenshot(const std::string& path);
    /// Runs the frame's draw; the frame loop calls it in the render phase.
    static void RenderFrame();
    /// Releases SDL resources (at the end of the run).
    static void Shutdown();
};

}  // namespace engine
