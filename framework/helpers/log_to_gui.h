#pragma once
// The on-screen log sink that error paths pass their texts to. It shows nothing: every message is
// dropped, so a caller may pass anything at any time.
#include <string_view>

class LogToGUI {
  public:
    /// Drops `message`.
    static void Log(std::string_view message) { (void)message; }
};
