/*
 * Drag behaviour of a playable picture: ResetAnswer sets its home and opens the gate that CanDrag
 * reads, while Drop adds a sound to the base's release handling.
 */
#include "games/blocks/blocks_answer.h"

#include "framework/audio/other_audio_sources.h"
#include "framework/singletons/instance.h"

namespace BlocksGame {

void BlocksAnswer::Start() {
    Drag::Start();
    dragParent = transform()->parent();
}

void BlocksAnswer::ResetAnswer(engine::Vector3 pos) {
    Reset();
    optionPos = pos;
    sourcePosition = pos;
    _canDrag = true;
}

void BlocksAnswer::Drop() {
    Drag::Drop();
    if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayWrongAnswerSound();
}

}  // namespace BlocksGame
