/*
 * Places cabins in a ring on a wheel, lets a drag turn it, and opens the board of the cabin that
 * comes to the top. Start collects the boards, opens one, spawns the cabins and unlocks input
 * after an opening spin. From then on a drag closes the open board, its release picks a cabin, and
 * TurnTo leads through AfterRotationComplete and a possible ad to OnTurnCompleted, which opens the
 * new board. Board indexes are positions in AllActivities; cabin indexes are positions in Cabins,
 * and the two must not be mixed.
 */
#include "activities/learning_wheel/roller_coaster_controller.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/debug/debug.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "framework/helpers/component_extensions.h"
#include "framework/startup/game_scene_changer.h"
#include "services/ads/norv_ads_handler.h"
#include "services/analytics/analytics_script.h"

using namespace engine;
using Assets::NorvAds::NorvAdsHandler;

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr const char* kRotating = "Rotating";

// fmod keeps the sign, hence the correction: -90 becomes 270, and 450 becomes 90.
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    return d;
}

Color Hex(const char* text) {
    Color c = Color::white();
    TryParseHtmlColor(text, c);
    return c;
}
}  // namespace

// [SECTION] Pure rules -------------------------------------------------------------------------------------

int RollerCoasterController::CabinStep(int count) {
    // Whole degrees only: 8 cabins stand 45 apart, while 7 stand 51 apart and leave 54 between the
    // last and the first.
    return count > 0 ? 360 / count : 0;
}

// Angle 0 is the top and angles grow clockwise, which is why x takes the sine and y the cosine.
// With 4 cabins and radius 100, cabin 1 has angle 90 and sits at (100, 0) from the centre. With an
// odd count, the first and last cabins share a tint.
std::vector<RollerCoasterController::CabinPlace> RollerCoasterController::CabinPlaces(int count,
                                                                                      Vector2 centre,
                                                                                      float radius) {
    std::vector<CabinPlace> places;
    const int step = CabinStep(count);
    for (int i = 0; i < count; ++i) {
        const float angle = static_cast<float>(step * i);
        const float rad = angle * kPi / 180.0f;
        places.push_back({{centre.x + radius * std::sin(rad), centre.y + radius * std::cos(rad)},
                          angle,
                          Hex(i % 2 == 0 ? "#78d349" : "#f84266")});
    }
    return places;
}

// Labels run upward from the top along the first half and downward along the second, so both sides
// of the top show the open board's neighbours. For 8 cabins, board 11 open and 12 boards, the
// result is 11, 0, 1, 2, 7, 8, 9, 10. The jump from 2 to 7 lies at the bottom, and cabins are
// relabelled as they come into view.
std::vector<int> RollerCoasterController::CabinLabels(int count, int current, int panels) {
    std::vector<int> labels(size_t(std::max(count, 0)), 0);
    if (panels <= 0) return labels;
    auto wrap = [panels](int v) { return ((v % panels) + panels) % panels; };
    const int half = count / 2;
    for (int i = 0; i < half; ++i) labels[size_t(i)] = wrap(current + i);
    for (int i = count - 1, k = 1; i >= half; --i, ++k) labels[size_t(i)] = wrap(current - k);
    return labels;
}

int RollerCoasterController::NearestCabin(const std::vector<Vector3>& positions, Vector3 top) {
    if (positions.empty()) {
        Debug::LogWarning("RollerCoasterController: no cabin to select; took 0");
        return 0;
    }
    int best = 0;
    float bestDistance = Vector3::Distance(positions[0], top);
    for (size_t i = 1; i < positions.size(); ++i) {
        const float d = Vector3::Distance(positions[i], top);
        // The strict comparison keeps the lower index when two cabins are equally far.
        if (d < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    return best;
}

engine::Vector3 RollerCoasterController::RandomCircle(float angle, engine::Vector3 center, float radius) {
    const float a = angle * 3.14159265358979f / 180.0f;
    return {center.x + radius * std::sin(a), center.y + radius * std::cos(a), center.z};
}

void RollerCoasterController::OnClick(RollerCoasterCabin*) {
    engine::Debug::Log("keys clicked-------------------1");
}

bool RollerCoasterController::IsQuickSwipe(float seconds, float dragX, float maxSeconds, float minPixels) {
    // Both limits are inclusive, and the sign of the drag doesn't matter here; SwipedCabin uses it
    // for the direction.
    return seconds <= maxSeconds && std::abs(dragX) >= minPixels;
}

// A positive drag moves to the next cabin, others to the one before, around the ring: with 8
// cabins, 7 goes on to 0 and 0 goes back to 7.
int RollerCoasterController::SwipedCabin(int last, float dragX, int count) {
    if (count <= 0) return 0;
    const int next = dragX > 0 ? last + 1 : last - 1;
    return ((next % count) + count) % count;
}

// The difference cancels the cabin's own tilt on the wheel. With the wheel at 30 and a cabin
// tilted by -45, the cabin stands at 345; 30 - 345 = -315 wraps to 45, and at 45 the cabin is
// upright.
float RollerCoasterController::UprightTurn(float wheelZ, float cabinZ) {
    return Wrap360(wheelZ - cabinZ);
}

std::string RollerCoasterController::AspectText(float aspect) {
    char buf[32];
    // to_chars ignores the locale, so the separator is a point, as the comparisons in
    // WheelScaleFor need. 1.7778 gives "1.78".
    const auto r = std::to_chars(buf, buf + sizeof buf, aspect, std::chars_format::fixed, 2);
    return std::string(buf, std::min<size_t>(4, size_t(r.ptr - buf)));
}

float RollerCoasterController::WheelScaleFor(float aspect) {
    const std::string text = AspectText(aspect);
    // Comparing rounded text absorbs small differences: 4:3, 3:2 and 2:3 screens match and get the
    // smaller wheel.
    return text == "1.33" || text == "1.50" || text == "0.67" ? 0.9f : 1.0f;
}

// [SECTION] Scene steps -------------------------------------------------------------------------------------

std::vector<Ref<LearningWheelActivity>> RollerCoasterController::GetAllActivities() {
    std::vector<Ref<LearningWheelActivity>> all;
    // The order found here fixes the board indexes used in cabin names and in CurrentActivity.
    for (LearningWheelActivity* a : FindObjectsOfType<LearningWheelActivity>()) all.emplace_back(a);
    return all;
}

// Matches by the sprite itself, so two boards sharing a thumbnail resolve to the first. A null
// sprite matches none and falls through to 0.
int RollerCoasterController::PanelOfThumbnail(const SpritePtr& sprite) {
    const auto& panels = *AllActivities;
    for (size_t i = 0; i < panels.size(); ++i)
        if (LearningWheelActivity* p = panels[i].Get(); p && sprite && p->Thumbnail == sprite)
            return static_cast<int>(i);
    Debug::LogWarning("RollerCoasterController: no board has the cabin's thumbnail; took 0");
    return 0;
}

void RollerCoasterController::Start() {
    *AllActivities = GetAllActivities();
    if (GameSceneChanger* changer = GameSceneChanger::Instance->Get()) changer->SetBack();

    auto& panels = *AllActivities;
    // Closed before one is opened, so the scene starts with a single board showing.
    for (auto& p : panels)
        if (p) p->DeactivatePanel(false);
    int piano = -1;
    for (size_t i = 0; i < panels.size(); ++i)
        if (panels[i] && panels[i]->ActivityName == ELearningWheelActivities::Piano)
            piano = static_cast<int>(i);
    if (piano < 0) {
        Debug::LogWarning("RollerCoasterController: no Piano board; opened board 0");
        piano = 0;
    }
    *CurrentActivity = piano;
    if (size_t(piano) < panels.size() && panels[size_t(piano)]) panels[size_t(piano)]->ActivatePanel();

    // The template object also marks the wheel's top; GetNeareast measures cabins against this
    // position.
    if (GameObject* top = CabinPrefab.Get()) topObjPos_ = top->transform()->position();
    // Needs AllActivities and CurrentActivity already set, since the labels are computed from
    // them.
    SpawnCabins(NumberOfCabins);
    // A shrunk wheel moved the mark down onto its top.
    if (GameObject* top = CabinPrefab.Get()) topObjPos_ = top->transform()->position();
    interstitialCounter = Counter(5);

    if (UIPanel* input = ActivityInput.Get()) input->DeactivatePanel(true);
    // Blocks interaction during the opening spin; the completion callback below lifts it and
    // activates the input panel again.
    if (CanvasGroup* group = gameObject()->GetOrAddComponent<CanvasGroup>()) {
        group->interactable = false;
        group->blocksRaycasts = false;
    }
    Ref<RollerCoasterController> self(this);
    // A full turn ends at the starting angle, so the open board's cabin is on top again. The tween
    // carries no "Rotating" id, so cabins coming into view during it keep the labels SpawnCabins
    // gave them.
    Tweens::RotateZBy(transform(), 360, 2.0f)
        ->SetEase(Ease::InOutSine)
        ->OnStart([self] {
            if (RollerCoasterController* c = self.Get())
                if (AudioController* a = c->audioController.Get()) a->PlayAudio("RotationSound");
        })
        ->OnComplete([self] {
            RollerCoasterController* c = self.Get();
            if (!c) return;
            if (AudioController* a = c->audioController.Get()) a->StopAudio();
            if (UIPanel* input = c->ActivityInput.Get()) input->ActivatePanel();
            if (CanvasGroup* group = c->gameObject()->GetComponent<CanvasGroup>()) {
                group->interactable = true;
                group->blocksRaycasts = true;
            }
            const auto& all = *AllActivities;
            const int open = *CurrentActivity;
            if (size_t(open) >= all.size() || !all[size_t(open)]) return;
            const auto& cabins = *Cabins;
            for (size_t i = 0; i < cabins.size(); ++i) {
                RollerCoasterCabin* cabin = cabins[i].Get();
                if (cabin && cabin->Thumbnail && cabin->Thumbnail->sprite == all[size_t(open)]->Thumbnail) {
                    RollerCoasterCabin::SetSelectedCabin(cabin);
                    // Quick swipes step from this index, so it is set together with the selection.
                    c->LastSelectedCabinIndex = static_cast<int>(i);
                    return;
                }
            }
            Debug::LogWarning("RollerCoasterController: no cabin shows the open board; selected cabin 0");
            c->LastSelectedCabinIndex = 0;
            if (!cabins.empty()) RollerCoasterCabin::SetSelectedCabin(cabins[0].Get());
        });
    norv::analytics::AnalyticsScript::OnResume("screen_view", "selected", "learning_wheel_activity");
}

void RollerCoasterController::Update() {
    // Smoothed rotation, kept as the wheel's motion for whoever wants it.
    followVector_ = Vector3::Lerp(followVector_, transform()->eulerAngles(), 0.8f);
}

void RollerCoasterController::SpawnCabins(int count) {
    auto& cabins = *Cabins;
    cabins.clear();
    GameObject* templ = CabinPrefab.Get();
    auto* wheel = dynamic_cast<RectTransform*>(transform());
    if (!templ || !wheel || count <= 0) {
        if (count > 0)
            Debug::LogWarning("RollerCoasterController: no cabin template or wheel rect; no cabins");
        // The scale for the screen's shape is applied even when no cabins are made.
        DoUIHack();
        return;
    }
    // Canvas units of the wheel's own space: the cabins ride a quarter beyond its edge.
    const float radius = wheel->rect().width * 0.5f * 1.25f;
    for (const CabinPlace& place : CabinPlaces(count, {0, 0}, radius)) {
        GameObject* go = ComponentExtensions::AddChild(transform(), templ);
        if (!go) continue;
        if (auto* rect = dynamic_cast<RectTransform*>(go->transform())) {
            // From the wheel's centre, whatever the template's anchors were.
            rect->SetAnchorMin({0.5f, 0.5f});
            rect->SetAnchorMax({0.5f, 0.5f});
        }
        go->transform()->SetLocalPosition({place.position.x, place.position.y, 0});
        // Placement runs clockwise while positive z turns counterclockwise, so the negative angle
        // points the cabin's top away from the centre. UprightTurn relies on this tilt.
        go->transform()->SetLocalEulerAngles({0, 0, -place.angle});
        if (Image* image = go->GetComponent<Image>()) image->color = place.tint;
        // Cabins that couldn't be made leave no gap in the list, which is why the labels below use
        // its size and not `count`.
        if (auto* cabin = go->GetComponent<RollerCoasterCabin>()) cabins.emplace_back(cabin);
    }
    const auto& panels = *AllActivities;
    const std::vector<int> labels =
        CabinLabels(static_cast<int>(cabins.size()), *CurrentActivity, static_cast<int>(panels.size()));
    for (size_t i = 0; i < cabins.size(); ++i) {
        RollerCoasterCabin* cabin = cabins[i].Get();
        // RollerCoasterCabin::OnVisible reads this name to work out the label of the cabin beside
        // it.
        cabin->gameObject()->SetName(std::to_string(labels[i]));
        if (size_t(labels[i]) < panels.size())
            if (LearningWheelActivity* p = panels[size_t(labels[i])].Get())
                ComponentExtensions::SetImage(cabin->Thumbnail.Get(), p->Thumbnail);
    }
    DoUIHack();
}

void RollerCoasterController::DoUIHack() {
    Camera* cam = Camera::main();
    const float s = cam ? WheelScaleFor(cam->aspect()) : 1.0f;
    const float before = transform()->localScale().x;
    // Stopping when the scale is already right keeps a repeated call from moving the mark twice. A
    // zero scale would make the division below fail.
    if (s == 1.0f || s == before || before == 0) return;
    transform()->SetLocalScale({s, s, s});
    // The selection mark stands apart from the wheel: it shrinks with it and stays on its top, where the
    // cabins now ride nearer the centre.
    if (GameObject* mark = CabinPrefab.Get()) {
        // From scale 1 to 0.9, k is 0.9, and a mark 500 units above the centre moves to 450.
        const float k = s / before;
        const Vector3 centre = transform()->position(), at = mark->transform()->position();
        mark->transform()->SetPosition(centre + (at - centre) * k);
        mark->transform()->SetLocalScale(mark->transform()->localScale() * k);
    }
}

Vector2 RollerCoasterController::WheelScreenPoint() const {
    // The wheel's centre may sit on the screen's edge, so it is projected here rather than looked up
    // as an on-screen object.
    const Vector3 p = transform()->position();
    Canvas* canvas = GetComponentInParent<Canvas>();
    Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
    Camera* cam =
        root && root->renderMode != RenderMode::ScreenSpaceOverlay ? root->worldCamera.Get() : nullptr;
    // In an overlay canvas, world positions already are screen pixels, so no projection is needed.
    if (!root || (root->renderMode == RenderMode::ScreenSpaceOverlay)) return {p.x, p.y};
    if (!cam) cam = Camera::main();
    if (!cam) return {p.x, p.y};
    const Vector3 s = cam->WorldToScreenPoint(p);
    return {s.x, s.y};
}

// Degrees counterclockwise from the positive x axis, between -180 and 180: straight up is 90.
float RollerCoasterController::ScreenAngle(Vector2 from, Vector2 to) {
    return std::atan2(to.y - from.y, to.x - from.x) * 180.0f / kPi;
}

void RollerCoasterController::OnBeginDrag(PointerEventData& e) {
    auto& panels = *AllActivities;
    if (size_t(*CurrentActivity) < panels.size())
        if (LearningWheelActivity* p = panels[size_t(*CurrentActivity)].Get()) p->DeactivatePanel(false);
    RollerCoasterCabin::SetSelectedCabin(nullptr);
    const Vector3 right = transform()->right();
    // Stores the finger's angle minus the wheel's, so the wheel doesn't jump to the finger. With
    // the finger at 90 and the wheel at 30 the base is 60; moving the finger to 100 asks for 40,
    // the same 10 degrees.
    baseAngle_ = ScreenAngle(WheelScreenPoint(), e.position) - std::atan2(right.y, right.x) * 180.0f / kPi;
    quickSwipeTimer_ = Time::time();
    // Holds the start position until OnEndDrag turns it into the drag vector.
    swipeDir_ = e.position;
}

void RollerCoasterController::OnDrag(PointerEventData& e) {
    const float angle = ScreenAngle(WheelScreenPoint(), e.position) - baseAngle_;
    Ref<RollerCoasterController> self(this);
    // The half-second tween makes the wheel trail the finger. Its id is what the cabins test in
    // OnVisible, so without it they would not be relabelled during a drag.
    Tweens::RotateZ(transform(), angle, 0.5f)->SetId(kRotating)->OnComplete([self] {
        if (RollerCoasterController* c = self.Get())
            if (AudioController* a = c->audioController.Get()) a->StopAudio();
    });
}

void RollerCoasterController::OnEndDrag(PointerEventData& e) {
    if (AudioController* a = audioController.Get()) a->PlayAudio("Swipe");
    // Stops the turn the last OnDrag started, which would otherwise compete with the one TurnTo
    // begins.
    Tweens::Kill(transform());
    // Start minus end, so x is positive when the finger moved left; SwipedCabin then takes the
    // next cabin.
    swipeDir_ = swipeDir_ - e.position;
    // A quick swipe steps one cabin from the last selected one, at once. A slower drag settles on
    // the cabin nearest the top after a 0.25 s pause.
    if (IsQuickSwipe(Time::time() - quickSwipeTimer_, swipeDir_.x, quickSwipeTime, maxSwipe))
        TurnTo(GetNearest(swipeDir_.x), 0);
    else
        TurnTo(GetNeareast(), 0.25f);
}

int RollerCoasterController::GetNearest(float dragX) {
    return SwipedCabin(LastSelectedCabinIndex, dragX, static_cast<int>(Cabins->size()));
}

int RollerCoasterController::GetNeareast() {
    std::vector<Vector3> positions;
    // A missing cabin gets a far-off position instead of being left out, so the result still
    // indexes Cabins.
    for (const auto& c : *Cabins)
        positions.push_back(c ? c->transform()->position() : Vector3{1e9f, 1e9f, 0});
    return NearestCabin(positions, topObjPos_);
}

void RollerCoasterController::TurnTo(int i, float delay) {
    const auto& cabins = *Cabins;
    // A negative index becomes a huge size_t and is rejected by the same test.
    if (size_t(i) >= cabins.size() || !cabins[size_t(i)]) return;
    const float target =
        UprightTurn(transform()->eulerAngles().z, cabins[size_t(i)]->transform()->eulerAngles().z);
    Ref<RollerCoasterController> self(this);
    Tweens::RotateZ(transform(), target, 0.5f)->SetDelay(delay)->SetId(kRotating)->OnComplete([self, i] {
        if (RollerCoasterController* c = self.Get()) c->AfterRotationComplete(i);
    });
}

// The board is not opened here but in the callback handed to the ad call, which carries the
// cabin's index along.
void RollerCoasterController::AfterRotationComplete(int i) {
    if (AudioController* a = audioController.Get()) a->StopAudio();
    Ref<RollerCoasterController> self(this);
    NorvAdsHandler::TryShowInterstitial([self, i] {
        // The scene may be gone by the time the ad closes.
        if (RollerCoasterController* c = self.Get()) c->OnTurnCompleted(i);
    });
}

void RollerCoasterController::OnTurnCompleted(int i) {
    interstitialCounter.ResetCounter();
    LastSelectedCabinIndex = i;
    if (RawImage* border = CurrentActivityBorderImage.Get()) {
        const std::string current = border->texture ? border->texture->name : std::string();
        // Takes the first texture whose name differs from the current one; with two textures the
        // border alternates.
        for (const TexturePtr& t : ActivityBorderImages)
            if (t && t->name != current) {
                border->texture = t;
                break;
            }
    }
    auto& panels = *AllActivities;
    // Closes the previous board while CurrentActivity still points at it; the index is replaced a
    // few lines below.
    if (size_t(*CurrentActivity) < panels.size())
        if (LearningWheelActivity* p = panels[size_t(*CurrentActivity)].Get()) p->DeactivatePanel(false);
    const auto& cabins = *Cabins;
    RollerCoasterCabin* cabin = size_t(i) < cabins.size() ? cabins[size_t(i)].Get() : nullptr;
    *CurrentActivity = PanelOfThumbnail(cabin && cabin->Thumbnail ? cabin->Thumbnail->sprite : nullptr);
    RollerCoasterCabin::SetSelectedCabin(cabin);
    if (cabin) Debug::Log(cabin->gameObject()->name());
    if (size_t(*CurrentActivity) < panels.size())
        if (LearningWheelActivity* p = panels[size_t(*CurrentActivity)].Get()) p->ActivatePanel();
    if (!ActivityBackGrounds.empty()) {
        // A reference, so the position carries over to later turns. With 3 backgrounds, starting
        // at 0, the turns show 0, 1, 2, 0, 0, 1, 2.
        int& index = *ActivityBGIndex;
        if (index < 0 || size_t(index) >= ActivityBackGrounds.size()) {
            // Past the last: the first shows, and shows again next time.
            index = 0;
            if (Image* bg = ActivityBG.Get()) bg->sprite = ActivityBackGrounds[0];
        } else {
            if (Image* bg = ActivityBG.Get()) bg->sprite = ActivityBackGrounds[size_t(index)];
            ++index;
        }
    }
}
