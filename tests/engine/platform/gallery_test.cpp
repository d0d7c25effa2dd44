/*
 * Checks saving pictures as files below a gallery root folder, and how that root is chosen. The
 * Save helper turns text into bytes, calls Gallery::SaveImageToGallery and gathers the return
 * value and what the callback received in a Result. The root is the one given to SetRoot, else the
 * user's pictures folder when drawing to a window, else a folder in the data path. Root, render
 * state and environment are process-wide, so the fixture sets them up and puts them back; a test
 * that calls ResetRun loses the root and the window and must call AsInAWindow again if it needs
 * one.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/run.h"
#include "engine/debug/debug.h"
#include "engine/platform/platform.h"
#include "engine/render/render.h"
#include "engine/storage/storage.h"
#include "tests/support/files.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using tessel::test::ReadFileText;
using tessel::test::TempDir;
using tessel::test::WriteFileText;

std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// Lists files and folders at every depth, relative to dir. Directory iteration has no set order,
// so the sort is what lets tests compare with a fixed list.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        out.push_back(fs::relative(e.path(), dir).string());
    std::sort(out.begin(), out.end());
    return out;
}

// A fresh temporary folder as the gallery root; HOME and XDG_CONFIG_HOME put back afterwards.
class GalleryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Debug::SetStderr(false);
        ResetRun();
        // With an empty path, root_ would become the relative name Pictures in the working
        // directory. A fatal failure here leaves SetUp, and gtest then skips the test body.
        ASSERT_FALSE(temp_.path().empty());
        root_ = dir_ / "Pictures";
        fs::create_directory(root_);
        // Has to follow ResetRun, which forgets an explicit root.
        Gallery::SetRoot(root_.string());
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
            const char* v = std::getenv(name);
            // Copies the value, since the pointer from getenv may not survive a later setenv. The
            // empty optional keeps "not set" apart from "set to an empty string", so TearDown
            // knows whether to unset.
            saved_.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
        }
    }
    void TearDown() override {
        // The order matters: the render system lets go of the renderer before it is destroyed, and
        // the software renderer goes before the surface it draws into.
        RenderSystem::Shutdown();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    // The starting values read as failure, so a callback that is not run cannot pass for a
    // successful save. On success text is the full path of the file, otherwise the reason.
    struct Result {
        bool returned = false;
        int calls = 0;
        bool ok = false;
        std::string text;
    };
    Result Save(const std::string& data, const std::string& album, const std::string& file) {
        Result r;
        // The lambda writes to the local r by reference, so it has to run before
        // SaveImageToGallery returns; the calls counter exposes a callback that runs twice or not
        // at all.
        r.returned = Gallery::SaveImageToGallery(Bytes(data), album, file, [&](bool ok, std::string text) {
            ++r.calls;
            r.ok = ok;
            r.text = std::move(text);
        });
        return r;
    }

    /// As a window run: drawing to a renderer the app owns (a software one here). Again after a new run.
    void AsInAWindow() {
        // Surface and renderer are created once and reused, so a second call in the same test
        // merely hands the renderer over again.
        if (!surface_) surface_ = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!renderer_ && surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
        // A failed ASSERT returns from this helper, not from the test that called it.
        ASSERT_NE(renderer_, nullptr);
        RenderSystem::UseRenderer(renderer_);
        ASSERT_TRUE(RenderSystem::OnScreen());
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    TempDir temp_;
    // Must stay declared after temp_: members are initialised in declaration order, and this one
    // reads temp_.path().
    const fs::path dir_{temp_.path()};
    fs::path root_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(GalleryTest, SavesIntoTheAlbumAndReplacesWholeFiles) {
    Result first = Save("first picture", "/Tessel_World", "page_1.png");
    ASSERT_TRUE(first.ok) << first.text;
    EXPECT_TRUE(first.returned);
    EXPECT_EQ(first.calls, 1);
    const fs::path expected = root_ / "Tessel_World" / "page_1.png";
    EXPECT_EQ(first.text, expected.string());
    EXPECT_EQ(ReadFileText(expected), "first picture");

    Result second = Save("2nd", "/Tessel_World", "page_1.png");
    ASSERT_TRUE(second.ok) << second.text;
    EXPECT_EQ(ReadFileText(expected), "2nd");
    // The full listing also shows that no temporary file is left beside the page; one would appear
    // as a third entry.
    EXPECT_EQ(Names(root_), (std::vector<std::string>{"Tessel_World", "Tessel_World/page_1.png"}));
}

// One leading slash is optional, spaces are allowed, and an empty album or a lone slash means the
// root itself, so the file lands at Pictures/a.png.
TEST_F(GalleryTest, AlbumFormsThatAreAccepted) {
    struct Row {
        std::string album;
        std::string folder;  // relative to the root
    };
    const std::vector<Row> rows = {
        {"/Tessel_World", "Tessel_World"},
        {"Tessel_World", "Tessel_World"},
        {"/My Pictures", "My Pictures"},
        {"", ""},
        {"/", ""},
    };
    for (const Row& r : rows) {
        Result res = Save("x", r.album, "a.png");
        ASSERT_TRUE(res.ok) << r.album << ": " << res.text;
        EXPECT_EQ(res.text, (root_ / r.folder / "a.png").lexically_normal().string()) << r.album;
        EXPECT_TRUE(fs::exists(root_ / r.folder / "a.png")) << r.album;
    }
}

// An album is a single folder name: a second slash, a trailing slash, a backslash, a control
// character or two dots in a row refuse it, even inside a name such as a..b. File names follow the
// same pattern, but may not be empty or begin with a slash.
TEST_F(GalleryTest, RefusesUnsafeNamesAndWritesNothing) {
    struct Row {
        std::string album, file;
    };
    const std::vector<Row> rows = {
        {"/../Elsewhere", "a.png"}, {"..", "a.png"},
        {"/..", "a.png"},           {"/a..b", "a.png"},
        {"/a/b", "a.png"},          {"a/b", "a.png"},
        {"//Tessel", "a.png"},      {"/Tessel/", "a.png"},
        {"a\\b", "a.png"},          {".", "a.png"},
        {"/Tes\x01sel", "a.png"},   {"/Tessel", ""},
        {"/Tessel", "../a.png"},    {"/Tessel", ".."},
        {"/Tessel", "."},           {"/Tessel", "sub/a.png"},
        {"/Tessel", "/a.png"},      {"/Tessel", "a\\b.png"},
        {"/Tessel", "a..png"},      {"/Tessel", "a\n.png"},
    };
    for (const Row& r : rows) {
        LogCapture log;
        Result res = Save("x", r.album, r.file);
        EXPECT_FALSE(res.ok) << r.album << " " << r.file;
        EXPECT_FALSE(res.returned);
        EXPECT_EQ(res.calls, 1);
        EXPECT_NE(res.text.find("refused"), std::string::npos) << res.text;
        EXPECT_TRUE(log.Contains(res.text));
    }
    // Lists the parent of the root, because /../Elsewhere would land beside Pictures. The single
    // entry also shows that a refused file name creates no album folder.
    EXPECT_TRUE(Names(dir_) == std::vector<std::string>{"Pictures"});
}

// Empty data is refused before the album folder is made, hence the empty root.
TEST_F(GalleryTest, RefusesEmptyData) {
    Result res = Save("", "/Tessel_World", "a.png");
    EXPECT_FALSE(res.ok);
    EXPECT_NE(res.text.find("no image data"), std::string::npos);
    EXPECT_TRUE(Names(root_).empty());
}

TEST_F(GalleryTest, FailsWhenTheRootCannotHoldFolders) {
    // A regular file where the pictures folder should be: no folder can be made, whoever runs the test.
    const fs::path file = dir_ / "not-a-folder";
    WriteFileText(file, "occupied");
    // Two cases: the root is itself a regular file, and the root lies below one.
    for (const fs::path& root : {file, file / "deeper"}) {
        Gallery::SetRoot(root.string());
        Result res = Save("x", "/Tessel_World", "a.png");
        EXPECT_FALSE(res.ok) << root;
        EXPECT_EQ(res.calls, 1);
        EXPECT_NE(res.text.find("cannot create folder"), std::string::npos) << res.text;
    }
    EXPECT_EQ(ReadFileText(file), "occupied");
}

TEST_F(GalleryTest, FailedWriteLeavesWhatWasThereAndNoTemporaryFile) {
    // The target name is taken by a folder, so the final rename fails.
    fs::create_directories(root_ / "Tessel_World" / "a.png");
    WriteFileText(root_ / "Tessel_World" / "a.png" / "inside", "kept");
    Result res = Save("x", "/Tessel_World", "a.png");
    EXPECT_FALSE(res.ok);
    EXPECT_NE(res.text.find("cannot rename"), std::string::npos) << res.text;
    EXPECT_EQ(Names(root_),
              (std::vector<std::string>{"Tessel_World", "Tessel_World/a.png", "Tessel_World/a.png/inside"}));
    EXPECT_EQ(ReadFileText(root_ / "Tessel_World" / "a.png" / "inside"), "kept");
}

TEST_F(GalleryTest, DoneMayBeEmpty) {
    // The result still arrives as the return value when there is no callback to run.
    EXPECT_TRUE(Gallery::SaveImageToGallery(Bytes("x"), "/A", "b.png", {}));
    EXPECT_FALSE(Gallery::SaveImageToGallery(Bytes("x"), "/../A", "b.png", {}));
}

// The folder comes from the XDG_PICTURES_DIR line of user-dirs.dirs, with $HOME expanded and
// escaped quotes unescaped. A missing file or key, or a value of just $HOME/, falls back to
// Pictures in the home folder silently; a relative value falls back too, but logs a warning.
TEST_F(GalleryTest, DefaultRootFollowsUserDirs) {
    struct Row {
        const char* what;
        std::optional<std::string> userDirs;  // file text; none: no file
        std::string expected;                 // "~" stands for HOME
        bool warns;
    };
    const std::vector<Row> rows = {
        {"no file", std::nullopt, "~/Pictures", false},
        {"home-relative", "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         "~/Bilder", false},
        {"absolute", "XDG_PICTURES_DIR=\"/srv/photos\"\n", "/srv/photos", false},
        {"escaped quote", "XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"\n", "~/My \"Pics\"", false},
        {"disabled", "XDG_PICTURES_DIR=\"$HOME/\"\n", "~/Pictures", false},
        {"relative", "XDG_PICTURES_DIR=\"Pictures2\"\n", "~/Pictures", true},
        {"other keys only", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", "~/Pictures", false},
    };
    const fs::path home = dir_ / "home";
    for (const Row& r : rows) {
        ResetRun();  // drops the root the fixture set
        AsInAWindow();
        fs::remove_all(home);
        fs::create_directories(home / ".config");
        setenv("HOME", home.c_str(), 1);
        // With this variable unset, the lookup goes to .config below HOME, where the row's file is
        // written.
        unsetenv("XDG_CONFIG_HOME");
        if (r.userDirs) WriteFileText(home / ".config" / "user-dirs.dirs", *r.userDirs);
        LogCapture log;
        std::string expected = r.expected;
        // Swaps the tilde for the real folder: "~/Bilder" becomes the home path followed by
        // "/Bilder".
        if (expected.front() == '~') expected = home.string() + expected.substr(1);
        EXPECT_EQ(Gallery::Root(), expected) << r.what;
        EXPECT_EQ(log.Contains("XDG_PICTURES_DIR"), r.warns) << r.what;
    }
}

TEST_F(GalleryTest, ConfigHomeAndOverride) {
    const fs::path config = dir_ / "cfg";
    fs::create_directories(config);
    WriteFileText(config / "user-dirs.dirs", "XDG_PICTURES_DIR=\"/from/config/home\"\n");
    setenv("HOME", (dir_ / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    AsInAWindow();
    EXPECT_EQ(Gallery::Root(), root_.string());  // the override wins
    // An empty root removes the override instead of naming an empty folder, so the configured
    // folder shows through.
    Gallery::SetRoot("");
    EXPECT_EQ(Gallery::Root(), "/from/config/home");
    Gallery::SetRoot("/elsewhere");
    ResetRun();
    AsInAWindow();
    EXPECT_EQ(Gallery::Root(), "/from/config/home");
}

// Without a window (headless runs, tests) nothing is written outside the data folder.
TEST_F(GalleryTest, WithoutAWindowPicturesStayInTheDataFolder) {
    // Drops the fixture's root and leaves no window, so the data path decides.
    ResetRun();
    setenv("HOME", (dir_ / "home").c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    Paths::SetPersistentDataPath((dir_ / "data").string());
    EXPECT_EQ(Gallery::Root(), (dir_ / "data" / "Pictures").string());
    Result res = Save("png", "/Tessel_World", "a.png");
    EXPECT_TRUE(res.ok);
    EXPECT_EQ(res.text, (dir_ / "data" / "Pictures" / "Tessel_World" / "a.png").string());
    // HOME points to a folder that does not exist yet, so anything written there would have
    // created it.
    EXPECT_FALSE(fs::exists(dir_ / "home"));
    // Without a data path there is no fallback: the root is empty and a save fails.
    Paths::SetPersistentDataPath("");
    EXPECT_EQ(Gallery::Root(), "");
    EXPECT_FALSE(Save("png", "/Tessel_World", "b.png").ok);
    AsInAWindow();
    EXPECT_EQ(Gallery::Root(), (dir_ / "home" / "Pictures").string()) << "a window keeps the user's folder";
}

TEST_F(GalleryTest, RefusedNamesAreLoggedEscaped) {
    LogCapture log;
    // The length 8 keeps the NUL: a, NUL, b, newline and the four characters of .png.
    EXPECT_FALSE(Save("x", "/Tessel", std::string("a\0b\n.png", 8)).ok);
    EXPECT_TRUE(log.Contains("refused file name 'a\\x00b\\x0a.png'"));
    for (const LogLine& line : log.Lines()) EXPECT_EQ(line.text.find('\0'), std::string::npos);
}

TEST_F(GalleryTest, NoHomeMeansNoPicturesFolder) {
    // Needed because the fixture's explicit root would otherwise win over the missing HOME.
    ResetRun();
    AsInAWindow();
    unsetenv("HOME");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Gallery::Root(), "");
    Result res = Save("x", "/A", "b.png");
    EXPECT_FALSE(res.ok);
    EXPECT_NE(res.text.find("no pictures folder"), std::string::npos);
}

}  // namespace
}  // namespace engine
