#pragma once
// The bubbles of the main menu, in strip order: the scene each one opens and the name of its object.
// An activity's scene must be registered under exactly this name for its bubble to show. The picture
// is "Bubbles/<name in lower case>", the voice line "Sounds/bubble_<name in lower case>", and the
// analytics label the name in lower case.
#include <array>

namespace content {

struct MenuBubble {
    const char* sceneName;
    const char* name;
};

inline constexpr std::array<MenuBubble, 27> kMenuBubbles{{
    {"GamePuzzle", "Puzzle"},           {"GameWordplay", "Words"},
    {"GameTrivia", "Trivia"},           {"GameMemory", "Memory"},
    {"GameBlocks", "Blocks"},           {"ActivityJoinDots", "Dots"},
    {"ActivityMath", "Sums"},           {"ActivityStories", "Stories"},
    {"TracingMain", "Tracing"},         {"BalloonPopping", "Balloons"},
    {"ActivityMusic", "Music"},         {"Sounds", "Sounds"},
    {"ActivityLearn", "Learn"},         {"LearningWheel", "Wheel"},
    {"ActivityClassRoom", "Classroom"}, {"ActivityAnimalFeed", "Feed"},
    {"ActivitySorting", "Sorting"},     {"ActivityEggs", "Eggs"},
    {"ActivitySizes", "Sizes"},         {"ActivityProfession", "Jobs"},
    {"ActivityBodyParts", "Body"},      {"ActivitySparklingLines", "Sparkles"},
    {"ActivityRainbow", "Rainbow"},     {"ActivityScratch", "Scratch"},
    {"PuzzleActivity", "Pieces"},       {"ActivityColoring", "Coloring"},
    {"ActivityTapColoring", "Paint"},
}};

}  // namespace content
