#pragma once
// The classroom's role interfaces: what a board or a key does when chosen, and how a picture slot takes
// new content.
#include <variant>

#include "engine/render/render.h"
#include "games/game_assets.h"

class IAsset;

namespace ClassroomActivity {

/// A board or a keyboard key.
class IActivateItem {
  public:
    virtual ~IActivateItem() = default;
    /// `assets` is the classroom's holder; it outlives the call.
    virtual void Activate(IAsset* assets) = 0;
    virtual void Deactivate() = 0;
};

/// What a picture slot is reset to: nothing (hidden), an asset (picture and sound) or a bare picture.
using ResetArg = std::variant<std::monostate, Asset, engine::SpritePtr>;

/// A picture slot.
class IReset {
  public:
    virtual ~IReset() = default;
    virtual void Reset(const ResetArg& asset) = 0;
};

}  // namespace ClassroomActivity
