/*
 * Moves the colouring scene between the shelf and an open book, and keeps the child's work on the
 * way. Opening a book and turning a page run as coroutines that end in ShowPage, which hands the
 * canvas a texture together with its book and page names. Save later reads those names back from
 * the canvas, not from the active book, so it must run before the canvas gets another page. Steps
 * of a page turn gather in one counter until LoadImage spends them. Callbacks that may come back
 * late hold a Ref to the controller and check it first.
 */
#include "activities/coloring/activity_coloring.h"

#include "activities/coloring/book_util.h"
#include "activities/coloring/color_prefab.h"
#include "activities/coloring/page_saver.h"
#include "engine/debug/debug.h"
#include "engine/platform/platform.h"
#include "engine/storage/storage.h"
#include "engine/time/clock.h"
#include "engine/time/time.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/helpers/message_table.h"
#include "framework/hooks.h"
#include "framework/popups/dialog_box_creator.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"
#include "services/ads/norv_ads_handler.h"
#include "services/analytics/analytics_script.h"

namespace ColoringActivity {
namespace {

using engine::Debug;
using Ads = Assets::NorvAds::NorvAdsHandler;

// Looked up at each use and possibly null, so callers check it; a missing source costs only the
// sound.
OtherAudioSources* Effects() {
    return OtherAudioSources::Instance->Get();
}

void PlayButtonClick() {
    if (OtherAudioSources* fx = Effects()) fx->PlayButtonClick();
}

GameSceneChanger* Changer() {
    return InstanceOf<GameSceneChanger>();
}

}  // namespace

void ActivityColoring::Awake() {
    AppHooks::SceneBack.Set(
        "ActivityColoring", [this](engine::GameObject*) { ShowShelf(); }, this);
}

void ActivityColoring::Start() {
    // Found before ShowShelf below, because that already calls Save, which needs the canvas.
    // Without a canvas the shelf still works, and ShowPage and Save do nothing.
    _drawableCanvas = coloringCanvas ? coloringCanvas->GetComponent<IDrawable>() : nullptr;
    if (!_drawableCanvas) Debug::LogError("Error::ActivityColoring::Start:: no canvas to draw on");
    _snapshot_anim = snapshot ? snapshot->GetComponent<engine::Animator>() : nullptr;
    _books.clear();
    for (Book& b : BookUtil::LoadBooks(BookUtil::COLORING_BOOKS))
        _books.push_back(std::make_shared<Book>(std::move(b)));
    ShowShelf();
    // The changer hears that the scene is loaded only after the books are read and the shelf is
    // up.
    if (GameSceneChanger* c = Changer()) {
        c->SetNone();
        c->Loaded();
    }
    norv::analytics::AnalyticsScript::OnResume("screen_view", "selected", "activity_coloring");
}

void ActivityColoring::Update() {
    if (!_moveCrayonBG) return;
    engine::RectTransform* bg = crayonBG.Get();
    engine::RectTransform* selected = _rt.Get();
    if (!bg || !selected) return;
    const engine::Vector2 from = bg->anchoredPosition();
    // Only x follows the crayon; the highlight keeps its own height.
    const engine::Vector2 target{selected->anchoredPosition().x, from.y};
    // Each frame closes a share of the gap that is left: at 60 frames a second the share is 10 /
    // 60, about 0.17, so a gap of 60 units shrinks to 50 and then to about 41.7.
    engine::Vector2 next = engine::Vector2::Lerp(from, target, CRAYON_SPEED * engine::Time::deltaTime());
    // A share of the remaining gap never quite closes it, so the last tenth of a unit is taken in
    // one step.
    if (engine::Vector2::Distance(next, target) < 0.1f) next = target;
    bg->SetAnchoredPosition(next);
}

void ActivityColoring::OnApplicationPause(bool paused) {
    // Comes before the wait, so that the write it may start is among those waited for.
    Save();
    // An app in the background may be ended without a word: its page is written before it goes.
    if (paused) PageSaver::WaitAll();
}

void ActivityColoring::OnApplicationQuit() {
    Save();
    PageSaver::WaitAll();
}

// [Shelf and books] -----------------------------------------------------------------------------------

void ActivityColoring::ShowShelf() {
    PlayButtonClick();
    Debug::Log("calling SetBannerActive(true) --- ActivityColoring -301");
    Ads::TryShowBanner();
    if (engine::GameObject* c = coloringCanvas.Get()) c->SetActive(false);
    if (engine::GameObject* s = bookShelf.Get()) s->SetActive(true);
    Save();
    // Drops a page turn that is still waiting: when its callback reaches LoadImage it finds no
    // steps, turns nothing and only lifts the cover.
    _changeBy = 0;
    if (engine::Button* b = menuBackButton.Get()) {
        // The shelf is shown many times in one scene; without clearing, each visit would add one
        // more listener and a single press would run them all.
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([] {
            if (GameSceneChanger* c = Changer()) c->Home();
        });
    }
    engine::Resources::UnloadUnusedAssets();
}

void ActivityColoring::HideShelf() {
    Debug::Log("calling SetBannerActive(false) --- ActivityColoring -315");
    Ads::TryHideBanner();
    if (engine::GameObject* c = coloringCanvas.Get()) c->SetActive(true);
    if (engine::GameObject* s = bookShelf.Get()) s->SetActive(false);
    // The shelf's home action is taken off while a book is open; ShowShelf puts it back.
    if (engine::Button* b = menuBackButton.Get()) b->onClick.RemoveAllListeners();
    if (engine::Button* b = gameBackButton.Get()) {
        b->onClick.RemoveAllListeners();
        engine::Ref<ActivityColoring> self(this);
        b->onClick.AddListener([self] {
            if (ActivityColoring* a = self.Get()) a->ShowShelf();
        });
    }
    if (ColorPrefab* crayon = defaultColor.Get()) crayon->OnClicked();
}

void ActivityColoring::OpenBook(const std::string& name) {
    StartCoroutine(OpenBookRoutine(name), "OpenBook");
}

// The name is taken by value because the routine goes on after OpenBook has returned; a reference
// could point to a string that is gone by the time the delay ends.
engine::Routine ActivityColoring::OpenBookRoutine(std::string name) {
    co_await engine::Seconds{OPEN_BOOK_DELAY};
    std::shared_ptr<IBook> found;
    for (const auto& b : _books)
        if (b->book() == name) {
            // The first match wins, so of two books with the same name only the earlier one can be
            // opened.
            found = b;
            break;
        }
    // Checked before HideShelf, so an unknown name leaves the child on the shelf and the previous
    // active book in place.
    if (!found) {
        Debug::LogWarning("ActivityColoring: no book named '" + name + "'");
        co_return;
    }
    _activeBook = found;
    HideShelf();
    // HideShelf has just switched the canvas on; the page follows only at the end of that frame.
    co_await engine::EndOfFrame{};
    LoadCurrent();
}

void ActivityColoring::LoadCurrent() {
    if (_activeBook) ShowPage(_activeBook->Show());
    engine::Resources::UnloadUnusedAssets();
    if (engine::Animator* a = loading.Get()) a->SetBool("show", false);
    _changeBy = 0;
}

void ActivityColoring::ShowPage(engine::TexturePtr texture) {
    IDrawable* canvas = _drawableCanvas.Get();
    if (!canvas || !_activeBook) return;
    // Returning here leaves the old names on the canvas along with the old picture, so later
    // strokes are saved under the page they were drawn on, even though the book has already moved
    // to another.
    if (!texture) {
        Debug::LogError("Error::ActivityColoring::ShowPage:: page '" + _activeBook->currentPage() +
                        "' of book '" + _activeBook->book() + "' has no picture; the canvas keeps its page");
        return;
    }
    // The page name is read after the caller's Show, TurnPages or ResetCurrent has run, so it
    // belongs to the texture handed over.
    canvas->Reset(std::move(texture), _activeBook->book(), _activeBook->currentPage());
}

void ActivityColoring::ResetCanvas(engine::TexturePtr texture) {
    if (IDrawable* canvas = _drawableCanvas.Get()) canvas->Reset(std::move(texture));
}

// [Pages] -----------------------------------------------------------------------------------------------

void ActivityColoring::Next() {
    Turn(1);
}

void ActivityColoring::Previous() {
    Turn(-1);
}

void ActivityColoring::Turn(int step) {
    PlayButtonClick();
    // Steps add up until they are spent: two quick presses of Next give 2 and turn two pages at
    // once, while Next and then Previous give 0, and LoadImage only lifts the cover.
    _changeBy += step;
    // A second press during the cover's wait starts the wait again and adds its step.
    StopAllCoroutines();
    engine::Ref<ActivityColoring> self(this);
    StartCoroutine(Fade([self] {
                       if (ActivityColoring* a = self.Get()) a->LoadNext();
                   }),
                   "Fade");
}

engine::Routine ActivityColoring::Fade(std::function<void()> action) {
    // Without a cover the wait stays 0 and the action still runs, so pages turn in a scene that
    // has no loading animator.
    float wait = 0;
    if (engine::Animator* a = loading.Get()) {
        a->SetBool("show", true);
        wait = a->GetCurrentAnimatorStateInfo(0).length;
    }
    co_await engine::Seconds{wait};
    if (action) action();
}

void ActivityColoring::LoadNext() {
    engine::Ref<ActivityColoring> self(this);
    // The facade runs this whether an ad shows or not, perhaps after this scene is gone.
    Ads::TryShowInterstitial([self] {
        if (ActivityColoring* a = self.Get()) {
            a->LoadImage();
            // LoadImage clears the counter itself when it turns pages; this also drops steps
            // pressed while no book was active.
            a->_changeBy = 0;
        }
    });
}

void ActivityColoring::LoadImage() {
    if (_changeBy != 0 && _activeBook) {
        // Must come before ShowPage, which replaces the canvas's texture and names; afterwards the
        // colouring of the page being left could no longer be saved.
        Save();
        ShowPage(_activeBook->TurnPages(_changeBy));
        _changeBy = 0;
        // Follows the swap, since until then the canvas still holds the texture of the page being
        // left.
        engine::Resources::UnloadUnusedAssets();
    }
    if (engine::Animator* a = loading.Get()) a->SetBool("show", false);
    Debug::Log("Load Next Painting to scene " + std::to_string(_changeBy));
}

void ActivityColoring::Reset() {
    PlayButtonClick();
    // No Save comes first, so strokes not yet written are given up with the rest of the colouring.
    if (_activeBook) ShowPage(_activeBook->ResetCurrent());
    engine::Resources::UnloadUnusedAssets();
}

void ActivityColoring::Save() {
    IDrawable* canvas = _drawableCanvas.Get();
    if (!canvas || !canvas->isDirty()) return;
    const engine::TexturePtr texture = canvas->texture();
    if (!texture) return;
    // Both names are needed to tell where the file goes; a texture given to the canvas through
    // ResetCanvas comes without them.
    if (canvas->bookName().empty() || canvas->pageName().empty()) {
        Debug::LogWarning("ActivityColoring: the page on the canvas belongs to no book; it is not kept");
        return;
    }
    // Written off the main thread; a failed write is logged when it comes back and keeps the previous
    // file; nothing waits on it.
    BookUtil::SaveTextureInBackground(canvas->bookName(), canvas->pageName(), *texture);
}

// [Crayons] ---------------------------------------------------------------------------------------------

void ActivityColoring::SetColor(engine::Color colour, engine::RectTransform* rect) {
    if (IDrawable* canvas = _drawableCanvas.Get()) canvas->SetColor(colour);
    // Only the target is noted here; Update does the moving. The flag is not cleared again, so the
    // highlight keeps following the latest crayon and stays still only until the first pick.
    _rt = rect;
    _moveCrayonBG = true;
    if (OtherAudioSources* fx = Effects()) fx->PlaySwooshClick();
}

// [Gallery] ---------------------------------------------------------------------------------------------

void ActivityColoring::SaveScreenShot() {
    const std::string permission = engine::Permission::ExternalStorageWrite;
    if (engine::Permission::HasUserAuthorizedPermission(permission)) {
        WritePermissionGranted();
        return;
    }
    engine::Ref<ActivityColoring> self(this);
    // The clicked button is ignored, which lets the same function serve as the dialog's callback
    // and as a direct call. The answer arrives through the callbacks, perhaps after the scene has
    // gone, hence the checked Ref in those that use the controller.
    auto request = [self, permission](ButtonClickType) {
        engine::PermissionCallbacks callbacks;
        callbacks.granted = [self](const std::string& name) {
            if (ActivityColoring* a = self.Get()) a->WritePermissionGranted();
            Debug::Log(name + " PermissionCallbacks_PermissionGranted");
        };
        callbacks.denied = [self](const std::string& name) {
            Debug::Log(name + " PermissionCallbacks_PermissionDenied");
            if (ActivityColoring* a = self.Get()) a->ShowInfo(PERMISSION_NEED_TEXT);
        };
        callbacks.deniedAndDontAskAgain = [](const std::string& name) {
            Debug::Log(name + " PermissionDeniedAndDontAskAgain");
        };
        engine::Permission::RequestUserPermission(permission, callbacks);
    };
    DialogBoxCreator* creator = InstanceOf<DialogBoxCreator>();
    // Whichever button closes the explanation, the request follows; without a dialog it follows at once.
    if (!creator || !creator->CreateNewDialogBox(PERMISSION_TEXT, "OK", true, request, DialogBoxType::Info))
        request(ButtonClickType::CLOSE);
}

void ActivityColoring::WritePermissionGranted() {
    IDrawable* canvas = _drawableCanvas.Get();
    const engine::TexturePtr texture = canvas ? canvas->texture() : nullptr;
    if (!texture) {
        Debug::LogWarning("ActivityColoring: no page to save to the gallery");
        return;
    }
    // The clock value in the name keeps a new picture from taking the name of one saved earlier.
    const std::string fileName = "Tessel_World_" + std::to_string(engine::Clock::UtcNowTicks()) + ".png";
    // The gallery logs its reason; the child hears no success for a picture that was not kept.
    if (!engine::Gallery::SaveImageToGallery(texture->EncodeToPNG(), SAVE_FOLDER, fileName)) {
        Debug::LogError("Error::ActivityColoring::WritePermissionGranted:: the gallery did not take " +
                        fileName);
        ShowInfo(SAVE_FAILED_TEXT);
        return;
    }
    if (OtherAudioSources* fx = Effects()) fx->PlayReward();
    // Set before the trigger, so the animation flies off with this picture and not the one saved
    // before it.
    if (engine::RawImage* s = snapshot.Get()) s->texture = texture;
    if (engine::Animator* a = _snapshot_anim.Get()) a->SetTrigger("snapshot");
}

// Without a dialog creator the text goes to the log, so the reason is not lost.
void ActivityColoring::ShowInfo(const std::string& body) {
    if (DialogBoxCreator* creator = InstanceOf<DialogBoxCreator>())
        creator->CreateNewDialogBox(
            body, [](ButtonClickType) {}, DialogBoxType::Info);
    else
        Debug::LogWarning("ActivityColoring: no dialog creator for: " + body);
}

void ActivityColoring::SaveToGallaryDenied() {
    Debug::LogError(
        "Error::ColoringActivityManager::SaveToGallary::WRITE_EXTERNAL_STORAGE permission denied");
    if (DialogBoxCreator* creator = InstanceOf<DialogBoxCreator>())
        creator->CreateNewDialogBox(
            PERMISSION_DENIED_TEXT, "OK", [](ButtonClickType) {}, DialogBoxType::Info);
}

void ActivityColoring::ScanFile(const std::string& path) {
    engine::Intent::SendBroadcast(engine::Intent::ActionMediaScannerScanFile, "file://" + path);
}

// [Bindings] --------------------------------------------------------------------------------------------

bool ActivityColoring::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    // Built once, on the first message, and shared by later calls; it holds member pointers, so
    // the instance is passed at dispatch. The scene refers to these strings, so renaming one
    // breaks its button without a compile error.
    static const MessageTable<ActivityColoring> table{
        {"Next", &ActivityColoring::Next},           {"Previous", &ActivityColoring::Previous},
        {"Reset", &ActivityColoring::Reset},         {"SaveScreenShot", &ActivityColoring::SaveScreenShot},
        {"LoadImage", &ActivityColoring::LoadImage}, {"ShowShelf", &ActivityColoring::ShowShelf},
        {"HideShelf", &ActivityColoring::HideShelf}, {"OpenBook", &ActivityColoring::OpenBook},
    };
    return table.Dispatch(*this, name, arg);
}

}  // namespace ColoringActivity
