// The tracing album "TracingMain": three tables (lower case, capitals, numbers) side by side on one
// sliding strip, the arrows that page it, the back button, and the persistent root that keeps the three
// letter lists and the tracing effect sources alive while the child goes on to "Game".
#include <string>
#include <vector>

#include "activities/tracing/audio_sources.h"
#include "activities/tracing/game_input.h"
#include "activities/tracing/shapes_manager.h"
#include "activities/tracing/shapes_table.h"
#include "activities/tracing/tracing_multiton.h"
#include "activities/tracing/ui_events.h"
#include "content/content.h"
#include "content/kit/kit.h"
#include "content/scenes/tracing_letters.h"
#include "engine/audio/audio.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"
#include "framework/helpers/tutorial_helpers.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using namespace Tessel::Tracing;

// Distance between the centres of neighbouring tables on the strip. A frame is 1280 wide, so 620
// units of empty strip lie between two frames, and a neighbour's nearest card is about 1400 units
// from the centre while another table is in view.
constexpr float kFrameWidth = 1900;
constexpr int kColumns = 9;
// The pitch of the grid, not the card's size: with cards of 100 it leaves 12 units between them. A
// full row of nine spans 8 * 112 + 100 = 996, which fits the 1280-wide frame.
constexpr float kCell = 112;
constexpr float kCard = 100;

const Color kSky{0.86f, 0.95f, 0.93f, 1};
const Color kInk{0.1f, 0.45f, 0.4f, 1};
// Indexed by album number, so it needs one colour per album, in the album order of TracingAlbum.
const std::vector<Color> kTableInk{{0.86f, 0.31f, 0.36f, 1}, {0.2f, 0.45f, 0.8f, 1}, {0.95f, 0.55f, 0.1f, 1}};

/// The persistent root: the three letter lists and the tracing effect sources.
void BuildPersistentRoot() {
    GameObject* root = GameObject::Create("TracingMultiton");
    root->AddComponent<TracingMultiton>();
    // The position in this array is the album number passed to TracingAlbum, so the order matters:
    // the first manager gets the lower case letters, the last one the numbers.
    const char* names[3] = {"LShapesManager", "UShapesManager", "NShapesManager"};
    for (int album = 0; album < 3; ++album) {
        GameObject* go = GameObject::Create(names[album]);
        go->transform()->SetParent(root->transform(), false);
        auto* manager = go->AddComponent<ShapesManager>();
        // Keeps the album's order. BuildTable numbers its cards from the same list, so the card
        // ending in "-3" stands for shapes[2] of the matching manager.
        for (const TracingEntry& e : TracingAlbum(album)) manager->shapes.push_back({true, e.prefab});
    }
    GameObject* audio = GameObject::Create("AudioSources");
    audio->transform()->SetParent(root->transform(), false);
    // Both sources are on the object before AudioSources joins them, and they stay silent until
    // something plays them.
    for (int i = 0; i < 2; ++i) audio->AddComponent<engine::AudioSource>()->playOnAwake = false;
    audio->AddComponent<AudioSources>();
}

/// One table: its heading and its entries "<label>-<N>" in rows.
std::vector<engine::Ref<TableShape>> BuildTable(GameObject* strip, int album, float x, const char* heading) {
    // The name "Table0" to "Table2" is a key: BuildTracingMainScene looks the frames up by it
    // afterwards.
    GameObject* frame = kit::Child(strip, std::string("Table") + std::to_string(album),
                                   {.size = {1280, 720}, .position = {x, 0}});
    GameObject* title = kit::Child(frame, "Title", {.size = {600, 90}, .position = {0, 250}});
    kit::AddText(title, {.text = heading, .fontSize = 64, .color = kTableInk[static_cast<size_t>(album)]});
    std::vector<engine::Ref<TableShape>> entries;
    const auto& list = TracingAlbum(album);
    // Division rounded up: 26 letters give (26 + 8) / 9 = 3 rows, 11 numbers give 2.
    const int rows = static_cast<int>((list.size() + kColumns - 1) / kColumns);
    for (size_t i = 0; i < list.size(); ++i) {
        const int row = static_cast<int>(i) / kColumns, col = static_cast<int>(i) % kColumns;
        // A short last row is centred on its own count. For 26 letters the third row has 26 - 18 =
        // 8 cards, so it starts at x = -3.5 * 112 = -392, while a full row starts at -448.
        const int inRow = std::min(kColumns, static_cast<int>(list.size()) - row * kColumns);
        // The block of rows is centred on y = 110 - 90 = 20, and later rows go down. Three rows
        // lie at 132, 20 and -92, two rows at 76 and -36.
        const Vector2 at{(static_cast<float>(col) - (inRow - 1) / 2.0f) * kCell,
                         110 - (static_cast<float>(row) - (rows - 1) / 2.0f) * kCell - 90};
        // The number is the place in the album counted from 1, not the label's value: the card
        // "10" is named "10-11".
        GameObject* go = kit::Child(frame, list[i].title + "-" + std::to_string(i + 1),
                                    {.size = {kCard, kCard}, .position = at});
        kit::AddButton(
            go, {.look = {.sprite = "Tracing/card", .missing = Color::white()},
                 .label = kit::LabelDef{
                     .text = list[i].title, .fontSize = 60, .color = kTableInk[static_cast<size_t>(album)]}});
        entries.emplace_back(go->AddComponent<TableShape>());
    }
    return entries;
}

void BuildTracingMainScene() {
    kit::MakeMainCamera(kSky);
    BuildPersistentRoot();

    GameObject* canvas = kit::MakeCanvas({.sortingOrder = 10});
    GameObject* strip = kit::Child(canvas, "Album", {.size = {1280, 720}});
    auto* table = strip->AddComponent<ShapesTable>();
    // Next shows the frame to the right, previous the one to the left: lower case in the middle.
    table->lowerShapes = BuildTable(strip, 0, 0, "a b c");
    table->upperShapes = BuildTable(strip, 1, kFrameWidth, "A B C");
    table->numberShapes = BuildTable(strip, 2, -kFrameWidth, "1 2 3");
    // These lookups must follow the three BuildTable calls, which create the frames.
    table->groupsParent = strip->transform()->Find("Table0");
    table->gU = strip->transform()->Find("Table1");
    table->gN = strip->transform()->Find("Table2");

    // The sign of x also picks the side: 70 anchors to the left edge and -70 to the right, so both
    // arrows sit 70 units inside the screen at any width. The method is found by its name on the
    // strip, where ShapesTable lives; renaming it there means changing the string here.
    for (const auto& [name, method, x, text] : {std::tuple{"PreviousButton", "ClickPrevious", 70.0f, "<"},
                                                std::tuple{"NextButton", "ClickNext", -70.0f, ">"}}) {
        GameObject* arrow = kit::Child(
            canvas, name, {.anchor = {x > 0 ? 0.0f : 1.0f, 0.5f}, .size = {96, 96}, .position = {x, -40}});
        kit::AddButton(arrow, {.look = {.color = {0.98f, 0.75f, 0.18f, 1}},
                               .label = kit::LabelDef{.text = text, .fontSize = 60},
                               .target = strip,
                               .method = method});
    }
    // A child of the canvas, like the arrows, so it stays in place while the strip slides.
    GameObject* back =
        kit::Child(canvas, "BackButton", {.anchor = {0, 1}, .size = {100, 100}, .position = {70, -70}});
    table->backButton = kit::AddButton(
        back, {.look = {.sprite = "UI/nav_back", .missing = engine::Color{0.98f, 0.75f, 0.18f, 1}}});

    // The album's hint pointer: wired, hidden, shown by nothing yet.
    GameObject* helpers = GameObject::Create("HelperManager");
    helpers->AddComponent<HelperManager>();
    GameObject* pointer = kit::Child(strip, "Helper2D", {.size = {110, 110}});
    auto* helper = pointer->AddComponent<Helper2D>();
    GameObject* handGo = kit::Child(pointer, "Hand", {.size = {110, 110}});
    kit::AddPicture(handGo, {.sprite = "Tracing/hand", .raycastTarget = false, .preserveAspect = true});
    // Just the hand is switched off. Its parent with the Helper2D stays active, and being on the
    // strip it slides along with the tables.
    handGo->SetActive(false);
    helper->helperTransform = handGo->transform();
    helper->targetTransform = pointer->transform();

    GameObject::Create("UIEvents")->AddComponent<UIEvents>();
    GameObject::Create("GameInput")->AddComponent<Tessel::Tracing::GameInput>()->sceneName = "TracingMain";
}

}  // namespace

void RegisterTracingMainScene() {
    // The lists hold template paths only, so the templates behind them are registered before the
    // scene can be opened.
    RegisterTracingLetters();
    engine::SceneManager::RegisterScene("TracingMain", &BuildTracingMainScene);
}

}  // namespace content
