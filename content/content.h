#pragma once
// Registers every scene and template of the app with the engine. Registrations last for the process;
// calling this again changes nothing.

namespace content {

/// The scene the app opens in.
inline constexpr const char* kLaunchScene = "Launch";
/// The reward book (unlocked gifts and stickers).
inline constexpr const char* kRewardBookScene = "RewardBook";

void RegisterContent();

// One per scene file.
void RegisterLaunchScene();
void RegisterMainScene();
void RegisterRewardBookScene();
void RegisterColoringScene();
void RegisterTownScene();
void RegisterPuzzleScene();
void RegisterTriviaScene();
void RegisterBlocksScene();
void RegisterWordplayScene();
void RegisterMathScene();
void RegisterMemoryScene();
void RegisterJoinDotsScene();
void RegisterProgressReportScene();
void RegisterSoundsScenes();
void RegisterMatchScenes();
void RegisterWagonScenes();
void RegisterLearningWheelScene();
void RegisterMusicScene();
void RegisterStoriesScene();
void RegisterTracingMainScene();
void RegisterTracingGameScene();
void RegisterBalloonScene();
void RegisterClassroomScene();
void RegisterPrecutPuzzleScene();
void RegisterBodyPartsScene();
void RegisterTapColoringScene();
void RegisterScratchScene();
void RegisterRainbowScene();
void RegisterSparklingLinesScene();

// Templates, one per file under content/templates.
void RegisterDialogTemplates();
void RegisterGateTemplate();
void RegisterPanelTemplates();
void RegisterParticleTemplates();
void RegisterRewardTemplates();
void RegisterWinTemplates();

}  // namespace content
