/*
 * Forwards a colour button's click to UIEvents and shows the selection through an animator flag; a
 * missing button, animator or sound source is skipped.
 */
#include "activities/tracing/pencil.h"

#include "activities/tracing/ui_events.h"
#include "engine/anim/anim.h"
#include "engine/ui/ui.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/singletons/instance.h"

namespace Tessel::Tracing {

void Pencil::Start() {
    if (auto* button = GetComponent<engine::Button>()) {
        // The listener holds a Ref instead of this, so a click after the pencil is destroyed does
        // nothing.
        engine::Ref<Pencil> self(this);
        button->onClick.AddListener([self] {
            if (UIEvents* events = (*UIEvents::instance).Get(); events && self)
                events->PencilClickEvent(self.Get());
        });
    }
}

void Pencil::EnableSelection() {
    if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayButtonClick();
    if (auto* animator = GetComponent<engine::Animator>()) animator->SetBool("RunScale", true);
}

void Pencil::DisableSelection() {
    if (auto* animator = GetComponent<engine::Animator>()) animator->SetBool("RunScale", false);
}

}  // namespace Tessel::Tracing
