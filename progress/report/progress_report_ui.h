#pragma once
// The progress report: two tabs of bars, the six games' scores against the best of them and this
// week's play time per game against the week's total, with this and last week's totals.
#include <array>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/events.h"
#include "engine/ui/ui.h"
#include "progress/profile/game_records.h"
#include "progress/report/progress_time_entity.h"

class ProgressReportUI : public engine::Component {
  public:
    /// Bars per game, in the order block, memory, puzzle, trivia, word play, join-the-dots.
    static constexpr int kGames = 6;
    /// The week bars' least full scale: 35 hours.
    static constexpr float kWeekScaleSeconds = 126000.0f;

    engine::Ref<engine::GameObject> scoreTemplate;  ///< not used
    engine::Ref<ProgressTimeEntity> thisWeekTime, previousWeekTime;
    std::array<engine::Ref<ProgressTimeEntity>, kGames> timebars, scorebars;
    engine::Ref<engine::CanvasGroup> cgScore, cgTime;
    /// Raised by a tab switch: that tab's bars fill again.
    engine::Event<> switchToScore, switchToTime;
    float timeBarOffset = 0;
    engine::Ref<engine::Camera> cam;
    engine::SpritePtr timeIcon, scoreIcon;
    /// One per game, from the start again when they run out.
    std::vector<engine::Color> colors;
    float maxScore = 1;
    float weekTime = 0, lastWeekTime = 0;
    int currentColor = 0;

    void Start() override;
    /// The back key goes home.
    void Update() override;
    /// Fills every bar from the profile manager's records.
    void InitializeUI();
    void SwitchToScore();
    void SwitchToTime();
    /// The home button and the back key.
    void Home();
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;
    /// The largest value; 0 for none.
    static int FindMax(const std::vector<int>& values);
    /// Seconds as the report shows them: "45.0s", "1.5m", "2.0h" ('.' whatever the locale).
    static std::string FormatTime(double seconds);

  private:
    void SetGameScoreTime(ProgressTimeEntity* score, ProgressTimeEntity* time,
                          const Norv::Tessel::Profile::SGameBinary& game);
    float multiplier_ = 0;
};
