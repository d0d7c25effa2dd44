#pragma once
// Saving coloured pages without freezing the page turn. Encoding a 2048 x 1536 page takes several
// frames, so this is the one place the app runs a thread of its own, and it is kept to that: one
// worker, started when a save is asked for and gone when none is left. The main thread copies the
// page's pixels and names the file; the worker encodes them and writes them through the atomic
// whole-file write; the outcome, with every line logged on the way, comes back through the
// main-thread queue, so callbacks and log lines stay on the main thread.
//
// A save of a page replaces a save of the same file that is still waiting, or still encoding: only the
// newest pixels are written. Quitting waits for the saves (WaitAll), and so does the end of a run.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/render.h"

namespace ColoringActivity {

class PageSaver {
  public:
    enum class Outcome {
        Saved,
        Failed,    ///< logged as the synchronous save logs it; the previous file is left whole
        Replaced,  ///< a newer save of the same file came first; nothing was written for this one
    };
    /// Runs on the main thread with the save's outcome.
    using Done = std::function<void(Outcome)>;

    /// Queues a save of `pixels` (width x height, row 0 the bottom row) as PNG to `path`, whose folder
    /// must exist. Returns at once.
    static void Save(std::string path, int width, int height, std::vector<engine::Color32> pixels,
                     Done done = {});
    /// The same encode and write on this thread (Saved or Failed).
    static Outcome SaveNow(const std::string& path, int width, int height,
                           const std::vector<engine::Color32>& pixels);
    /// Blocks until every queued and running save is over, then hands out their outcomes at once.
    /// Main thread only.
    static void WaitAll();
    /// Saves queued or running.
    static std::size_t Pending();
};

}  // namespace ColoringActivity
