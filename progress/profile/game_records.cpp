/*
 * Turns answers into a score and play time into day slots, then stores the record. ScoreUpdate
 * goes through UpdateScore to the virtual Save, where each of the six records hands SaveRecord its
 * own type and file. SaveRecord runs PreSave before writing, and AfterWrite stores slotsDay_ only
 * once the file is written, so that slots and day stay in step.
 */
#include "progress/profile/game_records.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/debug/debug.h"
#include "engine/storage/storage.h"
#include "engine/time/clock.h"
#include "framework/helpers/log_to_gui.h"
#include "progress/profile/binary_utils.h"
#include "progress/profile/time_utils.h"

namespace Norv::Tessel::Profile {
namespace {

// Callers must add in 64 bits first: 2147483647 + 5 then stays at 2147483647 instead of
// overflowing.
std::int32_t Saturate(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// The range excludes `to` and stops at the end of a short list, so missing slots count as zero.
int SumSlots(const std::vector<std::int32_t>& slots, std::size_t from, std::size_t to) {
    std::int64_t sum = 0;
    for (std::size_t i = from; i < std::min(to, slots.size()); ++i) sum += slots[i];
    return Saturate(sum);
}

}  // namespace

// [SECTION] SGameBinary ---------------------------------------------------------------------------------

void SGameBinary::ScoreUpdate(int correct, int incorrect) {
    UpdateScore(correct, incorrect, "Failed to save file");
}

bool SGameBinary::Save() {
    return false;
}

// The shift comes first, or the new seconds would land in an earlier day's slot. Normalizing again
// is needed because ShiftToToday can return before doing it, and slot 0 must exist.
void SGameBinary::PreSave() {
    ShiftToToday();
    NormalizeSlots();
    time[0] = Saturate(std::int64_t{time[0]} + TimeUtils::instance().time());
}

int SGameBinary::GetThisWeekTime() const {
    return SumSlots(time, 0, 7);
}

int SGameBinary::GetLastWeekTime() const {
    return SumSlots(time, 7, static_cast<std::size_t>(ProfileConstants::daysToTrack));
}

void SGameBinary::ShiftToToday() {
    const int today = Today();
    // With no known day there is no distance to move, so the slots are taken as today's.
    if (slotsDay_ < 0) {
        slotsDay_ = today;
        return;
    }
    // A clock set back keeps the slots where they are; they line up again once the day comes round.
    if (today <= slotsDay_) return;
    NormalizeSlots();
    const std::size_t days = static_cast<std::size_t>(today - slotsDay_);
    // Once the gap covers the whole list, no slot is recent enough to keep. This branch also keeps
    // the fill below from running past the end.
    if (days >= time.size()) {
        std::fill(time.begin(), time.end(), 0);
    } else {
        // From day 98 to day 100, slot 0 moves to slot 2 and the last two slots drop out. The
        // shift does not clear the places it leaves, so slots 0 and 1 are zeroed separately.
        std::shift_right(time.begin(), time.end(), static_cast<std::ptrdiff_t>(days));
        std::fill(time.begin(), time.begin() + static_cast<std::ptrdiff_t>(days), 0);
    }
    slotsDay_ = today;
}

void SGameBinary::NormalizeSlots() {
    const auto want = static_cast<std::size_t>(ProfileConstants::daysToTrack);
    // Resizing works at the old end: extra days are dropped there and missing ones added as zero,
    // so slot 0 keeps its meaning.
    if (time.size() != want) time.resize(want, 0);
    for (std::int32_t& s : time) s = std::max<std::int32_t>(s, 0);
}

std::string SGameBinary::DayPreferenceKey(std::string_view file) {
    return "LastSaveDay" + std::string(file);
}

int SGameBinary::Today() {
    return static_cast<int>(engine::DateTime::Now().Ticks() / engine::TicksPerDay);
}

// Self must be the concrete class, because BinaryUtils::Save picks the stored form by static type.
// After the first save the path stays fixed, and `file` only names the preference.
template <class Self>
bool SGameBinary::SaveRecord(Self& self, const std::string& file) {
    PreSave();
    if (filename.empty()) {
        // Without a data folder the path would point at the file system's root.
        if (engine::Paths::PersistentDataPath().empty()) {
            engine::Debug::LogError("Error. No data folder to save " + file + " in");
            return false;
        }
        filename = engine::Paths::PersistentDataPath() + file;
    }
    engine::Debug::Log("Saving file to " + filename);
    return AfterWrite(file, BinaryUtils::Save(filename, self));
}

// After a failed write the old file still has its old slots, so the old day must stay with it; a
// newer day would make the next load skip the shift.
bool SGameBinary::AfterWrite(const std::string& file, bool written) {
    if (!written) return false;
    // The day the file's slots line up with; saved at once so that it never lags behind the file.
    engine::PlayerPrefs::SetInt(DayPreferenceKey(file), slotsDay_);
    (void)engine::PlayerPrefs::Save();
    return true;
}

void SGameBinary::UpdateScore(int correct, int incorrect, std::string_view failureMessage) {
    // With 3 correct and 25 incorrect, 15 is added and 25 / -10 gives -2, so the score rises by
    // 13. The remainder is not carried over, and the score may go below zero.
    score = Saturate(std::int64_t{score} + std::int64_t{5} * correct + incorrect / -10);
    if (!Save() && !failureMessage.empty()) {
        LogToGUI::Log(failureMessage);
        engine::Debug::LogError(failureMessage);
    }
}

// [SECTION] The six records -----------------------------------------------------------------------------

void Block::ScoreUpdate(int correct, int incorrect) {
    UpdateScore(correct, incorrect, "Failed to Blocks file");
}
bool Block::Save() {
    return SaveRecord(*this, ProfileConstants::blockfile);
}

void Dot::ScoreUpdate(int correct, int incorrect) {
    // The empty message leaves only the errors that the save itself logs.
    UpdateScore(correct, incorrect, {});
}
bool Dot::Save() {
    return SaveRecord(*this, ProfileConstants::dotfile);
}

void Memory::ScoreUpdate(int correct, int incorrect) {
    UpdateScore(correct, incorrect, {});
}
bool Memory::Save() {
    return SaveRecord(*this, ProfileConstants::memoryfile);
}

void Puzzle::ScoreUpdate(int correct, int incorrect) {
    UpdateScore(correct, incorrect, "Failed to save file");
}
bool Puzzle::Save() {
    return SaveRecord(*this, ProfileConstants::puzzlefile);
}

void Trivia::ScoreUpdate(int correct, int incorrect) {
    UpdateScore(correct, incorrect, "Failed to save file");
}
bool Trivia::Save() {
    return SaveRecord(*this, ProfileConstants::triviafile);
}

void Wordplay::ScoreUpdate(int correct, int incorrect) {
    UpdateScore(correct, incorrect, {});
}
bool Wordplay::Save() {
    return SaveRecord(*this, ProfileConstants::wordplayfile);
}

}  // namespace Norv::Tessel::Profile
