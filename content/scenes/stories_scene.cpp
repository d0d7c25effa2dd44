// The read-along stories "ActivityStories": a grid of story tiles over a sky with the story bus, and the
// reader: the book with its turning pages, the sentence over the right page, the page counter, next and
// previous, pause and play, mute and the way back to the grid.
#include <memory>
#include <string>

#include "activities/stories/fix_transform.h"
#include "activities/stories/story_manager.h"
#include "activities/stories/story_ui.h"
#include "activities/stories/story_ui_element.h"
#include "activities/stories/ui_remote_image.h"
#include "content/content.h"
#include "content/kit/kit.h"
#include "engine/audio/audio.h"
#include "engine/book/book.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "framework/audio/audio_controller.h"
#include "framework/panels/ui_panel.h"
#include "framework/panels/ui_scrollable.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

constexpr Color kInk{0.16f, 0.25f, 0.45f, 1};
// The book: two pages of 480 x 576 canvas units, the pictures' 5:6.
constexpr Vector2 kBookSize{960, 576};
constexpr Vector2 kBookCentre{0, -24};
constexpr Vector2 kTileSize{240, 290};

// Loads the picture as a texture and wraps it in a sprite made at run time. The result is null
// when the texture does not load, which the cover loop in BuildReader relies on to skip a picture.
engine::SpritePtr Sprite(const std::string& path) {
    auto texture = engine::Resources::Load<engine::Texture2D>(path);
    return texture ? engine::Sprite::Create(texture) : nullptr;
}

// Makes the child and its button in one step. The method is given as text and sent to `target`, so
// renaming a handler means changing the string at the call too.
engine::Button* IconButton(GameObject* parent, const std::string& name, const std::string& picture,
                           const kit::RectDef& rect, GameObject* target, const std::string& method,
                           engine::MessageArg argument = {}) {
    GameObject* go = kit::Child(parent, name, rect);
    return kit::AddButton(go, {.look = {.sprite = picture, .missing = Color{0.23f, 0.55f, 1, 1}},
                               .target = target,
                               .method = method,
                               .argument = argument});
}

// The tile the grid copies: a book cover, the story's thumbnail on it, and the download furniture the
// packaged stories never show.
GameObject* BuildTile(GameObject* parent) {
    // Children draw in the order they are made, so the cover comes before the thumbnail and the
    // small pictures come last.
    GameObject* tile = kit::Child(parent, "StoryTile", {.size = kTileSize});
    auto* element = tile->AddComponent<StoryUIElement>();
    GameObject* cover = kit::Child(tile, "BookCover", kit::kFill);
    engine::Image* coverImage =
        kit::AddPicture(cover, {.sprite = "Stories/book_cover_1", .preserveAspect = true});
    element->BookCover = coverImage;
    // The cover serves as the button's graphic, but no target or method is given: the template
    // does not know which story it will stand for.
    kit::AddButton(tile, coverImage, {});

    GameObject* thumb = kit::Child(tile, "Thumbnail", {.size = {188, 188}, .position = {10, 18}});
    auto* raw = thumb->AddComponent<engine::RawImage>();
    // Lets taps on the thumbnail through to the cover, which is the button's graphic.
    raw->raycastTarget = false;
    auto* remote = thumb->AddComponent<UIRemoteImage>();
    remote->CheckForVisiblity = true;
    remote->isLoadOnVisible = true;
    remote->isLoadOnRecieveUrl = false;
    element->Thumbnail = remote;

    // The five pictures share one square at the tile's lower right. It spans x 50 to 110 and y
    // -140 to -80, just inside the tile's half size of 120 x 145. None of them takes taps, so they
    // cannot block the tile's button.
    auto hidden = [&](const std::string& name, Color c) {
        GameObject* go = kit::Child(tile, name, {.size = {60, 60}, .position = {80, -110}});
        return kit::AddPicture(go, {.color = c, .raycastTarget = false});
    };
    element->LoaderBG = hidden("LoaderBG", Color{0, 0, 0, 0.4f});
    element->Loader = hidden("Loader", Color{1, 1, 1, 1});
    // The filled type lets the loader be drawn in part, by its fill amount.
    element->Loader->type = engine::Image::Type::Filled;
    element->DownloadOverlay = hidden("DownloadOverlay", Color{0, 0, 0, 0.3f});
    element->TickMark = hidden("TickMark", Color{0.3f, 0.8f, 0.3f, 1});
    element->DownloadButton = hidden("DownloadButton", Color{0.2f, 0.5f, 1, 1});
    // Keeps the template itself out of sight; a copy has to be activated before it shows.
    tile->SetActive(false);
    return tile;
}

// Everything hangs from the bus object, so moving that one transform carries the body and buttons
// along. The buttons send to the reader, because StoryUI sits there and not on the bus.
GameObject* BuildBus(GameObject* parent, GameObject* reader, StoryUI* ui) {
    GameObject* bus =
        kit::Child(parent, "Bus", {.anchor = {0, 0}, .size = {260, 160}, .position = {180, 110}});
    // The bus's shadow stays on the road while the bus shakes.
    GameObject* shadow = kit::Child(bus, "Shadow", {.size = {230, 26}, .position = {0, -80}});
    kit::AddPicture(shadow,
                    {.sprite = "Stories/round", .color = Color{0, 0, 0, 0.25f}, .raycastTarget = false});
    // Both locks are needed: as a child, the shadow would otherwise take on the bus's movement as
    // well as its tilt.
    auto* fix = shadow->AddComponent<FixTransform>();
    fix->LockLocation = true;
    fix->LockRotation = true;
    // Made after the shadow so that it covers it, and before the buttons so that they lie on top.
    GameObject* body = kit::Child(bus, "Body", kit::kFill);
    kit::AddPicture(body,
                    {.sprite = "Stories/bus", .missing = Color{1, 0.8f, 0.2f, 1}, .raycastTarget = false});
    ui->headlightButton = IconButton(bus, "Headlight", "Stories/headlight",
                                     {.size = {46, 46}, .position = {118, -10}}, reader, "HeadlightSwitch");
    // Both horns send the same message with no argument, so BusHorn is not told by the call which
    // of them was pressed.
    ui->busHornOne = IconButton(bus, "HornOne", "Stories/horn", {.size = {48, 48}, .position = {-70, 100}},
                                reader, "BusHorn");
    ui->busHornTwo = IconButton(bus, "HornTwo", "Stories/horn", {.size = {48, 48}, .position = {10, 100}},
                                reader, "BusHorn");
    ui->bus = bus->transform();
    return bus;
}

// Needs StoryManager already on `controller` and StoryUI already on `reader`: the first is fetched
// and used at once, the second is filled in along the way.
GameObject* BuildMenu(GameObject* canvas, GameObject* controller, GameObject* reader, StoryUI* ui) {
    GameObject* menu = kit::Child(canvas, "StoryMenu", kit::kFill);
    menu->AddComponent<engine::CanvasGroup>();
    ui->menuContainer = menu->AddComponent<UIPanel>();

    GameObject* title =
        kit::Child(menu, "Title", {.anchor = {0.5f, 1}, .size = {800, 90}, .position = {0, -70}});
    kit::AddLabel(title, {.text = "Stories", .fontSize = 64, .color = kInk});

    GameObject* view = kit::Child(menu, "StoryGrid", {.size = {1060, 330}, .position = {0, 40}});
    // An almost clear picture that gives the mask a shape to clip by and the scroll view something
    // to catch drags in the gaps between tiles. The mask is told not to draw it.
    kit::AddPicture(view, {.color = Color{1, 1, 1, 0.01f}});
    view->AddComponent<engine::Mask>()->showMaskGraphic = false;
    // Anchored to the view's left edge over its full height with the pivot on the left, so the row
    // starts at the left and grows to the right.
    GameObject* content =
        kit::Child(view, "Content", {.anchor = {0, 0}, .anchorMax = Vector2{0, 1}, .pivot = {0, 0.5f}});
    auto* layout = content->AddComponent<engine::GridLayoutGroup>();
    // Tiles start 270 units apart (240 wide plus 30), the first at 20. The third ends at 800 and
    // the fourth at 1070, so the 1060-wide view shows three whole tiles and nearly all of a
    // fourth.
    layout->cellSize = kTileSize;
    layout->spacing = {30, 30};
    layout->constraint = engine::GridLayoutGroup::Constraint::FixedRowCount;
    layout->constraintCount = 1;
    layout->childAlignment = engine::TextAnchor::MiddleLeft;
    layout->padding.left = 20;
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->content = kit::RectOf(content);
    scroll->viewport = kit::RectOf(view);
    scroll->horizontal = true;
    scroll->vertical = false;
    // Clamped stops the row dead at either end, with no pull past it and no spring back.
    scroll->movementType = engine::ScrollRect::MovementType::Clamped;
    auto* grid = view->AddComponent<UIScrollableGridPuzzle>();
    ui->mainMenuScrollView = scroll;

    auto* manager = controller->GetComponent<StoryManager>();
    manager->gridParent = grid;
    // The template hangs from the menu and not from the grid's content, so the layout does not
    // give it a place in the row.
    manager->StoryPrefab = BuildTile(menu);

    // One pass for each side. The grid ends 530 from the centre and an arrow covers 544 to 616,
    // which leaves a gap of 14 units.
    for (bool right : {false, true}) {
        GameObject* arrow = kit::Child(menu, right ? "ScrollRight" : "ScrollLeft",
                                       {.size = {72, 110}, .position = {right ? 580.0f : -580.0f, 40}});
        kit::AddPicture(arrow, {.sprite = "Stories/scroll_arrow", .missing = Color{0.36f, 0.42f, 0.75f, 1}});
        // The picture points right, so the left arrow is the same one mirrored by a negative x
        // scale.
        if (!right) arrow->transform()->SetLocalScale({-1, 1, 1});
        auto* hold = arrow->AddComponent<StoryScrollArrow>();
        hold->reader = ui;
        hold->right = right;
    }
    BuildBus(menu, reader, ui);
    return menu;
}

// Expects StoryUI to be on `reader` already and fills in its fields. The order of the children is
// the drawing order: shade first, then the book, then the controls over both.
void BuildReader(GameObject* canvas, GameObject* reader, StoryUI* ui) {
    reader->AddComponent<engine::CanvasGroup>();
    ui->isActiveOnStart = false;
    ui->FadeInTime = 0.2f;
    // Separate from the narration's source, which has a child object of its own, so an effect and
    // the reading voice can sound together.
    reader->AddComponent<engine::AudioSource>();
    ui->pageTurnSound = engine::Resources::Load<engine::AudioClip>("Sounds/page_turn");
    ui->hornOne = engine::Resources::Load<engine::AudioClip>("Sounds/horn_one");
    ui->HornTwo = engine::Resources::Load<engine::AudioClip>("Sounds/horn_two");
    // A cover that does not load is left out, so the list holds no null but may be shorter than
    // three, and later covers move up: without the second, the third gets index 1.
    for (const char* cover : {"Stories/book_cover_1", "Stories/book_cover_2", "Stories/book_cover_3"})
        if (auto sprite = Sprite(cover)) ui->bookCovers.push_back(sprite);

    // Taps beside the book bring the pause control back.
    GameObject* shade = kit::Child(reader, "Shade", kit::kFill);
    // The shade fills the reader and lies under everything else in it, so it receives just the
    // taps that no control above it takes. With no transition, the dark backdrop does not flash
    // when tapped.
    kit::AddButton(shade, {.look = {.color = Color{0.1f, 0.12f, 0.25f, 0.9f}},
                           .target = reader,
                           .method = "ShowControls",
                           .transition = engine::Selectable::Transition::None});

    GameObject* bookObject = kit::Child(reader, "Book", {.size = kBookSize, .position = kBookCentre});
    auto* book = bookObject->AddComponent<engine::Book>();
    ui->storyBook = book;
    // The mask is one page in size, 480 x 576, half the book's width.
    GameObject* clip = kit::Child(bookObject, "PageClip", {.size = {kBookSize.x / 2, kBookSize.y}});
    clip->AddComponent<engine::Mask>()->showMaskGraphic = false;
    book->clippingImage = kit::RectOf(clip);
    // The right page runs from 0 to 480, so x 240 is its middle and a width of 400 leaves 40 units
    // of margin on each side.
    GameObject* holder =
        kit::Child(bookObject, "PageTextHolder", {.size = {400, 330}, .position = {240, 20}});
    GameObject* sentence = kit::Child(holder, "PageText", kit::kFill);
    engine::Text* text = kit::AddText(sentence, {.fontSize = 46, .color = Color{0, 0, 0, 1}});
    // StoryUI and the book share this one text object, so what either writes to it shows for both.
    ui->pageTextContainer = text;
    book->pageTextHolder = holder->transform();
    book->pageText = text;
    // The handles of scripted turns sit a little above the lifted corners, so the page folds on a slant.
    constexpr float kLift = 110;
    GameObject* moverNext = kit::Child(bookObject, "FakeMoverNext", {.size = {10, 10}});
    // Gives (480, -178) for next and (-480, -178) for previous: the book's outer edges, 110 above
    // its bottom at -288.
    moverNext->transform()->SetLocalPosition({kBookSize.x / 2, -kBookSize.y / 2 + kLift, 0});
    GameObject* moverPrev = kit::Child(bookObject, "FakeMoverPrev", {.size = {10, 10}});
    moverPrev->transform()->SetLocalPosition({-kBookSize.x / 2, -kBookSize.y / 2 + kLift, 0});
    ui->fakeMoverNext = moverNext->transform();
    ui->fakeMoverPrev = moverPrev->transform();

    GameObject* test = kit::Child(reader, "StoryBackground", {.size = {10, 10}});
    ui->testImage = kit::AddPicture(test, {.raycastTarget = false});
    // Inactive, so the picture is not drawn; StoryUI still holds it through testImage.
    test->SetActive(false);

    GameObject* counter =
        kit::Child(reader, "PageNumber", {.anchor = {0.5f, 1}, .size = {300, 60}, .position = {0, -40}});
    ui->pageNumberText = kit::AddText(counter, {.fontSize = 40});

    // Comes to 555, so a button of 110 covers 500 to 610 and stays 20 units clear of the book's
    // edge at 480.
    const float arrowX = kBookSize.x / 2 + 75;
    ui->nextPageButton =
        IconButton(reader, "NextPage", "Stories/next",
                   {.size = {110, 110}, .position = {arrowX, kBookCentre.y}}, reader, "SimulatedNextPage");
    ui->prevPageButton =
        IconButton(reader, "PrevPage", "Stories/next",
                   {.size = {110, 110}, .position = {-arrowX, kBookCentre.y}}, reader, "SimulatedPrevPage");
    // The previous button uses the same picture as next, turned round by the negative x scale.
    ui->prevPageButton->transform()->SetLocalScale({-1, 1, 1});
    // Two fields refer to the same button; if it is ever replaced, both have to be set.
    ui->PreviousButton = ui->prevPageButton;
    IconButton(reader, "BackToStories", "UI/nav_back", {.anchor = {0, 1}, .position = {70, -70}}, reader,
               "BackToStories");

    // The control sits at y -224, over the lower part of the book. Its canvas group covers both
    // buttons, so one alpha fades whichever is showing.
    GameObject* pause =
        kit::Child(reader, "PauseControl", {.size = {120, 120}, .position = {0, kBookCentre.y - 200}});
    ui->pausePlayCanvasGroup = pause->AddComponent<engine::CanvasGroup>();
    ui->pauseStoryButton = IconButton(pause, "Pause", "Stories/pause", kit::kFill, reader, "PauseStory");
    // Pause and play fill the same square and send the same message, so PauseStory has to serve
    // both ways. Play starts inactive, which leaves one of them to see and tap.
    ui->playStoryButton = IconButton(pause, "Play", "Stories/play", kit::kFill, reader, "PauseStory");
    ui->playStoryButton->gameObject()->SetActive(false);

    GameObject* mute =
        kit::Child(reader, "Mute", {.anchor = {1, 1}, .size = {100, 100}, .position = {-70, -70}});
    // The green disc is also the button's graphic. The speaker and the cross above it ignore taps,
    // so presses reach the disc.
    engine::Image* muteBG = kit::AddPicture(mute, {.sprite = "Stories/round", .color = Color{0, 1, 0, 1}});
    ui->audioOption = kit::AddButton(mute, muteBG, {.target = reader, .method = "AudioMute"});
    ui->muteIconBG = muteBG;
    GameObject* speaker = kit::Child(mute, "Speaker", kit::kFill);
    kit::AddPicture(speaker, {.sprite = "Stories/speaker", .color = kInk, .raycastTarget = false});
    GameObject* cross = kit::Child(mute, "MuteIcon", kit::kFill);
    // The cross starts with an alpha of 0 but is active: the sound is on at first, and its colour,
    // not its active state, is what hides it.
    ui->muteIcon = kit::AddPicture(
        cross, {.sprite = "Stories/mute_cross", .color = Color{0.8f, 0, 0, 0}, .raycastTarget = false});

    GameObject* narration = kit::Child(reader, "Narration", {.size = {10, 10}});
    ui->storyAudio = narration->AddComponent<engine::AudioSource>();
}

// The manager is added first because BuildMenu fetches it from the controller. The backdrop is the
// canvas's first child, so it lies behind the menu and the reader.
void BuildStoriesScene() {
    kit::MakeMainCamera(Color{0.73f, 0.87f, 0.98f, 1});
    GameObject* controller = GameObject::Create("StoryManager");
    auto* manager = controller->AddComponent<StoryManager>();
    manager->storyLeftPage = Sprite("Stories/left_page");

    GameObject* clips = GameObject::Create("AudioController");
    clips->AddComponent<engine::AudioSource>();
    auto* audio = clips->AddComponent<AudioController>();

    GameObject* canvas = kit::MakeCanvas({.name = "StoriesCanvas"});
    GameObject* backdrop = kit::Child(canvas, "Backdrop", kit::kFill);
    kit::AddPicture(
        backdrop,
        {.sprite = "Stories/backdrop", .missing = Color{0.73f, 0.87f, 0.98f, 1}, .raycastTarget = false});

    // The reader is built last so that it lies over the grid.
    GameObject* reader = kit::Root("StoryReader");
    // The reader has to exist before the menu, whose buttons and arrows point to it, yet must come
    // after the menu in the canvas. So it is made outside the canvas and hung there once the menu
    // is done.
    auto* ui = reader->AddComponent<StoryUI>();
    ui->audioController = audio;
    BuildMenu(canvas, controller, reader, ui);
    reader->transform()->SetParent(canvas->transform(), false);
    BuildReader(canvas, reader, ui);
    // Handed over last, when the menu and the reader have filled in the fields of `ui`.
    manager->storyUI = ui;
}

}  // namespace

// Stores the builder under the scene's name and builds nothing yet; the objects are made when the
// scene is loaded.
void RegisterStoriesScene() {
    engine::SceneManager::RegisterScene("ActivityStories", BuildStoriesScene);
}

}  // namespace content
