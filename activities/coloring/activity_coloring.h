#pragma once
// The colouring book scene's controller: a shelf of books; an open book shows one page at a time on the
// canvas, with crayons, page arrows (an interstitial may show between pages), restore and a camera
// button that saves the page to the photo gallery. A changed page is saved when the child turns the
// page, goes back to the shelf, or the app is paused, resumed or quits; the saved colouring comes back the
// next time the page is shown.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "activities/coloring/book.h"
#include "activities/coloring/drawable_canvas.h"
#include "engine/anim/anim.h"
#include "engine/core/core.h"
#include "engine/time/routine.h"
#include "engine/ui/ui.h"
#include "framework/helpers/counter.h"

class ColorPrefab;

namespace ColoringActivity {

class ActivityColoring : public engine::Component {
  public:
    /// The gallery album pictures go to.
    static constexpr const char* SAVE_FOLDER = "/Tessel_World";
    static constexpr const char* PERMISSION_TEXT =
        "We need 'Write Permission' to save screenshots. Please allow 'Write Permission'. You may need to "
        "check "
        "'Settings > Apps > Tessel World > Permissions'.";
    static constexpr const char* PERMISSION_NEED_TEXT =
        "Your 'Write Permission' was denied. Please enable 'Storage' permission in 'Settings > Apps > Tessel "
        "World "
        "> Permissions'.";
    static constexpr const char* PERMISSION_DENIED_TEXT =
        "Couldn't save file as 'Write Permission' was denied. Please enable 'Storage' permission in "
        "'Settings > "
        "Apps > Tessel World > Permissions'.";
    /// Shown when the gallery did not take the picture.
    static constexpr const char* SAVE_FAILED_TEXT =
        "Couldn't save the picture to the gallery. Please check that the device has free space and try "
        "again.";
    /// Follow speed of the crayon tray's highlight, per second.
    static constexpr float CRAYON_SPEED = 10.0f;
    /// Seconds between a book button's pop and its book opening.
    static constexpr float OPEN_BOOK_DELAY = 0.8f;

    // Scene values.
    /// The book screen; it carries the IDrawable.
    engine::Ref<engine::GameObject> coloringCanvas;
    engine::Ref<engine::GameObject> bookShelf;
    /// Not read.
    std::vector<std::string> categories;
    /// The crayon tray's highlight; it follows the selected crayon along x.
    engine::Ref<engine::RectTransform> crayonBG;
    /// The page-turn cover (bool parameter "show").
    engine::Ref<engine::Animator> loading;
    /// Selected whenever a book opens.
    engine::Ref<ColorPrefab> defaultColor;
    /// Shows the saved picture flying off (its animator's trigger "snapshot").
    engine::Ref<engine::RawImage> snapshot;
    /// Back on the shelf (home) and inside a book (the shelf).
    engine::Ref<engine::Button> menuBackButton;
    engine::Ref<engine::Button> gameBackButton;

    /// Answers the back key's hook while this controller lives.
    void Awake() override;
    /// Reads the books and starts on the shelf.
    void Start() override;
    /// Moves the tray highlight.
    void Update() override;
    /// Pausing or resuming saves a changed page; pausing waits until the page is written.
    void OnApplicationPause(bool paused) override;
    /// So does quitting, waiting for every save: a desktop window can close without a pause first.
    void OnApplicationQuit() override;

    // Controls.
    void Next();
    void Previous();
    /// Restores the page's unpainted picture; the saved file stays until the page is changed and left.
    void Reset();
    /// The camera button: the page into the gallery, asking for the storage permission first.
    void SaveScreenShot();
    /// The end of a page turn: saves the page being left and shows the new one.
    void LoadImage();
    /// Back to the shelf (also the back key inside a book), saving a changed page first.
    void ShowShelf();
    void HideShelf();
    /// Opens the book of that name 0.8 s later on its first page; an unknown name opens nothing.
    void OpenBook(const std::string& name);
    /// A crayon was picked: the canvas's colour and the highlight's target.
    void SetColor(engine::Color colour, engine::RectTransform* rect);
    /// Hands a texture to the canvas as a page of no book. Nothing calls it.
    void ResetCanvas(engine::TexturePtr texture);

    /// Scene-bound controls by name: "Next", "Previous", "Reset", "SaveScreenShot", "LoadImage",
    /// "ShowShelf", "HideShelf", and "OpenBook" with the book's name.
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

    // State, for readers.
    const std::vector<std::shared_ptr<IBook>>& books() const { return _books; }
    /// The last opened book; null before the first.
    IBook* activeBook() const { return _activeBook.get(); }
    IDrawable* drawableCanvas() const { return _drawableCanvas.Get(); }
    /// Pages the pending turn will move by.
    int changeBy() const { return _changeBy; }

  private:
    engine::Routine OpenBookRoutine(std::string name);
    /// Shows the loading cover, waits its current state's length, then runs `action`.
    engine::Routine Fade(std::function<void()> action);
    void Turn(int step);
    void LoadNext();
    void LoadCurrent();
    /// Hands the active book's page to the canvas; a page without a picture leaves the canvas as it is.
    void ShowPage(engine::TexturePtr texture);
    /// Writes the canvas's page when it changed, under the book and page the canvas holds.
    void Save();
    void WritePermissionGranted();
    void ShowInfo(const std::string& body);
    /// For a denied permission; nothing calls it.
    void SaveToGallaryDenied();
    /// The media scanner's notice for a saved picture; nothing calls it (the gallery announces its own).
    void ScanFile(const std::string& path);

    engine::Ref<engine::RectTransform> _rt;
    bool _moveCrayonBG = false;
    int _changeBy = 0;
    /// Not used.
    Counter _interstitialCounter{2};
    std::vector<std::shared_ptr<IBook>> _books;
    std::shared_ptr<IBook> _activeBook;
    engine::Ref<IDrawable> _drawableCanvas;
    engine::Ref<engine::Animator> _snapshot_anim;
};

}  // namespace ColoringActivity
