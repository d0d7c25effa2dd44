/*
 * Slides the train along x between its marks and spins the wheels while it travels.
 * ToggleTrainMovement is the way in: it drops any running move, then either jumps or tweens, and
 * stops the wheels on arrival.
 */
#include "activities/wagons/vehicle_move_manager.h"

#include "engine/debug/debug.h"
#include "framework/audio/user_settings.h"

// The mark's local x is used as the train's local x, so both need the same parent space. A missing
// mark gives 0, the middle of the screen.
float VehicleMoveManager::MarkX(size_t index) const {
    if (index >= vehiclePositions.size() || !vehiclePositions[index]) {
        engine::Debug::LogError("Error::VehicleMoveManager:: no train mark " + std::to_string(index));
        return 0;
    }
    return vehiclePositions[index]->localPosition().x;
}

void VehicleMoveManager::ToggleTrainMovement(TRAINPOS position, std::function<void()> onComplete) {
    engine::Transform* train = vehicleTransform.Get();
    if (!train) {
        // Still reported as done, because the caller's next step, such as showing the items, hangs
        // on this callback.
        if (onComplete) onComplete();
        return;
    }
    engine::Tweens::Kill(train);
    if (position == TRAINPOS::DEFAULT) {
        engine::Vector3 p = train->localPosition();
        p.x = MarkX(1);
        train->SetLocalPosition(p);
        if (onComplete) onComplete();
        return;
    }
    float x = 0, seconds = IN_SECONDS;
    if (position == TRAINPOS::INSCREEN) {
        if (engine::AudioSource* source = audioSource.Get(); source && audioClip && UserSettings::SoundsOn())
            source->PlayOneShot(audioClip);
    } else {
        x = MarkX(0);
        seconds = OUT_SECONDS;
    }
    TurnWheels();
    engine::Ref<VehicleMoveManager> self(this);
    engine::Tweens::LocalMoveX(train, x, seconds)->OnComplete([self, onComplete] {
        if (VehicleMoveManager* m = self.Get()) m->StopWheels();
        if (onComplete) onComplete();
    });
}

void VehicleMoveManager::TurnWheels() {
    for (const auto& ref : wheelTransforms) {
        engine::Transform* wheel = ref.Get();
        if (!wheel) continue;
        // Ends an earlier turn first, so that two endless rotations never drive one wheel.
        engine::Tweens::Kill(wheel);
        engine::Tweens::RotateZBy(wheel, -360, TURN_SECONDS, engine::Space::Self)
            ->SetEase(engine::Ease::Linear)
            ->SetLoops(-1, engine::LoopType::Restart);
    }
}

void VehicleMoveManager::StopWheels() {
    for (const auto& ref : wheelTransforms)
        if (engine::Transform* wheel = ref.Get()) engine::Tweens::Kill(wheel);
}
