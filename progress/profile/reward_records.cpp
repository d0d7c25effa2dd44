/*
 * Converts a reward to and from its stored binary record, and fills one from a first-run JSON
 * entry. Both forms carry the same four fields, and reading leaves the reward's image as it was.
 */
#include "progress/profile/reward_records.h"

namespace Norv::Tessel::Profile {

void from_json(const nlohmann::json& j, SReward& reward) {
    engine::Json::Read(j, "id", reward.id);
    engine::Json::Read(j, "name", reward.name);
    engine::Json::Read(j, "fileName", reward.fileName);
    engine::Json::Read(j, "isUnlocked", reward.isUnlocked);
}

engine::nrbf::ClassRecord RewardForm::Write(const std::string& className, const SReward& r) {
    engine::nrbf::ClassRecord record(className);
    record.Int32("id", r.id)
        .String("name", r.name)
        .String("fileName", r.fileName)
        .Bool("isUnlocked", r.isUnlocked);
    return record;
}

void RewardForm::Read(const engine::nrbf::ClassRecord& record, SReward& r) {
    // Copies the record so that the moving overload can do the work while the caller's record
    // keeps its strings.
    Read(engine::nrbf::ClassRecord(record), r);
}

void RewardForm::Read(engine::nrbf::ClassRecord&& record, SReward& r) {
    r.id = record.GetInt32("id");
    r.name = record.TakeString("name");
    r.fileName = record.TakeString("fileName");
    r.isUnlocked = record.GetBool("isUnlocked");
}

}  // namespace Norv::Tessel::Profile
