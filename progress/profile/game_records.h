#pragma once
// Per-game score and play-time records: the game entry that comes with the scene (SGameJSON), the
// record with its fourteen day slots (SGameBinary) and the six games' records, one file each.
//
// The day slots follow the local calendar: slot 0 is today, slots 0-6 this week, 7-13 last week. The
// day the slots were last lined up with is kept in memory and, after every save that reached the file,
// in a preference named after the record's file (DayPreferenceKey), so the file's members stay as
// they are. Before every save, and when the profile manager reads a record back, the slots move on
// by the whole days passed since.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/render.h"
#include "progress/profile/i_score.h"
#include "progress/profile/profile_constants.h"

namespace Norv::Tessel::Profile {

/// A game's entry as the scene describes it. The progress report shows `name`; the rest only travels.
class SGameJSON {
  public:
    std::int32_t id = 0;
    std::string name;
    std::string iconPath;
    std::string color;
    bool isUnlocked = false;

    virtual ~SGameJSON() = default;
};

class SGameBinary : public SGameJSON, public IScore {
  public:
    /// Seconds played per local day, newest first; always daysToTrack slots.
    std::vector<std::int32_t> time = std::vector<std::int32_t>(ProfileConstants::daysToTrack, 0);
    std::int32_t score = 0;
    engine::SpritePtr icon;  ///< not stored; not used by code
    /// Full path of the record's file: empty until the first save fixes it.
    std::string filename;

    /// Same as the records' (+5 a correct answer, -1 per ten wrong), then Save; logs "Failed to save
    /// file" when that fails.
    void ScoreUpdate(int correct, int incorrect) override;
    /// A bare SGameBinary has no file: writes nothing and answers false.
    bool Save() override;
    /// Moves the slots on to today, then adds the clock's seconds since its last read to slot 0.
    virtual void PreSave();

    /// Sum of slots 0-6, saturating.
    int GetThisWeekTime() const;
    /// Sum of slots 7 to daysToTrack - 1, saturating.
    int GetLastWeekTime() const;

    /// Local day number (days since 0001-01-01 on the engine's clock) the slots are lined up with;
    /// -1 while unknown (a record from the scene that has never been saved).
    int slotsDay() const { return slotsDay_; }
    /// Lines the slots up with `day` without moving them (a record just read from its file).
    void SetSlotsDay(int day) { slotsDay_ = day; }
    /// Moves the slots on by the whole days from slotsDay() to today; a clock set back moves nothing.
    void ShiftToToday();
    /// Fourteen slots, none negative: what a file or a scene may have got wrong.
    void NormalizeSlots();

    /// The preference that keeps the day of the last save of the record stored in `file` ("/block.dat").
    static std::string DayPreferenceKey(std::string_view file);
    /// Today on the engine's clock, as a local day number.
    static int Today();

  protected:
    /// The records' Save: PreSave, fix the path on first use, log "Saving file to " + path, write.
    /// `Self` is the record's own class, which names the class in the file.
    template <class Self>
    bool SaveRecord(Self& self, const std::string& file);
    /// score += 5 x correct + incorrect / -10, saturating; then the virtual Save. On failure logs
    /// `failureMessage` unless it is empty.
    void UpdateScore(int correct, int incorrect, std::string_view failureMessage);

  private:
    bool AfterWrite(const std::string& file, bool written);
    int slotsDay_ = -1;
};

/// Blocks (file "/block.dat").
class Block : public SGameBinary {
  public:
    void ScoreUpdate(int correct, int incorrect) override;
    bool Save() override;
};
/// Join-the-dots (file "/dot.dat").
class Dot : public SGameBinary {
  public:
    void ScoreUpdate(int correct, int incorrect) override;
    bool Save() override;
};
/// Memory tiles (file "/memory.dat").
class Memory : public SGameBinary {
  public:
    void ScoreUpdate(int correct, int incorrect) override;
    bool Save() override;
};
/// Shape puzzle (file "/puzzle.dat").
class Puzzle : public SGameBinary {
  public:
    void ScoreUpdate(int correct, int incorrect) override;
    bool Save() override;
};
/// Trivia (file "/trivia.dat").
class Trivia : public SGameBinary {
  public:
    void ScoreUpdate(int correct, int incorrect) override;
    bool Save() override;
};
/// Word play (file "/wordplay.dat").
class Wordplay : public SGameBinary {
  public:
    void ScoreUpdate(int correct, int incorrect) override;
    bool Save() override;
};

}  // namespace Norv::Tessel::Profile
