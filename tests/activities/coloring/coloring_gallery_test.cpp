// The camera button of the colouring book: the storage permission's paths with their texts, the
// picture that reaches the gallery, and a gallery save that fails.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/platform.h"
#include "engine/time/clock.h"
#include "tests/activities/coloring/coloring_fixture.h"

namespace {

using ColoringActivity::ActivityColoring;

// Serves twice: the fake answer is set under this name, and the log checks expect the same name in
// front of their text.
constexpr const char* kWrite = "android.permission.WRITE_EXTERNAL_STORAGE";

// Every test starts with Town open and one area already filled, so the camera has a coloured page
// to save.
class ColoringGallery : public coloring_test::ColoringScene {
  protected:
    // PicturePath() builds the file name from these ticks, so the clock has to stand at this value
    // while the picture is saved.
    engine::DateTime now = *engine::DateTime::FromFields(2026, 3, 1, 12, 0, 0, 0, engine::DateTimeKind::Utc);

    void SetUp() override {
        ColoringScene::SetUp();
        engine::Clock::SetFake(now);
        OpenBook("Town");
        TapPixel(5, 5);
    }
    void TearDown() override {
        ColoringScene::TearDown();
        // The real clock comes back last, so the frozen time covers the base teardown but does not
        // leak into later tests.
        engine::Clock::UseSystem();
    }

    // With the clock frozen, every press within a test leads to this one path, so a picture left
    // by an earlier press would be mistaken for a new one.
    std::string PicturePath() const {
        return gallery_.path() + "/Tessel_World/Tessel_World_" + std::to_string(now.Ticks()) + ".png";
    }
    bool SnapshotShown() {
        return activity()->snapshot->GetComponent<engine::Animator>()->GetCurrentAnimatorStateInfo(0).IsName(
            "Snapshot");
    }
    void PressCamera() {
        TapObject("Camera");
        StepSeconds(0.6);
    }
    /// The one dialog on screen: its text, then a press on `button` ("OK" or "Close").
    std::string AnswerDialog(const std::string& button = "OK") {
        // A count other than one is reported here and ends the call, since front() on an empty
        // vector is undefined.
        std::vector<DialogBox*> open = OpenDialogs();
        if (open.size() != 1) {
            ADD_FAILURE() << open.size() << " dialogs open";
            return {};
        }
        DialogBox* box = open.front();
        // Copied before the press, so the returned text does not depend on what the box holds
        // afterwards.
        const std::string text = box->messageBody->text;
        // Any value other than "OK" selects the close button, a misspelt one included.
        engine::Button* b = button == "OK" ? box->Button1_Solo.Get() : box->CloseBtn.Get();
        EXPECT_TRUE(b && b->gameObject()->activeInHierarchy()) << button;
        // EXPECT_TRUE does not leave the function, so a null button has to be checked again before
        // it is used.
        if (b) Tap(tessel::test::ScreenPointOf(b->gameObject()));
        // Gives the answer time to take effect; a follow-up dialog must be up by now for the next
        // AnswerDialog() to find it.
        StepSeconds(0.6);
        return text;
    }
};

TEST_F(ColoringGallery, WithThePermissionThePageGoesToTheAlbumAtOnce) {
    PressCamera();
    EXPECT_TRUE(OpenDialogs().empty());
    EXPECT_TRUE(engine::Permission::RequestedPermissions().empty());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(engine::File::ReadAllBytes(PicturePath(), bytes)) << PicturePath();
    int w = 0, h = 0;
    std::vector<engine::Color32> px;
    ASSERT_TRUE(engine::DecodePng(bytes, w, h, px));
    // PNG is lossless, so the decoded file can be compared pixel for pixel with the canvas.
    EXPECT_EQ(px, canvas()->texture()->GetPixels32()) << "the coloured page, bottom row first as shown";
    EXPECT_EQ(Played("reward"), 1);
    EXPECT_TRUE(SnapshotShown());
    EXPECT_EQ(activity()->snapshot->texture, canvas()->texture());
}

// Without the permission the child first reads why it is needed; whichever button closes that, the
// request follows, and its answer decides what comes next.
TEST_F(ColoringGallery, ThePermissionPathsSayWhatHappened) {
    // `logged` is what follows the permission's name in the log, leading space included. An empty
    // `followUp` means that no second dialog may appear.
    struct Case {
        const char* name;
        engine::PermissionAnswer answer;
        const char* closeWith;
        bool saved;
        const char* logged;
        std::optional<std::string> followUp;
    };
    const Case cases[] = {
        {"granted",
         engine::PermissionAnswer::Granted,
         "OK",
         true,
         " PermissionCallbacks_PermissionGranted",
         {}},
        {"denied", engine::PermissionAnswer::Denied, "Close", false, " PermissionCallbacks_PermissionDenied",
         ActivityColoring::PERMISSION_NEED_TEXT},
        {"denied for good",
         engine::PermissionAnswer::DeniedAndDontAskAgain,
         "OK",
         false,
         " PermissionDeniedAndDontAskAgain",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Permission::SetFakeAnswer(kWrite, c.answer);
        // The granted case leaves a picture at this same path; without the delete, the denied
        // cases would find it and seem to have saved.
        engine::File::Delete(PicturePath());
        // The sound count runs on through the whole table, so each case compares against its own
        // starting value.
        const int rewards = Played("reward");
        log.Clear();

        PressCamera();
        EXPECT_EQ(AnswerDialog(c.closeWith), ActivityColoring::PERMISSION_TEXT);
        EXPECT_EQ(engine::Permission::RequestedPermissions().back(), kWrite);
        EXPECT_TRUE(log.Contains(std::string(kWrite) + c.logged));
        EXPECT_EQ(engine::File::Exists(PicturePath()), c.saved);
        EXPECT_EQ(Played("reward") - rewards, c.saved ? 1 : 0);
        // Only the plain denial brings a second dialog. Answering it here lets the check for no
        // open dialogs hold for all three cases.
        if (c.followUp) {
            EXPECT_EQ(AnswerDialog(), *c.followUp);
        }
        EXPECT_TRUE(OpenDialogs().empty());
        StepSeconds(1.5);  // the snapshot ends
    }
}

TEST_F(ColoringGallery, AfterNeverAskAgainTheButtonExplainsAndThenOnlyLogs) {
    engine::Permission::SetFakeAnswer(kWrite, engine::PermissionAnswer::DeniedAndDontAskAgain);
    // The second press must show the explanation again and log again; clearing the log each time
    // keeps the first press's line from satisfying the second check.
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        log.Clear();
        PressCamera();
        EXPECT_EQ(AnswerDialog(), ActivityColoring::PERMISSION_TEXT);
        EXPECT_TRUE(log.Contains(std::string(kWrite) + " PermissionDeniedAndDontAskAgain"));
        EXPECT_TRUE(OpenDialogs().empty());
    }
    EXPECT_FALSE(engine::File::Exists(PicturePath()));
    EXPECT_EQ(Played("reward"), 0);
}

TEST_F(ColoringGallery, AFailedSaveSaysSoWithoutTheSuccessSoundOrAnimation) {
    // A file where the pictures folder should be.
    const std::string root = gallery_.path() + "/pictures";
    tessel::test::WriteFileText(root, "not a folder");
    // The gallery root now names a plain file, so no album folder can be created beneath it and
    // the save has to fail.
    engine::Gallery::SetRoot(root);
    PressCamera();
    EXPECT_TRUE(log.Contains("Error::ActivityColoring::WritePermissionGranted::"));
    // The first dialog to appear is already the failure text: the permission is in place here, so
    // no explanation comes before it.
    EXPECT_EQ(AnswerDialog(), ActivityColoring::SAVE_FAILED_TEXT);
    EXPECT_EQ(Played("reward"), 0);
    EXPECT_FALSE(SnapshotShown());
    // The failed save must also leave the blocking file as it was, not replace it with a folder or
    // a picture.
    EXPECT_EQ(tessel::test::ReadFileText(root), "not a folder");
}

}  // namespace
