/*
 * Turns layout files into letters that can be traced, and registers a builder for each album entry
 * under its prefab name. A builder reads the folder's JSON layout, makes one child per stroke with
 * its colliders, fill and markers, then gathers the strokes' points into an animator that plays
 * the hints. The parts find each other by name and by child order, so the "Hand" path, the trigger
 * names and the glyph's place as first child all matter. Bad layout data throws, and one catch at
 * the top drops the half-built letter and returns null. The number 10 is put together from two
 * such letters.
 */
#include "content/scenes/tracing_letters.h"

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "activities/tracing/path.h"
#include "activities/tracing/shape.h"
#include "content/kit/kit.h"
#include "engine/anim/anim.h"
#include "engine/audio/audio.h"
#include "engine/debug/debug.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Vector2;
using Tessel::Tracing::CompoundShape;
using Tessel::Tracing::Shape;
using Tessel::Tracing::EnglishTracingBook::Path;
namespace tracing = Tessel::Tracing::EnglishTracingBook;

constexpr float kMarkerSize = 64;
/// Start colliders lie this much nearer the camera than the strokes' bodies (canvas units).
constexpr float kStartNearer = 50;
constexpr float kStartRadius = 58;
/// Seconds the hint hand takes along a stroke.
constexpr float kHandSeconds = 1.6f;
/// Canvas units between the two parts of "10".
constexpr float kCompoundGap = 60;

// Album 0 is lower case, 1 upper case and 2 the numbers 0 to 10. The second field serves both as
// the template's name and as the folder its pictures are read from.
std::vector<TracingEntry> MakeAlbum(int album) {
    std::vector<TracingEntry> list;
    if (album == 2) {
        for (int n = 0; n <= 9; ++n)
            list.push_back({std::to_string(n), "Tracing/number_" + std::to_string(n),
                            "Sounds/number_" + std::to_string(n)});
        list.push_back({"10", "Tracing/number_10", "Sounds/number_10"});
        return list;
    }
    for (char c = 'a'; c <= 'z'; ++c) {
        // For 'c' in album 1 this gives 'C', so the entry is "C", "Tracing/upper_C" and
        // "Sounds/letter_c": both cases share one sound.
        const char shown = album == 0 ? c : static_cast<char>(c - 'a' + 'A');
        list.push_back({std::string(1, shown),
                        std::string(album == 0 ? "Tracing/lower_" : "Tracing/upper_") + shown,
                        std::string("Sounds/letter_") + c});
    }
    return list;
}

// Accepts exactly two numbers. The message is short because the catch in BuildTracingLetter adds
// the letter's title and folder.
Vector2 Vec(const nlohmann::json& j) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
        throw std::runtime_error("a point");
    return {j[0].get<float>(), j[1].get<float>()};
}

float Num(const nlohmann::json& j, const char* key) {
    // The key is looked up first because reading an absent key through [] on a const JSON object
    // is undefined, not an exception.
    if (!j.contains(key) || !j[key].is_number()) throw std::runtime_error(std::string("no ") + key);
    return j[key].get<float>();
}

/// The hint hand's timing: it appears on the stroke's start, runs along the stroke at an even speed,
/// vanishes at its end and waits before the next run (the clip loops).
constexpr float kHandAppear = 0.2f;
// The run ends at 0.2 + 1.6 = 1.8 seconds. The loop adds 0.2 for shrinking away and 0.6 of
// waiting, 2.6 in all.
constexpr float kHandEnd = kHandAppear + kHandSeconds;
constexpr float kHandLoop = kHandEnd + 0.2f + 0.6f;

void SetScale(GameObject* go, float v) {
    go->transform()->SetLocalScale({v, v, 1});
}

// Each point gets its time from its share of the stroke's length, which is what keeps the speed
// even. For (0,0), (30,0), (30,10) the length is 40, so the hand is at the points at 0.2, 1.4 and
// 1.8 seconds.
std::shared_ptr<engine::AnimationClip> HandClip(const std::string& name, const std::vector<Vector2>& points) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = name;
    clip->length = kHandLoop;
    clip->loop = true;
    float total = 0;
    for (size_t i = 1; i < points.size(); ++i) total += (points[i] - points[i - 1]).magnitude();
    engine::AnimationCurve x, y;
    float along = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        if (i > 0) along += (points[i] - points[i - 1]).magnitude();
        // When the points all coincide the length is zero; the check avoids dividing by it and
        // puts every key at 0.2.
        const float t = kHandAppear + (total > 0 ? kHandSeconds * along / total : 0);
        x.keys.push_back({t, points[i].x});
        y.keys.push_back({t, points[i].y});
    }
    // A key at time 0 holds the hand on the first point while it grows into view.
    x.keys.insert(x.keys.begin(), {0, points.front().x});
    y.keys.insert(y.keys.begin(), {0, points.front().y});
    // x and y are separate curves, so each setter reads the position back and changes its own axis
    // only. That also keeps the z which BuildTracingLetter gave the hand.
    clip->SetCurve("Hand", "x", x, [](GameObject* go, float v) {
        engine::Vector3 p = go->transform()->localPosition();
        go->transform()->SetLocalPosition({v, p.y, p.z});
    });
    clip->SetCurve("Hand", "y", y, [](GameObject* go, float v) {
        engine::Vector3 p = go->transform()->localPosition();
        go->transform()->SetLocalPosition({p.x, v, p.z});
    });
    engine::AnimationCurve scale;
    // The hand has shrunk to nothing by 2.0 seconds and stays so until 2.6, which hides its jump
    // back to the start when the clip loops.
    scale.keys = {{0, 0}, {kHandAppear, 1}, {kHandEnd, 1}, {kHandEnd + 0.2f, 0}, {kHandLoop, 0}};
    clip->SetCurve("Hand", "scale", scale, SetScale);
    return clip;
}

// Writes a constant zero scale, so a hint that is cut off halfway doesn't leave its hand standing
// on the letter.
std::shared_ptr<engine::AnimationClip> HiddenHand() {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "Idle";
    clip->SetCurve("Hand", "scale", engine::AnimationCurve::Linear(0, 0, 1, 0), SetScale);
    return clip;
}

/// The letter's cheer: it jumps, wobbles and settles back.
std::shared_ptr<engine::AnimationClip> CompletedClip() {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "Completed";
    clip->length = 0.8f;
    engine::AnimationCurve scale, turn;
    // Both curves end where a resting letter stands, scale 1 and angle 0, so the cheer leaves no
    // trace. They set the object's scale and angle outright, replacing whatever it had before.
    scale.keys = {{0, 1}, {0.2f, 1.22f}, {0.4f, 0.94f}, {0.55f, 1.06f}, {0.8f, 1}};
    turn.keys = {{0, 0}, {0.15f, -6}, {0.35f, 6}, {0.55f, -3}, {0.8f, 0}};
    clip->SetCurve("", "scale", scale, SetScale);
    clip->SetCurve("", "turn", turn, [](GameObject* go, float v) {
        go->transform()->SetLocalEulerAngles({0, 0, v});
    });
    clip->SetCurve("Hand", "scale", engine::AnimationCurve::Linear(0, 0, 0.8f, 0), SetScale);
    return clip;
}

/// The letter's states: hidden hand, the cheer, and a looping hint per stroke. The shape's trigger asks
/// for a hint and the stroke's trigger says which; the stroke's trigger stays set while its hint runs,
/// so clearing it (a press on the letter) stops the hint.
std::shared_ptr<engine::AnimatorController> LetterController(
    const std::string& shapeName, const std::vector<std::string>& strokes,
    const std::vector<std::vector<Vector2>>& points) {
    using Mode = engine::AnimatorConditionMode;
    // The strokes and points run in parallel: points[i] is the path for the hint whose trigger and
    // state are both called strokes[i].
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddState("Idle", HiddenHand());
    controller->AddTrigger(shapeName);
    controller->AddTrigger("Completed");
    controller->AddState("Completed", CompletedClip());
    // No transition names Completed as its source. The letter rests at the end of the cheer until
    // the shape's trigger is set again and one of the any-state transitions below applies.
    controller->AddAnyStateTransition("Completed", {{Mode::If, "Completed"}});
    for (const std::string& s : strokes) controller->AddTrigger(s);
    // Which stroke is asked for is read through the others' triggers (IfNot), as a transition consumes
    // the triggers it reads as set.
    auto othersClear = [&](size_t except) {
        // With strokes A1, A2 and A3, leaving out index 1 asks for the shape's trigger set and A1
        // and A3 clear. A2 itself is not read, so it isn't consumed and can keep its hint running.
        // If two strokes are set at once, no hint matches.
        std::vector<engine::AnimatorCondition> out{{Mode::If, shapeName}};
        for (size_t j = 0; j < strokes.size(); ++j)
            if (j != except) out.push_back({Mode::IfNot, strokes[j]});
        return out;
    };
    // An index past the end leaves nothing out, so this applies when a hint is asked for with
    // every stroke's trigger clear: the hand is hidden.
    controller->AddAnyStateTransition("Idle", othersClear(strokes.size()));
    for (size_t i = 0; i < strokes.size(); ++i) {
        controller->AddState(strokes[i], HandClip(strokes[i], points[i]));
        controller->AddAnyStateTransition(strokes[i], othersClear(i));
        controller->AddTransition(strokes[i], "Idle", {{Mode::IfNot, strokes[i]}});
    }
    controller->defaultState = "Idle";
    return controller;
}

std::shared_ptr<engine::AnimatorController> MarkerController() {
    static std::shared_ptr<engine::AnimatorController> controller = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddBool("Select");
        c->AddEmptyState("Idle");
        return c;
    }();
    return controller;
}

// The index counts from zero, while the picture names count from one. The stroke is attached to
// the root at once, so if a later field throws, destroying the root removes it too.
void BuildStroke(GameObject* root, const nlohmann::json& s, const std::string& folder, size_t index) {
    const std::string name = s.at("name").get<std::string>();
    const Vector2 size = Vec(s.at("size"));
    const float rotation = Num(s, "rotation");
    // The outlines, the start and the markers read below are relative to this object and turn with
    // its rotation.
    GameObject* go = kit::Child(root, name, {.size = size, .position = Vec(s.at("position"))});
    go->transform()->SetLocalEulerAngles({0, 0, rotation});
    go->SetTag("Collider");
    auto* path = go->AddComponent<Path>();
    // The number is cut to a whole one and held within 0 to 2, so 7 becomes 2 instead of an
    // invalid enum value. The same is done for the type, within 0 to 1.
    path->fillMethod =
        static_cast<tracing::FillMethod>(std::clamp(static_cast<int>(Num(s, "fillMethod")), 0, 2));
    path->type = static_cast<tracing::ShapeType>(std::clamp(static_cast<int>(Num(s, "type")), 0, 1));
    path->offset = Num(s, "offset");
    path->flip = s.at("flip").get<bool>();
    path->completeOffset = Num(s, "completeOffset");
    path->radialAngleOffset = Num(s, "radialAngleOffset");
    auto* body = go->AddComponent<engine::PolygonCollider2D>();
    const auto& outlines = s.at("colliders");
    // The count is set first so that each slot exists when SetPath fills it. A stroke may have
    // several outlines.
    body->SetPathCount(static_cast<int>(outlines.size()));
    for (size_t k = 0; k < outlines.size(); ++k) {
        std::vector<Vector2> outline;
        for (const auto& p : outlines[k]) outline.push_back(Vec(p));
        body->SetPath(static_cast<int>(k), std::move(outline));
    }

    // A line's fill picture reaches past the stroke's ends for its round ends; the measure of progress
    // stays the stroke's own rectangle.
    GameObject* fill = s.contains("fillSize") ? kit::Child(go, "Fill", {.size = Vec(s["fillSize"])})
                                              : kit::Child(go, "Fill", kit::kFill);
    fill->SetTag("Fill");
    engine::Image* image = kit::AddPicture(fill, {.sprite = folder + "/stroke_" + std::to_string(index + 1),
                                                  .raycastTarget = false,
                                                  .type = engine::Image::Type::Filled});
    image->fillAmount = 0;
    // Only a linear stroke looks at its type to choose the direction: Vertical fills vertically,
    // the other type horizontally. Radial and Point strokes both fill by turning.
    switch (path->fillMethod) {
        case tracing::FillMethod::Radial:
            image->fillMethod = engine::Image::FillMethod::Radial360;
            break;
        case tracing::FillMethod::Linear:
            image->fillMethod = path->type == tracing::ShapeType::Vertical
                                    ? engine::Image::FillMethod::Vertical
                                    : engine::Image::FillMethod::Horizontal;
            break;
        case tracing::FillMethod::Point:
            image->fillMethod = engine::Image::FillMethod::Radial360;
            break;
    }
    image->fillOrigin = static_cast<int>(Num(s, "fillOrigin"));
    image->fillClockwise = s.at("clockwise").get<bool>();

    const Vector2 start = Vec(s.at("start"));
    GameObject* startGo =
        kit::Child(go, "Start", {.size = {2 * kStartRadius, 2 * kStartRadius}, .position = start});
    // The position given above has no depth, so it is set again with z = -50. Where the circle
    // overlaps the stroke's body, the circle is the nearer of the two.
    startGo->transform()->SetLocalPosition({start.x, start.y, -kStartNearer});
    startGo->SetTag("Start");
    startGo->AddComponent<engine::CircleCollider2D>()->radius = kStartRadius;

    GameObject* numbers = kit::Child(go, "Numbers", kit::kFill);
    const auto& markers = s.at("markers");
    for (size_t m = 0; m < markers.size(); ++m) {
        const Vector2 at = Vec(markers[m]);
        GameObject* marker = kit::Child(numbers, "Number" + std::to_string(m + 1),
                                        {.size = {kMarkerSize, kMarkerSize}, .position = at});
        marker->transform()->SetLocalEulerAngles({0, 0, -rotation});  // the digit stays upright
        marker->SetTag("Number");
        // All markers of a stroke carry the stroke's number, not their own: every marker of the
        // second stroke shows marker_2, though the objects are called Number1, Number2 and so on.
        kit::AddPicture(marker,
                        {.sprite = "Tracing/marker_" + std::to_string(index + 1), .raycastTarget = false});
        marker->AddComponent<engine::Animator>()->runtimeAnimatorController = MarkerController();
    }
}

}  // namespace

const std::vector<TracingEntry>& TracingAlbum(int album) {
    // The three albums are built on the first call and live until the program ends, so the
    // returned reference stays valid. An album of -1 gives the first list and 7 the last.
    static const std::vector<TracingEntry> albums[3] = {MakeAlbum(0), MakeAlbum(1), MakeAlbum(2)};
    return albums[std::clamp(album, 0, 2)];
}

GameObject* BuildTracingLetter(const std::string& folder, const std::string& title, const std::string& clip) {
    const auto layout = engine::Resources::Load<engine::TextAsset>(folder + "/layout");
    // Parsing runs with exceptions off, so malformed text gives a discarded value that is not an
    // object. It then takes the same error path as a layout that could not be loaded.
    const nlohmann::json doc =
        layout ? nlohmann::json::parse(layout->text, nullptr, false) : nlohmann::json();
    if (!doc.is_object() || !doc.contains("strokes") || !doc["strokes"].is_array() ||
        doc["strokes"].empty()) {
        engine::Debug::LogError("Error::TracingLetter::" + title + ":: no layout in " + folder);
        return nullptr;
    }
    // Declared outside the try so that the catch can destroy whatever was built before the
    // failure.
    GameObject* root = nullptr;
    try {
        root = kit::Root(title + "-Shape", {.size = {Num(doc, "width"), Num(doc, "height")}});
        GameObject* glyph = kit::Child(root, "Glyph", kit::kFill);
        kit::AddPicture(glyph, {.sprite = folder + "/glyph", .raycastTarget = false});
        auto* shape = root->AddComponent<Shape>();
        shape->clip = engine::Resources::Load<engine::AudioClip>(clip);
        const auto& strokes = doc["strokes"];
        std::vector<std::string> triggers;
        std::vector<std::vector<Vector2>> runs;
        for (size_t i = 0; i < strokes.size(); ++i) {
            BuildStroke(root, strokes[i], folder, i);
            // The glyph is child 0, so stroke i is child i + 1. A child added to the root before
            // the strokes would shift this.
            shape->paths.emplace_back(
                root->transform()->GetChild(static_cast<int>(i) + 1)->gameObject()->GetComponent<Path>());
            std::vector<Vector2>& points = runs.emplace_back();
            // Unlike the stroke's other points, these are relative to the letter's root, because
            // the hand that follows them is a child of the root.
            for (const auto& p : strokes[i].at("points")) points.push_back(Vec(p));
            triggers.push_back(title + std::to_string(i + 1));
        }
        GameObject* hand = kit::Child(root, "Hand", {.pivot = {0.3f, 0.9f}, .size = {110, 110}});
        // Twice the start colliders' offset, so the hand is nearer the camera than they are.
        hand->transform()->SetLocalPosition({0, 0, -2 * kStartNearer});
        kit::AddPicture(hand, {.sprite = "Tracing/hand", .raycastTarget = false, .preserveAspect = true});
        hand->transform()->SetLocalScale({0, 0, 1});
        root->AddComponent<engine::Animator>()->runtimeAnimatorController =
            LetterController(root->name(), triggers, runs);
    } catch (const std::exception& e) {
        engine::Debug::LogError("Error::TracingLetter::" + title + ":: " + e.what() + " in " + folder);
        if (root) engine::Destroy(root);
        return nullptr;
    }
    return root;
}

void RegisterTracingLetters() {
    for (int album = 0; album < 3; ++album)
        for (const TracingEntry& e : TracingAlbum(album)) {
            if (e.title == "10") {
                const std::string clip = e.clip;
                engine::Templates::Register(e.prefab, [clip] {
                    // Both digits get the sound of 10, and their pictures come from the folders of
                    // 1 and 0.
                    GameObject* one = BuildTracingLetter("Tracing/number_1", "1", clip);
                    GameObject* zero = BuildTracingLetter("Tracing/number_0", "0", clip);
                    // The cast gives both returns the same type, which a lambda with a deduced
                    // return type needs.
                    if (!one || !zero) return static_cast<GameObject*>(nullptr);
                    const float w1 = kit::RectOf(one)->rect().width, w0 = kit::RectOf(zero)->rect().width;
                    GameObject* root = kit::Root(
                        "10-Compound", {.size = {w1 + w0 + kCompoundGap, kit::RectOf(zero)->rect().height}});
                    auto* compound = root->AddComponent<CompoundShape>();
                    one->transform()->SetParent(root->transform(), false);
                    zero->transform()->SetParent(root->transform(), false);
                    // Centres the pair. With widths of 200 and 400 and the gap of 60 the root is
                    // 660 wide; the 1 sits at -230 and ends at -130, the 0 sits at 130 and begins
                    // at -70.
                    one->transform()->SetLocalPosition({-(w0 + kCompoundGap) / 2, 0, 0});
                    zero->transform()->SetLocalPosition({(w1 + kCompoundGap) / 2, 0, 0});
                    compound->shapes.emplace_back(one->GetComponent<Shape>());
                    compound->shapes.emplace_back(zero->GetComponent<Shape>());
                    return root;
                });
                // Skips the general registration below, which would register the same prefab name
                // a second time.
                continue;
            }
            const TracingEntry entry = e;
            const std::string folder = e.prefab;
            // The entry and folder are captured by value, so the builder holds its own strings.
            // The layout is read when the builder runs, not here.
            engine::Templates::Register(
                e.prefab, [entry, folder] { return BuildTracingLetter(folder, entry.title, entry.clip); });
        }
}

}  // namespace content
