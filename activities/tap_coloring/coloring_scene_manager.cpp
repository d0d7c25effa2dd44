/*
 * Switches between the category buttons and the page screen, and passes the page controls on to
 * the ColoringActivityManager found beside it. Start gathers the components and calls Enter; a
 * category tap then loads its pages, hands them to the canvas and points the changer's navigation
 * button back at this scene. Next, Previous and the back button save the page before leaving it.
 * Meanwhile Update slides the crayon marker towards the target that ChangeActiveColor sets.
 */
#include "activities/tap_coloring/coloring_scene_manager.h"

#include <algorithm>

#include "activities/coloring/color_prefab.h"
#include "activities/coloring/coloring_cat.h"
#include "activities/tap_coloring/coloring_activity_manager.h"
#include "activities/tap_coloring/coloring_assets.h"
#include "engine/platform/platform.h"
#include "engine/storage/storage.h"
#include "engine/time/time.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/helpers/log_to_gui.h"
#include "framework/helpers/message_table.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"

namespace Coloring {
namespace {

GameSceneChanger* Changer() {
    return InstanceOf<GameSceneChanger>();
}

OtherAudioSources* Effects() {
    return OtherAudioSources::Instance->Get();
}

}  // namespace

void ColoringSceneManager::Start() {
    _asset = GetComponent<ColoringAssets>();
    _coloringActivityManager = GetComponent<ColoringActivityManager>();
    _allCategories.clear();
    if (engine::GameObject* screen = categoryScreen.Get())
        for (ColoringCat* cat : screen->GetComponentsInChildren<ColoringCat>(true))
            _allCategories.emplace_back(cat);
    _snapshotAnim = snapshotImage ? snapshotImage->GetComponent<engine::Animator>() : nullptr;
    Enter();
}

void ColoringSceneManager::Enter() {
    if (GameSceneChanger* c = Changer()) {
        c->Loaded();
        c->SetHome();
    }
    for (const engine::Ref<ColoringCat>& cat : _allCategories)
        if (ColoringCat* c = cat.Get())
            if (auto* button = c->GetComponent<engine::Button>()) button->interactable = true;
    if (ColorPrefab* crayon = activeColor.Get()) crayon->OnClicked();
}

void ColoringSceneManager::Update() {
    if (!move_pencil_bg) return;
    engine::RectTransform* bg = pencil_bg.Get();
    if (!bg) {
        move_pencil_bg = false;
        return;
    }
    // The step is a share of the distance left: a 0.02 s frame covers 0.2 of it. The clamp matters
    // for frames longer than 0.1 s, where a share above 1 could carry the marker past its target.
    const float t = std::clamp(PENCIL_SPEED * engine::Time::deltaTime(), 0.0f, 1.0f);
    engine::Vector2 next = engine::Vector2::Lerp(bg->anchoredPosition(), pencil_target, t);
    // Easing by a share of the rest may never quite arrive, so within 0.1 units the marker is set
    // on the target and the movement ends.
    if (engine::Vector2::Distance(next, pencil_target) < 0.1f) {
        next = pencil_target;
        move_pencil_bg = false;
    }
    bg->SetAnchoredPosition(next);
}

void ColoringSceneManager::OnClickingCategory(const std::string& assetBundleName) {
    if (engine::GameObject* a = activityScreen.Get()) a->SetActive(true);
    if (engine::GameObject* c = categoryScreen.Get()) c->SetActive(false);
    ColoringAssets* assets = _asset.Get();
    // A null list, from a refused category or a missing assets component, is passed on as well, so
    // the canvas does not keep the former category's pages.
    std::vector<ActivityColoring::Sketch>* list =
        assets ? assets->GetTheCurrentCatSpriteList(assetBundleName) : nullptr;
    if (ColoringActivityManager* m = _coloringActivityManager.Get())
        m->PopulateCurrentTextureList(list, assets);
    if (GameSceneChanger* c = Changer()) {
        // The changer keeps the callback and may run it after this scene has gone, so it holds a
        // Ref and looks the manager up again instead of capturing this.
        engine::Ref<ColoringSceneManager> self(this);
        c->SetBack(
            [self] {
                if (ColoringSceneManager* m = self.Get()) m->OnBackButtonPressed();
            },
            self);
        c->StartCoroutine(c->FadeToClear());
    }
}

void ColoringSceneManager::Next() {
    if (ColoringActivityManager* m = _coloringActivityManager.Get()) {
        // Save writes the page on the canvas, so it has to run before the step puts another page
        // there.
        m->Save();
        m->LoadNewImage(1);
    }
    if (OtherAudioSources* fx = Effects()) fx->PlayButtonClick();
}

void ColoringSceneManager::Previous() {
    if (ColoringActivityManager* m = _coloringActivityManager.Get()) {
        m->Save();
        m->LoadNewImage(-1);
    }
    if (OtherAudioSources* fx = Effects()) fx->PlayButtonClick();
}

void ColoringSceneManager::Reset() {
    if (ColoringActivityManager* m = _coloringActivityManager.Get()) m->Reset();
    if (OtherAudioSources* fx = Effects()) fx->PlayCloseButtonClick();
}

void ColoringSceneManager::ChangeActiveColor(engine::RectTransform* rect) {
    engine::RectTransform* bg = pencil_bg.Get();
    if (!rect || !bg) return;
    // Just x follows the crayon: a crayon at (240, 15) and a marker at (90, -300) give the target
    // (240, -300).
    pencil_target = {rect->anchoredPosition().x, bg->anchoredPosition().y};
    move_pencil_bg = true;
    if (OtherAudioSources* fx = Effects()) fx->PlaySwooshClick();
}

void ColoringSceneManager::OnBackButtonPressed() {
    if (ColoringActivityManager* m = _coloringActivityManager.Get()) m->Save();
    engine::Resources::UnloadUnusedAssets();
    if (engine::GameObject* c = categoryScreen.Get()) c->SetActive(true);
    if (engine::GameObject* a = activityScreen.Get()) a->SetActive(false);
    // The page has been left, so the button goes home again instead of repeating this step.
    if (GameSceneChanger* c = Changer()) c->SetHome();
}

void ColoringSceneManager::SaveComplete(const std::string& path) {
    LogToGUI::Log("Save complete");
    if (engine::RawImage* shot = snapshotImage.Get())
        if (ColoringActivityManager* m = _coloringActivityManager.Get()) shot->texture = m->Duplicate;
    if (engine::Animator* anim = _snapshotAnim.Get()) anim->SetTrigger("snapshot");
    // Android's media scanner adds the named file to the media index, from which gallery apps list
    // pictures.
    engine::Intent::SendBroadcast("android.intent.action.MEDIA_SCANNER_SCAN_FILE", "file://" + path);
    LogToGUI::Log("LEts check if file exists**********file://" + path +
                  (engine::File::Exists("file://" + path) ? "True" : "False"));
}

bool ColoringSceneManager::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    // Static, so the table is built once, at the first message; a control without an entry here
    // cannot be reached by name.
    static const MessageTable<ColoringSceneManager> table{
        {"OnClickingCategory", &ColoringSceneManager::OnClickingCategory},
        {"Next", &ColoringSceneManager::Next},
        {"Previous", &ColoringSceneManager::Previous},
        {"Reset", &ColoringSceneManager::Reset},
        {"OnBackButtonPressed", &ColoringSceneManager::OnBackButtonPressed},
    };
    return table.Dispatch(*this, name, arg);
}

}  // namespace Coloring
