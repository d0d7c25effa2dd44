#pragma once
// A prop of the town: its name, picture, price and whether the child owns it, and its two stored forms:
// the saved list ("/townobjects.dat", class "Tessel.Town.TownObject") and the shipped first-run list
// ("/townobjects.json": {"data": [{"id", "name", "filepath", "price", "owned"}, ...]}).
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/render/render.h"
#include "progress/profile/binary_utils.h"

namespace Tessel::Town {

class TownObject {
  public:
    /// 1-based position in the shipped list; also the name of the prop's place in the town picture.
    std::int32_t id = 0;
    std::string name;
    /// Resource path of the prop's picture ("Town/Props/tree").
    std::string filepath;
    /// Coins.
    std::int32_t price = 0;
    bool owned = false;
    /// Not stored: loaded from `filepath` by LoadSrite.
    engine::SpritePtr sprite;

    /// `sprite` = the picture at `filepath`; none when the path is empty or the picture is missing.
    void LoadSrite();
};

/// The stored fields by name; a missing one keeps its default, an ill-typed one is logged.
void from_json(const nlohmann::json& j, TownObject& o);

}  // namespace Tessel::Town

namespace Norv::Tessel::Profile {

/// Members id, name, filepath, price, owned.
template <>
struct BinaryForm<::Tessel::Town::TownObject> {
    static inline const std::string className = "Tessel.Town.TownObject";
    static engine::nrbf::ClassRecord Write(const ::Tessel::Town::TownObject& o);
    static void Read(const engine::nrbf::ClassRecord& r, ::Tessel::Town::TownObject& o);
};

}  // namespace Norv::Tessel::Profile
