/*
 * The swoosh is optional: with no OtherAudioSources instance the drag ends just as well, silently.
 */
#include "progress/town/scroll_bar_parent.h"

#include "framework/audio/other_audio_sources.h"
#include "framework/singletons/instance.h"

void ScrollBarParent::OnEndDrag(engine::PointerEventData& e) {
    engine::ScrollRect::OnEndDrag(e);
    if (OtherAudioSources* audio = InstanceOf<OtherAudioSources>()) audio->PlaySwooshClick();
}
