#pragma once
// A pacing counter: callers count events and act on every (maximum + 1)-th one (interstitials,
// rewards). A plain object; it never touches the scene.

/// Counts calls up to a maximum given at construction.
class Counter {
  public:
    /// `max` is the number of calls answered false before one answers true.
    explicit Counter(int max = 0) : _maxCount(max) {}

    /// True when the count has reached the maximum (and the count starts over), else counts one more.
    /// With maximum m: false m times, then true; with maximum 0: true on every call.
    bool CheckCounter() {
        const bool reached = _currentCount >= _maxCount;
        _currentCount = reached ? 0 : _currentCount + 1;
        return reached;
    }
    /// True while the count is at or past the maximum; changes nothing.
    [[nodiscard]] bool IsCounterReached() const { return _currentCount >= _maxCount; }
    void ResetCounter() { _currentCount = 0; }
    /// Counts one more, with no upper bound.
    void IncrementCounter() { ++_currentCount; }
    [[nodiscard]] int GetCurrentIndex() const { return _currentCount; }

    int _maxCount = 0;
    int _currentCount = 0;
};
