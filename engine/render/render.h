#pragma once
// Rendering: textures with CPU pixels, sprites, cameras, renderers, materials, render targets, and the
// frame's draw on SDL2's renderer (accelerated in a window, software off screen when headless).
//
// [SECTION] Textures and sprites
// [SECTION] Colours and gradients
// [SECTION] Materials and shaders
// [SECTION] Cameras
// [SECTION] Renderers (sprite, world text, line, mesh quad, particles)
// [SECTION] Render targets
// [SECTION] The frame's draw (backend, draw list, screenshot)
//
// Origins as the original engine has them: world y up; screen (0, 0) at the bottom left; texture row 0
// is the bottom row. PNG and SDL are top-first: rows flip in the codec and at the backend, nowhere else.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/core.h"

struct SDL_Renderer;

namespace engine {

// [SECTION] Textures and sprites -------------------------------------------------------------------------

/// How a texture is sampled between texels.
enum class FilterMode { Point, Bilinear };
/// What a sample outside 0..1 reads. Render targets honour Repeat; the screen clamps.
enum class TextureWrapMode { Clamp, Repeat };

/// RGBA32 picture with CPU pixels, row 0 the bottom row. Shared as TexturePtr; uploaded to the GPU (or
/// the software renderer) once per change, at the next draw after Apply().
class Texture2D {
  public:
    /// Transparent black pixels; negative sizes are logged and taken as 0.
    Texture2D(int width, int height, std::string name = {});
    virtual ~Texture2D() = default;
    int width() const { return width_; }
    int height() const { return height_; }
    std::string name;
    /// Informational: pixels stay readable either way.
    bool isReadable = true;
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Clamp;
    /// Pixels row by row from the bottom row.
    const std::vector<Color32>& GetPixels32() const { return pixels_; }
    /// Replaces every pixel; a vector of the wrong size is logged and ignored.
    void SetPixels32(std::vector<Color32> pixels);
    Color32 GetPixel32(int x, int y) const;    ///< clamped to the edges; transparent for an empty texture
    void SetPixel32(int x, int y, Color32 c);  ///< outside the texture: ignored
    Color GetPixel(int x, int y) const { return GetPixel32(x, y); }
    /// Bilinear sample at normalised coordinates (u, v from the bottom left), clamped to the edges.
    Color GetPixelBilinear(float u, float v) const;
    std::vector<Color32>& MutablePixels() { return pixels_; }  ///< call Apply() after writing
    /// Marks the pixels changed so the next draw uploads them.
    void Apply();
    size_t rawByteSize() const { return pixels_.size() * 4; }
    uint64_t version() const { return version_; }  ///< grows on every Apply

    /// Decodes PNG (or JPEG) bytes, replacing size and pixels; false (logged) on bad data, which leaves
    /// the texture as it was.
    bool LoadImage(const std::vector<uint8_t>& bytes);
    /// PNG bytes of the pixels (top row first in the file, as PNG has it).
    std::vector<uint8_t> EncodeToPNG() const;
    /// Copies `source` (pixels from the bottom left) of RenderTexture::active(), or of the last screen
    /// frame when none is active, to (destX, destY) here. Parts outside either picture are skipped.
    /// Call Apply() afterwards, as with any pixel write.
    void ReadPixels(Rect source, int destX, int destY);

  protected:
    int width_ = 0, height_ = 0;
    std::vector<Color32> pixels_;
    uint64_t version_ = 1;
};
using TexturePtr = std::shared_ptr<Texture2D>;

/// Decodes a PNG or JPEG into a new texture; null (logged) on bad data or when larger than maxBytes.
TexturePtr DecodeImage(const std::vector<uint8_t>& bytes, std::string name = {}, size_t maxBytes = 64u << 20);
/// PNG codec on its own (rows flipped here so that row 0 is the bottom row). False (logged) on bad data.
bool DecodePng(const std::vector<uint8_t>& bytes, int& width, int& height, std::vector<Color32>& pixels);
/// Empty (logged) when the pixels do not match the size.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<Color32>& pixels);

/// A picture cut from a texture. Shared as SpritePtr; games compare sprites by identity.
class Sprite {
  public:
    TexturePtr texture;
    Rect rect;                  ///< in texture pixels
    Vector2 pivot{0.5f, 0.5f};  ///< normalised within rect
    float pixelsPerUnit = 100.0f;
    std::string name;
    /// A sprite over `rect` of `texture`, named like the texture. Null (logged) without a texture; a
    /// rect reaching outside the texture is logged and cut to it.
    static std::shared_ptr<Sprite> Create(TexturePtr texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100.0f);
    /// A sprite over the whole texture.
    static std::shared_ptr<Sprite> Create(TexturePtr texture);
    /// Size in world units (rect / pixelsPerUnit).
    Vector2 worldSize() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
    /// Alpha (0..1) of the texel at normalised coordinates within rect (clamped); 1 without a texture.
    float AlphaAt(Vector2 normalised) const;
};
using SpritePtr = std::shared_ptr<Sprite>;

/// A TrueType font (a Debian font file), rendering UTF-8 text into textures for UI and world text.
class Font {
  public:
    /// The app's default font (DejaVu Sans from fonts-dejavu-core), one per run; null (logged) when
    /// missing.
    static std::shared_ptr<Font> Default();
    /// Null (logged) when the file cannot be read or is not a font.
    static std::shared_ptr<Font> Load(const std::string& path);
    /// The text as white glyphs on transparent, one line per '\n', lines left-aligned; cached by (text,
    /// size). Never null: empty text gives a 1x1 transparent texture. Sizes are clamped to 1..1024.
    TexturePtr Render(std::string_view utf8, int pixelSize);
    /// Size in pixels the text would take: the widest line by the line count times LineHeight.
    Vector2 Measure(std::string_view utf8, int pixelSize);
    /// Pixels from one line's top to the next's.
    float LineHeight(int pixelSize);
    ~Font();

  private:
    Font();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
using FontPtr = std::shared_ptr<Font>;

// [SECTION] Colours and gradients ------------------------------------------------------------------------

/// "#RRGGBB", "#RRGGBBAA", "#RGB", "#RGBA" and the common names ("red", "white", ...), case-insensitive.
/// False (out untouched) otherwise.
bool TryParseHtmlColor(std::string_view text, Color& out);

struct GradientColorKey {
    Color color;     ///< alpha ignored
    float time = 0;  ///< 0..1
};
struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;  ///< 0..1
};

/// Colour over 0..1 from colour keys and alpha keys, each interpolated on its own. Components may go
/// above 1; they saturate when converted to Color32.
class Gradient {
  public:
    enum class Mode { Blend, Fixed };
    Mode mode = Mode::Blend;
    /// Keys sorted by time here; with no keys the gradient is white and opaque.
    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    const std::vector<GradientColorKey>& colorKeys() const { return colorKeys_; }
    const std::vector<GradientAlphaKey>& alphaKeys() const { return alphaKeys_; }
    /// t is clamped to 0..1. Fixed mode answers the first key at or after t, without blending.
    Color Evaluate(float t) const;

  private:
    std::vector<GradientColorKey> colorKeys_;
    std::vector<GradientAlphaKey> alphaKeys_;
};

// [SECTION] Materials and shaders -------------------------------------------------------------------------

class Material;

/// How a shaded colour combines with what is in the target (straight alpha throughout).
enum class BlendMode {
    Alpha,     ///< src * a + dst * (1 - a)
    Additive,  ///< src * a + dst
    Multiply,  ///< src * dst + dst * (1 - a)
    Opaque,    ///< src
};

/// What a shader's pixel function sees for one pixel of a quad.
struct FragmentInput {
    Color color;        ///< texture sample times the quad's and the material's colour
    Vector2 uv;         ///< the quad's texture coordinate here
    Vector2 targetUv;   ///< the pixel's place in the target, 0..1 from the bottom left
    Color destination;  ///< what the target holds here (clear when baked for the screen)
};

/// What a shader's row kernel sees for one span of pixels along a row of an upright quad: the pixel
/// function's inputs for `count` pixels at once, in 8 bits.
struct FragmentSpan {
    /// In: the texture sample times the quad's and the material's colour, per pixel. Out: the shaded
    /// colours (the engine blends them into the target afterwards, as it does a pixel function's).
    Color32* colors;
    const Color32* destination;  ///< what the target holds under the span
    int count;
    float u, du, v;                    ///< texture coordinate at the first pixel's centre; step per pixel
    float targetU, targetDu, targetV;  ///< the same in the target, 0..1 from the bottom left
};

/// A shader as CPU code: a blend mode, an optional pixel function and an optional row kernel. Render
/// targets run the kernel, when there is one, over each row of an upright quad without corner colours,
/// and the function per pixel for the rest; the screen runs them once per texel of the drawn texture
/// (the result is cached until a texture or the material changes), with targetUv = uv and a clear
/// destination. A kernel must give what the pixel function gives, within 1/255.
struct ShaderProgram {
    using Fragment = std::function<Color(const Material& material, const FragmentInput& in)>;
    using Row = std::function<void(const Material& material, const FragmentSpan& span)>;
    // A constructor, not an aggregate, so that a program given without a kernel is not an incomplete
    // initialiser.
    ShaderProgram(BlendMode blend = BlendMode::Alpha, Fragment fragment = {}, Row row = {})
        : blend(blend), fragment(std::move(fragment)), row(std::move(row)) {}
    BlendMode blend;
    Fragment fragment;
    Row row;
};

/// Shaders by name. "Default" (alpha blend), "Additive" and "Multiply" are built in; later modules
/// register theirs (kept for the process, like resource loaders). An unknown name draws as "Default",
/// logged once per name per run.
class Shaders {
  public:
    static void Register(const std::string& name, ShaderProgram program);
    static bool Exists(std::string_view name);
    /// The program drawn for `name` (Default's when unknown); valid until the next Register.
    static const ShaderProgram& Find(std::string_view name);
};

/// A shader by name with named texture slots ("_MainTex", "_MaskTex"), a tint and a texture offset and
/// scale. Shared as MaterialPtr. Shaders run as CPU code: "Default", "Additive", "Multiply" and the
/// ones later modules register.
class Material {
  public:
    explicit Material(std::string shader = "Default") : shader(std::move(shader)) {}
    std::string shader;
    std::string name;
    /// Multiplies the colour of everything drawn with this material.
    Color color = Color::white();
    TexturePtr mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(TexturePtr t) { SetTexture("_MainTex", std::move(t)); }
    /// Null when the slot is empty or unknown.
    TexturePtr GetTexture(std::string_view slot) const;
    void SetTexture(std::string_view slot, TexturePtr t);
    bool HasTexture(std::string_view slot) const { return GetTexture(slot) != nullptr; }
    /// Every slot set, in the order first set.
    const std::vector<std::pair<std::string, TexturePtr>>& textures() const { return textures_; }
    /// UV = uv * scale + offset, for the renderers that draw the main texture (mesh quad, line).
    Vector2 mainTextureOffset{0, 0};
    Vector2 mainTextureScale{1, 1};

  private:
    std::vector<std::pair<std::string, TexturePtr>> textures_;
};
using MaterialPtr = std::shared_ptr<Material>;

// [SECTION] Cameras ---------------------------------------------------------------------------------------

class RenderTexture;

/// Orthographic camera looking along its transform's forward (+z unrotated). Screen points are pixels
/// from the bottom left of the screen (Screen::width() x Screen::height()), or of the target texture
/// when the camera has one; z of a screen point is the distance in front of the camera.
class Camera : public Component, public Tracked<Camera> {
  public:
    float orthographicSize = 5.0f;  ///< half the view height, world units
    float depth = 0.0f;             ///< cameras draw in increasing depth
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    bool clearColor = true;  ///< false: draw over what is there
    float nearClipPlane = 0.3f, farClipPlane = 1000.0f;
    std::shared_ptr<RenderTexture> targetTexture;
    /// Layers drawn (bit per layer); all by default.
    uint32_t cullingMask = 0xFFFFFFFFu;
    /// Called after this camera drew, each frame.
    std::function<void(Camera&)> onPostRender;

    /// The first enabled camera on an active object tagged "MainCamera", else the first enabled camera.
    static Camera* main();
    /// All enabled cameras on active objects, in draw order (depth, then hierarchy order).
    static std::vector<Camera*> allCameras();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;  ///< pixelWidth / pixelHeight (1 when either is 0)
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    /// The world rectangle the camera sees (at its own z), ignoring its rotation.
    Rect VisibleWorldRect() const;
};

// [SECTION] Renderers -------------------------------------------------------------------------------------

class DrawList;

/// Base of everything a camera draws in the world. Sorted by sortingLayer, then sortingOrder, then
/// creation order.
class Renderer : public Component, public Tracked<Renderer> {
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

/// The nine anchor points of a text block, row by row from the top left (world text and UI text).
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// Text in the world: `fontSize` pixels high glyphs, drawn at characterSize / 10 world units per pixel,
/// placed by `anchor` at the transform.
class TextMesh : public Renderer {
  public:
    std::string text;
    int fontSize = 0;  ///< pixels; 0 is the font's default (13)
    float characterSize = 1.0f;
    Color color = Color::white();
    TextAnchor anchor{};  ///< upper left by default
    FontPtr font;         ///< the default font when null
    Rect bounds() const override;
    void Draw(DrawList& list, const Camera& camera) override;
};

/// A unit quad (-0.5..0.5 in x and y) at the transform, drawn with its material's main texture (or its
/// colour alone), offset and scale.
class MeshRenderer : public Renderer {
  public:
    Rect bounds() const override;
    void Draw(DrawList& list, const Camera& camera) override;
};

enum class LineTextureMode {
    Stretch,  ///< the texture once over the whole line
    Tile,     ///< repeated once per world unit of length (times the material's texture scale)
};

/// A strip through points, widths and colours interpolated along its length, joined at the corners.
class LineRenderer : public Renderer {
  public:
    /// World points (or local to the transform when !useWorldSpace).
    std::vector<Vector3> positions;
    bool useWorldSpace = true;
    bool loop = false;                         ///< joins the last point to the first
    float startWidth = 1.0f, endWidth = 1.0f;  ///< world units
    float widthMultiplier = 1.0f;
    Color startColor = Color::white(), endColor = Color::white();
    LineTextureMode textureMode = LineTextureMode::Stretch;

    int positionCount() const { return static_cast<int>(positions.size()); }
    /// Grows with points at the origin or drops points from the end; negative counts are logged.
    void SetPositionCount(int count);
    /// Out-of-range indices are logged and ignored (GetPosition answers the origin).
    void SetPosition(int index, Vector3 position);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> points) { positions = std::move(points); }
    Rect bounds() const override;
    void Draw(DrawList& list, const Camera& camera) override;
};

enum class ParticleSystemScalingMode {
    Hierarchy,  ///< the world (lossy) scale sizes and places particles
    Local,      ///< only the system's own local scale does
    Shape,      ///< scale moves the emission shape only; particles keep their size
};
enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

/// Particles simulated on the CPU each Update with the run's Random, drawn as camera-facing quads of
/// the material's main texture (or plain quads). Headless runs simulate the same way.
///
/// A system on a UI object (its transform a RectTransform) is no camera's: the canvas above it draws it
/// in hierarchy order, with its sizes and travel in canvas units (DrawInCanvas).
///
/// A cycle lasts `duration` seconds (after `startDelay` on the first): `burstCount` particles at its
/// start, then `rateOverTime` a second. A looping system starts the next cycle; otherwise emission ends
/// and the system stops playing once its last particle died.
class ParticleSystem : public Renderer {
  public:
    float duration = 5.0f;  ///< seconds
    bool loop = true;
    float startDelay = 0.0f;     ///< seconds before the first cycle
    float startLifetime = 5.0f;  ///< seconds
    float startSpeed = 5.0f;     ///< world units a second
    float startSize = 1.0f;      ///< world units
    Color startColor = Color::white();
    /// Times the world's gravity (9.81 units/s^2 down).
    float gravityModifier = 0.0f;
    int maxParticles = 1000;
    bool playOnAwake = true;  ///< plays each time the component is enabled
    bool emissionEnabled = true;
    float rateOverTime = 10.0f;  ///< particles a second
    int burstCount = 0;          ///< particles at the start of each cycle
    /// Particles leave within this many degrees of the transform's up (180 or more: all around) ...
    float shapeAngle = 25.0f;
    /// ... from a random point within this radius of the transform's position (world units).
    float shapeRadius = 0.0f;
    /// Multiplies the colour over each particle's life (0 born, 1 dead) when set.
    std::optional<Gradient> colorOverLifetime;
    /// Size at the end of life relative to startSize, lerped over the life.
    float endSizeMultiplier = 1.0f;
    ParticleSystemScalingMode scalingMode = ParticleSystemScalingMode::Local;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    bool useUnscaledTime = false;

    /// Starts (or resumes) playing, with the child systems when `withChildren`.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    /// Freezes the particles and the cycle; Play resumes.
    void Pause(bool withChildren = true);
    /// Removes every particle.
    void Clear(bool withChildren = true);
    /// Emits `count` particles now, playing or not.
    void Emit(int count);
    bool isPlaying() const;
    bool isEmitting() const;
    bool isPaused() const;
    /// Neither playing nor paused.
    bool isStopped() const;
    int particleCount() const;
    /// Seconds into the current cycle.
    float time() const;
    /// Cycles begun since the last Play from stopped (a looping system counts each loop).
    int cycleCount() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    Rect bounds() const override;
    void Draw(DrawList& list, const Camera& camera) override;
    /// Draws as a canvas does: `unitsToWorld` world units per canvas unit (the root canvas's scale)
    /// multiply the sizes and travel that the local scale sets (hierarchy scaling has it already).
    void DrawInCanvas(DrawList& list, float unitsToWorld);
    /// On a UI object: drawn by its canvas, not by cameras.
    bool DrawnByCanvas() const;
    /// How a UI object is told apart; the UI sets it for the run when it is installed.
    static void SetUIObjectTest(bool (*isUIObject)(const Transform*));

  private:
    struct Particle {
        Vector3 position;  // in the simulation space (local: unscaled, relative to the transform)
        Vector3 velocity;
        float age = 0, lifetime = 1, size = 1;
        Color color;
    };
    // Copying a system (Instantiate) copies its settings only: the copy starts stopped, empty.
    struct State {
        bool playing = false, paused = false, emitting = false;
        float delayLeft = 0, cycleTime = 0, emitCarry = 0;
        int cycles = 0;
        std::vector<Particle> particles;
        State() = default;
        State(const State&) {}
        State& operator=(const State&) { return *this; }
    };
    void BeginCycle();
    void Spawn(int count);
    Vector3 SimulationScale() const;
    std::vector<ParticleSystem*> Systems(bool withChildren);
    State state_;
};

// [SECTION] Render targets ---------------------------------------------------------------------------------

/// A texture cameras and immediate draws paint into on the CPU (the same in a window and headless). Its
/// pixels are a Texture2D's, so it fits a material slot, a RawImage or a sprite as any texture does.
class RenderTexture : public Texture2D {
  public:
    /// Not created yet: no pixels until Create() (or the first draw). `depth` is accepted and unused.
    RenderTexture(int width, int height, int depth = 0, std::string name = {});
    /// Allocates transparent black pixels; true when created (also when it already was).
    bool Create();
    /// Drops the pixels; the next draw creates them again.
    void Release();
    bool IsCreated() const { return !pixels_.empty() || width_ * height_ == 0; }

    /// The target of ReadPixels (and of the app's immediate draws by convention); null for the screen.
    static std::shared_ptr<RenderTexture> active();
    static void SetActive(std::shared_ptr<RenderTexture> target);
    /// A texture for a short use (a new one each call; released when dropped).
    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depth = 0);

    // Immediate drawing in orthographic 0..1 space (0, 0 the bottom left, 1, 1 the top right).
    /// Fills every pixel (transparent black by default).
    void Clear(Color color = Color::clear());
    /// A quad with corners bottom left, bottom right, top right, top left (0..1), UVs per corner, the
    /// material's pass (its shader, colour and main texture, or `texture` when given) times `color`.
    void DrawQuad(const std::array<Vector2, 4>& corners, const std::array<Vector2, 4>& uvs, Color color,
                  const MaterialPtr& material, TexturePtr texture = nullptr);
    /// The whole texture over `rect` (0..1 space).
    void DrawTexture(Rect rect, TexturePtr texture, const MaterialPtr& material = nullptr,
                     Color color = Color::white());
    /// Quads whose corners are this texture's pixels from the bottom left (what a camera makes).
    void DrawQuads(const DrawList& list);
};
using RenderTexturePtr = std::shared_ptr<RenderTexture>;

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
    /// Its shader and colour apply; its textures only through the shader's pixel function.
    MaterialPtr material;
    /// Per-corner colours multiplying `color` (gradients along lines), when set.
    std::optional<std::array<Color, 4>> cornerColors;
};

/// Quads in the order they are drawn (later on top).
class DrawList {
  public:
    void Add(Quad q) { quads_.push_back(std::move(q)); }
    const std::vector<Quad>& quads() const { return quads_; }
    void Clear() { quads_.clear(); }
    /// World → target pixels of the camera being drawn (identity in the overlay passes).
    std::function<Vector2(Vector3)> worldToPixels;
    /// Target size in pixels.
    int targetWidth = 0, targetHeight = 0;

  private:
    std::vector<Quad> quads_;
};

/// Drawing on SDL2's renderer. The app creates one (window or headless); the engine's render phase
/// draws every camera, then every canvas (hooks registered by the UI), then presents.
///
/// Per-run state: a new run releases the SDL objects made here and forgets the renderer and the
/// overlay passes, so call UseRenderer / UseOffscreen (and register passes) after constructing the
/// Engine. Without a renderer, RenderFrame still draws cameras that target a RenderTexture.
class RenderSystem {
  public:
    /// Draw into a window's renderer (owned by the caller; call Shutdown before destroying it).
    static void UseRenderer(SDL_Renderer* renderer);
    /// Draw into an off-screen software surface of this size (headless); also sets the Screen size.
    /// False (logged) for sizes below 1 or when SDL fails.
    static bool UseOffscreen(int width, int height);
    static bool Active();
    /// True when drawing to a window's renderer (UseRenderer), false headless or with none.
    static bool OnScreen();
    /// Extra passes after the cameras (the UI's canvases); called in order with the frame's list.
    static void AddOverlayPass(std::function<void(DrawList&)> pass);
    /// The last finished frame's pixels (row 0 the bottom row). False (logged) before the first frame.
    static bool ReadFrame(int& width, int& height, std::vector<Color32>& pixels);
    /// Writes the last frame as a PNG, atomically. False (logged, and the logged line in `why`) on failure.
    static bool SaveScreenshot(const std::string& path, std::string* why = nullptr);
    /// Runs the frame's draw; the frame loop calls it in the render phase.
    static void RenderFrame();
    /// Frames drawn to the screen in this run.
    static int FrameCount();
    /// When on, a render phase whose screen would show exactly what the last drawn frame shows (same
    /// quads, textures at the same versions, clears, size and debug GUI) draws and presents nothing,
    /// so an idle window costs next to nothing. Off at the start of a run (headless frames and
    /// screenshots draw every frame); the window backend turns it on.
    static void SetRedrawOnlyOnChange(bool on);
    /// The next render phase draws whatever it shows (the window was exposed or resized).
    static void RequestRedraw();
    /// Releases SDL resources (at the end of the run).
    static void Shutdown();
};

}  // namespace engine
