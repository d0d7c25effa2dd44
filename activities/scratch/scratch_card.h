#pragma once
// The scratch surface: the finger's input, the erase mask (a render target the surface's material cuts
// holes with) and the brush stamps drawn into it after the card's camera renders.
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

class ScratchingActivityManager;

/// Lives on the camera that draws the mask (a camera that clears nothing and culls everything).
class ScratchCard : public engine::Component {
  public:
    /// The divisor of the mask's resolution.
    enum class Quality { Low = 4, Medium = 2, High = 1 };

    /// Converts screen points for a surface in the world.
    engine::Ref<engine::Camera> MainCamera;
    /// The surface object (a renderer, or a rect on a canvas).
    engine::Ref<engine::Transform> Surface;
    Quality RenderTextureQuality = Quality::Medium;
    /// The brush: its main texture is the brush picture.
    engine::MaterialPtr Eraser;
    /// Measures the mask (reads it as "_MainTex").
    engine::MaterialPtr Progress;
    /// The surface's material (reads the mask as "_MaskTex").
    engine::MaterialPtr ScratchSurface;

    engine::Ref<engine::Camera> thisCamera;
    /// The mask: 0 covered, 1 erased.
    engine::RenderTexturePtr renderTexture;
    engine::Ref<engine::Renderer> scratchRenderer;
    engine::Ref<engine::RectTransform> rectTransform;
    /// Texture coordinates of the brush quad.
    engine::Rect textureRect{0, 0, 1, 1};
    /// The surface's size in world units, and in pixels.
    engine::Vector2 scratchBoundsSize, imageSize;
    /// Points in image pixels from the surface's lower left.
    engine::Vector2 eraseStartPosition, eraseEndPosition, erasePosition;
    bool isCanvasOverlay = false;
    bool isScratching = false;
    bool isStartPosition = true;
    static constexpr const char* MaskTexProperty = "_MaskTex";
    static constexpr const char* MainTexProperty = "_MainTex";
    bool allowInput = false;
    bool isFirstFrame = true;
    /// Seconds (game time) of the last frame with the finger down, pressed or released.
    float lastInputTime = 0;
    static constexpr float particleEffectDelay = 0.2f;
    float lastParticleEffectTime = 0;
    /// The looping scratch sound.
    engine::Ref<engine::AudioSource> _audioSource;
    bool soundStatus = false;
    /// The ScratchingActivityManager (held as its base: the activity's header includes this one).
    engine::Ref<engine::Component> scratchManager;

    bool IsScratching() const { return isScratching; }
    void IsScratching(bool value) { isScratching = value; }

    /// Takes the camera and the sound, and starts the sound.
    void Awake() override;
    /// Pauses the sound and finds the activity.
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Measures the surface and makes a new mask, cleared at the next render.
    void Reset();
    /// Shows or hides the surface.
    void SetImage(bool value);
    /// value true: the child erases (the sound resumes with `force`); false: the sound pauses.
    void SetEffectsStatus(bool value, bool force);
    void SetInput(bool value) { allowInput = value; }
    /// Input is allowed and `seconds` have passed since the last input.
    bool EnoughTimePassedSinceLastInput(float seconds) const;

  private:
    ScratchingActivityManager* Manager() const;
    void OnScratch(engine::Vector3 screen);
    /// Clears the new mask, or stamps the stroke's segment.
    void DrawMask();
    void Stamp(engine::Vector2 at);
};
