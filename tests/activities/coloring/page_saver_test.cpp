// Page saves off the main thread: the outcome comes back on the main thread through the frame's queue,
// a newer save of a file replaces one still waiting, quitting waits, failures are logged as before and
// keep the old file; a page written by the encoder used before still opens; a saved page that does
// not decode is set aside before a save replaces it.
#include "activities/coloring/page_saver.h"

#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "activities/coloring/book_util.h"
#include "engine/storage/storage.h"
#include "engine/time/time.h"
#include "tests/activities/coloring/coloring_fixture.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/files.h"

namespace {

using ColoringActivity::BookUtil;
using ColoringActivity::PageSaver;
using Outcome = PageSaver::Outcome;
using engine::Color32;

// Two pages built with different colours differ only in the first ten pixels of the array, so
// comparing a decoded file with Page(colour) tells which save reached the disk.
std::vector<Color32> Page(Color32 paper) {
    std::vector<Color32> px = coloring_test::PagePixels(0);
    for (int x = 0; x < 10; ++x) px[static_cast<size_t>(x)] = paper;
    return px;
}

// Holds the worker inside its write (OpenNew) until released, so a test knows a save is running.
class GateFileSystem : public engine::FaultyFileSystem {
  public:
    // The entered flag is raised before the wait, so a test blocked in WaitEntered wakes while the
    // write is still held. Waiting on the condition gives up the mutex, which lets Open take it.
    // The lock is dropped before the real call, so the file work runs outside it.
    int OpenNew(const std::string& path, int& handle) override {
        std::unique_lock lock(mutex_);
        entered_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
        lock.unlock();
        return FaultyFileSystem::OpenNew(path, handle);
    }
    // The predicate makes the order of arrival irrelevant: if the worker got into OpenNew first,
    // this returns at once instead of waiting for a signal already sent.
    void WaitEntered() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return entered_; });
    }
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    // Both flags latch, as nothing sets them back to false. After Open, later writes pass straight
    // through, so one gate holds back the first save and lets the queued ones run.
    bool entered_ = false;
    bool open_ = false;
};

class PageSaves : public tessel::test::EngineTest {
  protected:
    std::string Path(const std::string& name) const { return dataPath() + "/" + name; }
    // A file that cannot be read and one that does not decode both give an empty vector, so a
    // comparison with a real page simply fails.
    std::vector<Color32> Saved(const std::string& name) const {
        std::vector<uint8_t> bytes;
        int w = 0, h = 0;
        std::vector<Color32> px;
        if (!engine::File::ReadAllBytes(Path(name), bytes) || !engine::DecodePng(bytes, w, h, px)) return {};
        return px;
    }
    // Frames until `done` holds, each after a short real pause (the worker runs in real time).
    bool StepUntil(const std::function<bool()>& done) {
        // At most 500 turns of 10 ms, so a missing outcome ends the wait after roughly five
        // seconds. The condition is asked once more after the loop, so an outcome delivered by the
        // last frame still counts.
        for (int i = 0; i < 500 && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            StepFrames(1);
        }
        return done();
    }
};

TEST_F(PageSaves, TheOutcomeComesBackOnTheMainThreadInTheFramesQueue) {
    const std::thread::id main = std::this_thread::get_id();
    std::vector<Outcome> outcomes;
    std::thread::id heardOn;
    // Starts at a phase the test does not expect, so the check at the end passes only if the
    // callback ran and copied the phase the observer last reported.
    engine::FramePhase phase = engine::FramePhase::Render;
    engine::FramePhase current = engine::FramePhase::Input;
    engine().SetPhaseObserver([&](engine::FramePhase p) { current = p; });
    PageSaver::Save(Path("p0"), coloring_test::kWidth, coloring_test::kHeight, Page(coloring_test::kRed),
                    [&](Outcome o) {
                        outcomes.push_back(o);
                        heardOn = std::this_thread::get_id();
                        phase = current;
                    });
    // Holds even if the worker has already finished, because no frame has been stepped since the
    // call and the outcome is delivered from the frame's queue.
    EXPECT_TRUE(outcomes.empty()) << "the call returns before the page is written";
    ASSERT_TRUE(StepUntil([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes, std::vector<Outcome>{Outcome::Saved});
    EXPECT_EQ(heardOn, main);
    EXPECT_EQ(phase, engine::FramePhase::MainThreadQueue);
    EXPECT_EQ(PageSaver::Pending(), 0u);
    EXPECT_EQ(Saved("p0"), Page(coloring_test::kRed));
}

TEST_F(PageSaves, ANewerSaveOfTheSameFileReplacesTheOneWaiting) {
    auto gate = std::make_shared<GateFileSystem>();
    engine::FileSystem::SetCurrent(gate);
    std::vector<std::pair<char, Outcome>> heard;
    // Each callback keeps its own letter by value and appends to the one shared list, so the list
    // shows the order of outcomes across all four saves.
    auto note = [&](char which) { return [&heard, which](Outcome o) { heard.emplace_back(which, o); }; };
    const int w = coloring_test::kWidth, h = coloring_test::kHeight;
    PageSaver::Save(Path("p0"), w, h, Page(coloring_test::kRed), note('a'));
    // Without this wait the first save could still be queued when b arrives. It would then be a
    // that is replaced, and the counts and order below would not hold.
    gate->WaitEntered();  // a is being written
    PageSaver::Save(Path("p0"), w, h, Page(Color32{0, 0, 255, 255}), note('b'));
    PageSaver::Save(Path("other"), w, h, Page(coloring_test::kRed), note('o'));
    PageSaver::Save(Path("p0"), w, h, Page(Color32{0, 200, 0, 255}), note('c'));
    EXPECT_EQ(PageSaver::Pending(), 3u) << "a running, then c (in b's place) and other";
    // Has to come before WaitAll: the worker is parked in OpenNew until the gate opens, so waiting
    // first would never end.
    gate->Open();
    PageSaver::WaitAll();
    // The replaced save is reported ahead of the one that was running. Then c finishes before o
    // although it was asked for later, because it took over b's place in the queue.
    EXPECT_EQ(
        heard,
        (std::vector<std::pair<char, Outcome>>{
            {'b', Outcome::Replaced}, {'a', Outcome::Saved}, {'c', Outcome::Saved}, {'o', Outcome::Saved}}));
    EXPECT_EQ(Saved("p0"), Page(Color32{0, 200, 0, 255}));
    EXPECT_EQ(Saved("other"), Page(coloring_test::kRed));
}

TEST_F(PageSaves, FailuresAreLoggedOnTheMainThreadAndKeepTheOldFile) {
    const int w = coloring_test::kWidth, h = coloring_test::kHeight;
    ASSERT_EQ(PageSaver::SaveNow(Path("p0"), w, h, Page(coloring_test::kRed)), Outcome::Saved);
    // The raw bytes are kept, not the decoded pixels, so even a rewrite that gave the same picture
    // in another encoding would show up.
    const std::string before = tessel::test::ReadFileText(Path("p0"));

    auto faulty = std::make_shared<engine::FaultyFileSystem>();
    faulty->InjectAt(engine::FaultyFileSystem::Op::Write, 1, engine::FaultyFileSystem::Fault::Tear, ENOSPC);
    engine::FileSystem::SetCurrent(faulty);
    struct Case {
        const char* what;
        int width;
        const char* logged;
    };
    // The first case runs into the injected write fault. The second passes w * h pixels with a
    // width of w + 1, so the buffer is h pixels short and the failure comes from encoding instead.
    for (const Case& c : {Case{"disk full", w, "Error::BookUtil::SaveTexture:: File: cannot write"},
                          Case{"pixels that do not fit the size", w + 1, "cannot encode the page"}}) {
        SCOPED_TRACE(c.what);
        log.Clear();
        // Starts at Saved, so a callback that is never called fails the check for Failed.
        Outcome outcome = Outcome::Saved;
        PageSaver::Save(Path("p0"), c.width, h, Page(Color32{0, 0, 255, 255}),
                        [&](Outcome o) { outcome = o; });
        // Real time passes for the worker but no frame is stepped, so the failure has no chance to
        // reach the main thread yet.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(log.Contains(c.logged)) << "nothing is logged before the outcome comes back";
        // No frame is stepped here either: WaitAll itself must deliver the outcome and the log
        // line, as both are checked right after it.
        PageSaver::WaitAll();
        EXPECT_EQ(outcome, Outcome::Failed);
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_EQ(tessel::test::ReadFileText(Path("p0")), before);
    }
}

// The encoder pages were saved with before (libpng's defaults through its simplified writer).
std::vector<uint8_t> OldEncoding(const std::vector<Color32>& pixels, int w, int h) {
    png_image image;
    // libpng's simplified API wants the structure zeroed and its version set before use.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    // A negative stride tells libpng that the first row in memory is the bottom row of the image.
    // For RGBA a row has four components per pixel, so a width of 10 gives -40.
    const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    // Goes in as the capacity of the buffer, an upper bound for this image, and comes back as the
    // number of bytes written. That is why the vector is cut down to it afterwards.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), stride, nullptr)) return {};
    out.resize(size);
    return out;
}

class SavedPageFiles : public tessel::test::EngineTest {
  protected:
    tessel::test::TempDir content_;
    // The unpainted page goes into a content directory separate from the data directory, so a test
    // can tell the original from the saved copy. The saved page's folder is created here because
    // tests write the file directly, without going through a save.
    void SetUp() override {
        EngineTest::SetUp();
        engine::Paths::SetResourcesPath(content_.path());
        coloring_test::WritePng(content_.path() + "/coloring/Town/p0.png", coloring_test::PagePixels(0));
        ASSERT_TRUE(engine::Directory::CreateDirectory(dataPath() + "/coloring/Town"));
    }
    std::string Saved() const { return dataPath() + "/coloring/Town/p0"; }
};

TEST_F(SavedPageFiles, APageWrittenByTheEncoderBeforeStillOpens) {
    const std::vector<Color32> painted = Page(coloring_test::kRed);
    const std::vector<uint8_t> old = OldEncoding(painted, coloring_test::kWidth, coloring_test::kHeight);
    ASSERT_FALSE(old.empty());
    // Written straight to the saved page's place, so the current encoder has no part in what is
    // opened next.
    ASSERT_TRUE(engine::File::WriteAllBytes(Saved(), old).Ok());
    engine::TexturePtr page = BookUtil::GetTexture("Town", "p0");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->GetPixels32(), painted);
    // Keeps the test meaningful: if both encoders gave the same bytes, opening the old file would
    // prove nothing about older pages.
    EXPECT_NE(engine::EncodePng(coloring_test::kWidth, coloring_test::kHeight, painted), old)
        << "the encoder's settings did change";
}

TEST_F(SavedPageFiles, APageThatDoesNotDecodeIsSetAsideBeforeASaveReplacesIt) {
    tessel::test::WriteFileText(Saved(), "not a png");
    // Opening the page is what moves the broken file aside. The .bad copy is checked before any
    // save has been asked for.
    engine::TexturePtr shown = BookUtil::GetTexture("Town", "p0");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->GetPixels32(), coloring_test::PagePixels(0)) << "the unpainted page";
    EXPECT_EQ(tessel::test::ReadFileText(Saved() + ".bad"), "not a png");

    engine::Texture2D painted(coloring_test::kWidth, coloring_test::kHeight);
    painted.SetPixels32(Page(coloring_test::kRed));
    ASSERT_TRUE(BookUtil::SaveTextureInBackground("Town", "p0", painted));
    PageSaver::WaitAll();
    EXPECT_EQ(BookUtil::GetTexture("Town", "p0")->GetPixels32(), Page(coloring_test::kRed));
    // The save that follows leaves the set-aside copy as it was.
    EXPECT_EQ(tessel::test::ReadFileText(Saved() + ".bad"), "not a png");
}

TEST_F(SavedPageFiles, APageThatCanBeNeitherReadNorSetAsideIsNotWrittenOver) {
    tessel::test::WriteFileText(Saved(), "not a png");
    // The move aside fails.
    auto faulty = std::make_shared<engine::FaultyFileSystem>();
    faulty->InjectAt(engine::FaultyFileSystem::Op::Rename, 1);
    engine::FileSystem::SetCurrent(faulty);
    ASSERT_TRUE(BookUtil::GetTexture("Town", "p0"));
    // The faulty file system is taken away before saving, so the refusals below come from BookUtil
    // and not from an injected error.
    engine::FileSystem::SetCurrent(nullptr);
    engine::Texture2D painted(coloring_test::kWidth, coloring_test::kHeight);
    painted.SetPixels32(Page(coloring_test::kRed));
    log.Clear();
    // The background save and the direct one are separate ways to the same file, and both have to
    // refuse.
    EXPECT_FALSE(BookUtil::SaveTextureInBackground("Town", "p0", painted));
    EXPECT_FALSE(BookUtil::SaveTexture("Town", "p0", painted));
    EXPECT_TRUE(log.Contains("it is not written over"));
    EXPECT_EQ(tessel::test::ReadFileText(Saved()), "not a png");
}

}  // namespace
