/*
 * Turns a set into a fixed text label. A value outside the enum, such as 9 cast to ItemType,
 * matches no case and gives "unknown".
 */
#include "activities/balloons/balloon_types.h"

const char* ItemTypeName(ItemType type) {
    switch (type) {
        case ItemType::COLOR:
            return "color";
        case ItemType::ALPHABET:
            return "alphabet";
        case ItemType::SMALLALPHABET:
            return "smallalphabet";
        case ItemType::NUMBER:
            return "number";
        case ItemType::SHAPE:
            return "shape";
        case ItemType::FRUIT:
            return "fruit";
    }
    return "unknown";
}
