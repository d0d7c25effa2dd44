// The scene kit: rect and picture definitions, and the game furniture on the real launch (scene
// changer, profile, town), in a scene of its own and in the game scenes that use it.
#include "content/kit/kit.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "content/content.h"
#include "content/kit/game_furniture.h"
#include "content/templates/reward_templates.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "framework/startup/game_scene_changer.h"
#include "framework/startup/user_input.h"
#include "games/game_assets.h"
#include "games/game_coins.h"
#include "games/kids_cheering_player.h"
#include "games/win.h"
#include "progress/rewards/game_reward.h"
#include "tests/support/activity_fixture.h"
#include "tests/support/scoped_scene.h"

namespace {

namespace kit = content::kit;
using engine::GameObject;
using engine::Vector2;

// One name for three uses: the scene is registered under it, visited by it, and handed to the
// furniture as sceneName, which the back key handler then carries.
constexpr const char* kKitScene = "GameKit";

/// Keeps the messages its object is sent.
class Inbox : public engine::Component {
  public:
    std::vector<std::string> got;
    // Takes every message whatever its name and drops the argument, so a test can compare which
    // messages came, how often and in what order.
    bool HandleMessage(std::string_view name, const engine::MessageArg&) override {
        got.emplace_back(name);
        return true;
    }
};

using KitDefinitions = tessel::test::EngineTest;

TEST_F(KitDefinitions, ARectTakesItsDefinitionAndAPlainObjectIsRefusedWithASentence) {
    GameObject* parent = kit::MakeCanvas({});
    GameObject* go = kit::Child(
        parent, "Box", {.anchor = {0, 1}, .pivot = {0.5f, 1}, .size = {96, 48}, .position = {70, -20}});
    engine::RectTransform* rt = kit::RectOf(go);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(go->transform()->parent(), parent->transform());
    EXPECT_EQ(rt->anchorMin(), (Vector2{0, 1}));
    EXPECT_EQ(rt->anchorMax(), (Vector2{0, 1})) << "one anchor point unless anchorMax is given";
    EXPECT_EQ(rt->pivot(), (Vector2{0.5f, 1}));
    EXPECT_EQ(rt->sizeDelta(), (Vector2{96, 48}));
    EXPECT_EQ(rt->anchoredPosition(), (Vector2{70, -20}));

    // Place hands back the rect it has set, so the result can be read directly. With kFill the
    // child stretches with its parent, hence the equal widths.
    engine::RectTransform* fill = kit::Place(kit::Child(parent, "Fill"), kit::kFill);
    EXPECT_EQ(fill->anchorMax(), (Vector2{1, 1}));
    EXPECT_EQ(fill->rect().width, kit::RectOf(parent)->rect().width);

    // GameObject::Create gives a plain transform, where kit::Child gives a rect. Place answers
    // with null and a logged sentence, so a caller that may hold such an object has to check the
    // result.
    GameObject* plain = GameObject::Create("PlainThing");
    EXPECT_EQ(kit::Place(plain, {}), nullptr);
    EXPECT_TRUE(log.Contains("Error::Kit::Place:: PlainThing has a plain transform, not a rect"));
}

TEST_F(KitDefinitions, AMissingPictureShowsItsMissingColourOrElseItsTint) {
    // Two different colours, so the result shows which one was used: A names a missing colour and
    // turns red, B names none and keeps its tint.
    const engine::Color tint{0.2f, 0.4f, 0.6f, 1}, missing{1, 0, 0, 1};
    GameObject* canvas = kit::MakeCanvas({});
    engine::Image* withFallback = kit::AddPicture(
        kit::Child(canvas, "A"), {.sprite = "Nowhere/none", .color = tint, .missing = missing});
    engine::Image* tinted =
        kit::AddPicture(kit::Child(canvas, "B"), {.sprite = "Nowhere/none", .color = tint});
    EXPECT_EQ(withFallback->sprite, nullptr);
    EXPECT_EQ(withFallback->color, missing);
    EXPECT_EQ(tinted->color, tint);

    // A label only where the face has no picture, and the click to the button's own object by default.
    GameObject* go = kit::Child(canvas, "Button");
    // The inbox sits on the button's own object. The definition names no target for the click, so
    // "Go" arriving here proves the default.
    auto* inbox = go->AddComponent<Inbox>();
    engine::Button* button = kit::AddButton(go, {.look = {.sprite = "Nowhere/none"},
                                                 .label = kit::LabelDef{.text = "Go"},
                                                 .labelOnlyWithoutPicture = true,
                                                 .method = "Go",
                                                 .argument = 3});
    // The label is asked for only where there is no picture. "Nowhere/none" does not load, so the
    // text has to be there.
    ASSERT_NE(go->GetComponentInChildren<engine::Text>(), nullptr);
    EXPECT_EQ(go->GetComponentInChildren<engine::Text>()->text, "Go");
    EXPECT_EQ(button->targetGraphic.Get(), go->GetComponent<engine::Image>());
    // Invoked directly rather than tapped, so this checks the wiring of the click and needs no
    // pointer or camera.
    button->onClick.Invoke();
    EXPECT_EQ(inbox->got, (std::vector<std::string>{"Go"}));
}

// [SECTION] The game furniture ------------------------------------------------------------------------------

struct KitSceneSetup {
    // Read by BuildKitScene, so a test has to change it before it visits the scene. The other
    // members go the opposite way: the builder fills them, and each build overwrites them, so they
    // are read after Visit.
    bool backKey = true;
    kit::GameFurniture built;
    GameAssets* holder = nullptr;
    Inbox* inbox = nullptr;
};
// Global because BuildKitScene is handed over as a plain function without arguments and has no
// other way to take settings or return what it built.
KitSceneSetup g_kit;

// The game object gets its GameAssets and Inbox before the furniture is built on it. The
// furniture's reward adds its folder to that GameAssets, and the back button's "OnBack" ends in
// that Inbox.
void BuildKitScene() {
    kit::MakeMainCamera(engine::Color::black());
    GameObject* game = GameObject::Create("Game");
    g_kit.holder = game->AddComponent<GameAssets>();
    g_kit.inbox = game->AddComponent<Inbox>();
    GameObject* canvas = kit::MakeCanvas({.name = "KitCanvas"});
    g_kit.built = kit::BuildGameFurniture({.game = game,
                                           .canvas = canvas,
                                           .sceneName = kKitScene,
                                           .backKey = g_kit.backKey,
                                           .back = {.method = "OnBack"},
                                           .cheer = true});
}

class GameFurniture : public tessel::test::ActivityTest {
  protected:
    // Optional, so that the scene is registered in SetUp after the base set-up and not when the
    // fixture is constructed.
    std::optional<tessel::test::ScopedScene> scene;

    void SetUp() override {
        ActivityTest::SetUp();
        // Clears what the test before left behind: without it a backKey of false, or pointers into
        // a scene that is gone, would carry over into the next test.
        g_kit = {};
        scene.emplace(kKitScene, BuildKitScene);
        Launch();
    }
};

TEST_F(GameFurniture, BuildsEveryPieceWiredToTheGame) {
    Visit(kKitScene);
    const kit::GameFurniture& f = g_kit.built;
    // The builder's local game object is not kept, so it is reached through the inbox that sits on
    // it.
    GameObject* game = g_kit.inbox->gameObject();

    ASSERT_NE(f.backButton, nullptr);
    ASSERT_NE(f.coinCounter, nullptr);
    ASSERT_NE(f.coins, nullptr);
    EXPECT_EQ(f.coins->gameObject(), game);
    EXPECT_EQ(f.coins->coinText.Get(), f.coinCounter->GetComponentInChildren<engine::Text>());
    EXPECT_EQ(f.coins->coinText->text, "0") << "the profile's coins, shown when the counter starts";
    ASSERT_NE(f.praise, nullptr);
    EXPECT_EQ(f.praise->transform()->localScale().x, 0) << "grown in by the praise";
    ASSERT_NE(f.effect, nullptr);
    EXPECT_FALSE(f.effect->activeSelf());
    EXPECT_NE(f.effect->GetComponent<engine::ParticleSystem>(), nullptr);
    ASSERT_NE(f.cheer, nullptr);
    EXPECT_EQ((*KidsCheeringPlayer::instance).Get(), f.cheer);
    ASSERT_NE(f.win, nullptr);
    EXPECT_EQ(game->GetComponent<Win>(), f.win);
    EXPECT_NE(f.win->popup.Get(), nullptr) << "wired to its copy of the popup";
    ASSERT_NE(f.reward, nullptr);
    EXPECT_EQ(game->GetComponent<NSReward::GameReward>(), f.reward);
    EXPECT_EQ(f.reward->rewardGO.size(), 2u) << "the gift and the sticker choice";
    const auto& folders = g_kit.holder->assetBundleNames;
    // The holder was created without folders by the builder, so finding the reward's folder here
    // shows that building the furniture listed it.
    EXPECT_NE(std::find(folders.begin(), folders.end(), content::kRewardAssetFolder), folders.end());
    ASSERT_NE(f.backKey, nullptr);
    EXPECT_EQ(f.backKey->sceneName, kKitScene);
    EXPECT_EQ((*UserInput::Instance).Get(), f.backKey);

    // A tap on the object itself, unlike the direct Invoke above. The whole list is compared, so
    // it also shows that the game object was sent nothing else before.
    TapObject(f.backButton);
    EXPECT_EQ(g_kit.inbox->got, (std::vector<std::string>{"OnBack"}));
}

TEST_F(GameFurniture, TheCoinCounterOpensTheTownAndTheBackKeyGoesHome) {
    Visit(kKitScene);
    TapObject(g_kit.built.coinCounter);
    // Gives the scene change time to finish before the active scene is read.
    StepSeconds(1.5);
    EXPECT_EQ(Active(), "Town");

    // The town has taken the scene's place, so the scene is visited again before the back key is
    // tried.
    Visit(kKitScene);
    Back();
    StepSeconds(1.5);
    EXPECT_EQ(Active(), "MainScene");
}

TEST_F(GameFurniture, WithoutTheBackKeyHandlerTheKeyIsTheScenesOwn) {
    // Set after SetUp has cleared g_kit and before Visit runs the builder, the only stretch in
    // which it takes effect.
    g_kit.backKey = false;
    Visit(kKitScene);
    EXPECT_EQ(g_kit.built.backKey, nullptr);
    EXPECT_EQ(engine::FindObjectOfType<GameInput>(), nullptr);
    Back();
    StepSeconds(1.5);
    // After the same wait that lets the other tests reach a new scene, this one is still active,
    // so the key press started no change.
    EXPECT_EQ(Active(), kKitScene);
}

TEST_F(GameFurniture, TheBackKeyGoesHomeFromEverySceneWithoutAHandlerOfItsOwn) {
    // The loop's scene hides the fixture's member of that name. Each round ends in MainScene, from
    // where the next one starts.
    for (const char* scene : {"GamePuzzle", content::kRewardBookScene}) {
        SCOPED_TRACE(scene);
        Visit(scene);
        Back();
        StepSeconds(1.5);
        EXPECT_EQ(Active(), "MainScene");
    }
}

TEST_F(GameFurniture, TheCoinCounterOfEveryGameSceneOpensTheTown) {
    struct Case {
        const char* scene;
        const char* opening;  ///< a button to tap before the counter shows, or null
    };
    // The puzzle shows its counter at once, so its opening is null and no tap is made. The sums
    // show it only after "Add" has been tapped and 0.6 seconds have passed.
    for (const Case& c : {Case{"GamePuzzle", nullptr}, Case{"ActivityMath", "Add"}}) {
        SCOPED_TRACE(c.scene);
        Visit(c.scene);
        if (c.opening) {
            TapObject(c.opening);
            StepSeconds(0.6);
        }
        // Found by its name, as these scenes have their own builders and leave no pointer in
        // g_kit.
        GameObject* counter = GameObject::Find("Coins");
        ASSERT_NE(counter, nullptr);
        TapObject(counter);
        StepSeconds(1.5);
        EXPECT_EQ(Active(), "Town");
        // Leaves the town, so the next case does not start in the scene it is expected to reach.
        Visit("MainScene");
    }
}

}  // namespace
