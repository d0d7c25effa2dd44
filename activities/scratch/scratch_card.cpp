/*
 * Turns the finger's path over a surface into brush stamps in a mask. Reset must run once the
 * surface and materials are set, as it measures the surface and binds a new mask to the materials
 * and the camera. Update then records the stroke in image pixels, and DrawMask stamps it after the
 * camera renders. The two halves share the erase points and isScratching, which EraseProgress also
 * reads to decide whether to measure.
 */
#include "activities/scratch/scratch_card.h"

#include <algorithm>
#include <cmath>

#include "activities/scratch/scratching_activity_manager.h"
#include "engine/debug/debug.h"
#include "engine/input/input.h"
#include "engine/time/time.h"

using engine::Vector2;
using engine::Vector3;

void ScratchCard::Awake() {
    thisCamera = GetComponent<engine::Camera>();
    if (engine::Camera* cam = thisCamera.Get()) {
        // The callback holds a Ref and looks the card up at each render, so it does nothing once
        // the card is gone.
        engine::Ref<ScratchCard> self(this);
        cam->onPostRender = [self](engine::Camera&) {
            if (ScratchCard* card = self.Get(); card && card->isActiveAndEnabled()) card->DrawMask();
        };
    }
    _audioSource = GetComponent<engine::AudioSource>();
    if (engine::AudioSource* a = _audioSource.Get()) {
        a->loop = true;
        // The loop is started once here; from then on SetEffectsStatus only pauses and resumes it.
        a->Play();
    }
}

void ScratchCard::Start() {
    SetEffectsStatus(false, true);
    scratchManager = engine::FindObjectOfType<ScratchingActivityManager>();
}

// Null when no activity was found, so callers check the result before use.
ScratchingActivityManager* ScratchCard::Manager() const {
    return dynamic_cast<ScratchingActivityManager*>(scratchManager.Get());
}

void ScratchCard::OnDestroy() {
    if (renderTexture) renderTexture->Release();
}

void ScratchCard::Reset() {
    isFirstFrame = true;
    SetEffectsStatus(false, true);

    engine::Transform* surface = Surface.Get();
    engine::Renderer* renderer = surface ? surface->gameObject()->GetComponent<engine::Renderer>() : nullptr;
    engine::RectTransform* rect =
        surface ? surface->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    scratchRenderer = renderer;
    rectTransform = rect;
    if (renderer) {
        // The material's own texture wins, and a sprite's texture is used only when there is none.
        // With neither, the size stays zero and OnScratch ignores the finger.
        engine::TexturePtr main = renderer->material ? renderer->material->mainTexture() : nullptr;
        if (auto* sprite = dynamic_cast<engine::SpriteRenderer*>(renderer); !main && sprite && sprite->sprite)
            main = sprite->sprite->texture;
        imageSize =
            main ? Vector2{static_cast<float>(main->width()), static_cast<float>(main->height())} : Vector2{};
        const engine::Rect b = renderer->bounds();
        scratchBoundsSize = {b.width, b.height};
    } else if (rect) {
        const engine::Rect r = rect->rect();
        imageSize = {r.width, r.height};
        const Vector3 scale = surface->lossyScale();
        // The rect is in local units, so the world scale turns it into the size that OnScratch
        // compares with world points.
        scratchBoundsSize = {r.width * scale.x, r.height * scale.y};
        const engine::Canvas* canvas = engine::Canvas::FindRootCanvas(surface->gameObject());
        isCanvasOverlay = canvas && canvas->isScreenSpaceOverlay();
    } else {
        engine::Debug::LogError("Can't find Renderer or RectTransform Component!");
        return;
    }

    engine::Camera* cam = thisCamera.Get();
    if (!cam) {
        engine::Debug::LogError("Camera not found!");
        return;
    }
    const int divisor = static_cast<int>(RenderTextureQuality);
    // The division truncates: an image 513 wide at Medium gives 513 / 2 = 256 texels. The lower
    // bound of 1 keeps a tiny or empty image from asking for a target of no size.
    const int w = std::max(1, static_cast<int>(imageSize.x / static_cast<float>(divisor)));
    const int h = std::max(1, static_cast<int>(imageSize.y / static_cast<float>(divisor)));
    if (renderTexture) renderTexture->Release();
    renderTexture = std::make_shared<engine::RenderTexture>(w, h, 0, "ScratchMask");
    renderTexture->Create();
    // Each Reset makes a new target object, so both materials and the camera have to be pointed at
    // it again; otherwise they would keep using the released one.
    if (ScratchSurface) ScratchSurface->SetTexture(MaskTexProperty, renderTexture);
    if (Progress) Progress->SetTexture(MainTexProperty, renderTexture);
    cam->targetTexture = renderTexture;
}

void ScratchCard::SetImage(bool value) {
    if (engine::Transform* surface = Surface.Get()) surface->gameObject()->SetActive(value);
}

// Without `force` only the flag changes and the sound is left as it is. Checking isPlaying first
// makes repeated calls with the same value harmless to the loop.
void ScratchCard::SetEffectsStatus(bool value, bool force) {
    soundStatus = value;
    if (force) {
        if (engine::AudioSource* a = _audioSource.Get()) {
            if (!value && a->isPlaying())
                a->Pause();
            else if (value && !a->isPlaying())
                a->UnPause();
        }
    }
    if (value && engine::Time::time() - lastParticleEffectTime >= particleEffectDelay)
        lastParticleEffectTime = engine::Time::time();
}

// Gives false while input is off, however long ago the last touch was.
bool ScratchCard::EnoughTimePassedSinceLastInput(float seconds) const {
    return allowInput && engine::Time::time() - lastInputTime >= seconds;
}

void ScratchCard::Update() {
    if (!allowInput) return;
    // Three independent checks: the press frame also counts as held, so a two-frame tap stamps a hole.
    if (engine::Input::GetMouseButtonDown(0)) {
        lastInputTime = engine::Time::time();
        // Ending the old stroke here makes OnScratch, called further down in the same frame, begin
        // a new one at the finger.
        isScratching = false;
        isStartPosition = true;
        if (ScratchingActivityManager* m = Manager()) m->ToggleParticleSystem(true);
    }
    if (engine::Input::GetMouseButtonUp(0)) {
        lastInputTime = engine::Time::time();
        isScratching = false;
        // EraseProgress resumes the sound when the erased share grows; lifting the finger is what
        // pauses it again.
        SetEffectsStatus(false, true);
        if (ScratchingActivityManager* m = Manager()) m->ToggleParticleSystem(false);
    }
    if (engine::Input::GetMouseButton(0)) {
        lastInputTime = engine::Time::time();
        OnScratch(engine::Input::mousePosition());
    }
}

void ScratchCard::OnScratch(Vector3 screen) {
    engine::Transform* surface = Surface.Get();
    // Stops before any state changes when the surface is unmeasured, which also keeps the
    // divisions below from dividing by zero.
    if (!surface || imageSize.x <= 0 || imageSize.y <= 0 || scratchBoundsSize.x <= 0 ||
        scratchBoundsSize.y <= 0)
        return;
    Vector3 world{screen.x, screen.y, 0};
    // On an overlay canvas the screen point already serves as the world point, so no camera is
    // needed.
    if (!isCanvasOverlay) {
        engine::Camera* cam = MainCamera.Get();
        if (!cam) return;
        world = cam->ScreenToWorldPoint(world);
    }
    if (ScratchingActivityManager* m = Manager()) m->MoveParticleSystem(world);

    // The pointer from the surface's lower left, in image pixels.
    const Vector3 scale = surface->lossyScale();
    const Vector3 local = surface->InverseTransformPoint(world);
    // The surface's position is taken as its centre, so the corner lies half its size away.
    const Vector3 lowerLeft =
        surface->position() - Vector3{scratchBoundsSize.x / 2, scratchBoundsSize.y / 2, 0};
    const Vector3 corner = surface->InverseTransformPoint(lowerLeft);
    // The scale turns the local distance into world units, and the ratio turns those into pixels.
    // At scale 1, a surface 4 units wide with an 800 pixel image and a finger 1 unit right of
    // centre gives (1 + 2) * 800 / 4 = 600.
    erasePosition = {(local.x - corner.x) * scale.x * imageSize.x / scratchBoundsSize.x,
                     (local.y - corner.y) * scale.y * imageSize.y / scratchBoundsSize.y};

    if (isStartPosition) {
        eraseEndPosition = eraseStartPosition;
        eraseStartPosition = erasePosition;
    } else {
        eraseEndPosition = erasePosition;
    }
    isStartPosition = !isStartPosition;
    if (!isScratching) {
        isScratching = true;
        // A new stroke starts with both ends on the finger. The zero length makes DrawMask stamp
        // one dot instead of a line from the previous stroke.
        eraseEndPosition = eraseStartPosition;
    }
}

void ScratchCard::DrawMask() {
    if (!renderTexture) return;
    // The clear takes a whole render to itself, so stamping starts with the next one.
    if (isFirstFrame) {
        renderTexture->Clear(engine::Color::clear());
        isFirstFrame = false;
        return;
    }
    if (!isScratching || !Eraser) return;
    const Vector2 d = eraseEndPosition - eraseStartPosition;
    if (d.x * d.x + d.y * d.y < 1e-10f) {
        Stamp(erasePosition);
        return;
    }
    const int divisor = static_cast<int>(RenderTextureQuality);
    // The stamps lie roughly one mask texel apart. At Medium a segment of 11 image pixels gives 11
    // / 2 = 5 stamps, at 0, 0.2, 0.4, 0.6 and 0.8 of the way; the end point itself is not stamped.
    const int n = static_cast<int>(std::sqrt(d.x * d.x + d.y * d.y)) / divisor;
    for (int k = 0; k < n; ++k)
        Stamp(eraseStartPosition + d * (static_cast<float>(k) / static_cast<float>(n)));
}

void ScratchCard::Stamp(Vector2 at) {
    const engine::TexturePtr brush = Eraser->mainTexture();
    if (!brush) return;
    // Sizes are fractions of the image, so the brush covers the same area at any mask quality. A
    // 64 pixel brush on a 512 pixel image has a half width of 64 / 512 / 2 = 0.0625.
    const float hw = static_cast<float>(brush->width()) / imageSize.x / 2;
    const float hh = static_cast<float>(brush->height()) / imageSize.y / 2;
    const Vector2 c{at.x / imageSize.x, at.y / imageSize.y};
    const engine::Rect& t = textureRect;
    renderTexture->DrawQuad({Vector2{c.x - hw, c.y - hh}, Vector2{c.x + hw, c.y - hh},
                             Vector2{c.x + hw, c.y + hh}, Vector2{c.x - hw, c.y + hh}},
                            {Vector2{t.xMin(), t.yMin()}, Vector2{t.xMax(), t.yMin()},
                             Vector2{t.xMax(), t.yMax()}, Vector2{t.xMin(), t.yMax()}},
                            engine::Color::white(), Eraser);
}
