#pragma once
// The recipe files (*.txt) of a build-time generator's folder, in name order, so every run writes the same.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace tools {

/// False, with the reason on stderr under `tool`'s name, when `dir` cannot be read.
inline bool RecipeFiles(const std::filesystem::path& dir, const char* tool,
                        std::vector<std::filesystem::path>& files) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
    if (ec) {
        std::fprintf(stderr, "%s: cannot read %s: %s\n", tool, dir.c_str(), ec.message().c_str());
        return false;
    }
    std::sort(files.begin(), files.end());
    return true;
}

}  // namespace tools
