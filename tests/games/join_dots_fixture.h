#pragma once
// The app's real launch and join-the-dots scenes for the game's unit and end-to-end tests: opening the
// scene, dealing a list of fixture puzzles in place of the visit's, finding the picture and its dots, and
// drawing with the pointer in screen pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/render/render.h"
#include "framework/game_data/game_data.h"
#include "games/joindots/dot.h"
#include "games/joindots/draw_line.h"
#include "games/joindots/join_dots_activity_manager.h"
#include "games/joindots/join_dots_navigation.h"
#include "games/joindots/making_lines.h"
#include "games/joindots/puzzle_object.h"
#include "progress/profile/profile_manager.h"
#include "tests/support/activity_fixture.h"

namespace tessel::test {

/// A puzzle of the picture `image` with dots at `dots` (canvas units from the picture's centre).
inline GameData::JoinCharacterPuzzle MakePuzzle(
    const std::string& image, std::vector<engine::Vector2> dots,
    JoinElementPuzzleTypes type = JoinElementPuzzleTypes::NumberPuzzle, int startIndex = 0) {
    GameData::JoinCharacterPuzzle p;
    p.ImageUrl = image;
    p.StarPositions = std::move(dots);
    p.Type = type;
    p.StartIndex = startIndex;
    return p;
}
/// A triangle and a pentagon, on the pictures of the house and the star.
inline GameData::JoinCharacterPuzzle ThreeDots() {
    return MakePuzzle("house.png", {{-150, -120}, {0, 150}, {150, -120}});
}
inline GameData::JoinCharacterPuzzle FiveDots() {
    return MakePuzzle("star.png", {{0, 180}, {170, 50}, {100, -160}, {-100, -160}, {-170, 50}});
}

class JoinDotsTest : public ActivityTest {
  protected:
    static constexpr const char* kScene = "ActivityJoinDots";

    /// Opens the scene from the menu as its bubble does and waits for the first picture's dots.
    void Open() {
        Launch();
        Visit(kScene);
        ASSERT_TRUE(WaitForDots()) << "the first picture is dealt";
    }
    /// Replaces the visit's list by `puzzles` (shuffled as a visit's) and waits for puzzle 0's dots.
    void Deal(const std::vector<GameData::JoinCharacterPuzzle>& puzzles) {
        Nav()->SetData(puzzles, Manager()->audioSource);
        StepFrames(1);
        ASSERT_TRUE(WaitForDots());
    }
    /// Steps (up to 1 s) until the picture shown has its dots arranged; false when none comes.
    bool WaitForDots() {
        for (int i = 0; i < 60; ++i) {
            PuzzleObject* p = Picture();
            if (p && !p->Dots().empty() && p->DotsToConnect.size() == p->Dots().size() &&
                p->Dots()[0]->CurrentState() == Dot::State::Current)
                return true;
            StepFrames(1);
        }
        return false;
    }

    static JoinDotsActivityManager* Manager() { return (*JoinDotsActivityManager::Instance).Get(); }
    static JoinDotsNavigation* Nav() { return Manager() ? Manager()->PuzzleNavigation.Get() : nullptr; }
    static PuzzleObject* Picture() {
        engine::GameObject* go = Nav() ? Nav()->CurrentPicture() : nullptr;
        return go ? go->GetComponent<PuzzleObject>() : nullptr;
    }
    static Dot* DotAt(int i) { return Picture()->Dots()[static_cast<size_t>(i)].Get(); }
    static int DotCount() { return static_cast<int>(Picture()->Dots().size()); }
    static MakingLines* Lines() { return Picture()->GetComponent<MakingLines>(); }
    static DrawLine* Trail() { return Picture()->GetComponentInChildren<DrawLine>(); }
    static Norv::Tessel::Profile::ProfileManager& Profiles() {
        return *(*Norv::Tessel::Profile::ProfileManager::instance).Get();
    }

    /// The screen point (pixels from the bottom left) of dot `i`'s face.
    static engine::Vector2 DotScreen(int i) { return ScreenPointOf(DotAt(i)->Image->gameObject()); }
    /// Screen pixels of a world point.
    static engine::Vector2 Screen(engine::Vector3 world) {
        const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    /// Moves the held pointer to `to` in steps of at most 8 pixels, a frame each.
    void MoveTo(engine::Vector2 from, engine::Vector2 to) {
        const float length = (to - from).magnitude();
        const int steps = std::max(1, static_cast<int>(length / 8));
        for (int s = 1; s <= steps; ++s)
            Move(from + (to - from) * (static_cast<float>(s) / static_cast<float>(steps)));
    }
    /// Presses on dot `dots[0]`, drags through the others in order (without letting go).
    void StrokeThrough(const std::vector<int>& dots) {
        engine::Vector2 at = DotScreen(dots[0]);
        Press(at);
        for (size_t k = 1; k < dots.size(); ++k) {
            const engine::Vector2 to = DotScreen(dots[k]);
            MoveTo(at, to);
            at = to;
        }
        pointer = at;
    }
    /// Where the last stroke left the pointer.
    engine::Vector2 pointer{0, 0};
};

}  // namespace tessel::test
