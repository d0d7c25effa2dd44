/*
 * Lets one shelf button take a tap, plays its feedback and opens its book once the shrink tween
 * completes. The static accepted_ is the gate shared by the buttons: OnClick sets it, and
 * OnDisable of that same button clears it again.
 */
#include "activities/coloring/coloring_cat.h"

#include "activities/coloring/activity_coloring.h"
#include "engine/core/text.h"
#include "engine/debug/debug.h"
#include "engine/tween/tween.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/audio/talker.h"
#include "framework/effects/particle_manager.h"
#include "framework/helpers/message_table.h"
#include "services/analytics/analytics_script.h"

void ColoringCat::OnClick() {
    if (IsTapAccepted()) return;
    *accepted_ = this;
    if (OtherAudioSources* fx = OtherAudioSources::Instance->Get()) fx->PlayButtonClick();
    if (clip)
        if (Talker* t = Talker::Instance->Get()) t->PlayAudio(clip);
    ParticleManager::Instance()->EmitParticle("pop", transform()->position(), 150.0f);
    // The callback runs later, when the button may be gone, so it holds a Ref and checks it
    // instead of capturing this.
    engine::Ref<ColoringCat> self(this);
    engine::Tweens::Scale(transform(), 0.0f, SHRINK_TIME)->OnComplete([self] {
        ColoringCat* cat = self.Get();
        if (!cat) return;
        if (ColoringActivity::ActivityColoring* a = cat->activity.Get()) a->OpenBook(cat->_assetBundleName);
    });
    engine::Debug::Log("Coloring Click");
    norv::analytics::AnalyticsScript::LogEvent("coloring", "selected",
                                               engine::ToLowerInvariant(_assetBundleName));
}

void ColoringCat::OnDisable() {
    // Only the button that took the tap clears the gate; hiding another one must not let a second
    // tap in.
    if ((*accepted_).Get() == this) *accepted_ = nullptr;
    // Killed before the scale is set, or a shrink still running would overwrite SHELF_SCALE.
    engine::Tweens::Kill(transform());
    transform()->SetLocalScale({SHELF_SCALE, SHELF_SCALE, SHELF_SCALE});
}

bool ColoringCat::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    static const MessageTable<ColoringCat> table{
        {"OnClick", &ColoringCat::OnClick},
    };
    return table.Dispatch(*this, name, arg);
}
