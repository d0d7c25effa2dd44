/*
 * Gathers the app's start-up registrations into one call: the service hooks first, then the
 * scenes, then the templates. Nothing here registers itself, so a new scene or template needs a
 * declaration in the header and a call in this list. A function left out of the list still
 * compiles, and its scene or template simply goes unregistered.
 */
#include "content/content.h"

#include "services/service_hooks.h"

namespace content {

void RegisterContent() {
    services::InstallHooks();
    RegisterLaunchScene();
    RegisterMainScene();
    RegisterRewardBookScene();
    RegisterColoringScene();
    RegisterTownScene();
    RegisterPuzzleScene();
    RegisterTriviaScene();
    RegisterBlocksScene();
    RegisterWordplayScene();
    RegisterMathScene();
    RegisterMemoryScene();
    RegisterJoinDotsScene();
    RegisterProgressReportScene();
    RegisterSoundsScenes();
    RegisterMatchScenes();
    RegisterWagonScenes();
    RegisterLearningWheelScene();
    RegisterMusicScene();
    RegisterStoriesScene();
    RegisterTracingMainScene();
    RegisterTracingGameScene();
    RegisterBalloonScene();
    RegisterClassroomScene();
    RegisterPrecutPuzzleScene();
    RegisterBodyPartsScene();
    RegisterTapColoringScene();
    RegisterScratchScene();
    RegisterRainbowScene();
    RegisterSparklingLinesScene();
    RegisterDialogTemplates();
    RegisterGateTemplate();
    RegisterPanelTemplates();
    RegisterParticleTemplates();
    RegisterRewardTemplates();
    RegisterWinTemplates();
}

}  // namespace content
