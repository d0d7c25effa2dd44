/*
 * Fills a prop from the shipped JSON or from a saved record, and writes that record. Neither form
 * holds the picture, so LoadSrite() has to run after reading, once the path is known.
 */
#include "progress/town/town_object.h"

#include "engine/serial/serial.h"
#include "engine/storage/storage.h"

namespace Tessel::Town {

void TownObject::LoadSrite() {
    if (filepath.empty()) return;
    sprite = engine::Resources::Load<engine::Sprite>(filepath);
}

void from_json(const nlohmann::json& j, TownObject& o) {
    engine::Json::Read(j, "id", o.id);
    engine::Json::Read(j, "name", o.name);
    engine::Json::Read(j, "filepath", o.filepath);
    engine::Json::Read(j, "price", o.price);
    engine::Json::Read(j, "owned", o.owned);
}

}  // namespace Tessel::Town

namespace Norv::Tessel::Profile {

// Member names and types must match those in Read(), which fetches each value by the same name. A
// new stored field needs a line in both, and one in from_json for the shipped list.
engine::nrbf::ClassRecord BinaryForm<::Tessel::Town::TownObject>::Write(const ::Tessel::Town::TownObject& o) {
    engine::nrbf::ClassRecord r(className);
    r.Int32("id", o.id)
        .String("name", o.name)
        .String("filepath", o.filepath)
        .Int32("price", o.price)
        .Bool("owned", o.owned);
    return r;
}

void BinaryForm<::Tessel::Town::TownObject>::Read(const engine::nrbf::ClassRecord& r,
                                                  ::Tessel::Town::TownObject& o) {
    o.id = r.GetInt32("id");
    o.name = r.GetString("name");
    o.filepath = r.GetString("filepath");
    o.price = r.GetInt32("price");
    o.owned = r.GetBool("owned");
}

}  // namespace Norv::Tessel::Profile
