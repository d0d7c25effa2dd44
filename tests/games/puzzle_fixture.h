#pragma once
// The app's real launch and shape-puzzle scenes with the generated puzzle templates, for the puzzle's
// unit and end-to-end tests: opening the puzzle, waiting for its round, and dragging its pieces with the
// pointer in screen pixels.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "framework/startup/game_scene_changer.h"
#include "games/puzzle/answer_script.h"
#include "games/puzzle/audio_clip_holder.h"
#include "games/puzzle/puzzle_assets.h"
#include "games/puzzle/puzzle_manager.h"
#include "progress/profile/profile_manager.h"
#include "tests/support/activity_fixture.h"

namespace tessel::test {

class PuzzleTest : public ActivityTest {
  protected:
    using PuzzleManager = PuzzleGame::PuzzleManager;
    using AnswerScript = PuzzleGame::AnswerScript;

    /// Runs on the built puzzle scene before it wakes (to change what the scene set), when set.
    std::function<void(PuzzleManager&)> tweakScene;

    void SetUp() override {
        ActivityTest::SetUp();
        AdjustScene("GamePuzzle", [this] {
            if (!tweakScene) return;
            for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
                if (auto* m = root->GetComponent<PuzzleManager>()) tweakScene(*m);
        });
    }

    /// Opens the puzzle from the menu as a bubble does and steps until its first round is dealt (the
    /// frame of the deal). False when no round comes.
    bool OpenPuzzle() {
        Launch();
        Changer().ChangeScene("GamePuzzle", true);
        return WaitForRound();
    }
    /// Steps frame by frame (up to 3 s) until a round with pieces is there.
    bool WaitForRound() {
        for (int i = 0; i < 180; ++i) {
            if (Active() == "GamePuzzle" && !Loose().empty()) return true;
            StepFrames(1);
        }
        return false;
    }

    static Norv::Tessel::Profile::ProfileManager& Profiles() {
        return *(*Norv::Tessel::Profile::ProfileManager::instance).Get();
    }
    static PuzzleManager* Manager() { return engine::FindObjectOfType<PuzzleManager>(); }
    /// The round's draggable pieces (those of the pieces copy), in child order.
    static std::vector<AnswerScript*> Loose() {
        PuzzleManager* m = Manager();
        if (!m || !m->parentTransform) return {};
        return m->parentTransform->GetComponentsInChildren<AnswerScript>(true);
    }
    /// Name of the template of the current round.
    static std::string Dealt() {
        PuzzleManager* m = Manager();
        return m && m->currentAsset ? m->currentAsset->name() : "";
    }

    /// Screen pixels (from the bottom left) of a world point.
    static engine::Vector2 Screen(engine::Vector3 world) {
        const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    /// Drags `piece` from where it is to `world` over `frames` frames and lets go there.
    void DragTo(AnswerScript* piece, engine::Vector3 world, int frames = 10) {
        Drag(Screen(piece->transform()->position()), Screen(world), frames);
    }
    /// Drags every loose piece of the round onto its place.
    void PlaceAll() {
        for (AnswerScript* piece : Loose())
            if (!piece->isAttached) DragTo(piece, piece->target->position());
    }
};

}  // namespace tessel::test
