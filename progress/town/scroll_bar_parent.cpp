#include "progress/town/scroll_bar_parent.h"

#include "framework/audio/other_audio_sources.h"

void ScrollBarParent::OnEndDrag(engine::PointerEventData& e) {
    engine::ScrollRect::OnEndDrag(e);
    if (OtherAudioSources* audio = (*OtherAudioSources::Instance).Get()) audio->PlaySwooshClick();
}
