#pragma once
// What a game knows of its score record.

/// A game's score and play-time record. The games call it when a round completes and when their scene
/// closes; the record behind it is owned by the profile manager for the run.
class IScore {
  public:
    virtual ~IScore() = default;
    /// score += 5 x correct + incorrect / -10 (truncated toward zero), then saves the record.
    virtual void ScoreUpdate(int correct, int incorrect) = 0;
    /// Adds the play time counted since the last read and writes the record's file; false on failure.
    virtual bool Save() = 0;
};
