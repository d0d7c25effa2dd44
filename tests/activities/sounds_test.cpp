// The sounds boards "Sounds" and "ActivityLearn" on the real launch and board scenes: opening a tile
// (once at a time, 1 s), the analytics names by scene, items that click on every press and sound and
// bounce once at a time, the interstitial request after each bounce, and back to the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activities/sounds/animal_sound_manager.h"
#include "activities/sounds/sound_board.h"
#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "framework/audio/user_settings.h"
#include "framework/singletons/instance.h"
#include "tests/support/activity_fixture.h"

using engine::GameObject;
using tessel::test::Played;

namespace {

class SoundsBoard : public tessel::test::ActivityTest {
  protected:
    void SetUp() override {
        ActivityTest::SetUp();
        Launch();
    }
    static AnimalSoundManager* Board() { return engine::FindObjectOfType<AnimalSoundManager>(); }
    /// The active object at `path`: the first segment by name, then children ("MenuPanel/Animals").
    static GameObject* At(const std::string& path) {
        const size_t slash = path.find('/');
        GameObject* root = GameObject::Find(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        engine::Transform* t = root->transform()->Find(path.substr(slash + 1));
        return t && t->gameObject()->activeInHierarchy() ? t->gameObject() : nullptr;
    }
    static bool Shows(const std::string& path) { return At(path) != nullptr; }
    void Open(const char* tile) {
        TapObject(std::string("MenuPanel/") + tile);
        StepSeconds(1.1);
    }
};

TEST_F(SoundsBoard, ATileOpensItsPanelAfterItsShrinkAndTheAnalyticsNameTheScene) {
    struct Case {
        const char* scene;
        const char* screen;
        const char* first;
        const char* second;
        const char* firstItem;
    };
    const Case cases[] = {{"Sounds", "sounds", "Animals", "Vehicles", "cow"},
                          {"ActivityLearn", "learn", "Fruits", "Shapes", "apple"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        log.Clear();
        Visit(c.scene);
        ASSERT_NE(Board(), nullptr);
        EXPECT_TRUE(log.Contains(std::string("screen_view<--->selected<--->") + c.screen));
        EXPECT_TRUE(Changer().navButton->activeSelf()) << "home from the menu";

        engine::Audio::ClearJournal();
        TapObject(std::string("MenuPanel/") + c.first);
        StepSeconds(0.4);
        TapObject(std::string("MenuPanel/") + c.second);  // during the first tile's opening: nothing
        StepSeconds(0.45);
        EXPECT_TRUE(Shows("MenuPanel")) << "still opening";
        StepSeconds(0.2);
        EXPECT_FALSE(Shows("MenuPanel"));
        EXPECT_TRUE(Shows(std::string(c.first) + "Panel"));
        EXPECT_FALSE(Shows(std::string(c.second) + "Panel"));
        EXPECT_EQ(log.Count("_sub_category"), 1);
        std::string label = c.first;
        for (char& ch : label) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_TRUE(log.Contains(std::string(c.screen) + "<--->selected<--->" + label + "_sub_category"));
        EXPECT_EQ(Played("AnimalSoundManager").size(), 1u) << "the tile speaks its name";
        EXPECT_TRUE(Board()->helper->gameObject()->activeSelf()) << "the hand shows in the panel";

        // Back: the menu again, the hand hidden, home once more.
        Changer().navButton->GetComponent<engine::Button>()->onClick.Invoke();
        StepSeconds(0.2);
        EXPECT_TRUE(Shows("MenuPanel"));
        EXPECT_FALSE(Shows(std::string(c.first) + "Panel"));
        EXPECT_FALSE(Board()->helper->gameObject()->activeSelf());
        EXPECT_TRUE(Shows(std::string("MenuPanel/") + c.first));
        EXPECT_FLOAT_EQ(At(std::string("MenuPanel/") + c.first)->transform()->localScale().x, 1.0f)
            << "the tile snapped back";
        EXPECT_TRUE(Changer().navButton->activeSelf());
    }
}

TEST_F(SoundsBoard, AnItemClicksOnEveryPressSoundsOnceABounceAndAsksForAnAdAfterEachBounce) {
    Visit("Sounds");
    Open("Animals");
    GameObject* cow = At("AnimalsPanel/cow");
    GameObject* dog = At("AnimalsPanel/dog");
    ASSERT_TRUE(cow && dog);
    engine::Audio::ClearJournal();
    log.Clear();

    TapObject(cow);
    EXPECT_FALSE(Board()->helper->gameObject()->activeSelf()) << "the first tap sends the hand away";
    StepSeconds(0.2);
    TapObject(cow);  // during the bounce: only the click
    EXPECT_EQ(Played("cow"), (std::vector<std::string>{"sound_cow"}));
    EXPECT_EQ(Played("OtherAudioSources").size(), 2u);

    // The bounce ends 0.5 s after the first tap; the request follows 0.4 s after that.
    StepSeconds(0.6);
    EXPECT_EQ(log.Count("ShowInterstitial-Called"), 0);
    StepSeconds(0.15);
    EXPECT_EQ(log.Count("ShowInterstitial-Called"), 1);
    EXPECT_FLOAT_EQ(cow->transform()->localScale().x, 1.0f) << "the bounce ends where it began";

    TapObject(cow);
    TapObject(dog);
    StepSeconds(1.0);
    EXPECT_EQ(Played("cow").size(), 2u);
    EXPECT_EQ(Played("dog"), (std::vector<std::string>{"sound_dog"}));
    EXPECT_EQ(log.Count("ShowInterstitial-Called"), 3) << "each finished bounce asks";

    // With the sound off the items stay silent and still bounce and ask.
    (*UserSettings::Instance)->SetSoundsVal(false);
    engine::Audio::ClearJournal();
    TapObject(dog);
    StepSeconds(1.0);
    EXPECT_TRUE(Played("dog").empty());
    EXPECT_EQ(log.Count("ShowInterstitial-Called"), 4);
}

}  // namespace
