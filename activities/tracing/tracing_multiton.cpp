/*
 * Keeps one album choice reachable at any time, with or without a living instance. The first
 * instance takes over the values stored so far and survives scene loads; when the main menu loads,
 * it resets everything and destroys itself.
 */
#include "activities/tracing/tracing_multiton.h"

#include "activities/tracing/audio_sources.h"
#include "framework/singletons/do_not_destroy_util.h"
#include "framework/startup/scene_delegates.h"

namespace Tessel::Tracing {

namespace {
engine::RunValue<AlbumChoice> orphanChoice{};
}

AlbumChoice& TracingMultiton::Choice() {
    // The reference points at different storage once an instance wakes or goes, so fetch it anew
    // for each use.
    if (TracingMultiton* m = (*instance).Get()) return m->choice;
    return *orphanChoice;
}

void TracingMultiton::Awake() {
    if (instance->Get() && instance->Get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    choice = *orphanChoice;
    *instance = this;
    DoNotDestroyUtil::DontDestroyChildOnLoad(gameObject());
}

void TracingMultiton::Start() {
    // Destruction may take effect only after Start, so a rejected duplicate must not subscribe.
    if (instance->Get() != this) return;
    if (SceneDelegates* d = (*SceneDelegates::Instance).Get())
        token_ = d->MainScene.Subscribe([this] { OnMainScene(); }, engine::Ref<engine::Object>(this));
}

void TracingMultiton::OnMainScene() {
    if (SceneDelegates* d = (*SceneDelegates::Instance).Get()) d->MainScene.Unsubscribe(token_);
    // Zero tells OnDestroy that the subscription has already been ended.
    token_ = 0;
    *instance = nullptr;
    *AudioSources::instance = nullptr;
    *orphanChoice = {};
    engine::Destroy(gameObject());
}

void TracingMultiton::OnDestroy() {
    if (token_ != 0)
        if (SceneDelegates* d = (*SceneDelegates::Instance).Get()) d->MainScene.Unsubscribe(token_);
    if (instance->Get() == this) *instance = nullptr;
}

}  // namespace Tessel::Tracing
