/*
 * Deals a letter tile and carries it through being held, let go and placed. Init caches the sprite
 * renderer and text mesh that the later calls write through. Grab aims the tile at the manager's
 * current slot; TargetReached asks for that slot again and compares letters before it places the
 * tile and reports to the manager.
 */
#include "games/wordplay/colored_object.h"

#include <array>

#include "engine/time/random.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/effects/particle_manager.h"
#include "framework/singletons/instance.h"
#include "games/wordplay/shadow_object.h"
#include "games/wordplay/word_play_manager.h"

namespace WordPlayGame {

void ColoredObject::Init(WordPlayManager* wordplay, const std::string& textAlphabet, engine::Color textColor,
                         engine::AudioClipPtr clip, engine::Transform* parent) {
    // Looked up before SetText and SetSorting run, because both skip a ref that is still empty.
    _spriteR = GetComponent<engine::SpriteRenderer>();
    _childTextMesh = GetComponentInChildren<engine::TextMesh>(true);
    _wordPlayManager = wordplay;
    _objectAudioClip = std::move(clip);
    range = SNAP_RANGE;
    SetText(textAlphabet);
    if (engine::SpriteRenderer* sr = _spriteR.Get()) sr->color = textColor;
    dragParent = parent;
    if (parent) transform()->SetParent(parent, true);
    // Values for the quaternion's z component, not degrees: 0.1 on an otherwise unrotated tile
    // leans it by roughly 11 degrees.
    static constexpr std::array<float, 3> kTilt{-0.1f, 0.1f, 0.0f};
    engine::Quaternion q = transform()->localRotation();
    q.z = kTilt[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(kTilt.size())))];
    transform()->SetLocalRotation(q);
    SetSorting(SORT_UNSOLVED, SORT_UNSOLVED + 1);
}

void ColoredObject::SetText(const std::string& text) {
    _currentText = text;
    if (engine::TextMesh* t = _childTextMesh.Get()) t->text = text;
}

void ColoredObject::SetSorting(int sprite, int text) {
    if (engine::SpriteRenderer* sr = _spriteR.Get()) sr->sortingOrder = sprite;
    if (engine::TextMesh* t = _childTextMesh.Get()) t->sortingOrder = text;
}

void ColoredObject::Grab() {
    Drag::Grab();
    WordPlayManager* game = _wordPlayManager.Get();
    ShadowObject* slot = game ? game->GetCurrentCorrectObject() : nullptr;
    target = slot ? slot->transform() : nullptr;
    SetSorting(SORT_MOVING, SORT_MOVING + 1);
}

void ColoredObject::Drop() {
    Drag::Drop();
    SetSorting(SORT_UNSOLVED, SORT_UNSOLVED + 1);
    if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayWrongAnswerSound();
}

void ColoredObject::TargetReached() {
    WordPlayManager* game = _wordPlayManager.Get();
    ShadowObject* slot = game ? game->GetCurrentCorrectObject() : nullptr;
    // The letters are compared, not the objects, so in a word with a double letter either tile
    // fits either slot.
    if (!slot || slot->GetText() != _currentText) return;
    // This moves the manager on to the following slot; the pointer taken above still means the one
    // just filled.
    game->Correct();
    SetSorting(SORT_SOLVED_SPRITE, SORT_SOLVED_TEXT);
    // The letter takes over the tile's colour before the sprite turns white; the other way round
    // it would become white too.
    if (engine::TextMesh* t = _childTextMesh.Get())
        if (engine::SpriteRenderer* sr = _spriteR.Get()) t->color = sr->color;
    if (engine::SpriteRenderer* sr = _spriteR.Get()) sr->color = engine::Color::white();
    ParticleManager::Instance()->EmitParticle("star", transform()->position(), 2);
    transform()->SetParent(slot->transform(), true);
    transform()->SetLocalPosition({0, 0, 0});
    transform()->SetLocalRotation(engine::Quaternion::identity());
    slot->Solved();
    Reset();
    // The tile stays in its slot for good.
    engine::Destroy(this);
}

}  // namespace WordPlayGame
