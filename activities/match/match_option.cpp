/*
 * Connects a slot's draggable picture with the manager. Start subscribes to the drag's events: an
 * arrival or a release goes to Judge, while a tap passes through the subclass's OnObjectClicked
 * first. A wrong verdict comes back from the manager as OnWrongAnswer, which sends the picture
 * home. The picture and its drag are looked up on first use, so the manager can fill, reset or
 * toggle a slot before its Start has run.
 */
#include "activities/match/match_option.h"

#include "activities/match/canvas_drag.h"
#include "activities/match/match_manager.h"
#include "engine/debug/debug.h"
#include "engine/time/random.h"
#include "engine/tween/tween.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/audio/talker.h"
#include "framework/effects/particle_manager.h"
#include "framework/singletons/instance.h"

void MatchOption::TakeReferences() {
    if (innerImage) return;
    std::vector<engine::Image*> images = GetComponentsInChildren<engine::Image>(true);
    if (images.size() < 2) {
        engine::Debug::LogError("Error::MatchOption:: no picture in " + name());
        return;
    }
    // Index 0 is normally the slot's own image, as the search begins at the slot itself; the
    // picture is the next one found.
    innerImage = images[1];
    draggableObject = images[1]->GetComponent<CanvasDrag>();
}

void MatchOption::Start() {
    TakeReferences();
    CanvasDrag* drag = draggableObject.Get();
    if (!drag) return;
    // The handlers capture a raw this, so each subscription is given the slot as its owner.
    const engine::Ref<engine::Object> owner(this);
    drag->targetReached.Subscribe(
        [this] {
            SlotEvent("OnTargetReached");
            Judge();
        },
        owner);
    drag->onPointerUp.Subscribe(
        [this] {
            SlotEvent("CheckCorrectAnswer");
            Judge();
        },
        owner);
    drag->onClickRegistered.Subscribe(
        [this] {
            SlotEvent("OnObjectClicked");
            OnObjectClicked();
        },
        owner);
}

void MatchOption::Judge() {
    if (MatchManager* m = manager.Get()) m->OnTargetReached(this);
}

void MatchOption::SetInnerImage(engine::SpritePtr sprite) {
    TakeReferences();
    // Stored before the image check and before the sprite is moved from, so judging has the right
    // sprite even when no image was found.
    currentSprite = sprite;
    wrongAnswerCount = 0;
    engine::Image* image = innerImage.Get();
    if (!image) return;
    image->sprite = std::move(sprite);
    // OnRightAnswer leaves the image disabled at scale 0 and ResetObject leaves its object
    // inactive. All three are undone here, or the slot would stay invisible in the next round.
    image->SetEnabled(true);
    image->gameObject()->SetActive(true);
    image->transform()->SetLocalScale({1, 1, 1});
}

void MatchOption::ToggleInteraction(bool on) {
    TakeReferences();
    if (engine::Image* image = innerImage.Get()) image->raycastTarget = on;
    if (CanvasDrag* drag = draggableObject.Get()) drag->isDraggable = on;
}

void MatchOption::ResetObject() {
    TakeReferences();
    if (engine::Image* image = innerImage.Get()) {
        // Clears only what is shown; currentSprite and the wrong-answer count keep their values
        // until SetInnerImage.
        image->sprite = nullptr;
        image->gameObject()->SetActive(false);
    }
    if (CanvasDrag* drag = draggableObject.Get()) {
        drag->ResetDragging();
        if (auto* rect = drag->rectTransform.Get()) rect->SetAnchoredPosition3D({0, 0, 0});
    }
}

bool MatchOption::IsWrongCountReach() const {
    // The comparison is strict: 3 wrong answers give false, the fourth gives true. SetInnerImage
    // sets the count back to 0, so it covers one round.
    return wrongAnswerCount > MatchManager::WRONG_ANSWER_COUNTER;
}

void MatchOption::OnRightAnswer(engine::Transform* target) {
    if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayCorrectAnswerSound();
    engine::Image* image = innerImage.Get();
    CanvasDrag* drag = draggableObject.Get();
    if (!image || !target) return;
    // The flight and the shrinking take 0.5 s each, and the picture may be destroyed meanwhile, so
    // the callbacks hold Refs and check them again.
    engine::Ref<engine::Image> picture(image);
    engine::Ref<CanvasDrag> dragRef(drag);
    engine::Tweens::Move(image->transform(), target->position(), RIGHT_SECONDS)
        ->OnComplete([picture, dragRef] {
            engine::Image* img = picture.Get();
            if (!img) return;
            engine::Tweens::Scale(img->transform(), 0.0f, RIGHT_SECONDS)->OnComplete([picture, dragRef] {
                engine::Image* i = picture.Get();
                if (!i) return;
                // Disabled before the jump home, so the picture isn't seen at its old place;
                // SetInnerImage enables it again.
                i->SetEnabled(false);
                if (CanvasDrag* d = dragRef.Get()) d->GoBackToDefaultPlace(0, nullptr);
            });
        });
}

// [SECTION] The two kinds ---------------------------------------------------------------------------------

void AnimalOptionButton::OnObjectClicked() {
    MatchManager* m = manager.Get();
    MatchPicture* picture = m ? m->currentPicture.Get() : nullptr;
    // Repeats the manager's comparison because Judge returns no verdict, and the burst has to be
    // decided before judging.
    if (picture && currentSprite && currentSprite == picture->Answer()) {
        if (ParticleManager* particles = ParticleManager::Instance())
            particles->EmitParticle("blast", transform()->position(), 50);
    }
    Judge();
}

void AnimalOptionButton::OnWrongAnswer() {
    CanvasDrag* drag = draggableObject.Get();
    if (!drag) return;
    // Keeps the child from dragging the picture while it glides; the completion callback allows it
    // again.
    drag->isDraggable = false;
    engine::Ref<CanvasDrag> self(drag);
    drag->GoBackToDefaultPlace(BACK_SECONDS, [self] {
        if (CanvasDrag* d = self.Get()) d->isDraggable = true;
    });
}

void ProfessionOption::SlotEvent(std::string_view event) {
    engine::Debug::Log(" WIN CALL ______ " + std::string(event) +
                       " --------------------------------------->>");
    if (event == "OnTargetReached") engine::Debug::Log("OnTargetReached");
}

void ProfessionOption::OnObjectClicked() {
    if (CanvasDrag* drag = draggableObject.Get()) drag->GoBackToDefaultPlace(0, nullptr);
    Judge();
}

void ProfessionOption::OnWrongAnswer() {
    CanvasDrag* drag = draggableObject.Get();
    if (!drag) return;
    drag->isDraggable = false;
    // Refers to the slot and not just the drag, since the callbacks also need its image and
    // isAnimating.
    engine::Ref<ProfessionOption> self(this);
    drag->GoBackToDefaultPlace(BACK_SECONDS, [self] {
        ProfessionOption* o = self.Get();
        if (!o || o->isAnimating) return;
        if (CanvasDrag* d = o->draggableObject.Get()) d->isDraggable = true;
        engine::Image* image = o->innerImage.Get();
        if (!image) return;
        // Held for the 0.5 s of the shake and cleared in its completion, so that a second shake
        // doesn't start on top of the first.
        o->isAnimating = true;
        engine::Tweens::ShakeRotation(image->transform(), 0.5f, engine::Vector3{0, 0, 10}, 10, 90, false,
                                      true)
            ->OnComplete([self] {
                if (ProfessionOption* p = self.Get()) p->isAnimating = false;
            });
    });
}

void ProfessionOption::MoveToDefaultPos() {
    // The range yields 0 or 1: 0 plays the sound, 1 the voice line.
    if (engine::Random::Range(0, 2) == 0) {
        if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayWrongAnswerSound();
    } else if (Talker* talker = InstanceOf<Talker>()) {
        talker->PlayOnWrongAnswer();
    }
    if (CanvasDrag* drag = draggableObject.Get()) drag->GoBackToDefaultPlace(BACK_SECONDS, nullptr);
}
