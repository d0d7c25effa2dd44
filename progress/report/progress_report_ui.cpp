/*
 * Reads the six game records when the component starts and turns them into bar fills, labels and
 * tints. The totals and the best score must be worked out before any bar is set, because every
 * fill is a share of one of them. Each bar found is also subscribed to its tab's event, so a tab
 * switch only swaps the canvas groups and raises that event to replay the fills without reading
 * the records again.
 */
#include "progress/report/progress_report_ui.h"

#include <algorithm>
#include <charconv>

#include "engine/debug/debug.h"
#include "engine/input/input.h"
#include "engine/render/render.h"
#include "framework/helpers/message_table.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"
#include "progress/profile/profile_manager.h"

using Norv::Tessel::Profile::ProfileManager;
using Norv::Tessel::Profile::SGameBinary;

namespace {

// Alpha only hides a group, so the input flags change with it; otherwise the invisible tab could
// still catch clicks meant for the visible one.
void ShowTab(engine::CanvasGroup* group, bool shown) {
    if (!group) return;
    group->interactable = shown;
    group->blocksRaycasts = shown;
    group->alpha = shown ? 1.0f : 0.0f;
}

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.Get()) t->text = value;
}

// Fills are shares of a whole: never below empty or past full.
float Share(double part, double whole) {
    // A zero total, such as a week without play, gives an empty bar instead of a division by zero.
    // Otherwise 30 of 120 gives 0.25, and 150 of 120 is held at 1.
    if (whole <= 0) return 0;
    return static_cast<float>(std::clamp(part / whole, 0.0, 1.0));
}

}  // namespace

std::string ProgressReportUI::FormatTime(double seconds) {
    double value = seconds;
    char unit = 's';
    // The comparisons are strict, so exactly 60 seconds stays "60.0s" and 3600 seconds becomes
    // "60.0m". 7200 seconds passes both steps, 120 and then 2, and gives "2.0h". Hours are the
    // largest unit, so they may run past 24.
    if (value > 60) {
        value /= 60;
        unit = 'm';
        if (value > 60) {
            value /= 60;
            unit = 'h';
        }
    }
    char buf[64];
    // to_chars writes no terminating zero, so the string is built from the start and end pointers.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 1);
    // Fixed notation of a huge value can need more than 64 characters; to_chars then reports an
    // error and the text falls back to zero.
    if (ec != std::errc{}) return std::string("0.0") + unit;
    return std::string(buf, end) + unit;
}

int ProgressReportUI::FindMax(const std::vector<int>& values) {
    // max_element returns the end iterator for an empty range, which must not be dereferenced.
    if (values.empty()) return 0;
    return *std::max_element(values.begin(), values.end());
}

void ProgressReportUI::Start() {
    InitializeUI();
}

void ProgressReportUI::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) Home();
}

void ProgressReportUI::Home() {
    if (GameSceneChanger* changer = InstanceOf<GameSceneChanger>()) changer->Home();
}

bool ProgressReportUI::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    static const MessageTable<ProgressReportUI> table{
        {"SwitchToScore", &ProgressReportUI::SwitchToScore},
        {"SwitchToTime", &ProgressReportUI::SwitchToTime},
        {"Home", &ProgressReportUI::Home},
    };
    return table.Dispatch(*this, name, arg);
}

void ProgressReportUI::InitializeUI() {
    ProfileManager* manager = ProfileManager::instance->Get();
    if (!manager) {
        engine::Debug::LogError("Error::ProgressReportUI::InitializeUI:: no profile manager");
        return;
    }
    // The order must match scorebars and timebars, because one index picks the record and both
    // bars. The pointers refer into the manager and are used only during this call.
    const std::array<const SGameBinary*, kGames> games{&manager->block,  &manager->memory,   &manager->puzzle,
                                                       &manager->trivia, &manager->wordplay, &manager->dot};
    std::vector<int> scores;
    for (const SGameBinary* g : games) scores.push_back(g->score);
    maxScore = static_cast<float>(FindMax(scores));
    // The totals are members and the loop below adds to them, so they have to start from zero
    // here.
    weekTime = 0;
    lastWeekTime = 0;
    for (const SGameBinary* g : games) {
        weekTime += static_cast<float>(g->GetThisWeekTime());
        lastWeekTime += static_cast<float>(g->GetLastWeekTime());
    }
    if (engine::Camera* c = cam.Get())
        multiplier_ = c->ScreenToWorldPoint({timeBarOffset, timeBarOffset, 0}).x;

    currentColor = 0;
    for (int i = 0; i < kGames; ++i) SetGameScoreTime(scorebars[i].Get(), timebars[i].Get(), *games[i]);

    // Both week bars share one scale so that their lengths can be compared. With 63000 and 31500
    // seconds the minimum of 126000 applies and the fills are 0.5 and 0.25; a week of 140000
    // seconds would become the scale itself.
    float scale = std::max({weekTime, kWeekScaleSeconds, lastWeekTime});
    if (scale <= 0) scale = 1;
    if (ProgressTimeEntity* bar = thisWeekTime.Get()) {
        // The target is set before SetUI, which multiplies it into the final width of a bar
        // without a slider.
        bar->valueFloat = Share(weekTime, scale);
        SetText(bar->valueText, FormatTime(weekTime));
        switchToTime.Subscribe([bar] { bar->ResetUI(); }, engine::Ref<engine::Object>(bar));
        bar->SetUI();
    }
    if (ProgressTimeEntity* bar = previousWeekTime.Get()) {
        bar->valueFloat = Share(lastWeekTime, scale);
        SetText(bar->labelText, "Previous Week");
        SetText(bar->valueText, FormatTime(lastWeekTime));
        switchToTime.Subscribe([bar] { bar->ResetUI(); }, engine::Ref<engine::Object>(bar));
        bar->SetUI();
    }
}

// Either bar may be null and is then skipped. Relies on maxScore and weekTime being final already.
void ProgressReportUI::SetGameScoreTime(ProgressTimeEntity* score, ProgressTimeEntity* time,
                                        const SGameBinary& game) {
    // With four colors the six games take 0, 1, 2, 3, 0, 1. An empty list keeps the index at 0 and
    // the line below uses white.
    if (currentColor >= static_cast<int>(colors.size())) currentColor = 0;
    const engine::Color color = colors.empty() ? engine::Color{1, 1, 1, 1} : colors[currentColor];
    auto tint = [&](ProgressTimeEntity* bar, const engine::SpritePtr& sprite) {
        if (engine::Image* i = bar->icon.Get()) {
            i->sprite = sprite;
            i->color = color;
        }
        if (engine::Image* c = bar->colorBar.Get()) c->color = color;
    };
    if (score) {
        // With every score 0 the bars stay empty.
        score->valueFloat = Share(game.score, maxScore);
        SetText(score->labelText, game.name);
        tint(score, scoreIcon);
        switchToScore.Subscribe([score] { score->ResetUI(); }, engine::Ref<engine::Object>(score));
        score->SetUI();
    }
    if (time) {
        const int w = game.GetThisWeekTime();
        // Measured against the week's total, not the longest game: 1800 of 7200 seconds fills a
        // quarter.
        time->valueFloat = Share(w, weekTime);
        SetText(time->labelText, game.name);
        SetText(time->valueText, FormatTime(w));
        tint(time, timeIcon);
        switchToTime.Subscribe([time] { time->ResetUI(); }, engine::Ref<engine::Object>(time));
        time->SetUI();
    }
    // Advances once per game, after both bars, so a game has the same color on both tabs even if
    // one of its bars is absent.
    ++currentColor;
}

void ProgressReportUI::SwitchToScore() {
    ShowTab(cgTime.Get(), false);
    ShowTab(cgScore.Get(), true);
    switchToScore.Invoke();
}

void ProgressReportUI::SwitchToTime() {
    ShowTab(cgScore.Get(), false);
    ShowTab(cgTime.Get(), true);
    switchToTime.Invoke();
}
