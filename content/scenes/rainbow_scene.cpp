// The rainbow activity "ActivityRainbow": seven half-ring stripes in the world, violet inside, each with
// a collider along its ring, its note and its spoken name; three clouds above with their sounds; the two
// mode buttons under the arch; the tutorial hand on the green stripe; the scene's own burst emitter.
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "activities/rainbow/rainbow_manager.h"
#include "activities/rainbow/vibgyor.h"
#include "content/content.h"
#include "content/kit/kit.h"
#include "content/templates/particle_templates.h"
#include "engine/audio/audio.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "framework/effects/particle_manager.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// BuildRainbow sets up the scene in one pass around a RainbowManager, filling its lists and
// pointers as the objects come into being. The stripe table drives the main loop: a row's index
// sets the ring's radius, its note number and its slot in the manager's lists, so those lists have
// to stay in step. AddElement makes the part that clouds and stripes share, and HalfRing supplies
// the stripes' collider outlines. Taps on the two buttons reach the manager through method names
// passed as text.
constexpr const char* kScene = "ActivityRainbow";
/// The rings' common centre, world units.
constexpr Vector2 kCentre{0, -2.6f};
// Stripe i covers radii 2.0 + 0.5 * i to 2.5 + 0.5 * i, so violet runs from 2.0 to 2.5 and red
// from 5.0 to 5.5, which puts the arch's top at y = -2.6 + 5.5 = 2.9, below the clouds.
constexpr float kInnerRadius = 2.0f;
constexpr float kStripeWidth = 0.5f;
// The base of the drawing order: clouds use two more, the bursts 30, the hand's effect 39 and the
// hand itself 40.
constexpr int kStripeOrder = 5;
// Steps of 7.5 degrees, giving 25 points on either edge and 50 in a whole outline.
constexpr int kArcSegments = 24;

struct StripeDef {
    const char* name;  ///< the object, the picture "Rainbow/stripe_<lower>" and the name clip
    const char* tag;   ///< the stripe's identity
    Color burst;       ///< one of the burst colours
};
// Row order is innermost to outermost. Moving a row also changes its radius, its note clip and its
// place in the manager's lists, and the tutorial hand counts on green being the fourth.
const StripeDef kStripes[] = {
    {"Violet", "voilet", {0.56f, 0.27f, 0.93f, 1}}, {"Indigo", "indigo", {0.29f, 0.31f, 0.85f, 1}},
    {"Blue", "blue", {0.18f, 0.61f, 0.94f, 1}},     {"Green", "green", {0.24f, 0.73f, 0.35f, 1}},
    {"Yellow", "yellow", {1, 0.85f, 0.23f, 1}},     {"Orange", "orange", {1, 0.6f, 0.18f, 1}},
    {"Red", "red", {0.94f, 0.25f, 0.23f, 1}},
};

engine::AudioClipPtr Sound(const std::string& name) {
    return engine::Resources::Load<engine::AudioClip>("Sounds/" + name);
}

std::string Lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which a plain char can hold.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

/// The outline of a half ring around `centre` (local units), outer edge left to right, inner edge back.
std::vector<Vector2> HalfRing(Vector2 centre, float inner, float outer) {
    std::vector<Vector2> points;
    for (int k = 0; k <= kArcSegments; ++k) {
        // The angle runs from 0 to pi. With the cosine subtracted, k = 0 is the left end, k = 12
        // the top and k = 24 the right end.
        const float a = 3.14159265f * float(k) / float(kArcSegments);
        points.push_back({centre.x - outer * std::cos(a), centre.y + outer * std::sin(a)});
    }
    // Counting down starts the inner edge at the right, next to where the outer edge stopped, so
    // the points form one closed band. Counting up would draw a line across the opening and make
    // the outline cross itself.
    for (int k = kArcSegments; k >= 0; --k) {
        const float a = 3.14159265f * float(k) / float(kArcSegments);
        points.push_back({centre.x - inner * std::cos(a), centre.y + inner * std::sin(a)});
    }
    return points;
}

/// A world object with its picture, a source holding `clip` and a vibgyor, hidden until the opening.
GameObject* AddElement(const std::string& name, const std::string& tag, const std::string& sprite,
                       const engine::AudioClipPtr& clip, int order) {
    GameObject* go = GameObject::Create(name);
    go->SetTag(tag);
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->sprite = engine::Resources::Load<engine::Sprite>(sprite);
    r->sortingOrder = order;
    auto* source = go->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    source->clip = clip;
    go->AddComponent<vibgyor>();
    // The object is still active here; BuildRainbow adds the collider first and then switches it
    // off.
    return go;
}

/// An effect of the scene's emitter, sized for the scale 30 its callers pass.
engine::ParticleSystem* AddBurst(const char* tag, engine::Transform* parent) {
    engine::ParticleSystem* ps = BuildEffect(tag, parent);
    // With no effect built, null goes back to the caller, which stores it as it is.
    if (!ps) return nullptr;
    // At scale 30 this size comes to 0.84 and the speed below to 3.6.
    ps->startSize = 0.028f;
    ps->startSpeed = 0.12f;
    ps->burstCount = 16;
    ps->sortingOrder = 30;
    ps->gameObject()->SetActive(false);
    return ps;
}

void BuildRainbow() {
    kit::MakeMainCamera({0.62f, 0.84f, 0.98f, 1});
    GameObject* go = GameObject::Create("RainbowManager");
    auto* manager = go->AddComponent<RainbowManager>();
    auto* voice = go->AddComponent<engine::AudioSource>();
    voice->playOnAwake = false;
    manager->RainbowAudioSource = voice;
    manager->color = Sound("rainbow_colours");
    manager->piano = Sound("rainbow_music");

    // The clips are loaded before the clouds are made, because the next loop reads them back from
    // this list by index.
    for (int i = 0; i < 3; ++i)
        manager->cloudAudio.push_back(Sound("rainbow_cloud_" + std::to_string(i + 1)));
    const Vector3 clouds[] = {{-3.8f, 4.0f, 0}, {0.4f, 4.25f, 0}, {4.2f, 3.9f, 0}};
    for (int i = 0; i < 3; ++i) {
        GameObject* cloud = AddElement("Cloud" + std::to_string(i + 1), "cloud", "Rainbow/cloud",
                                       manager->cloudAudio[size_t(i)], kStripeOrder + 2);
        cloud->transform()->SetPosition(clouds[i]);
        cloud->transform()->SetLocalScale({0.8f, 0.8f, 1});
        cloud->AddComponent<engine::BoxCollider2D>();  // the picture's size, when it wakes
        cloud->SetActive(false);
        // Clouds go in by the same index as their clips in cloudAudio.
        manager->CloudElements.emplace_back(cloud);
    }

    for (int i = 0; i < 7; ++i) {
        const StripeDef& s = kStripes[i];
        const std::string lower = Lower(s.name);
        const engine::AudioClipPtr note = Sound("rainbow_note_" + std::to_string(i + 1));
        GameObject* stripe = AddElement(s.name, s.tag, "Rainbow/stripe_" + lower, note, kStripeOrder);
        // The picture's ring centre lies 2 px above its bottom edge.
        const auto* r = stripe->GetComponent<engine::SpriteRenderer>();
        // Half the picture's height is the distance from its middle to its bottom edge. Without a
        // picture it counts as 0, and the ring still ends up on the common centre.
        const float halfHeight = r->sprite ? r->sprite->worldSize().y / 2 : 0;
        // The ring's centre in the stripe's own units. For a picture 2.54 high this is 0.02 - 1.27
        // = -1.25.
        const Vector2 ringCentre{0, 0.02f - halfHeight};
        // Taking the local offset away puts the ring's centre, not the picture's middle, on
        // kCentre. In the same example the object sits at -2.6 + 1.25 = -1.35, and -1.35 - 1.25
        // gives -2.6 again.
        stripe->transform()->SetPosition({kCentre.x, kCentre.y - ringCentre.y, 0});
        const float inner = kInnerRadius + kStripeWidth * float(i);
        stripe->AddComponent<engine::PolygonCollider2D>()->points =
            HalfRing(ringCentre, inner, inner + kStripeWidth);
        stripe->SetActive(false);
        manager->RainbowElements.emplace_back(stripe);
        // From here on, index i means the same stripe in the elements, the notes, the spoken names
        // and the burst colours.
        manager->audioFiles.push_back(note);
        manager->audioColor.push_back(Sound("rainbow_" + lower));
        manager->colors.push_back(s.burst);
    }
    // An eighth colour with no stripe of its own, so this list is one longer than the stripe
    // lists.
    manager->colors.push_back(Color::white());

    GameObject* hand = GameObject::Create("TutorialHand");
    auto* handPicture = hand->AddComponent<engine::SpriteRenderer>();
    handPicture->sprite = engine::Resources::Load<engine::Sprite>("Menu/hand");
    handPicture->sortingOrder = 40;
    // The fingertip on the green stripe's top.
    const float green = kInnerRadius + kStripeWidth * 3.5f;
    // The middle of the green band is at radius 2.0 + 0.5 * 3.5 = 3.75, or y = 1.15. The hand's
    // own centre goes 0.55 lower, at y = 0.6, and the effect's local offset of 0.5 brings it back
    // up near the fingertip.
    hand->transform()->SetPosition({0.15f, kCentre.y + green - 0.55f, 0});
    if (engine::ParticleSystem* effect = BuildEffect("star", hand->transform())) {
        effect->gameObject()->SetName("HandEffect");
        effect->transform()->SetLocalPosition({0, 0.5f, 0});
        effect->loop = true;
        // A steady trickle of 8 with no burst, the reverse of what AddBurst sets up.
        effect->rateOverTime = 8;
        effect->burstCount = 0;
        effect->startSize = 0.25f;
        effect->startSpeed = 0.8f;
        effect->sortingOrder = 39;
        manager->handEffect = effect;
    }
    hand->SetActive(false);
    manager->tutHand = hand;

    GameObject* effects = GameObject::Create("ParticleManagers");
    auto* emitter = effects->AddComponent<ParticleManagers>();
    emitter->parent = effects->transform();
    manager->musicNotePS = AddBurst("musicburst", effects->transform());
    manager->starPS = AddBurst("starburst", effects->transform());
    // The tags repeat those given to AddBurst, and the particle pointer in an entry is null if
    // that effect was not built.
    emitter->Particles.push_back({manager->musicNotePS, "musicburst", false});
    emitter->Particles.push_back({manager->starPS, "starburst", false});

    GameObject* canvas = kit::MakeCanvas({.name = "RainbowCanvas"});
    // Buttons 130 wide at x = -90 and 90 leave a gap of 50 between them.
    auto button = [&](const char* name, const char* sprite, float x, const char* method) {
        GameObject* b =
            kit::Child(canvas, name, {.anchor = {0.5f, 0}, .size = {130, 130}, .position = {x, 95}});
        // The method is named by a string, so the compiler does not notice if the function on
        // RainbowManager is renamed; the texts in the two calls below must change with it.
        kit::AddButton(b, {.look = {.sprite = sprite, .missing = Color{1, 0.6f, 0.18f, 1}},
                           .target = go,
                           .method = method,
                           .transition = engine::Selectable::Transition::None});
        return b;
    };
    manager->colorbtn = button("ColorButton", "Rainbow/colour_button", -90, "Rainbowcolorsoundplay");
    manager->pianobtn = button("MusicButton", "Rainbow/music_button", 90, "Rainbowmusicplay");
}

}  // namespace

void RegisterRainbowScene() {
    engine::SceneManager::RegisterScene(kScene, BuildRainbow);
}

}  // namespace content
