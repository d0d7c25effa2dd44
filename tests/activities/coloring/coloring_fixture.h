#pragma once
// The colouring book's scene on small made-up pages: a start scene with the services it talks to (sound
// effects, voice, scene changer, dialogs), a books file and pages of 40 x 30 pixels in a temporary
// content folder, and helpers that tap the shelf, the page and the controls.
//
// Every page has the same outline: column 20 from bottom to top, and row 15 left of it, so it has three
// areas: A (x < 20, y < 15, the bottom left), B (x < 20, y > 15) and C (x > 20). Row 0 is the bottom row.
// Page k's paper is (255 - 10 k, 255, 255), so the colour at a paper pixel tells which page is shown.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "activities/coloring/activity_coloring.h"
#include "activities/coloring/drawable_canvas.h"
#include "activities/coloring/page_saver.h"
#include "content/content.h"
#include "content/templates/dialog_templates.h"
#include "engine/audio/audio.h"
#include "engine/platform/platform.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/audio/talker.h"
#include "framework/popups/dialog_box.h"
#include "framework/popups/dialog_box_creator.h"
#include "framework/singletons/do_not_destroy_util.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"
#include "framework/startup/scene_delegates.h"
#include "tests/support/activity_fixture.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/files.h"
#include "tests/support/scene_changer.h"
#include "tests/support/scoped_scene.h"

namespace coloring_test {

inline constexpr int kWidth = 40;
inline constexpr int kHeight = 30;
inline const engine::Color32 kBlack{0, 0, 0, 255};
inline const engine::Color32 kRed{230, 56, 54, 255};  // the default crayon

inline engine::Color32 Paper(int page) {
    return {static_cast<uint8_t>(255 - 10 * page), 255, 255, 255};
}

/// Page k's unpainted pixels, row 0 the bottom row.
inline std::vector<engine::Color32> PagePixels(int page) {
    std::vector<engine::Color32> px(static_cast<size_t>(kWidth * kHeight), Paper(page));
    for (int y = 0; y < kHeight; ++y) px[static_cast<size_t>(y * kWidth + 20)] = kBlack;
    for (int x = 0; x < 20; ++x) px[static_cast<size_t>(15 * kWidth + x)] = kBlack;
    return px;
}

inline void WritePng(const std::string& path, const std::vector<engine::Color32>& pixels, int w = kWidth,
                     int h = kHeight) {
    const std::vector<uint8_t> png = engine::EncodePng(w, h, pixels);
    ASSERT_FALSE(png.empty());
    ASSERT_TRUE(engine::Directory::CreateDirectory(path.substr(0, path.find_last_of('/'))));
    ASSERT_TRUE(engine::File::WriteAllBytes(path, png).Ok()) << path;
}

/// Town: three pages. Sea: its first page has no picture. Farm: its middle page has none.
inline constexpr const char* kBooks = R"({"data": [
    {"bookName": "Town", "pages": ["p0", "p1", "p2"]},
    {"bookName": "Sea", "pages": ["missing", "q1"]},
    {"bookName": "Farm", "pages": ["f0", "gone", "f2"]}
]})";

class ColoringScene : public tessel::test::EngineTest {
  protected:
    tessel::test::TempDir content_;
    tessel::test::TempDir gallery_;
    tessel::test::ScopedScene start_{"ColoringStart", [] { BuildStart(); }};
    tessel::test::ScopedScene home_{"MainScene", [] { engine::GameObject::Create("Home"); }};

    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterDialogTemplates();
        content::RegisterColoringScene();
        WriteFileText(content_.path() + "/streaming/coloring_books.json", kBooks);
        const std::vector<std::pair<std::string, int>> pictures{
            {"Town/p0", 0}, {"Town/p1", 1}, {"Town/p2", 2}, {"Sea/q1", 1}, {"Farm/f0", 0}, {"Farm/f2", 2}};
        for (const auto& [name, page] : pictures)
            WritePng(content_.path() + "/resources/coloring/" + name + ".png", PagePixels(page));
        Launch();
    }

    static void WriteFileText(const std::string& path, const std::string& text) {
        ASSERT_TRUE(engine::Directory::CreateDirectory(path.substr(0, path.find_last_of('/'))));
        tessel::test::WriteFileText(path, text);
    }

    /// Paths of this run, then the start scene and the change into the colouring book.
    void Launch() {
        engine::Paths::SetStreamingAssetsPath(content_.path() + "/streaming");
        engine::Paths::SetResourcesPath(content_.path() + "/resources");
        engine::Gallery::SetRoot(gallery_.path());
        ASSERT_TRUE(engine().LoadFirstScene("ColoringStart"));
        StepFrames(2);
        changer().ChangeScene("ActivityColoring", true);
        StepSeconds(1.5);
        ASSERT_EQ(Active(), "ActivityColoring");
        ASSERT_NE(activity(), nullptr);
    }
    /// Quits as a user would and starts the app again into the colouring book.
    void RestartApp() {
        Restart();
        Launch();
    }

    static void BuildStart() {
        using engine::GameObject;
        tessel::test::BuildStartServices();

        GameObject* fx = GameObject::Create("fx");
        engine::DontDestroyOnLoad(fx);
        fx->AddComponent<engine::AudioSource>()->playOnAwake = false;
        auto* pool = fx->AddComponent<OtherAudioSources>();
        auto clip = [](const char* name) { return engine::AudioClip::Create(name, 441, 1, 44100); };
        pool->button = clip("button");
        pool->correctAnswer = clip("correct");
        pool->reward = clip("reward");
        pool->swoosh = clip("swoosh");
        pool->plop = clip("plop");
        pool->close = clip("close");
        GameObject* voice = GameObject::Create("voice");
        engine::DontDestroyOnLoad(voice);
        auto* source = voice->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        voice->AddComponent<Talker>()->audioSource = source;

        tessel::test::BuildSceneChanger();

        GameObject* popups = engine::CreateUIObject("popups");
        popups->AddComponent<engine::Canvas>()->sortingOrder = 500;
        engine::DontDestroyOnLoad(popups);
        GameObject* panel = engine::CreateUIObject("panel", popups->transform());
        auto* prt = dynamic_cast<engine::RectTransform*>(panel->transform());
        prt->SetAnchorMin({0, 0});
        prt->SetAnchorMax({1, 1});
        prt->SetSizeDelta({0, 0});
        auto* creator = popups->AddComponent<DialogBoxCreator>();
        creator->dialogBoxPrefab = engine::Templates::Get(content::kDialogBoxTemplate);
        creator->infoBoxPrefab = engine::Templates::Get(content::kInfoBoxTemplate);
        creator->panel = prt;
        creator->dialogBoxTemplates.push_back(DialogBoxTemplate{});
    }

    // [Reading the scene]

    static std::string Active() { return engine::SceneManager::GetActiveScene().name; }
    static GameSceneChanger& changer() { return *InstanceOf<GameSceneChanger>(); }
    static ColoringActivity::ActivityColoring* activity() {
        return engine::FindObjectOfType<ColoringActivity::ActivityColoring>();
    }
    static ColoringActivity::DrawableCanvas* canvas() {
        return engine::FindObjectOfType<ColoringActivity::DrawableCanvas>(true);
    }
    static bool OnShelf() {
        auto* a = activity();
        return a->bookShelf->activeSelf() && !a->coloringCanvas->activeSelf();
    }
    /// The canvas's pixel (row 0 the bottom row).
    static engine::Color32 Pixel(int x, int y) { return canvas()->texture()->GetPixel32(x, y); }
    /// Which page's paper the canvas shows (-1 when none matches).
    static int ShownPage() {
        for (int k = 0; k < 3; ++k)
            if (Pixel(35, 5) == Paper(k)) return k;
        return -1;
    }
    /// The saved page's path, once every save asked for so far is written (they run off the main thread).
    std::string SavedPage(const std::string& book, const std::string& page) const {
        ColoringActivity::PageSaver::WaitAll();
        return dataPath() + "/coloring/" + book + "/" + page;
    }
    /// The saved page's pixels; empty when there is no readable file.
    std::vector<engine::Color32> SavedPixels(const std::string& book, const std::string& page) const {
        std::vector<uint8_t> bytes;
        int w = 0, h = 0;
        std::vector<engine::Color32> px;
        if (!engine::File::ReadAllBytes(SavedPage(book, page), bytes) || !engine::DecodePng(bytes, w, h, px))
            return {};
        return px;
    }
    /// One pixel of the saved page; transparent black when there is no readable file.
    engine::Color32 SavedPixel(const std::string& book, const std::string& page, int x, int y) const {
        const std::vector<engine::Color32> px = SavedPixels(book, page);
        const size_t i = static_cast<size_t>(y * kWidth + x);
        return i < px.size() ? px[i] : engine::Color32{0, 0, 0, 0};
    }
    static int Played(const std::string& clip) { return tessel::test::TimesPlayed(clip); }
    /// The dialogs on screen that are not closing.
    static std::vector<DialogBox*> OpenDialogs() {
        std::vector<DialogBox*> out;
        for (DialogBox* box : engine::FindObjectsOfType<DialogBox>())
            if (!box->closing() && !box->gameObject()->isPrototype()) out.push_back(box);
        return out;
    }

    // [Driving it]

    void TapObject(const std::string& name) { Tap(tessel::test::ScreenPointOf(name)); }
    /// Taps the book's button and waits until its first page is up.
    void OpenBook(const std::string& name) {
        TapObject("Book_" + name);
        StepSeconds(1.6);
    }
    /// Taps the page at pixel (x, y), the middle of that pixel on screen.
    void TapPixel(int x, int y) {
        auto* rt = canvas()->buffer2->rectTransform();
        engine::Vector3 c[4];
        rt->GetWorldCorners(c);
        const engine::Vector2 lo = engine::WorldToScreenPoint(nullptr, c[0]);
        const engine::Vector2 hi = engine::WorldToScreenPoint(nullptr, c[2]);
        Tap({lo.x + (hi.x - lo.x) * (static_cast<float>(x) + 0.5f) / kWidth,
             lo.y + (hi.y - lo.y) * (static_cast<float>(y) + 0.5f) / kHeight});
    }
    /// Picks a crayon by its colour's name ("Red", "Blue", ...).
    void PickCrayon(const std::string& name) { TapObject("Crayon_" + name); }
    /// An arrow press and the turn that follows it.
    void Turn(const std::string& arrow) {
        TapObject(arrow);
        StepSeconds(0.8);
    }
    void BackToShelf() {
        Back();
        StepFrames(2);
    }
};

}  // namespace coloring_test
