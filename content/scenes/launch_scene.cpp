// The scene the app opens in: the services that live for the run, then the start-up scripts.
#include "content/scenes/launch_scene.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "content/content.h"
#include "content/scenes/profile_builders.h"
#include "content/scenes/service_builders.h"
#include "content/scenes/ui_builders.h"
#include "content/templates/dialog_templates.h"
#include "engine/audio/audio.h"
#include "engine/storage/storage.h"
#include "framework/audio/audio_controller.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/audio/talker.h"
#include "framework/audio/user_settings.h"
#include "framework/popups/dialog_box_creator.h"
#include "framework/singletons/do_not_destroy_util.h"
#include "framework/singletons/generic_singleton.h"
#include "framework/startup/game_scene_changer.h"
#include "framework/startup/scene_delegates.h"
#include "framework/startup/startup.h"
#include "services/rating/rate_us_process.h"

namespace content {
namespace {

engine::AudioClipPtr Clip(const std::string& name) {
    return engine::Resources::Load<engine::AudioClip>("Sounds/" + name);
}

std::vector<engine::AudioClipPtr> Clips(std::initializer_list<const char*> names) {
    std::vector<engine::AudioClipPtr> out;
    for (const char* n : names) out.push_back(Clip(n));
    return out;
}

engine::AudioSource* AddSource(engine::GameObject* go) {
    auto* s = go->AddComponent<engine::AudioSource>();
    s->playOnAwake = false;
    return s;
}

// The audio channels on one surviving root. The settings come first so that they load the switches
// before the channels start and read them.
void BuildAudioChannels() {
    using engine::GameObject;
    GameObject* root = GameObject::Create("AudioChannels");
    root->AddComponent<DontDestroyOnLoad>();

    GameObject* settings = GameObject::Create("UserSettings");
    settings->transform()->SetParent(root->transform(), false);
    settings->AddComponent<UserSettings>();

    GameObject* effects = GameObject::Create("OtherAudioSources");
    effects->transform()->SetParent(root->transform(), false);
    for (int i = 0; i < 3; ++i) AddSource(effects);
    auto* pool = effects->AddComponent<OtherAudioSources>();
    pool->button = Clip("button_click");
    pool->close = Clip("close");
    pool->plop = Clip("plop");
    pool->swoosh = Clip("swoosh1");
    pool->swoosh2 = Clip("swoosh2");
    pool->magical = Clip("magical");
    pool->win = Clip("win");
    pool->correctAnswer = Clip("correct_answer");
    pool->coin = Clip("coin");
    pool->cheer = Clip("cheer");
    pool->reward = Clip("reward");
    pool->scrollerDrag = Clip("scroll_drag");
    pool->wrongAnswer = Clips({"wrong1", "wrong2", "wrong3"});

    GameObject* voice = GameObject::Create("Talker");
    voice->transform()->SetParent(root->transform(), false);
    engine::AudioSource* voiceSource = AddSource(voice);
    auto* talker = voice->AddComponent<Talker>();
    talker->audioSource = voiceSource;
    talker->delaybetweenClips = 0.3f;
    talker->congrats = Clip("great_job");
    talker->onCorrectAnswer = Clips({"awesome", "great_job", "well_done"});
    talker->onWrongAnswer = Clips({"try_again", "oops"});
    talker->onWinPopup = Clips({"you_did_it", "well_done", "awesome"});
    talker->onGiftOpened_Congrats = Clips({"you_did_it"});
    talker->onParentalControlsOpen = Clips({"ask_a_grown_up"});
    talker->moreCoolApps = Clip("more_cool_apps");
    talker->onUpdateAvailable = Clips({"update_available"});
    talker->onRateUsShown = Clips({"rate_us"});
    for (int n = 0; n <= 20; ++n) talker->numbers.push_back(Clip("number_" + std::to_string(n)));
    for (char c = 'a'; c <= 'z'; ++c) talker->alphabets.push_back(Clip(std::string("letter_") + c));

    GameObject* music = GameObject::Create("BackGroundMusic");
    music->transform()->SetParent(root->transform(), false);
    engine::AudioSource* musicSource = AddSource(music);
    musicSource->loop = true;
    auto* bgm = music->AddComponent<BackGroundMusic>();
    bgm->bgMusicSource = musicSource;
    bgm->backgroundMusic = Clip("menu_music");
}

void BuildLaunch() {
    using engine::GameObject;
    // The util wakes before everything that hands its root over; the scene hub lives on the same
    // surviving root.
    GameObject* services = GameObject::Create("AppServices");
    services->AddComponent<DoNotDestroyUtil>();
    services->AddComponent<SceneDelegates>();
    services->AddComponent<DontDestroyOnLoad>();
    BuildAudioChannels();
    BuildRemoteAndAnalytics();
    BuildAdObjects();

    BuildSceneChanger();

    // Dialogs and info boxes open over every scene, under the scene changer's overlay.
    GameObject* popups = MakeCanvas("PopupCanvas", 500);
    popups->AddComponent<DontDestroyOnLoad>();
    GameObject* popupPanel = engine::CreateUIObject("PopupPanel", popups->transform());
    Stretch(popupPanel);
    auto* creator = popups->AddComponent<DialogBoxCreator>();
    creator->dialogBoxPrefab = engine::Templates::Get(kDialogBoxTemplate);
    creator->infoBoxPrefab = engine::Templates::Get(kInfoBoxTemplate);
    creator->panel = dynamic_cast<engine::RectTransform*>(popupPanel->transform());
    creator->dialogBoxTemplates = {{DialogBoxType::Info, "Info", nullptr},
                                   {DialogBoxType::Gift, "Gift", nullptr},
                                   {DialogBoxType::Settings, "Settings", nullptr},
                                   {DialogBoxType::ParentalControls, "For Grown-ups", nullptr},
                                   {DialogBoxType::Feedback, "Feedback", nullptr},
                                   {DialogBoxType::Thanks, "Thank You", nullptr}};

    GameObject::Create("FirstScript")->AddComponent<FirstScript>();
    // After FirstScript: the profile manager also writes "firsttime", and the first-run flag must be read
    // before anyone writes it.
    BuildProfileObjects();
    // Wakes once per run, after the days since install are updated and before the session counts.
    GameObject* rating = GameObject::Create("RateUsProcess");
    rating->AddComponent<DontDestroyOnLoad>();
    rating->AddComponent<RateUsProcess>();
    GameObject::Create("MainSceneLauncher")->AddComponent<MainSceneLauncher>();
}

}  // namespace

GameSceneChanger* BuildSceneChanger(const SceneChangerDef& def) {
    using engine::GameObject;
    // The navigation button under the overlay, which starts black and fades away when the main menu has
    // loaded.
    GameObject* canvas = MakeCanvas("SceneChangerCanvas", 1000);
    GameObject* nav = engine::CreateUIObject("NavButton", canvas->transform());
    Place(nav, {0, 1}, {70, -70}, {100, 100});
    auto* navImage = AddImage(nav, engine::Color::white());
    navImage->sprite = engine::Resources::Load<engine::Sprite>("UI/nav_back");
    auto* button = nav->AddComponent<engine::Button>();
    button->targetGraphic = navImage;
    // Without its picture the button still shows as a marked square.
    if (!navImage->sprite) {
        navImage->color = engine::Color{0.98f, 0.75f, 0.18f, 1};
        AddLabel(nav, "<", 56, engine::Color::white());
    }
    nav->SetActive(false);

    GameObject* overlay = engine::CreateUIObject("Overlay", canvas->transform());
    Stretch(overlay);
    AddImage(overlay, engine::Color::black());
    overlay->AddComponent<engine::CanvasGroup>();
    auto* changer = overlay->AddComponent<GameSceneChanger>();
    changer->navButton = nav;
    changer->fadeToBlack = def.fadeToBlack;
    changer->fadeInClear = def.fadeInClear;
    return changer;
}

void RegisterLaunchScene() {
    engine::SceneManager::RegisterScene(kLaunchScene, BuildLaunch);
}

}  // namespace content
