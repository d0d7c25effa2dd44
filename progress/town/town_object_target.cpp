/*
 * Brings a bought picture to rest in its place, a step per frame. Take() hands the picture over
 * and arms Update(), which closes the remaining distance until Settled() snaps it home and starts
 * the celebration. A delayed HideGlow() then ends the component's work.
 */
#include "progress/town/town_object_target.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/anim.h"
#include "engine/time/time.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/singletons/instance.h"
#include "progress/town/town_ui.h"

void TownObjectTarget::Take(engine::Transform* c) {
    if (!c) return;
    child = c;
    // Keeping the world pose turns the gap to the place into a local offset, which Update() then
    // shrinks to zero.
    c->SetParent(transform(), true);
    moveChild = true;
}

void TownObjectTarget::Start() {
    if (transform()->childCount() > 0) glow = transform()->GetChild(0)->gameObject();
}

void TownObjectTarget::Update() {
    if (!moveChild) return;
    // The picture may be destroyed in mid-glide; settling then stops without ever counting as
    // done.
    engine::Transform* c = child.Get();
    if (!c) {
        moveChild = false;
        return;
    }
    const TownUI* ui = (*TownUI::instance).Get();
    // Share of the remaining way covered this frame: speed 0.5 and a frame of 0.02 s give 0.3,
    // while products above 1 land at once. Without a town the picture also lands at once.
    const float f = ui ? engine::Mathf::Clamp01(ui->speed * engine::Time::deltaTime() * 30) : 1.0f;
    c->SetLocalPosition(engine::Vector3::Lerp(c->localPosition(), engine::Vector3::zero(), f));
    c->SetLocalScale(engine::Vector3::Lerp(c->localScale(), engine::Vector3::one(), f));
    const engine::Vector3 s = c->localScale();
    // The position shrinks by the same fraction, so the scale alone decides. From 1.7 at 0.3 a
    // frame this takes 12 frames; Settled() removes the rest.
    if (std::max(std::fabs(s.x - 1), std::fabs(s.y - 1)) < 0.01f) Settled(c);
}

void TownObjectTarget::Settled(engine::Transform* c) {
    c->SetLocalScale(engine::Vector3::one());
    c->SetLocalPosition(engine::Vector3::zero());
    if (engine::GameObject* g = glow.Get()) g->SetActive(true);
    float wait = 1.0f;
    if (auto* animator = c->GetComponent<engine::Animator>()) {
        animator->SetEnabled(true);
        animator->SetTrigger("Shake");
        // The trigger acts at the next animator update: this is the length of the state before it.
        wait += animator->GetCurrentAnimatorStateInfo(0).length;
    }
    if (OtherAudioSources* audio = InstanceOf<OtherAudioSources>()) audio->PlayCheer();
    moveChild = false;
    done = true;
    Invoke("HideGlow", wait, [this] { HideGlow(); });
}

void TownObjectTarget::HideGlow() {
    // Asked this late because a bought entry still counts as a child of the list until its
    // destruction has taken effect.
    if (TownUI* ui = (*TownUI::instance).Get()) ui->CheckIfComplete();
    if (engine::GameObject* g = glow.Get()) g->SetActive(false);
    // Removes only this component; the place and the picture in it stay.
    engine::Destroy(this);
}

void TownObjectTarget::OnDestroy() {
    // A pending HideGlow call holds a pointer to this component and must not outlive it.
    CancelInvoke();
}
