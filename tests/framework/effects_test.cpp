/*
 * Checks the visual effects: particle emitters, canvas point conversion, sparkles, confetti, the
 * praise word and the press animation. Most emitter tests build hidden templates, ask an emitter
 * for an effect by tag, and then examine the copies found among its children. Lifetimes are
 * checked by stepping frames, so the order of emitting and stepping matters. Random choices are
 * made repeatable by a scripted list of draws. Two tests use the registered particle templates
 * instead of ones built here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/templates/particle_templates.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/time/random.h"
#include "engine/ui/ui.h"
#include "framework/effects/appreciation_text_setter.h"
#include "framework/effects/canvas_positioning_extensions.h"
#include "framework/effects/click_animator.h"
#include "framework/effects/confetti.h"
#include "framework/effects/particle_manager.h"
#include "framework/effects/sparkle_effect.h"
#include "framework/main_menu/main_app_input.h"
#include "tests/support/engine_fixture.h"

using engine::GameObject;
using engine::ParticleSystem;
using engine::Vector3;

namespace {

constexpr float kDuration = 0.5f;  // 30 frames

class EffectsTest : public tessel::test::EngineTest {
  protected:
    /// An inactive effect template that does not play on its own.
    ParticleSystem* MakeTemplate(const char* name, float duration = kDuration) {
        GameObject* go = GameObject::Create(name);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->loop = false;
        ps->duration = duration;
        ps->playOnAwake = false;
        // The template stays in the scene but hidden, so a copy has to be activated before it can
        // be seen.
        go->SetActive(false);
        return ps;
    }

    /// A scene emitter on a canvas with a world "pop" and a canvas "click".
    ParticleManager* MakeEmitter() {
        GameObject* go = engine::CreateUIObject("Emitter");
        go->AddComponent<engine::Canvas>();
        auto* pm = go->AddComponent<ParticleManager>();
        pm->Particles = {{MakeTemplate("popTemplate"), "pop", false},
                         {MakeTemplate("clickTemplate"), "click", true}};
        // Canvas effects are placed relative to the canvas rectangle, so it is laid out before a
        // test emits one.
        engine::Canvas::ForceUpdateCanvases();
        return pm;
    }

    // Collects direct children in child order. Objects already marked for destruction are left
    // out, so a copy counts as gone as soon as it is marked.
    static std::vector<ParticleSystem*> Emitted(const engine::Component* emitter) {
        std::vector<ParticleSystem*> out;
        for (engine::Transform* child : emitter->transform()->children())
            if (auto* ps = child->gameObject()->GetComponent<ParticleSystem>();
                ps && !child->gameObject()->IsPendingDestroy())
                out.push_back(ps);
        return out;
    }
};

// [SECTION] Emitting ---------------------------------------------------------------------------------

TEST_F(EffectsTest, UnknownTagCreatesNothingAndSaysNothing) {
    ParticleManager* pm = MakeEmitter();
    // Passing true includes inactive objects, so the hidden templates are counted and a stray
    // hidden copy would change the number.
    const size_t before = engine::FindObjectsOfType<ParticleSystem>(true).size();
    log.Clear();
    // Tags must match exactly: a different case, a trailing space and an empty tag all count as
    // unknown.
    for (const char* tag : {"nope", "Pop", "pop ", ""}) pm->EmitParticle(tag, {1, 2, 0}, 3);
    StepFrames(1);
    EXPECT_TRUE(Emitted(pm).empty());
    EXPECT_EQ(engine::FindObjectsOfType<ParticleSystem>(true).size(), before);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(EffectsTest, WorldEffectIsOneScaledPlayingCopyUnderTheEmitterAtDepthZero) {
    ParticleManager* pm = MakeEmitter();
    pm->transform()->SetPosition({0, 0, 7});  // the copy's depth is the emitter's, not -10
    pm->EmitParticle("pop", {3, -2, 40}, 2.5f);

    std::vector<ParticleSystem*> copies = Emitted(pm);
    ASSERT_EQ(copies.size(), 1u);
    engine::Transform* t = copies[0]->transform();
    EXPECT_EQ(t->localScale(), Vector3(2.5f, 2.5f, 2.5f));
    // The local depth is 0, so the copy lies at the emitter's depth of 7, and the requested 40 is
    // dropped.
    EXPECT_FLOAT_EQ(t->localPosition().z, 0.0f);
    EXPECT_FLOAT_EQ(t->position().x, 3.0f);
    EXPECT_FLOAT_EQ(t->position().y, -2.0f);
    EXPECT_TRUE(copies[0]->gameObject()->activeInHierarchy()) << "the inactive template's copy is shown";
    EXPECT_TRUE(copies[0]->isPlaying());
}

TEST_F(EffectsTest, EachCopyIsDestroyedAfterItsOwnDuration) {
    ParticleManager* pm = MakeEmitter();
    pm->EmitParticle("pop", {}, 1);
    // A handle rather than a plain pointer, because it is tested after the object is destroyed and
    // must then read as false.
    engine::Ref<GameObject> first = Emitted(pm)[0]->gameObject();
    StepFrames(10);
    pm->EmitParticle("pop", {}, 1);
    ASSERT_EQ(Emitted(pm).size(), 2u) << "two independent copies";
    engine::Ref<GameObject> second = Emitted(pm)[1]->gameObject();

    // Half a second is 30 frames, and the checks at 28 and 32 leave two frames of slack on either
    // side. The second copy starts at frame 10, so it is only 22 frames old when the first is
    // found gone.
    StepFrames(18);  // 28 frames after the first
    EXPECT_TRUE(first) << "still within its duration";
    StepFrames(4);  // 32
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    StepFrames(10);  // 32 after the second
    EXPECT_FALSE(second);
    EXPECT_TRUE(Emitted(pm).empty());
}

TEST_F(EffectsTest, CanvasEffectSitsAtTheCanvasPointOfTheScreenPoint) {
    ParticleManager* pm = MakeEmitter();
    const Vector3 screen{960, 180, 0};  // three quarters across, a quarter up of 1280 x 720
    pm->EmitParticle("click", screen, 150);
    std::vector<ParticleSystem*> copies = Emitted(pm);
    ASSERT_EQ(copies.size(), 1u);
    // Canvas points count from the centre, (640, 360) here: 960 - 640 = 320 and 180 - 360 = -180.
    EXPECT_EQ(copies[0]->transform()->localPosition(), Vector3(320, -180, 0));
    EXPECT_EQ(copies[0]->transform()->localScale(), Vector3(150, 150, 150));
}

TEST_F(EffectsTest, MultipleParticlesEmitEachKnownTagInOrderAtScale150) {
    ParticleManager* pm = MakeEmitter();
    pm->EmitMultipleParticles({"pop", "missing", "pop"}, {1, 1, 0});
    std::vector<ParticleSystem*> copies = Emitted(pm);
    // The unknown tag in the middle is skipped without stopping the ones after it.
    ASSERT_EQ(copies.size(), 2u);
    for (ParticleSystem* ps : copies) EXPECT_EQ(ps->transform()->localScale(), Vector3(150, 150, 150));
}

TEST_F(EffectsTest, InstanceIsMadeFromTheTemplateWithEveryTagTheAppEmits) {
    // Set before the templates are registered, because the check below needs their pictures, which
    // come from this folder.
    engine::Paths::SetResourcesPath(std::string(TESSEL_CONTENT_DIR) + "/resources");
    content::RegisterParticleTemplates();
    ParticleManager* pm = ParticleManager::Instance();
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ(pm->gameObject()->name(), "ParticleManager");
    EXPECT_EQ(ParticleManager::Instance(), pm);
    EXPECT_EQ(engine::FindObjectsOfType<ParticleManager>().size(), 1u);
    engine::Canvas::ForceUpdateCanvases();

    const std::vector<std::string> tags{"pop",        "star",  "starburst",      "blast", "blastorange",
                                        "blastgreen", "click", "cloudexplosion", "nova",  "roundblue",
                                        "stargreen",  "stun",  "musicburst"};
    for (const std::string& tag : tags) {
        // No frame passes inside the loop, so earlier copies are still there and each tag has to
        // add exactly one to them.
        const size_t before = Emitted(pm).size();
        pm->EmitParticle(tag, {640, 360, 0}, 2);
        ASSERT_EQ(Emitted(pm).size(), before + 1) << tag;
        const ParticleSystem* ps = Emitted(pm).back();
        // The material is tested first, so a template without one fails the check instead of
        // crashing.
        EXPECT_TRUE(ps->material && ps->material->mainTexture())
            << tag << " draws no picture (plain squares)";
    }
}

// A tap on the menu throws sparkles, not squares the size of a bubble.
TEST_F(EffectsTest, MenuTapEffectsStartSparkleSized) {
    content::RegisterParticleTemplates();
    ParticleManager* pm = ParticleManager::Instance();
    for (const std::string& tag : MainAppInput().particleSystemNames) {
        const auto it = std::find_if(pm->Particles.begin(), pm->Particles.end(),
                                     [&](const ParticleElements& e) { return e.ParticleTag == tag; });
        // Has to stop the test here, since the end iterator must not be dereferenced below.
        ASSERT_NE(it, pm->Particles.end()) << tag;
        // World units at the menu's scale; the menu camera shows 10 units top to bottom.
        const float size = it->Particle->startSize * MainAppInput::PARTICLE_SIZE;
        // The limits are 2% and 10% of the 10 units the menu camera shows.
        EXPECT_GT(size, 0.2f) << tag;
        EXPECT_LT(size, 1.0f) << tag;
    }
}

TEST_F(EffectsTest, InstancePrefersTheScenesEmitter) {
    ParticleManager* pm = MakeEmitter();
    // The scene's own emitter is found and returned, so no second one is created from the
    // template.
    EXPECT_EQ(ParticleManager::Instance(), pm);
}

TEST_F(EffectsTest, SecondEmitterPlacesWorldEffectsUnderTheSharedEmitterAndSizelessOnesUnderItself) {
    ParticleManager* shared = MakeEmitter();
    GameObject* go = GameObject::Create("Rainbow");
    auto* pms = go->AddComponent<ParticleManagers>();
    // The object is named "burst" but tagged "starburst", so the lookups below succeed only if
    // they go by tag.
    pms->Particles = {{MakeTemplate("burst"), "starburst", false}};
    EXPECT_EQ(ParticleManagers::Instance(), pms);
    EXPECT_EQ(pms->GetParticleSytem("starburst"), pms->Particles[0].Particle.Get());
    EXPECT_EQ(pms->GetParticleSytem("nope"), nullptr);

    // With a size, the copy goes to the shared emitter. Unlike that emitter's own world effects,
    // it keeps the requested depth of 3.
    pms->EmitParticle("starburst", {1, 2, 3}, 30);
    ASSERT_EQ(Emitted(shared).size(), 1u);
    EXPECT_EQ(Emitted(shared)[0]->transform()->position(), Vector3(1, 2, 3)) << "depth kept";

    // Without a size, the copy stays under this emitter at scale 2. It is shown but neither played
    // nor removed, so both are left to the caller.
    pms->EmitParticle("starburst", {4, 5, 6});
    std::vector<ParticleSystem*> own = Emitted(pms);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0]->transform()->position(), Vector3(4, 5, 6));
    EXPECT_EQ(own[0]->transform()->localScale(), Vector3(2, 2, 2));
    EXPECT_TRUE(own[0]->gameObject()->activeInHierarchy());
    EXPECT_FALSE(own[0]->isPlaying()) << "not played by the emitter";
    // Twice the duration is long enough for the shared emitter to remove its copy, while the
    // sizeless one must still be there.
    StepSeconds(2 * kDuration);
    EXPECT_EQ(Emitted(pms).size(), 1u) << "not destroyed by the emitter";
    EXPECT_TRUE(Emitted(shared).empty());
}

// [SECTION] Canvas points ------------------------------------------------------------------------------

TEST_F(EffectsTest, ScreenToCanvasPositionMapsCentreAndCornersAroundTheCanvasCentre) {
    struct Case {
        int screenW, screenH;
        float scaleFactor;
    };
    // In the second case a scale factor of 2 makes the canvas 400 x 300 on an 800 x 600 screen, so
    // the top right corner maps to (200, 150) and not to (400, 300).
    for (const Case& c : {Case{1280, 720, 1}, Case{800, 600, 2}}) {
        engine::Input::SetScreenSize(c.screenW, c.screenH);
        GameObject* go = engine::CreateUIObject("Canvas");
        auto* canvas = go->AddComponent<engine::Canvas>();
        canvas->scaleFactor = c.scaleFactor;
        // Called after the screen size and the scale factor are set, since the rectangle depends
        // on both.
        canvas->UpdateRootRect();
        const float w = c.screenW / c.scaleFactor, h = c.screenH / c.scaleFactor;
        const float sw = static_cast<float>(c.screenW), sh = static_cast<float>(c.screenH);
        struct Point {
            Vector3 screen, expected;
        };
        // The last point has a screen depth of 5 and still expects 0, so depth must not carry over
        // to the canvas.
        for (const Point& p : {Point{{sw / 2, sh / 2, 0}, {0, 0, 0}}, Point{{0, 0, 0}, {-w / 2, -h / 2, 0}},
                               Point{{sw, 0, 0}, {w / 2, -h / 2, 0}}, Point{{0, sh, 0}, {-w / 2, h / 2, 0}},
                               Point{{sw, sh, 5}, {w / 2, h / 2, 0}}}) {
            EXPECT_EQ(CanvasPositioningExtensions::ScreenToCanvasPosition(canvas, p.screen), p.expected)
                << c.screenW << "x" << c.screenH << " at (" << p.screen.x << ", " << p.screen.y << ")";
        }
        // Removed at once, without waiting for a frame, so the next case starts without this
        // canvas.
        engine::DestroyImmediate(go);
    }
}

TEST_F(EffectsTest, CanvasPositionWithoutACanvasIsLoggedAndZero) {
    // A missing canvas gives the zero point and a log line, not a crash. Zero is also the canvas
    // centre, so only the log tells the two apart.
    EXPECT_EQ(CanvasPositioningExtensions::ViewportToCanvasPosition(nullptr, {1, 1, 0}), Vector3(0, 0, 0));
    EXPECT_TRUE(log.Contains("Error::CanvasPositioningExtensions::ViewportToCanvasPosition::"));
}

// [SECTION] Sparkle and confetti -----------------------------------------------------------------------

TEST_F(EffectsTest, SparklesAlternateBetweenTheTwoSystems) {
    GameObject* go = GameObject::Create("Game");
    auto* sparkle = go->AddComponent<SparkleEffect>();
    sparkle->brightEffect = MakeTemplate("a");
    sparkle->brightEffect_2 = MakeTemplate("b");
    ISparkle* role = go->GetComponent<ISparkle>();
    ASSERT_EQ(role, sparkle);

    const std::vector<Vector3> points{{1, 1, 0}, {2, 2, 0}, {3, 3, 5}};
    for (const Vector3& p : points) role->Show(p);
    // Each system is placed one unit lower in z than the point asked for: 5 - 1 = 4 here and 0 - 1
    // = -1 for the second. The third show reuses the first system, so its earlier place at (1, 1)
    // is overwritten.
    EXPECT_EQ(sparkle->brightEffect->transform()->position(), Vector3(3, 3, 4)) << "first, then again third";
    EXPECT_EQ(sparkle->brightEffect_2->transform()->position(), Vector3(2, 2, -1)) << "second";
    EXPECT_TRUE(sparkle->brightEffect->isPlaying());
    EXPECT_TRUE(sparkle->brightEffect_2->isPlaying()) << "the second is not cut short";
    EXPECT_TRUE(sparkle->isFirstPlaying) << "the second system plays next";
    EXPECT_EQ(log.Count("ShowStar================="), 3);
}

TEST_F(EffectsTest, SparkleDestroyDoesNothing) {
    GameObject* go = GameObject::Create("Game");
    ISparkle* role = go->AddComponent<SparkleEffect>();
    // The role's Destroy must leave the game object alone, because other components may share it.
    EXPECT_NO_THROW(role->Destroy());
    EXPECT_FALSE(go->IsPendingDestroy());
}

TEST_F(EffectsTest, CelebrationShowsEveryBrightEffectAndEndHidesThem) {
    GameObject* go = GameObject::Create("Win");
    auto* confetti = go->AddComponent<ConfettiParticleController>();
    // The empty entry in the middle checks that both starting and ending skip it and still reach
    // the effect behind it.
    confetti->brightEffect = {MakeTemplate("c1"), nullptr, MakeTemplate("c2")};
    ICelebrate* role = go->GetComponent<ICelebrate>();
    ASSERT_NE(role, nullptr);

    role->StartCelebration();
    for (const auto& e : confetti->brightEffect) {
        if (!e) continue;
        // The templates are created inactive, so being active proves that the celebration switched
        // them on.
        EXPECT_TRUE(e->gameObject()->activeSelf());
        EXPECT_TRUE(e->isPlaying());
    }
    role->EndCelebration();
    for (const auto& e : confetti->brightEffect) {
        if (e) {
            EXPECT_FALSE(e->gameObject()->activeSelf());
        }
    }
}

// [SECTION] Praise word and press animation ------------------------------------------------------------

TEST_F(EffectsTest, PraiseWordIsDrawnOverAllSeventeenWordsAndClearedWhenHidden) {
    GameObject* picture = engine::CreateUIObject("Appreciation");
    // Made inactive before the setter is added, so that every SetActive(true) in the loop is a
    // real change and counts as one showing. On a picture that was already active, the first call
    // would change nothing.
    picture->SetActive(false);
    engine::CreateUIObject("Label", picture->transform())->AddComponent<engine::Text>();
    auto* setter = picture->AddComponent<AppreciationTextSetter>();
    const std::vector<std::string> words = setter->appreciationStrings;
    ASSERT_EQ(words.size(), 17u);
    ASSERT_EQ(words.back(), "NICE!");

    // One draw per showing: the middle of each word's share, then the top end of the range.
    std::vector<double> draws;
    // Draw i is (i + 0.5) / 17, which times 17 gives i + 0.5 and so falls in the middle of word
    // i's share, away from edges where rounding could pick a neighbour. The first draw is about
    // 0.029 and the last about 0.971.
    for (size_t i = 0; i < words.size(); ++i) draws.push_back((i + 0.5) / static_cast<double>(words.size()));
    // A draw of 1.0 times 17 gives 17, one past the last index of 16. It has to yield the last
    // word and not read beyond the list.
    draws.push_back(1.0);
    // One draw is scripted per showing, so a setter that drew twice would shift every later word
    // and fail the comparison.
    engine::Random::SetScript(draws);

    std::vector<std::string> shown;
    for (size_t i = 0; i < draws.size(); ++i) {
        picture->SetActive(true);
        shown.push_back(setter->text->text);
        picture->SetActive(false);
        EXPECT_EQ(setter->text->text, "") << "hidden clears";
    }
    std::vector<std::string> expected = words;
    expected.push_back("NICE!");
    EXPECT_EQ(shown, expected);
}

TEST_F(EffectsTest, SecondPressRestartsTheShrinkFromTheCurrentScale) {
    GameObject* button = GameObject::Create("Button");
    auto* animator = button->AddComponent<ClickAnimator>();
    engine::Transform* t = button->transform();

    animator->OnClicked();
    StepFrames(7);
    const float midway = t->localScale().x;
    // Strictly between 1 and 0.8, which proves that the second press lands while the first shrink
    // is still under way.
    ASSERT_LT(midway, 1.0f);
    ASSERT_GT(midway, 0.8f);

    animator->OnClicked();
    StepFrames(7);  // the first press's shrink would have ended here and turned back
    // Fourteen frames after the first press but only seven after the second. A shrink that had not
    // been restarted would be growing again by now.
    EXPECT_LT(t->localScale().x, midway) << "still shrinking";
    StepFrames(6);
    // Thirteen frames after the second press the shrink ends at 0.8, the same low point as for a
    // single press, although it began from a smaller scale. The way back to 1 takes another
    // thirteen.
    EXPECT_NEAR(t->localScale().x, 0.8f, 1e-4f);
    StepFrames(13);
    EXPECT_NEAR(t->localScale().x, 1.0f, 1e-4f);
    EXPECT_EQ(t->localScale(), Vector3(1, 1, 1));
}

}  // namespace
