/*
 * Carries a pooled balloon through a repeating cycle. SetData dresses it with an answer, then
 * StartAnim marks it busy, shows it and tweens it upward. Either the end of that rise or a tap
 * leads to ResetObject, which hides it and frees it for another flight. A tap is judged by the
 * manager, which hands control back through a callback.
 */
#include "activities/balloons/balloon.h"

#include "activities/balloons/balloon_manager.h"
#include "engine/input/input.h"
#include "engine/time/random.h"
#include "engine/tween/tween.h"
#include "framework/helpers/message_table.h"

namespace {

void Show(engine::Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}

}  // namespace

void Balloon::OnBalloonClicked() {
    if (!isPoppable) return;
    // Cleared before the manager is called, so further clicks are dropped until ResetObject sets
    // it again.
    isPoppable = false;
    BalloonManager* manager = balloonManager.Get();
    const engine::Ref<Balloon> self(this);
    auto popped = [self](bool) {
        Balloon* b = self.Get();
        if (!b) return;
        b->transform()->SetLocalScale({0, 0, 0});
        b->ResetObject();
    };
    if (!manager) {
        popped(false);
        return;
    }
    manager->OnBalloonTapped(this, popped);
}

void Balloon::SetData(BalloonManager* manager, const AnswerType& answer, ItemType type) {
    balloonManager = manager;
    currentAnswer = answer;
    engine::Text* label = text.Get();
    engine::Image* picture = objectImage.Get();
    switch (type) {
        // The tint set by SetRandomBalloonColor is itself the answer, so neither label nor picture
        // is shown.
        case ItemType::COLOR:
            Show(label, false);
            Show(picture, false);
            break;
        case ItemType::SHAPE:
        case ItemType::FRUIT:
            Show(label, false);
            if (picture) {
                picture->sprite = answer.sprite;
                Show(picture, true);
            }
            break;
        default:
            if (label) {
                label->text = answer.text;
                Show(label, true);
            }
            Show(picture, false);
            break;
    }
    audioClip = answer.audioClip;
    SetRandomBalloonColor(answer, type);
}

void Balloon::SetRandomBalloonColor(const AnswerType& answer, ItemType type) {
    engine::Image* balloon = balloonImage.Get();
    if (!balloon) return;
    switch (type) {
        case ItemType::SHAPE: {
            engine::Color c = balloon->color;
            // Only the alpha changes; the balloon keeps the red, green and blue it already had.
            c.a = 0.5f;
            balloon->color = c;
            break;
        }
        case ItemType::COLOR:
            balloon->color = answer.colorOfSprite;
            break;
        default:
            // With no colours the upper bound below would be -1, so the balloon keeps its present
            // tint.
            if (randomColor.empty()) break;
            // One below the length: the array's last colour is never drawn.
            balloon->color = randomColor[static_cast<size_t>(
                engine::Random::Range(0, static_cast<int>(randomColor.size()) - 1))];
            break;
    }
}

void Balloon::StartAnim() {
    isSpawnable = false;
    animationDuration = engine::Random::Range(12.0f, 15.0f);
    transform()->SetLocalScale({1, 1, 1});
    const engine::Ref<Balloon> self(this);
    engine::Tweens::LocalMoveY(transform(), static_cast<float>(engine::Screen::height()), animationDuration)
        ->OnComplete([self] {
            if (Balloon* b = self.Get()) b->ResetObject();
        });
}

void Balloon::ResetObject() {
    ToggleParticleSystem(false);
    // A balloon popped in mid-rise still has its rise tween. Left running, it would keep writing
    // the local y and could reset the balloon during its next flight.
    engine::Tweens::Kill(transform());
    transform()->SetLocalScale({0, 0, 0});
    // On a screen 1080 high this is y = -540, while the rise ends at y = 1080.
    transform()->SetLocalPosition({0, static_cast<float>(-(engine::Screen::height() / 2)), 0});
    if (engine::GameObject* holder = answerObjects.Get()) holder->transform()->SetLocalScale({1, 1, 1});
    isPoppable = true;
    isSpawnable = true;
}

void Balloon::ToggleParticleSystem(bool on) {
    if (engine::GameObject* ps = particleSytem.Get()) ps->SetActive(on);
}

bool Balloon::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    static const MessageTable<Balloon> table{{"OnBalloonClicked", &Balloon::OnBalloonClicked}};
    return table.Dispatch(*this, name, arg);
}
