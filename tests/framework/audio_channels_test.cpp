/*
 * Plays sounds through the effect pool, the voice, the menu music and the scene helpers, and
 * judges them by the engine's audio journal and the state of the sources. A start scene builds the
 * long-lived objects under one root; Launch loads it and empties the journal, so later entries
 * come from the test's own calls. Stored settings and the fixture's switches take effect while
 * that scene starts, so they are set before Launch, after a Restart where one test needs several
 * runs. Time moves by stepping 60 frames a second, which turns 0.75 s into 45 frames.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/storage/storage.h"
#include "engine/time/random.h"
#include "engine/ui/ui.h"
#include "framework/audio/audio_controller.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/audio/talker.h"
#include "framework/audio/user_settings.h"
#include "framework/hooks.h"
#include "framework/singletons/instance.h"
#include "tests/support/activity_fixture.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scoped_scene.h"

using engine::AudioClip;
using engine::AudioClipPtr;
using engine::AudioEvent;
using engine::AudioSource;
using engine::GameObject;

namespace {

/// A silent clip of `seconds` (1000 frames a second).
AudioClipPtr MakeClip(const std::string& name, float seconds) {
    return AudioClip::Create(name, static_cast<int>(seconds * 1000.0f), 1, 1000);
}

AudioSource* AddSource(GameObject* go) {
    auto* s = go->AddComponent<AudioSource>();
    s->playOnAwake = false;
    return s;
}

/// Journal entries of one kind on one source object, as clip names in order.
std::vector<std::string> Played(AudioEvent kind, const std::string& source) {
    return tessel::test::Played(source, {kind});
}

/// Frame of the first journal entry of a kind and clip on a source; -1 when none.
int FrameOf(AudioEvent kind, const std::string& source, const std::string& clip) {
    for (const auto& e : engine::Audio::Journal())
        if (e.kind == kind && e.source == source && e.clip == clip) return e.frame;
    return -1;
}

// The scene builders capture the fixture and run when their scene loads, so they use the values
// its members have at that moment.
class AudioChannels : public tessel::test::EngineTest {
  protected:
    // Read while AudioStart is built; a change after Launch waits for the next run. When false,
    // settings() must not be called.
    bool withSettings = true;
    int poolSources = 1;

    tessel::test::ScopedScene start{
        "AudioStart", [this] {
            GameObject* root = GameObject::Create("channels");
            // Keeping the root keeps its children, so the pool, talker, settings and music carry
            // on when another scene is loaded.
            engine::DontDestroyOnLoad(root);
            if (withSettings) Child(root, "settings")->AddComponent<UserSettings>();
            GameObject* fx = Child(root, "fx");
            for (int i = 0; i < poolSources; ++i) AddSource(fx);
            auto* pool = fx->AddComponent<OtherAudioSources>();
            pool->button = MakeClip("button", 0.2f);
            pool->correctAnswer = MakeClip("correct", 0.4f);
            pool->wrongAnswer = {MakeClip("wrong", 0.4f)};
            GameObject* voice = Child(root, "voice");
            auto* talker = voice->AddComponent<Talker>();
            talker->audioSource = AddSource(voice);
            // Outside the trivia scene this gap is added to the clip's own length: after a 0.5 s
            // clip the next one starts 0.75 s, or 45 frames, later.
            talker->delaybetweenClips = 0.25f;
            talker->onCorrectAnswer = {MakeClip("great", 0.5f)};
            talker->onWrongAnswer = {MakeClip("oops", 0.5f)};
            for (char c = 'A'; c <= 'Z'; ++c) talker->alphabets.push_back(MakeClip(std::string(1, c), 0.3f));
            for (int n = 0; n < 3; ++n) talker->numbers.push_back(MakeClip("n" + std::to_string(n), 0.3f));
            GameObject* music = Child(root, "music");
            auto* bgm = music->AddComponent<BackGroundMusic>();
            bgm->bgMusicSource = AddSource(music);
            bgm->backgroundMusic = MakeClip("tune", 60.0f);
        }};
    tessel::test::ScopedScene menu{"MainScene", [] { GameObject::Create("menu"); }};
    tessel::test::ScopedScene town{"Town", [] { GameObject::Create("town"); }};
    tessel::test::ScopedScene trivia{"GameTrivia", [this] {
                                         GameObject* next = engine::CreateUIObject("next", nullptr);
                                         nextButton = next->AddComponent<engine::Button>();
                                     }};
    // Filled by each load of GameTrivia and read anew on each hook call, so a test can null it to
    // act as if the game had gone.
    engine::Ref<engine::Selectable> nextButton;

    static GameObject* Child(GameObject* parent, const std::string& name) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        return go;
    }

    // The hook goes in first, so it is there before the scene's objects start. Two frames then let
    // the new components start, and the journal is cleared last so their sounds don't count.
    void Launch() {
        // The hook belongs to the run: a restarted run installs it again.
        AppHooks::TriviaNextButton = [this] { return nextButton; };
        engine().LoadFirstScene("AudioStart");
        StepFrames(2);
        engine::Audio::ClearJournal();
    }
    void Load(const std::string& scene) {
        engine::SceneManager::LoadScene(scene);
        StepFrames(2);
    }
    // These accessors dereference the registered instance at once, so they need a finished Launch
    // and an object not yet destroyed.
    OtherAudioSources& pool() { return *InstanceOf<OtherAudioSources>(); }
    Talker& talker() { return *InstanceOf<Talker>(); }
    UserSettings& settings() { return *InstanceOf<UserSettings>(); }
    AudioSource& musicSource() { return *InstanceOf<BackGroundMusic>()->bgMusicSource.Get(); }
    // One token per source in pool order, each followed by a space: two sources in use give "long
    // other ", one without a clip gives "- ". The expected strings need that trailing space.
    std::string PoolClips() {
        std::string out;
        for (const auto& s : pool().otherAudioSources) out += s->clip ? s->clip->name() + " " : "- ";
        return out;
    }
};

// Effect pool -------------------------------------------------------------------------------------------

TEST_F(AudioChannels, EffectPoolPicksGrowsAndReuses) {
    struct Request {
        int framesBefore;
        const char* clip;
    };
    struct Case {
        const char* what;
        int sources;
        bool soundOn;
        std::vector<Request> requests;
        std::string clips;  // clip per pool source afterwards
        int plays;
    };
    // The waits are set against the clip lengths. The short clip lasts 0.1 s, or 6 frames, so 20
    // frames later its source is free again. The long and other clips last 120 frames, so both are
    // still busy after 40 and the short one needs a third source.
    const std::vector<Case> cases = {
        {"same clip while playing restarts on its source", 1, true, {{0, "long"}, {5, "long"}}, "long ", 2},
        {"new clip with all busy adds a source", 1, true, {{0, "long"}, {1, "other"}}, "long other ", 2},
        {"a finished source is reused", 1, true, {{0, "short"}, {20, "other"}}, "other ", 2},
        {"an idle source is taken before growing", 2, true, {{0, "long"}, {0, "other"}}, "long other ", 2},
        {"the playing holder of a clip is restarted, not doubled",
         2,
         true,
         {{0, "long"}, {0, "other"}, {3, "other"}},
         "long other ",
         3},
        {"the pool keeps what it grew",
         1,
         true,
         {{0, "long"}, {0, "other"}, {40, "short"}},
         "long other short ",
         3},
        {"sound off plays nothing", 1, false, {{0, "long"}, {0, "other"}}, "- ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Restart comes before the settings and Launch after them, because the start scene takes
        // up the source count and the stored sound switch as it starts.
        Restart();
        poolSources = c.sources;
        engine::PlayerPrefs::SetInt("settings_sound", c.soundOn ? 1 : 0);
        Launch();
        const AudioClipPtr clips[] = {MakeClip("long", 2.0f), MakeClip("other", 2.0f),
                                      MakeClip("short", 0.1f)};
        for (const Request& r : c.requests) {
            StepFrames(r.framesBefore);
            for (const AudioClipPtr& clip : clips)
                if (clip->name() == r.clip) pool().PlayAudio(clip);
        }
        EXPECT_EQ(PoolClips(), c.clips);
        // A restart is journaled as a further Play: in the first case one source holds one clip
        // and still counts 2, which the clip list alone wouldn't show.
        EXPECT_EQ(engine::Audio::CountJournal(AudioEvent::Play, "fx"), c.plays);
    }
}

TEST_F(AudioChannels, RestartBeginsTheClipAgain) {
    Launch();
    AudioClipPtr clip = MakeClip("long", 2.0f);
    pool().PlayAudio(clip);
    StepFrames(30);
    AudioSource* s = pool().otherAudioSources[0].Get();
    EXPECT_GT(s->time(), 0.4f);
    pool().PlayAudio(clip);
    EXPECT_LT(s->time(), 0.05f);
}

// The mute flag and the stored value follow SetSoundsVal within the call; no frame is stepped
// between the switch and the checks. A pool that started muted must follow it too.
TEST_F(AudioChannels, SwitchingSoundOnUnmutesAtOnceAlsoAfterAMutedStart) {
    engine::PlayerPrefs::SetInt("settings_sound", 0);
    Launch();
    ASSERT_FALSE(settings().isSoundsOn);
    EXPECT_TRUE(pool().otherAudioSources[0]->mute) << "muted when the pool starts with sound off";
    settings().SetSoundsVal(true);
    EXPECT_FALSE(pool().otherAudioSources[0]->mute);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("settings_sound"), 1);
    pool().PlayButtonClick();
    const auto& last = engine::Audio::Journal().back();
    EXPECT_EQ(last.clip, "button");
    EXPECT_FALSE(last.muted);
    settings().SetSoundsVal(false);
    EXPECT_TRUE(pool().otherAudioSources[0]->mute) << "muted at once";
    EXPECT_EQ(engine::PlayerPrefs::GetInt("settings_sound"), 0);
}

TEST_F(AudioChannels, WithoutSettingsEverythingReadsAsOn) {
    // Without a UserSettings object the pool, the talker and the music treat their switches as on,
    // so sound doesn't depend on settings being there.
    withSettings = false;
    Launch();
    pool().PlayButtonClick();
    talker().PlayOnCorrectAnswer();
    EXPECT_EQ(Played(AudioEvent::Play, "fx"), std::vector<std::string>{"button"});
    EXPECT_EQ(Played(AudioEvent::Play, "voice"), std::vector<std::string>{"great"});
    Load("MainScene");
    EXPECT_TRUE(musicSource().isPlaying());
}

TEST_F(AudioChannels, SettingsWithoutAPoolOrMusicStillStoreTheSwitches) {
    Launch();
    engine::Destroy(pool().gameObject());
    engine::Destroy(InstanceOf<BackGroundMusic>()->gameObject());
    // Destroyed objects go at the end of the frame, so one step is needed before the setters run
    // without them.
    StepFrames(1);
    settings().SetSoundsVal(false);
    settings().SetBGMusicVal(false);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("settings_sound", -1), 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("settings_music", -1), 0);
}

TEST_F(AudioChannels, ThePoolAnswersTheButtonClickHookUntilItIsGone) {
    Launch();
    // The pool installs the hook while it starts and clears it when it is destroyed. A hook left
    // behind would call into an object that no longer exists.
    ASSERT_TRUE(static_cast<bool>(AppHooks::PlayButtonClick));
    AppHooks::PlayButtonClick();
    EXPECT_EQ(Played(AudioEvent::Play, "fx"), std::vector<std::string>{"button"});
    engine::Destroy(pool().gameObject());
    StepFrames(1);
    EXPECT_FALSE(static_cast<bool>(AppHooks::PlayButtonClick));
}

// Settings ---------------------------------------------------------------------------------------------

TEST_F(AudioChannels, MissingSettingsKeysAreStoredAsOne) {
    struct Case {
        std::optional<int> sound, music, autoPlay;  // stored before start; none = missing
        bool soundOn, musicOn, autoPlayOn;
    };
    // A missing key reads as on and is written back as 1, while a key that is present keeps its
    // value: a stored 2 reads as off and is still 2 afterwards.
    const std::vector<Case> cases = {
        {{}, {}, {}, true, true, true}, {0, {}, {}, false, true, true}, {{}, 0, 1, true, false, true},
        {1, 1, 0, true, true, false},   {2, {}, {}, false, true, true},  // only 1 is on
    };
    for (const Case& c : cases) {
        Restart();
        engine::PlayerPrefs::DeleteAll();
        const std::pair<const char*, std::optional<int>> stored[] = {
            {"settings_sound", c.sound}, {"settings_music", c.music}, {"settings_auto_play", c.autoPlay}};
        for (const auto& [key, value] : stored)
            if (value) engine::PlayerPrefs::SetInt(key, *value);
        Launch();
        for (const auto& [key, value] : stored)
            EXPECT_EQ(engine::PlayerPrefs::GetInt(key, -1), value.value_or(1)) << key;
        EXPECT_EQ(settings().isSoundsOn, c.soundOn);
        EXPECT_EQ(settings().isBGMuiscOn, c.musicOn);
        EXPECT_EQ(settings().isAutoPlayOn, c.autoPlayOn);
        EXPECT_EQ(settings().GetDifficultyType(), 0);
    }
}

TEST_F(AudioChannels, SettersStoreOneOrZeroAndDifficultyStaysInMemory) {
    Launch();
    settings().SetAutoPlayVal(false);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("settings_auto_play", -1), 0);
    EXPECT_FALSE(settings().GetAutoPlayVal());
    settings().SetDifficultyType(2);
    EXPECT_EQ(settings().difficultyType, DifficultyType::Hard);
    // 7 is not a difficulty, so the setter logs an error and falls back to Easy instead of keeping
    // the Hard set just before.
    settings().SetDifficultyType(7);
    EXPECT_EQ(settings().difficultyType, DifficultyType::Easy);
    EXPECT_TRUE(log.Contains("Error::UserSettings::SetDifficultyType::"));
}

TEST_F(AudioChannels, SecondCopiesStepAside) {
    Launch();
    GameObject* extra = GameObject::Create("extra");
    extra->AddComponent<UserSettings>();
    extra->AddComponent<OtherAudioSources>();
    extra->AddComponent<BackGroundMusic>();
    GameObject* voice2 = GameObject::Create("voice2");
    voice2->AddComponent<Talker>();
    StepFrames(1);
    EXPECT_NE(settings().gameObject(), extra);
    EXPECT_EQ(extra->GetComponent<UserSettings>(), nullptr);
    EXPECT_EQ(extra->GetComponent<OtherAudioSources>(), nullptr);
    EXPECT_EQ(extra->GetComponent<BackGroundMusic>(), nullptr);
    EXPECT_EQ(GameObject::Find("extra"), extra) << "only the components go";
    EXPECT_EQ(GameObject::Find("voice2"), nullptr) << "a second talker takes its object with it";
    EXPECT_EQ(talker().gameObject()->name(), "voice");
}

// Voice-over -------------------------------------------------------------------------------------------

TEST_F(AudioChannels, LetterLookup) {
    struct Case {
        char16_t c;
        const char* clip;  // empty: none
    };
    // The odd characters sit right beside the letter ranges: '@' comes just before 'A', '[' just
    // after 'Z', the grave accent just before 'a' and '{' just after 'z'. They catch a range check
    // that is off by one. The accented letter shows that letters beyond A to Z find nothing.
    const std::vector<Case> cases = {{u'A', "A"}, {u'a', "A"}, {u'b', "B"}, {u'B', "B"},
                                     {u'Z', "Z"}, {u'z', "Z"}, {u'[', ""},  {u'`', ""},
                                     {u'@', ""},  {u'5', ""},  {u'{', ""},  {u'\u00e9', ""}};
    Launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.c));
        AudioClipPtr clip = talker().GetAlphabetAudioClip(c.c);
        EXPECT_EQ(clip ? clip->name() : std::string(), c.clip);
        talker().Stop();
        engine::Audio::ClearJournal();
        talker().PlayAlphabet(c.c);
        EXPECT_EQ(Played(AudioEvent::Play, "voice"),
                  *c.clip ? std::vector<std::string>{c.clip} : std::vector<std::string>{});
    }
}

TEST_F(AudioChannels, NumbersOutsideTheListPlayNothing) {
    Launch();
    for (int n : {-1, 3, 100}) {
        talker().PlayNumber(n);
        EXPECT_TRUE(Played(AudioEvent::Play, "voice").empty()) << n;
    }
    EXPECT_TRUE(log.Contains("Error::Talker::PlayNumber::"));
    talker().PlayNumber(2);
    EXPECT_EQ(Played(AudioEvent::Play, "voice"), std::vector<std::string>{"n2"});
}

TEST_F(AudioChannels, SequenceOutsideTriviaWaitsEachClipAndTheGap) {
    Launch();
    const int at = engine::Time::frameCount();
    // The first clip starts within the call. The absent entry is skipped with no gap of its own:
    // "two" starts 0.5 s plus 0.25 s, or 45 frames, later, where a further gap would make it 60.
    talker().PlayAudio(std::vector<AudioClipPtr>{MakeClip("one", 0.5f), nullptr, MakeClip("two", 0.5f)});
    EXPECT_EQ(Played(AudioEvent::OneShot, "voice"), std::vector<std::string>{"one"}) << "played and overlaid";
    StepSeconds(2.0);
    EXPECT_EQ(Played(AudioEvent::Play, "voice"), (std::vector<std::string>{"one", "two"}));
    EXPECT_NEAR(FrameOf(AudioEvent::Play, "voice", "two") - at, 45, 1) << "0.5 s clip plus 0.25 s gap";
    EXPECT_EQ(talker().audioSource->clip->name(), "two") << "the last clip stays on the source";
}

// In the trivia scene clips start 1 s apart whatever their length, and a sequence that begins with
// a clip disables the next button until 1 s after its last clip started. However the sequence
// ends, the button has to come back, or the player could not go on.
TEST_F(AudioChannels, TriviaSequenceHoldsTheNextButton) {
    enum class Then { Nothing, Stop, Replace };
    struct Case {
        const char* what;
        std::vector<bool> present;  // clips of 0.5 s; false: an absent entry
        Then then;
        int thenAtFrame;
        bool disabled;     // held at the first clip
        int releasedAt;    // frames after the start; -1: never held
        int secondClipAt;  // frames after the start; -1: not played
    };
    // Two clips start at frames 0 and 60, so the button is free at 60 + 60 = 120. A replacement
    // doesn't restart that wait: cut at frame 30, just the first clip has started and release
    // comes at 60, not 90; cut at frame 70, the second started at 60 and release comes at 120. An
    // absent last entry adds nothing, so release stays at 60. With the first entry absent, the
    // second clip starts at once and the button is never held.
    const std::vector<Case> cases = {
        {"two clips: 1 s apart, released 1 s after the second",
         {true, true},
         Then::Nothing,
         0,
         true,
         120,
         60},
        {"absent first entry does not hold", {false, true}, Then::Nothing, 0, false, -1, 0},
        {"stopped: released at once", {true, true}, Then::Stop, 30, true, 30, -1},
        {"replaced: released 1 s after its last clip started", {true, true}, Then::Replace, 30, true, 60, -1},
        {"replaced after the second clip", {true, true, true}, Then::Replace, 70, true, 120, 60},
        {"absent last entry still lets go", {true, false}, Then::Nothing, 0, true, 60, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        Launch();
        Load("GameTrivia");
        ASSERT_TRUE(nextButton != nullptr);
        engine::Audio::ClearJournal();
        std::vector<AudioClipPtr> clips;
        for (size_t i = 0; i < c.present.size(); ++i)
            clips.push_back(c.present[i] ? MakeClip("c" + std::to_string(i), 0.5f) : nullptr);
        const int at = engine::Time::frameCount();
        talker().PlayAudio(clips);
        EXPECT_EQ(nextButton->interactable, !c.disabled);
        int released = -1;
        bool wasHeld = !nextButton->interactable;
        // 200 frames leave room past the latest release expected, at 120. The interruption comes
        // before the button is looked at, so a release made inside Stop is recorded with the same
        // frame number, 30.
        for (int f = 1; f <= 200; ++f) {
            if (f == c.thenAtFrame && c.then == Then::Stop) talker().Stop();
            if (f == c.thenAtFrame && c.then == Then::Replace) talker().PlayOnWrongAnswer();
            if (wasHeld && released < 0 && nextButton->interactable) released = f;
            wasHeld = wasHeld || !nextButton->interactable;
            StepFrames(1);
        }
        // The check at count f runs after f - 1 steps, so a release can be seen one count late;
        // the tolerance of 1 covers it.
        if (c.releasedAt < 0)
            EXPECT_EQ(released, -1);
        else
            EXPECT_NEAR(released, c.releasedAt, 1);
        EXPECT_TRUE(nextButton->interactable) << "never left held";
        const int second = FrameOf(AudioEvent::Play, "voice", "c1");
        if (c.secondClipAt < 0)
            EXPECT_EQ(second, -1);
        else
            EXPECT_NEAR(second - at, c.secondClipAt, 1);
    }
}

TEST_F(AudioChannels, TriviaSequenceWithoutTheGameKeepsItsPace) {
    Launch();
    Load("GameTrivia");
    // The hook is still installed but now returns nothing. Clip starts stay 60 frames apart, where
    // the ordinary gap after a 0.2 s clip would give 27, so the pace comes from the scene and not
    // from the button.
    nextButton = nullptr;  // the trivia game and its button are gone
    engine::Audio::ClearJournal();
    const int at = engine::Time::frameCount();
    talker().PlayAudio(std::vector<AudioClipPtr>{MakeClip("c0", 0.2f), MakeClip("c1", 0.2f)});
    StepSeconds(3.0);
    EXPECT_NEAR(FrameOf(AudioEvent::Play, "voice", "c1") - at, 60, 1);
    AppHooks::TriviaNextButton = nullptr;
    talker().PlayAudio(MakeClip("c2", 0.2f));
    StepSeconds(2.0);
    EXPECT_EQ(Played(AudioEvent::Play, "voice").back(), "c2");
}

TEST_F(AudioChannels, SoundOffSilencesVoiceAndFeedbackButTheStopsHappen) {
    Launch();
    // Both clips last 2 s and the test steps 1 s, so they would still be playing at the end if the
    // feedback calls had not stopped them.
    pool().PlayAudio(MakeClip("long", 2.0f));
    talker().PlayAudio(MakeClip("speech", 2.0f));
    settings().SetSoundsVal(false);
    engine::Audio::ClearJournal();
    engine::Random::SetScript({0.9, 0.1});
    CommonAudios::PlayCorrectAudio();
    CommonAudios::PlayIncorrectAudio();
    talker().PlayOnCorrectAnswer();
    talker().PlayAlphabet(u'a');
    pool().PlayButtonClick();
    StepSeconds(1.0);
    EXPECT_EQ(engine::Audio::CountJournal(AudioEvent::Play), 0);
    EXPECT_EQ(engine::Audio::CountJournal(AudioEvent::OneShot), 0);
    EXPECT_FALSE(pool().otherAudioSources[0]->isPlaying());
    EXPECT_FALSE(talker().audioSource->isPlaying());
}

TEST_F(AudioChannels, FeedbackEndsTheRunningSequenceThenPlaysEffectOrVoice) {
    struct Case {
        bool correct;
        double draw;
        const char* source;
        const char* clip;
    };
    // A draw above 0.5 plays the effect and a draw up to 0.5 the voice line. 0.5 and 0.51 pin that
    // border: the first gives "great" from the talker, the second "wrong" from the pool.
    const std::vector<Case> cases = {{true, 0.9, "fx", "correct"},
                                     {true, 0.5, "voice", "great"},
                                     {false, 0.51, "fx", "wrong"},
                                     {false, 0.1, "voice", "oops"}};
    Launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        talker().PlayAudio(std::vector<AudioClipPtr>{MakeClip("s0", 0.3f), MakeClip("s1", 0.3f)});
        StepFrames(2);
        engine::Audio::ClearJournal();
        engine::Random::SetScript({c.draw, 0.0});
        if (c.correct)
            CommonAudios::PlayCorrectAudio();
        else
            CommonAudios::PlayIncorrectAudio();
        // Without the feedback s1 would start 0.55 s, or 33 frames, after s0, so 1.5 s is long
        // enough to show that it doesn't come.
        StepSeconds(1.5);
        EXPECT_EQ(Played(AudioEvent::Play, c.source), std::vector<std::string>{c.clip});
        EXPECT_EQ(FrameOf(AudioEvent::Play, "voice", "s1"), -1) << "the sequence ended";
        engine::Random::ClearScript();
    }
}

TEST_F(AudioChannels, WordSequenceRunsApartFromLinesAndClearsTheClip) {
    Launch();
    const int at = engine::Time::frameCount();
    // The absent entry is skipped without a wait. The second word starts after 0.3 s of clip and a
    // 0.5 s pause, 48 frames in all; the talker's own 0.25 s gap would give 33, so words keep
    // separate timing.
    talker().PlayWordplayObjectName({MakeClip("cat", 0.3f), nullptr, MakeClip("dog", 0.3f)});
    StepSeconds(2.0);
    EXPECT_EQ(Played(AudioEvent::Play, "voice"), (std::vector<std::string>{"cat", "dog"}));
    EXPECT_NEAR(FrameOf(AudioEvent::Play, "voice", "dog") - at, 48, 1);
    EXPECT_EQ(talker().audioSource->clip, nullptr);
}

TEST_F(AudioChannels, EmptyWinFamilyReturnsNothingAndSpeaksNothing) {
    Launch();
    // The start scene fills no win lines, so the list is empty here. The call returns null and
    // journals no play, as the single entry below confirms.
    EXPECT_EQ(talker().PlayAndGetWinPopAudioClip(), nullptr);
    talker().onWinPopup = {MakeClip("yay", 0.3f)};
    AudioClipPtr clip = talker().PlayAndGetWinPopAudioClip();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(Played(AudioEvent::Play, "voice"), std::vector<std::string>{"yay"});
}

// Menu music -------------------------------------------------------------------------------------------

TEST_F(AudioChannels, MusicPlaysOnlyInTheMainMenuWhileMusicIsOn) {
    struct Step {
        const char* load;  // null: switch the music instead
        // Sent to the settings in the steps that load no scene; in the others it just notes the
        // state the music switch is already in.
        bool musicOn;
        bool playing;
    };
    // Switching on starts the tune wherever the player is, even in Town, and the next load applies
    // the scene rule again, so GameTrivia silences it. While the switch is off, loading MainScene
    // starts nothing.
    const std::vector<Step> steps = {
        {"MainScene", true, true},   {"Town", true, false},     {"MainScene", true, true},
        {nullptr, false, false},     {"Town", false, false},    {"MainScene", false, false},
        {"Town", false, false},      {nullptr, true, true},  // switched on elsewhere: resumes there
        {"GameTrivia", true, false}, {"MainScene", true, true},
    };
    Launch();
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        if (s.load)
            Load(s.load);
        else
            settings().SetBGMusicVal(s.musicOn);
        StepFrames(1);
        EXPECT_EQ(musicSource().isPlaying(), s.playing) << "step " << i;
        EXPECT_TRUE(musicSource().loop);
    }
}

TEST_F(AudioChannels, MusicStartsPausedWhenSwitchedOff) {
    engine::PlayerPrefs::SetInt("settings_music", 0);
    Launch();
    EXPECT_FALSE(musicSource().isPlaying());
    Load("MainScene");
    EXPECT_FALSE(musicSource().isPlaying());
}

// Scene clips ------------------------------------------------------------------------------------------

TEST_F(AudioChannels, SceneClipsByNameMutedWhenStartedWithSoundOff) {
    Launch();
    settings().SetSoundsVal(false);
    GameObject* go = GameObject::Create("scene_audio");
    AddSource(go);
    auto* controller = go->AddComponent<AudioController>();
    controller->audioClips = {MakeClip("pop", 0.2f), MakeClip("ding", 0.2f), MakeClip("pop", 0.3f)};
    StepFrames(1);
    EXPECT_TRUE(controller->audioSource->mute);
    // Muting doesn't keep a clip from being played, so the journal still lists it. Each clip with
    // the name plays in turn on the one source, and the 0.3 s one, last in the list, is left
    // there; an unknown name plays nothing.
    controller->PlayAudio("pop");
    controller->PlayAudio("missing");
    EXPECT_EQ(Played(AudioEvent::Play, "scene_audio"), (std::vector<std::string>{"pop", "pop"}));
    EXPECT_FLOAT_EQ(controller->audioSource->clip->length(), 0.3f) << "the last of the duplicates";
    AudioClipPtr burst = MakeClip("burst", 0.1f);
    engine::Audio::ClearJournal();
    // Both clips called pop are played and each brings the burst as a one-shot, hence two entries
    // of either kind.
    controller->PlayMultipleDelayed("pop", burst, 0.5f);
    StepSeconds(1.5);
    EXPECT_EQ(Played(AudioEvent::Play, "scene_audio"), (std::vector<std::string>{"pop", "pop"}));
    EXPECT_EQ(Played(AudioEvent::OneShot, "scene_audio"), (std::vector<std::string>{"burst", "burst"}));
}

TEST_F(AudioChannels, NoteSourceCutsAfterHalfASecondWhateverTheSwitch) {
    Launch();
    settings().SetSoundsVal(false);
    GameObject* note = GameObject::Create("note");
    // The note is 2 s long, but its object is removed after half a second. The checks at 0.45 s
    // and 0.55 s, frames 27 and 33, close in on that moment from both sides. The sound switch is
    // off and the note is played all the same.
    note->AddComponent<AutoDestroyingAudioSource>()->CreateInstance(MakeClip("C4", 2.0f));
    EXPECT_EQ(Played(AudioEvent::Play, "note"), std::vector<std::string>{"C4"});
    StepSeconds(0.45);
    EXPECT_NE(GameObject::Find("note"), nullptr);
    StepSeconds(0.1);
    EXPECT_EQ(GameObject::Find("note"), nullptr);
}

}  // namespace
