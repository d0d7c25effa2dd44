#pragma once
// The visit's list entry of join-the-dots and the letter table of its labels.
#include <array>
#include <string>
#include <utility>

#include "framework/game_data/game_data.h"

/// One puzzle of a visit: its record and whether the child has solved it in this visit.
struct DotsPuzzleHolder {
    GameData::JoinCharacterPuzzle Puzzle;
    bool Solved = false;

    DotsPuzzleHolder() = default;
    explicit DotsPuzzleHolder(GameData::JoinCharacterPuzzle puzzle) : Puzzle(std::move(puzzle)) {}
};

/// Letters of the lettered puzzles. (The mail account constants of the original carry no values here.)
struct Constant {
    static constexpr std::array<char, 26> ALPHABETS{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I',
                                                    'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R',
                                                    'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z'};
    static inline const std::string MAIL_USERNAME;
    static inline const std::string MAIL_HOST;
    static inline const std::string MAIL_PASSKEY;
    static inline const std::string MAIL_CS;
};
