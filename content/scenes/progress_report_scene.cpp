// "Progress Report": a tab of score bars and a tab of this week's play time per game, with this and
// last week's totals, and a home button (the scene changer's own button is hidden here).
#include <array>
#include <string>

#include "content/content.h"
#include "content/kit/kit.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "progress/report/progress_report_ui.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

using kit::kInk;
// Full length of a bar. The track and its fill share this width, so a fill at full width covers
// its track exactly.
constexpr float kTrackWidth = 560;
// Also the side of the square icon. Rows are spaced by this plus 12, so neighbouring centres lie
// 56 apart.
constexpr float kRowHeight = 44;
constexpr float kTabTop = -215;  // the first row's centre, from the canvas top

/// One bar: icon, label, track with its fill, value.
ProgressTimeEntity* Bar(engine::Transform* parent, const std::string& name, float y, bool withValue) {
    // The top-centre anchor makes y the distance of the row's centre from the parent's top edge,
    // negative going down. Across the 1040 units the parts sit side by side: icon 8 to 52, label
    // 70 to 310, track 320 to 880, value 890 to 1030. Widening one of them means moving its
    // neighbours.
    GameObject* row =
        kit::Child(parent, name, {.anchor = {0.5f, 1}, .size = {1040, kRowHeight}, .position = {0, y}});
    auto* bar = row->AddComponent<ProgressTimeEntity>();
    GameObject* icon =
        kit::Child(row, "Icon", {.anchor = {0, 0.5f}, .size = {kRowHeight, kRowHeight}, .position = {30, 0}});
    bar->icon = kit::AddPicture(icon, {.raycastTarget = false, .preserveAspect = true});
    GameObject* label =
        kit::Child(row, "Label",
                   {.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .size = {240, kRowHeight}, .position = {70, 0}});
    bar->labelText =
        kit::AddText(label, {.fontSize = 30, .color = kInk, .alignment = engine::TextAnchor::MiddleLeft});
    GameObject* track = kit::Child(
        row, "Track",
        {.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .size = {kTrackWidth, 30}, .position = {320, 0}});
    kit::AddPicture(track, {.color = Color{0.86f, 0.9f, 0.96f, 1}, .raycastTarget = false});
    // Pinned to the track's left edge with the pivot on that edge, so changing the width grows the
    // bar to the right and leaves its start in place. The anchors stretch vertically, so a height
    // of 0 means exactly as tall as the track.
    GameObject* fill = kit::Child(
        track, "Fill",
        {.anchor = {0, 0}, .anchorMax = Vector2{0, 1}, .pivot = {0, 0.5f}, .size = {kTrackWidth, 0}});
    bar->colorBar = kit::AddPicture(fill, {.raycastTarget = false});
    bar->barForeground = kit::RectOf(fill);
    GameObject* value = kit::Child(
        row, "Value",
        {.anchor = {1, 0.5f}, .pivot = {1, 0.5f}, .size = {140, kRowHeight}, .position = {-10, 0}});
    // The text component is created even without a value, so valueText is set on score bars too;
    // they just start empty.
    bar->valueText = kit::AddText(value, {.text = withValue ? "0.0s" : "",
                                          .fontSize = 30,
                                          .color = kInk,
                                          .alignment = engine::TextAnchor::MiddleRight});
    return bar;
}

// A full-canvas layer switched through its CanvasGroup while the object stays active. The three
// settings go together: alpha alone would hide a tab but leave it able to take clicks meant for
// what lies beneath it.
GameObject* Tab(GameObject* canvas, const std::string& name, bool shown) {
    GameObject* tab = kit::Child(canvas, name, kit::kFill);
    auto* group = tab->AddComponent<engine::CanvasGroup>();
    group->alpha = shown ? 1.0f : 0.0f;
    group->interactable = shown;
    group->blocksRaycasts = shown;
    return tab;
}

// The click handler is given by name, so the compiler does not catch a misspelt or renamed method.
// x is the offset from the canvas's middle; the button's centre is 140 below the top.
void TabButton(GameObject* canvas, const std::string& name, const std::string& text, const std::string& icon,
               float x, GameObject* target, const std::string& method) {
    GameObject* go =
        kit::Child(canvas, name, {.anchor = {0.5f, 1}, .size = {250, 76}, .position = {x, -140}});
    kit::AddButton(go, {.look = {.sprite = "UI/button_primary",
                                 .color = Color{0.23f, 0.55f, 1, 1},
                                 .type = engine::Image::Type::Sliced},
                        .label = kit::LabelDef{.text = text, .fontSize = 32},
                        .target = target,
                        .method = method});
    // Makes room for the icon at the left end: the label becomes 60 narrower than the 250-wide
    // button and its centre moves 30 to the right, so it spans 60 to 250. Without a child called
    // "Text" this step is skipped.
    if (engine::Transform* label = go->transform()->Find("Text"))
        kit::Place(label->gameObject(),
                   {.anchor = {0, 0}, .anchorMax = Vector2{1, 1}, .size = {-60, 0}, .position = {30, 0}});
    GameObject* pic = kit::Child(go, "Icon", {.anchor = {0, 0.5f}, .size = {56, 56}, .position = {40, 0}});
    kit::AddPicture(pic, {.sprite = icon, .raycastTarget = false, .preserveAspect = true});
}

void BuildProgressReport() {
    kit::MakeMainCamera(Color{0.93f, 0.97f, 1, 1});
    GameObject* canvas = kit::MakeCanvas({.name = "ReportCanvas"});
    GameObject* title =
        kit::Child(canvas, "Title", {.anchor = {0.5f, 1}, .size = {700, 80}, .position = {0, -55}});
    kit::AddLabel(title, {.text = "Progress Report", .fontSize = 56, .color = kInk});

    // Created before the buttons because they take it as their click target. Its references are
    // filled in over the rest of this function, ending with the two canvas groups.
    GameObject* reportGo = GameObject::Create("ProgressReport");
    auto* report = reportGo->AddComponent<ProgressReportUI>();
    report->scoreIcon = engine::Resources::Load<engine::Sprite>("Report/icon_score");
    report->timeIcon = engine::Resources::Load<engine::Sprite>("Report/icon_time");
    // Same order as the rows below, and the same colours the profile records hold as hex: the
    // first, for blocks, is #29ABE2, where 0x29 / 255 gives 0.16. Reordering the rows means
    // reordering these too.
    report->colors = {Color{0.16f, 0.67f, 0.89f, 1}, Color{0.55f, 0.78f, 0.25f, 1},
                      Color{0.97f, 0.58f, 0.12f, 1}, Color{0.62f, 0.37f, 0.76f, 1},
                      Color{0.93f, 0.12f, 0.47f, 1}, Color{0.98f, 0.69f, 0.23f, 1}};

    GameObject* home =
        kit::Child(canvas, "HomeButton", {.anchor = {0, 1}, .size = {96, 96}, .position = {70, -60}});
    kit::AddButton(home, {.look = {.sprite = "Town/home", .missing = Color{0.3f, 0.69f, 0.31f, 1}},
                          .target = reportGo,
                          .method = "Home"});
    TabButton(canvas, "ScoreTabButton", "Scores", "Report/icon_score", -150, reportGo, "SwitchToScore");
    TabButton(canvas, "TimeTabButton", "Time", "Report/icon_time", 150, reportGo, "SwitchToTime");

    // Rows in the order block, memory, puzzle, trivia, word play, join-the-dots.
    static const std::array<const char*, ProgressReportUI::kGames> kRows{"Blocks", "Memory",   "Puzzle",
                                                                         "Trivia", "WordPlay", "Dots"};
    // The starting state must agree across the pair: one tab shown, the other hidden, since both
    // cover the same area.
    GameObject* scoreTab = Tab(canvas, "ScoreTab", true);
    GameObject* timeTab = Tab(canvas, "TimeTab", false);
    // One index ties a game's score bar, time bar and row name together, and both tabs use the
    // same y, so a game keeps its place when the tab changes. The centres run -215, -271, -327 and
    // so on. Labels, icons and bar colours of these rows are not set here.
    for (int i = 0; i < ProgressReportUI::kGames; ++i) {
        const float y = kTabTop - (kRowHeight + 12) * static_cast<float>(i);
        report->scorebars[i] = Bar(scoreTab->transform(), std::string("Score_") + kRows[i], y, false);
        report->timebars[i] = Bar(timeTab->transform(), std::string("Time_") + kRows[i], y, true);
    }
    // The first free row below the games plus an extra gap of 14: with six games, -215 - 56 * 6 -
    // 14 = -565. The previous week's row then lands at -617.
    const float weekY = kTabTop - (kRowHeight + 12) * ProgressReportUI::kGames - 14;
    report->thisWeekTime = Bar(timeTab->transform(), "ThisWeek", weekY, true);
    report->thisWeekTime->labelText->text = "This Week";
    report->previousWeekTime = Bar(timeTab->transform(), "PreviousWeek", weekY - kRowHeight - 8, true);
    // The two totals belong to no game and so have no entry in the colour list; they share the
    // time icon and one dark blue.
    for (ProgressTimeEntity* week : {report->thisWeekTime.Get(), report->previousWeekTime.Get()}) {
        week->icon->sprite = report->timeIcon;
        week->colorBar->color = Color{0.16f, 0.25f, 0.45f, 1};
    }
    report->cgScore = scoreTab->GetComponent<engine::CanvasGroup>();
    report->cgTime = timeTab->GetComponent<engine::CanvasGroup>();
}

}  // namespace

// Hands over the builder without running it. The scene is found by this exact name, space
// included.
void RegisterProgressReportScene() {
    engine::SceneManager::RegisterScene("Progress Report", BuildProgressReport);
}

}  // namespace content
