/*
 * Moves record bytes to and from disk for the templates in the header, and maps the profile and
 * game records to named stream members. ReadFile and WriteFile share one set of paths for the run:
 * a failed read adds the path, and WriteFile then refuses it until a later read succeeds. Write
 * and Read of a form must agree on names and types. The schema is built from Write of a default
 * value, so changing a member there also changes which files load.
 */
#include "progress/profile/binary_utils.h"

#include <set>

#include "engine/core/run.h"
#include "engine/debug/debug.h"
#include "engine/storage/storage.h"
#include "framework/helpers/log_to_gui.h"

namespace Norv::Tessel::Profile {

using engine::nrbf::ClassRecord;

namespace {
// Files that are there but could not be read in this run: their contents may be whole, so no save of
// this run writes over them.
std::set<std::string>& Unread() {
    static engine::RunValue<std::set<std::string>> unread;
    return *unread;
}
}  // namespace

// Paths are compared as plain strings, so loading and saving must spell a path the same way for
// the guard to hold.
bool BinaryUtils::CouldNotRead(const std::string& filepath) {
    return Unread().contains(filepath);
}

bool BinaryUtils::WriteFile(const std::string& filepath, const std::vector<std::uint8_t>& bytes,
                            std::string& reason) {
    if (CouldNotRead(filepath)) {
        reason = "The file could not be read in this run and is kept as it is";
        return false;
    }
    const engine::WriteResult r = engine::File::WriteAllBytes(filepath, bytes);
    if (!r) reason = r.message;
    return r.Ok();
}

// A missing file is not added to the set, so the first save can still create it.
bool BinaryUtils::ReadFile(const std::string& filepath, std::vector<std::uint8_t>& bytes,
                           std::string& reason) {
    if (!engine::File::Exists(filepath)) {
        reason = "Could not find file \"" + filepath + "\"";
        return false;
    }
    if (!engine::File::ReadAllBytes(filepath, bytes)) {
        Unread().insert(filepath);
        reason = "Could not read file \"" + filepath + "\"";
        return false;
    }
    Unread().erase(filepath);
    return true;
}

void BinaryUtils::Log(const std::string& line, bool error) {
    LogToGUI::Log(line);
    if (error)
        engine::Debug::LogError(line);
    else
        engine::Debug::Log(line);
}

ClassRecord BinaryForm<ProfileClass>::Write(const ProfileClass& p) {
    ClassRecord r(className);
    r.Int32("id", p.id)
        .String("name", p.name)
        .Int32("age", p.age)
        .Enum("gender", genderClass, static_cast<std::int32_t>(p.gender))
        .Int32("rewardCounter", p.rewardCounter)
        .Int32("coins", p.coins);
    return r;
}

void BinaryForm<ProfileClass>::Read(const ClassRecord& r, ProfileClass& p) {
    p.id = r.GetInt32("id");
    p.name = r.GetString("name");
    p.age = r.GetInt32("age");
    // The number comes from the file, so its range is checked before the cast. An unknown value
    // costs only this member; the rest of the record still loads.
    const std::int32_t gender = r.GetEnum("gender");
    if (gender >= static_cast<std::int32_t>(Gender::Male) &&
        gender <= static_cast<std::int32_t>(Gender::Other)) {
        p.gender = static_cast<Gender>(gender);
    } else {
        engine::Debug::LogWarning("ProfileClass: gender " + std::to_string(gender) +
                                  " is not known; Male is used");
        p.gender = Gender::Male;
    }
    p.rewardCounter = r.GetInt32("rewardCounter");
    p.coins = r.GetInt32("coins");
}

// The caller passes the class name because the six records share this layout. The icon, filename
// and slotsDay_ are not written.
ClassRecord GameRecordForm::Write(const std::string& className, const SGameBinary& g) {
    ClassRecord r(className);
    r.Int32Array("time", g.time)
        .Int32("score", g.score)
        .Int32("id", g.id)
        .String("name", g.name)
        .String("iconPath", g.iconPath)
        .String("color", g.color)
        .Bool("isUnlocked", g.isUnlocked);
    return r;
}

void GameRecordForm::Read(const ClassRecord& r, SGameBinary& g) {
    g.time = r.GetInt32Array("time");
    // Later code indexes the slots, so a list of ten would gain four zeros at its old end here.
    g.NormalizeSlots();
    g.score = r.GetInt32("score");
    g.id = r.GetInt32("id");
    g.name = r.GetString("name");
    g.iconPath = r.GetString("iconPath");
    g.color = r.GetString("color");
    g.isUnlocked = r.GetBool("isUnlocked");
}

}  // namespace Norv::Tessel::Profile
