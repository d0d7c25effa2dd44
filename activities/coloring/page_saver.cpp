/*
 * Encodes pages to PNG and writes them to disk on a single worker thread, handing the results back
 * to the main thread. Save puts a job in the queue under the State mutex and starts a worker if
 * none is running. Work takes jobs from the front until the queue is empty, and Finish stores each
 * outcome and asks the main thread to run Deliver. A serial per file, compared between encoding
 * and writing, lets an older save give way to a newer one. Drain joins the worker, both for
 * WaitAll and at the start of a new run.
 */
#include "activities/coloring/page_saver.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "activities/coloring/page_file.h"
#include "engine/core/run.h"
#include "engine/debug/debug.h"
#include "engine/storage/storage.h"
#include "engine/time/time.h"

namespace ColoringActivity {
namespace {

using Outcome = PageSaver::Outcome;

struct Job {
    std::string path;
    int width = 0;
    int height = 0;
    std::vector<engine::Color32> pixels;
    PageSaver::Done done;
    // Grows by one with each Save; the job is stale once State::newest holds another number for
    // its path.
    std::uint64_t serial = 0;
};

struct Finished {
    PageSaver::Done done;
    Outcome outcome = Outcome::Saved;
    std::vector<engine::LogLine> lines;  // logged by the worker, written on the main thread
};

struct State {
    std::mutex mutex;
    std::condition_variable idle;
    std::deque<Job> waiting;
    std::map<std::string, std::uint64_t> newest;  // file -> serial of the newest save asked for it
    std::vector<Finished> finished;
    std::thread worker;
    // Cleared under the same lock that saw the queue empty, so Save can tell a worker that will
    // still look at the queue from one that will not.
    bool working = false;  // the worker has not yet found the queue empty
    // Counts queue places plus the running job; a job that replaces a waiting one adds nothing.
    std::size_t pending = 0;
    std::uint64_t nextSerial = 1;

    // Destroying a std::thread that is still joinable ends the program, so the last worker is
    // joined first.
    ~State() {
        if (worker.joinable()) worker.join();
    }
};

State& S() {
    static State state;
    return state;
}

// Outcomes of the saves finished so far, with their lines, in the order they finished.
void Deliver() {
    // The callbacks run after the lock is released, because one that calls Save would take this
    // same non-recursive mutex. The first Deliver takes all that has finished; later queued calls
    // then find an empty batch and do nothing.
    std::vector<Finished> batch;
    {
        std::lock_guard lock(S().mutex);
        batch.swap(S().finished);
    }
    for (Finished& f : batch) {
        engine::Debug::Replay(f.lines);
        if (f.done) f.done(f.outcome);
    }
}

// The caller must hold the mutex, as Save and Work both do: this changes `finished` without
// locking.
void Finish(Finished f) {
    S().finished.push_back(std::move(f));
    engine::MainThread::Enqueue(Deliver);
}

Outcome Write(const std::string& path, int width, int height, const std::vector<engine::Color32>& pixels,
              const std::function<bool()>& stale) {
    const std::vector<std::uint8_t> png = engine::EncodePng(width, height, pixels);
    // Asked after the slow encode and before the file is touched. A newer save that arrives later
    // than this lets the older write go ahead and then writes over it in its turn.
    if (stale()) return Outcome::Replaced;
    return PageFile::WriteEncoded(path, png, "BookUtil::SaveTexture") == PageFile::Written::Saved
               ? Outcome::Saved
               : Outcome::Failed;
}

void Work() {
    State& s = S();
    for (;;) {
        Job job;
        {
            std::lock_guard lock(s.mutex);
            if (s.waiting.empty()) {
                s.working = false;
                s.idle.notify_all();
                return;
            }
            job = std::move(s.waiting.front());
            s.waiting.pop_front();
        }
        Finished f;
        // Lines go to f.lines until the reset below, which must come before `f` is moved away.
        engine::Debug::DeferThisThread(&f.lines);
        f.outcome = Write(job.path, job.width, job.height, job.pixels, [&] {
            std::lock_guard lock(s.mutex);
            return s.newest[job.path] != job.serial;
        });
        engine::Debug::DeferThisThread(nullptr);
        f.done = std::move(job.done);
        std::lock_guard lock(s.mutex);
        // Only the newest save removes the entry. If saves 5 and 6 name one file, 5 finds 6 here
        // and leaves it, and 6 erases it.
        if (s.newest[job.path] == job.serial) s.newest.erase(job.path);
        --s.pending;
        Finish(std::move(f));
    }
}

// Waits for the worker to find the queue empty and end. Main thread.
void Drain() {
    State& s = S();
    std::unique_lock lock(s.mutex);
    s.idle.wait(lock, [&] { return !s.working; });
    lock.unlock();
    if (s.worker.joinable()) s.worker.join();
}

// A run ends with its saves written; their outcomes belong to that run and are dropped.
[[maybe_unused]] const bool kResetsWithTheRun = (engine::OnNewRun([] {
                                                     // Drain must come before the lock: it takes the
                                                     // mutex itself, and the worker needs it to finish
                                                     // its jobs.
                                                     Drain();
                                                     std::lock_guard lock(S().mutex);
                                                     S().finished.clear();
                                                     S().newest.clear();
                                                 }),
                                                 true);

}  // namespace

void PageSaver::Save(std::string path, int width, int height, std::vector<engine::Color32> pixels,
                     Done done) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    Job job{std::move(path), width, height, std::move(pixels), std::move(done), s.nextSerial++};
    // A running save of the same path sees this new serial at its stale check and gives up its
    // write.
    s.newest[job.path] = job.serial;
    bool replaced = false;
    for (Job& waiting : s.waiting) {
        if (waiting.path != job.path) continue;
        Finish({std::move(waiting.done), Outcome::Replaced, {}});
        // The new job takes over the old one's place in the queue, so a path has at most one
        // waiting job and the search can stop here.
        waiting = std::move(job);
        replaced = true;
        break;
    }
    if (!replaced) {
        s.waiting.push_back(std::move(job));
        ++s.pending;
    }
    if (s.working) return;
    // The last worker found the queue empty and is ending (or has ended) without the lock.
    if (s.worker.joinable()) s.worker.join();
    // The mutex is still held, so the new worker cannot look at the queue until Save returns.
    s.working = true;
    s.worker = std::thread(Work);
}

PageSaver::Outcome PageSaver::SaveNow(const std::string& path, int width, int height,
                                      const std::vector<engine::Color32>& pixels) {
    // The check is constantly false, so Replaced cannot come back.
    return Write(path, width, height, pixels, [] { return false; });
}

void PageSaver::WaitAll() {
    Drain();
    // Called directly, since the main thread has been blocked in Drain and could not run its
    // queue.
    Deliver();
}

std::size_t PageSaver::Pending() {
    std::lock_guard lock(S().mutex);
    // Can be zero while outcomes still wait for Deliver, as the worker lowers it before they are
    // handed out.
    return S().pending;
}

}  // namespace ColoringActivity
