#pragma once
// The kinds of balloon sets and one answer of a set, as the scene fills them.
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/math.h"
#include "engine/render/render.h"

enum class ItemType { COLOR = 0, ALPHABET = 1, SMALLALPHABET = 2, NUMBER = 3, SHAPE = 4, FRUIT = 5 };

/// The set's name in lower case, as analytics labels it ("color", "smallalphabet").
const char* ItemTypeName(ItemType type);

/// One answer of a set: a letter or number, or a picture, with its spoken name.
struct AnswerType {
    std::string text;
    engine::SpritePtr sprite;
    engine::AudioClipPtr audioClip;
    /// For the colour set, the colour itself; its picture is tinted with it.
    engine::Color colorOfSprite = engine::Color::white();
    /// Its place in the scene's array, set when a game starts; answers are told apart by it, so two
    /// entries that look alike are still two answers. -1: none.
    int index = -1;
};

/// The same answer of the set (by place, not by look).
inline bool SameAnswer(const AnswerType& a, const AnswerType& b) {
    return a.index >= 0 && a.index == b.index;
}
