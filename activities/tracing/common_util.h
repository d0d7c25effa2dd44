#pragma once
// Small look-ups of the tracing scenes and the one-shot effect player.
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/ui/ui.h"

namespace Tessel::Tracing {

class CommonUtil {
  public:
    /// The first direct child with the tag; null for no parent or an empty tag.
    static engine::Transform* FindChildByTag(const engine::Transform* parent, std::string_view tag);
    /// Every direct child with the tag, in order; empty for no parent or an empty tag.
    static std::vector<engine::Transform*> FindChildrenByTag(const engine::Transform* parent,
                                                             std::string_view tag);
    /// Every active object with the tag, sorted by name.
    static std::vector<engine::GameObject*> FindGameObjectsWithTagSorted(std::string_view tag);
    /// Decimal text with a leading "0" up to 9.
    static std::string IntToString(int value);
    /// The rectangle on screen with y from the top: x the world x, y the screen height less the world y,
    /// the size the rectangle's times its world scale.
    static engine::Rect RectTransformToScreenSpace(const engine::RectTransform* rect);
    /// Plays `clip` on a temporary object "one shot audio" at `position`, destroyed after the clip's
    /// length; nothing without a clip, at volume 0 or with the sounds switched off.
    static void PlayOneShotClipAt(const engine::AudioClipPtr& clip, engine::Vector3 position, float volume);
};

}  // namespace Tessel::Tracing
