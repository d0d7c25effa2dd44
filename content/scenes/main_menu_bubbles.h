#pragma once
// The bubbles of the main menu, in strip order: the scene each one opens and the name of its object.
// An activity's scene must be registered under exactly this name for its bubble to show. The picture
// is "Bubbles/<name in lower case>", the voice line "Sounds/bubble_<name in lower case>", and the
// analytics label the name in lower case. `autoFade` is false for the scenes that stay black until they
// tell the scene changer their content is ready (the games, join-the-dots, sums and counting, the
// classroom and both colourings).
#include <array>

namespace content {

struct MenuBubble {
    const char* sceneName;
    const char* name;
    bool autoFade;
};

inline constexpr std::array<MenuBubble, 27> kMenuBubbles{{
    {"GamePuzzle", "Puzzle", false},           {"GameWordplay", "Words", false},
    {"GameTrivia", "Trivia", false},           {"GameMemory", "Memory", false},
    {"GameBlocks", "Blocks", false},           {"ActivityJoinDots", "Dots", false},
    {"ActivityMath", "Sums", false},           {"ActivityStories", "Stories", true},
    {"TracingMain", "Tracing", true},          {"BalloonPopping", "Balloons", true},
    {"ActivityMusic", "Music", true},          {"Sounds", "Sounds", true},
    {"ActivityLearn", "Learn", true},          {"LearningWheel", "Wheel", true},
    {"ActivityClassRoom", "Classroom", false}, {"ActivityAnimalFeed", "Feed", true},
    {"ActivitySorting", "Sorting", true},      {"ActivityEggs", "Eggs", true},
    {"ActivitySizes", "Sizes", true},          {"ActivityProfession", "Jobs", true},
    {"ActivityBodyParts", "Body", true},       {"ActivitySparklingLines", "Sparkles", true},
    {"ActivityRainbow", "Rainbow", true},      {"ActivityScratch", "Scratch", true},
    {"PuzzleActivity", "Pieces", true},        {"ActivityColoring", "Coloring", false},
    {"ActivityTapColoring", "Paint", false},
}};

}  // namespace content
