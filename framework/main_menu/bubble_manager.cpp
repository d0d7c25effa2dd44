/*
 * Carries a tap through to a scene change in two halves joined by a tween. OnInteract checks the
 * tap, claims the static slot shared by all bubbles, updates preferences and starts the sounds and
 * the shrink. The tween's completion runs DelayLoad, which records the activity and then requests
 * the scene. The scene name serves as destination, preference key and analytics name, so changing
 * it also starts a new counter.
 */
#include "framework/main_menu/bubble_manager.h"

#include "engine/core/math.h"
#include "engine/core/text.h"
#include "engine/debug/debug.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/time/clock.h"
#include "engine/tween/tween.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/audio/talker.h"
#include "framework/helpers/message_table.h"
#include "framework/hooks.h"
#include "framework/main_menu/main_scene_animator.h"
#include "framework/singletons/instance.h"
#include "framework/startup/app_constants.h"
#include "framework/startup/game_scene_changer.h"
#include "framework/startup/local_storage.h"

using engine::PlayerPrefs;

namespace {

/// The analytics counter of `name`: the preference `name` raised by one. Counted here as well when the
/// analytics facade is not there, so the per-scene count stays right either way.
int CountForEvent(const std::string& name) {
    if (AppHooks::GetCountForEvent) return AppHooks::GetCountForEvent(name);
    // A missing counter reads as 0 and becomes 1; one already at the largest int stays there
    // instead of overflowing.
    const int n = engine::Mathf::SaturatingAdd(PlayerPrefs::GetInt(name, 0), 1);
    PlayerPrefs::SetInt(name, n);
    return n;
}

}  // namespace

void BubbleManager::OnInteract() {
    if (sceneName.empty()) return;
    // The slot is claimed only after all three checks, so a refused tap leaves the other bubbles
    // usable.
    if (IsTapAccepted()) return;
    if (!engine::SceneManager::HasScene(sceneName)) {
        // A bubble that leads nowhere would lock the menu and count an activity never played.
        engine::Debug::LogError("Error::BubbleManager::OnInteract:: no scene named " + sceneName);
        return;
    }
    *accepted_ = this;

    const std::string& bubble = gameObject()->name();
    engine::Debug::Log("main_category =======>>> " + bubble);
    // The key's presence is tested, not its value, so each scene adds to the play count once: a
    // first opening takes it from 4 to 5, and later taps leave it at 5.
    if (!PlayerPrefs::HasKey(sceneName)) {
        PlayerPrefs::SetInt(sceneName, 1);
        const int played =
            engine::Mathf::SaturatingAdd(PlayerPrefs::GetInt(AppConstants::PLAY_ACTIVITY_COUNT, 0), 1);
        PlayerPrefs::SetInt(AppConstants::PLAY_ACTIVITY_COUNT, played);
        engine::Debug::Log("play_activity_count =======>>> " + engine::ToString(played));
    }
    if (AppHooks::LogEvent) AppHooks::LogEvent("main_category", "selected", engine::ToLowerInvariant(bubble));
    if (MainSceneAnimator* animator = mainSceneAnimator.Get()) animator->SetScrollInPrefs();

    if (OtherAudioSources* effects = InstanceOf<OtherAudioSources>()) effects->PlayButtonClick();
    if (clip) {
        if (Talker* talker = InstanceOf<Talker>()) talker->PlayAudio(clip);
    }

    // The tween's callback holds a reference that can turn null, not a bare pointer; if the bubble
    // is gone when the shrink ends, no scene is requested.
    engine::Ref<BubbleManager> self(this);
    engine::Tweens::Scale(transform(), 0.0f, SHRINK_SECONDS)->OnComplete([self] {
        if (BubbleManager* b = self.Get()) b->DelayLoad();
    });
}

void BubbleManager::DelayLoad() {
    engine::Debug::Log("Before delay load");
    // Recorded before the scene is requested, while the menu and this bubble still exist.
    TrackActivity();
    engine::Debug::Log("after delay load");
    PlayerPrefs::SetInt("ScrollerSession", 1);
    if (GameSceneChanger* changer = InstanceOf<GameSceneChanger>()) {
        changer->ChangeScene(sceneName, autoFadeout);
    } else {
        engine::Debug::LogError("Error::BubbleManager::DelayLoad:: no GameSceneChanger; loading " +
                                sceneName + " without a fade");
        engine::SceneManager::LoadScene(sceneName);
    }
}

void BubbleManager::TrackActivity() {
    PlayerPrefs::SetString("main_activity_name_log", sceneName);
    PlayerPrefs::SetString("main_activity_start_time",
                           engine::ToString(DateTimeExtensions::ToUnixTimeDouble(engine::Clock::Now())));
    // Counted outside the hook test, so the counter advances even when no user property can be
    // sent.
    const int n = CountForEvent(sceneName);
    if (AppHooks::UserProperty)
        AppHooks::UserProperty(engine::ToLowerInvariant(sceneName), engine::ToString(n));
}

bool BubbleManager::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    // Built on the first message and shared by all bubbles. A name missing from it returns false,
    // while OnInteract returns true even if the tap itself is ignored.
    static const MessageTable<BubbleManager> table{
        {"OnInteract", &BubbleManager::OnInteract},
    };
    return table.Dispatch(*this, name, arg);
}
