// Orthographic cameras: viewport, screen and world conversions, and the camera lists.
#include <algorithm>

#include "engine/input/input.h"
#include "engine/render/render.h"
#include "engine/render/render_internal.h"

namespace engine {

namespace {

// The camera's frame: position and rotation of its transform (scale does not change the view).
struct View {
    Vector3 position;
    Quaternion rotation;
};

// A camera with no transform gets a default View instead of a null dereference, so the conversions
// below still give an answer for it.
View ViewOf(const Camera& c) {
    const Transform* t = c.transform();
    return t ? View{t->position(), t->rotation()} : View{};
}

}  // namespace

// The tag beats list order: a live camera tagged MainCamera returns at once, and the first live
// one is kept as the fallback. Null when no camera is live.
Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : Tracked<Camera>::All()) {
        if (!IsLive(c)) continue;
        if (c->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Tracked<Camera>::All())
        if (IsLive(c)) out.push_back(c);
    // The stable sort keeps cameras of equal depth in tracked order: depths 1, 0, 1 come out as
    // second, first, third.
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

int Camera::pixelWidth() const {
    return targetTexture ? targetTexture->width() : Screen::width();
}
int Camera::pixelHeight() const {
    return targetTexture ? targetTexture->height() : Screen::height();
}

float Camera::aspect() const {
    const int w = pixelWidth(), h = pixelHeight();
    // An empty target would divide by zero, so it counts as square.
    return w > 0 && h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const View v = ViewOf(*this);
    // Translation is undone before rotation, the reverse of ViewportToWorldPoint, so the two
    // round-trip.
    const Vector3 local = v.rotation.Inverse() * (world - v.position);
    // orthographicSize is half the view's height. With size 5 and aspect 2 the view is 20 by 10
    // units, so a local x of 5 maps to 5 / 20 + 0.5 = 0.75.
    const float halfH = orthographicSize, halfW = orthographicSize * aspect();
    // Size 0 makes both halves zero; the view's centre stands in for the division.
    if (halfH == 0.0f) return {0.5f, 0.5f, local.z};
    return {local.x / (2 * halfW) + 0.5f, local.y / (2 * halfH) + 0.5f, local.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const View v = ViewOf(*this);
    const float halfH = orthographicSize, halfW = orthographicSize * aspect();
    const Vector3 local{(viewport.x - 0.5f) * 2 * halfW, (viewport.y - 0.5f) * 2 * halfH, viewport.z};
    return v.position + v.rotation * local;
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    // Clamped to 1 because these are divisors; ViewportToScreenPoint multiplies and needs no
    // guard.
    const float w = static_cast<float>(std::max(pixelWidth(), 1)),
                h = static_cast<float>(std::max(pixelHeight(), 1));
    return {screen.x / w, screen.y / h, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    return {viewport.x * static_cast<float>(pixelWidth()), viewport.y * static_cast<float>(pixelHeight()),
            viewport.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Rect Camera::VisibleWorldRect() const {
    const View v = ViewOf(*this);
    const float halfH = orthographicSize, halfW = orthographicSize * aspect();
    // Axis-aligned about the camera's position; rotation plays no part in it.
    return {v.position.x - halfW, v.position.y - halfH, 2 * halfW, 2 * halfH};
}

// The returned function captures its numbers by value, so it does not refer to the camera and
// keeps the view as it was at this call.
std::function<Vector2(Vector3)> detail::WorldToPixelsFor(const Camera& camera, int width, int height) {
    const View v = ViewOf(camera);
    const Quaternion inverse = v.rotation.Inverse();
    const float halfH = camera.orthographicSize;
    // The drawn aspect is the target's, which for the screen may differ from Screen's size.
    const float aspect =
        width > 0 && height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    const float halfW = halfH * aspect;
    // Pixels per world unit: 800 pixels over a half-width of 10 give 40, so local x -10 lands on
    // 400 - 400 = 0. A zero extent gives scale 0, which puts every point on the centre.
    const float sx = halfW != 0 ? static_cast<float>(width) / (2 * halfW) : 0.0f;
    const float sy = halfH != 0 ? static_cast<float>(height) / (2 * halfH) : 0.0f;
    const float cx = static_cast<float>(width) / 2, cy = static_cast<float>(height) / 2;
    return [=](Vector3 world) {
        const Vector3 local = inverse * (world - v.position);
        return Vector2{cx + local.x * sx, cy + local.y * sy};
    };
}

}  // namespace engine
