/*
 * Turns a held press into a single callback. Show stores the callback and empties the ring, Press
 * and Release switch the filling on and off, and Update moves the ring until the gate passes. The
 * ring image itself holds the progress, so no separate counter exists.
 */
#include "services/promotion/promo_parental.h"

#include <utility>

#include "engine/time/time.h"
#include "framework/helpers/message_table.h"

void PromoParental::OnEnable() {
    SetFill(0);
    if (engine::GameObject* go = thing.Get()) go->SetActive(false);
}

void PromoParental::Show(std::function<void()> onPassed) {
    callback = std::move(onPassed);
    SetFill(0);
    if (engine::GameObject* go = thing.Get()) go->SetActive(true);
}

void PromoParental::Release() {
    pressed = false;
    SetFill(0);
}

void PromoParental::Update() {
    if (!pressed) return;
    // At speed 0.5 an empty ring needs about 1.98 seconds of holding to get here.
    if (Fill() >= 0.99f) {
        SetFill(1);
        // Cleared before the callback, so one hold passes the gate once.
        pressed = false;
        if (engine::GameObject* go = thing.Get()) go->SetActive(false);
        if (callback) callback();
        return;
    }
    SetFill(Fill() + speed * engine::Time::deltaTime());
}

void PromoParental::SetFill(float amount) {
    if (engine::Image* ring = timer.Get()) ring->fillAmount = amount;
}

float PromoParental::Fill() const {
    const engine::Image* ring = timer.Get();
    return ring ? ring->fillAmount : 0.0f;
}

bool PromoParental::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    static const MessageTable<PromoParental> table{
        {"Press", &PromoParental::Press},
        {"Release", &PromoParental::Release},
    };
    return table.Dispatch(*this, name, arg);
}
