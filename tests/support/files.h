#pragma once
// File helpers for tests: a temporary folder that cleans up after itself, and whole-file text
// reads and writes.
#include <string>
#include <string_view>

namespace tessel::test {

/// A temporary folder removed with everything in it when the object goes. `path()` is empty when
/// the folder could not be made.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

/// The whole file, byte for byte; empty when it cannot be read.
std::string ReadFileText(const std::string& path);

/// Replaces the whole file with `text`, byte for byte. Does not create folders.
void WriteFileText(const std::string& path, std::string_view text);

}  // namespace tessel::test
