/*
 * Steps simulated frames at 60 a second and checks what an AudioSource, the channel count and the
 * audio journal report after each stretch. A test makes its source, starts it, and lets stepped
 * frames move the timeline, so lengths in seconds turn into whole numbers of frames. Three views
 * are compared: isPlaying() and time() follow the main clip, ChannelsInUse() also counts one-shots
 * and paused sounds, and the journal keeps the order of events. The journal and the listener
 * settings are global and return to their start with Restart(), the backend with
 * Audio::Shutdown().
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/audio.h"
#include "engine/time/time.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

class AudioSources : public tessel::test::EngineTest {
  protected:
    void SetUp() override { EngineTest::SetUp(); }
    void TearDown() override {
        // Runs before the base teardown, while the engine is still up. It also takes a test that
        // switched to the mixer back to the headless backend, so the next test does not inherit
        // it.
        Audio::Shutdown();
        EngineTest::TearDown();
    }

    // Stands in for the frame loop's own call; remove once the engine makes it.

    // 1000 frames a second keeps lengths exact in samples.
    static AudioClipPtr Clip(const std::string& name, float seconds) {
        // Rounds instead of truncating, since a float such as 0.01f lies slightly below its
        // decimal value and could otherwise lose a sample.
        return AudioClip::Create(name, static_cast<int>(std::lround(seconds * 1000)), 1, 1000);
    }

    // The clip is assigned after AddComponent, so a source that would play on awake has nothing to
    // play yet and the test starts silent. Leaving the clip out gives a source without one, for
    // the refusal cases. The game object owns the returned source, which is invalid once that
    // object is destroyed.
    static AudioSource* Source(const std::string& name, AudioClipPtr clip = {}) {
        auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
        s->clip = std::move(clip);
        return s;
    }

    // Frames stepped until the source stops playing (limit + 1 if it never does).
    int FramesUntilStopped(const AudioSource* s, int limit = 1000) {
        for (int frames = 1; frames <= limit; ++frames) {
            // Steps before it looks, so the result includes the frame in which playing ended and
            // is at least 1, even for a source that had already stopped.
            StepFrames(1);
            if (!s->isPlaying()) return frames;
        }
        return limit + 1;
    }

    // Turns the journal into lines such as "Play c", in the order the events were recorded. An
    // empty source name keeps the events of all sources.
    static std::vector<std::string> Kinds(std::string_view source = {}) {
        std::vector<std::string> out;
        for (const auto& e : Audio::Journal())
            if (source.empty() || e.source == source)
                out.push_back(std::string(AudioEventName(e.kind)) + " " + e.clip);
        return out;
    }
};

using Strings = std::vector<std::string>;

TEST_F(AudioSources, IsPlayingEndsWhenLengthOverPitchHasPassed) {
    struct Case {
        float length, pitch;
        int frames;  // at 60 frames a second
    };
    // The expected count is length / pitch * 60, rounded up to a whole frame: 1.0 / 1.5 * 60 = 40,
    // while 0.01 s is 0.6 of a frame and still takes 1. The last case gives 18.9 and so 19; a
    // length of 0.333 s would have given 20.
    for (Case c : {Case{1.0f, 1.0f, 60}, Case{1.0f, 2.0f, 30}, Case{0.5f, 0.5f, 60}, Case{1.0f, 1.5f, 40},
                   Case{0.25f, 3.0f, 5}, Case{0.01f, 1.0f, 1},
                   // the piano's top key (G#, an octave up): 0.315 s, not 0.333 s
                   Case{1.0f, 3.1748021f, 19}}) {
        AudioSource* s = Source("s", Clip("c", c.length));
        s->pitch = c.pitch;
        s->Play();
        EXPECT_TRUE(s->isPlaying());
        EXPECT_EQ(FramesUntilStopped(s), c.frames) << c.length << " s at pitch " << c.pitch;
        EXPECT_EQ(s->time(), 0.0f);
        EXPECT_TRUE(s->clip) << "the clip stays on the source";
        Destroy(s->gameObject());
    }
}

TEST_F(AudioSources, PlayDuringAFrameCountsFromTheNextFrame) {
    struct Player : Component {
        AudioClipPtr clip;
        bool played = false;
        void Update() override {
            // Without this guard each Update would restart the clip, and the source would never be
            // seen to stop.
            if (played) return;
            played = true;
            GetComponent<AudioSource>()->Play();
        }
    };
    AudioSource* s = Source("s", Clip("c", 0.5f));
    s->gameObject()->AddComponent<Player>();
    StepFrames(1);  // Start, then Update plays
    ASSERT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f) << "the frame that started it does not count";
    EXPECT_EQ(FramesUntilStopped(s), 30);
}

// Sounds run on unscaled time. The scale stays at 0 through the second half too, so the hold there
// comes from the listener pause alone.
TEST_F(AudioSources, TimeScaleZeroDoesNotHoldSoundsButTheListenerPauseDoes) {
    AudioSource* s = Source("s", Clip("c", 0.5f));
    Time::SetTimeScale(0.0f);
    s->Play();
    EXPECT_EQ(FramesUntilStopped(s), 30);

    s->Play();
    StepFrames(10);
    AudioListener::pause = true;
    // These 100 frames add nothing to the position: 10 of the clip's 30 frames were played before
    // the pause, and 20 are left after it.
    StepFrames(100);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 10 / 60.0f, 1e-4f);
    AudioListener::pause = false;
    EXPECT_EQ(FramesUntilStopped(s), 20);
}

TEST_F(AudioSources, PlayRestartsAndCutsTheMainClip) {
    AudioSource* s = Source("s", Clip("c", 1.0f));
    s->Play();
    StepFrames(30);
    EXPECT_NEAR(s->time(), 0.5f, 1e-4f);
    s->Play();
    EXPECT_EQ(s->time(), 0.0f);
    EXPECT_EQ(Audio::ChannelsInUse(), 1) << "the first sound was cut";
    EXPECT_EQ(FramesUntilStopped(s), 60);
    // The sound cut by the second Play leaves no Stop entry; a restart shows up as two Play
    // entries in a row.
    EXPECT_EQ(Kinds(), (Strings{"Play c", "Play c"}));
}

TEST_F(AudioSources, OneShotPlaysOverTheMainClipAndStopEndsBoth) {
    AudioClipPtr main = Clip("main", 1.0f), shot = Clip("shot", 0.5f);
    AudioSource* s = Source("s", main);
    s->Play();
    // The second argument scales the volume of this one sound, which is the 0.5 read from journal
    // entry 1 at the end.
    s->PlayOneShot(main, 0.5f);
    EXPECT_EQ(Audio::ChannelsInUse(), 2) << "the same clip twice is two sounds";
    s->PlayOneShot(shot);
    EXPECT_EQ(Audio::ChannelsInUse(), 3);
    StepFrames(30);
    EXPECT_EQ(Audio::ChannelsInUse(), 2) << "the half-second one-shot ended";
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Audio::ChannelsInUse(), 0);
    // Stop ended two sounds here, the main clip and its one-shot copy, yet it writes a single
    // entry, named after the main clip.
    EXPECT_EQ(Kinds(), (Strings{"Play main", "OneShot main", "OneShot shot", "Stop main"}));
    EXPECT_FLOAT_EQ(Audio::Journal()[1].volume, 0.5f);
}

// A one-shot takes a channel but leaves isPlaying() and time() alone, even though the source has a
// main clip assigned. A null one-shot is logged and takes no channel.
TEST_F(AudioSources, OneShotAloneIsNotPlaying) {
    AudioSource* s = Source("s", Clip("main", 1.0f));
    s->PlayOneShot(Clip("shot", 0.5f));
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    EXPECT_EQ(Audio::ChannelsInUse(), 1);
    StepFrames(30);
    EXPECT_EQ(Audio::ChannelsInUse(), 0);
    s->PlayOneShot(nullptr);
    EXPECT_TRUE(log.Contains("PlayOneShot"));
    EXPECT_EQ(Audio::ChannelsInUse(), 0);
}

TEST_F(AudioSources, PauseKeepsThePositionForUnPause) {
    AudioSource* s = Source("s", Clip("c", 1.0f));
    s->Play();
    s->PlayOneShot(Clip("shot", 0.5f));
    // Both sounds have played 20 frames at the pause. After it the one-shot needs 10 more to reach
    // its 30, and the main clip then has 60 - 30 = 30 left.
    StepFrames(20);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    StepFrames(100);
    EXPECT_NEAR(s->time(), 20 / 60.0f, 1e-4f);
    EXPECT_EQ(Audio::ChannelsInUse(), 2) << "paused sounds keep their channels";
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    StepFrames(10);
    EXPECT_EQ(Audio::ChannelsInUse(), 1) << "the one-shot resumed too and ended at 30 frames of play";
    EXPECT_EQ(FramesUntilStopped(s), 30);
    EXPECT_EQ(Kinds(), (Strings{"Play c", "OneShot shot", "Pause c", "UnPause c"}));
}

TEST_F(AudioSources, PlayDelayedIsPlayingDuringTheDelayAndSoundsAfterIt) {
    AudioSource* s = Source("s", Clip("c", 1.0f));
    // The Play entry must carry the frame in which the sound began, so the count is taken before
    // the delay starts: 0.5 s later is start + 30.
    const int start = Time::frameCount();
    s->PlayDelayed(0.5f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(Audio::ChannelsInUse(), 0);
    StepFrames(29);
    EXPECT_TRUE(Audio::Journal().empty()) << "nothing sounds before the delay ran out";
    StepFrames(1);
    ASSERT_EQ(Kinds(), (Strings{"Play c"}));
    EXPECT_EQ(Audio::Journal()[0].frame, start + 30);
    EXPECT_EQ(Audio::ChannelsInUse(), 1);
    // The delay is not taken out of the clip, which still runs its full 60 frames from the moment
    // it sounds.
    EXPECT_EQ(FramesUntilStopped(s), 60);

    s->PlayDelayed(0.5f);
    StepFrames(10);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    StepFrames(60);
    // The one Play entry counted here belongs to the first delay, which was allowed to run out.
    EXPECT_EQ(Audio::CountJournal(AudioEvent::Play), 1) << "a stopped delay never sounds";
}

TEST_F(AudioSources, TimeSeeksClampedToTheClip) {
    struct Case {
        float seek, expect;
        bool warns;
        int framesLeft;  // of a 1 s clip at 60 frames a second
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Positions are held to 0..length, with a warning when the request lay outside; NaN becomes 0
    // and warns as well. Exactly 1.0 is within range and does not warn. A source placed at the end
    // still counts as playing until the next frame, hence 1 frame left.
    for (Case c : {Case{0.5f, 0.5f, false, 30}, Case{-1.0f, 0.0f, true, 60}, Case{5.0f, 1.0f, true, 1},
                   Case{nan, 0.0f, true, 60}, Case{1.0f, 1.0f, false, 1}}) {
        // Clears the warning of the case before, which would otherwise make the non-warning cases
        // fail.
        log.Clear();
        AudioSource* s = Source("s", Clip("c", 1.0f));
        s->Play();
        s->SetTime(c.seek);
        EXPECT_FLOAT_EQ(s->time(), c.expect) << "seek " << c.seek;
        EXPECT_EQ(log.Contains("outside"), c.warns) << "seek " << c.seek;
        EXPECT_EQ(FramesUntilStopped(s), c.framesLeft) << "seek " << c.seek;
        Destroy(s->gameObject());
    }
}

// A seek on a stopped source is stored and used up by the next Play: from 0.75 s, 0.25 s or 15
// frames remain. The Play after that starts at 0 again.
TEST_F(AudioSources, SeekWhileStoppedIsWhereTheNextPlayStarts) {
    AudioSource* s = Source("s", Clip("c", 1.0f));
    s->SetTime(0.75f);
    EXPECT_FLOAT_EQ(s->time(), 0.75f);
    s->Play();
    EXPECT_FLOAT_EQ(s->time(), 0.75f);
    EXPECT_EQ(FramesUntilStopped(s), 15);
    s->Play();
    EXPECT_EQ(s->time(), 0.0f) << "the seek served one Play";
    s->clip = nullptr;
    s->Stop();
    s->SetTime(0.5f);
    EXPECT_TRUE(log.Contains("no clip"));
}

// Muted frames count like any others: 5 audible, 5 muted and 20 more make up the 30 frames of the
// half-second clip.
TEST_F(AudioSources, MuteKeepsTheTimelineAndIsJournaled) {
    AudioSource* s = Source("s", Clip("c", 0.5f));
    s->Play();
    StepFrames(5);
    s->mute = true;
    StepFrames(5);
    EXPECT_TRUE(s->isPlaying());
    s->mute = false;
    EXPECT_EQ(FramesUntilStopped(s), 20);
    EXPECT_EQ(Kinds(), (Strings{"Play c", "Mute c", "Unmute c"}));

    // The source is idle by now, so this mute adds no entry, but a one-shot started under it is
    // recorded with its muted flag set.
    s->mute = true;
    StepFrames(1);
    s->PlayOneShot(s->clip);
    EXPECT_EQ(Audio::CountJournal(AudioEvent::Mute), 1) << "muting an idle source is not an event";
    EXPECT_TRUE(Audio::Journal().back().muted);
}

TEST_F(AudioSources, LoopPlaysOnUntilStopped) {
    AudioSource* s = Source("s", Clip("c", 1.0f));
    s->loop = true;
    s->Play();
    // 150 frames are 2.5 s, so two whole passes are over and time() reads the position within the
    // third, not the total.
    StepFrames(150);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.5f, 1e-3f);
    s->loop = false;
    EXPECT_EQ(FramesUntilStopped(s), 30) << "turning loop off lets the current pass end";
}

TEST_F(AudioSources, PitchChangedWhilePlayingMovesTheEnd) {
    AudioSource* s = Source("s", Clip("c", 1.0f));
    s->Play();
    StepFrames(30);
    // The first 30 frames covered 0.5 s of the clip. The other 0.5 s at pitch 2 lasts 0.25 s,
    // which is 15 frames.
    s->pitch = 2.0f;
    EXPECT_EQ(FramesUntilStopped(s), 15);
    s->pitch = 0.0f;
    s->Play();
    StepFrames(200);
    EXPECT_TRUE(s->isPlaying()) << "pitch 0 holds the timeline";
    EXPECT_EQ(Audio::ChannelsInUse(), 0) << "and silences it";
}

TEST_F(AudioSources, SeveralSourcesOnOneObjectPlayApart) {
    GameObject* go = GameObject::Create("speaker");
    auto* a = go->AddComponent<AudioSource>();
    auto* b = go->AddComponent<AudioSource>();
    a->clip = Clip("short", 0.5f);
    b->clip = Clip("long", 1.0f);
    ASSERT_EQ(go->GetComponents<AudioSource>().size(), 2u);
    a->Play();
    b->Play();
    EXPECT_EQ(Audio::ChannelsInUse(), 2);
    StepFrames(30);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_TRUE(b->isPlaying());
    a->Play();
    b->Stop();
    EXPECT_TRUE(a->isPlaying());
    EXPECT_EQ(Audio::ChannelsInUse(), 1);
}

TEST_F(AudioSources, PlayClipAtPointDestroysItsObjectAfterTheClip) {
    AudioSource::PlayClipAtPoint(Clip("boom", 0.5f), Vector3{1, 2, 3}, 0.25f);
    // Ref turns false once the object is destroyed, so it can be tested after the clip has ended,
    // when a raw pointer would dangle.
    Ref<GameObject> temp = GameObject::Find("One shot audio");
    ASSERT_TRUE(temp);
    EXPECT_EQ(temp->transform()->position().x, 1.0f);
    ASSERT_EQ(Audio::Journal().size(), 1u);
    EXPECT_FLOAT_EQ(Audio::Journal()[0].volume, 0.25f);
    StepFrames(29);
    EXPECT_TRUE(temp);
    StepFrames(1);
    EXPECT_FALSE(temp) << "gone at the end of the frame the clip ended in";
    EXPECT_EQ(Audio::ChannelsInUse(), 0);

    AudioSource::PlayClipAtPoint(nullptr, Vector3{});
    EXPECT_TRUE(log.Contains("PlayClipAtPoint"));
    EXPECT_EQ(GameObject::Find("One shot audio"), nullptr);
}

TEST_F(AudioSources, PlayOnAwakePlaysOnEachEnable) {
    struct Case {
        bool playOnAwake;
        bool hasClip;
        bool plays;
    };
    for (Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        GameObject* go = GameObject::Create("auto");
        // The object is inactive while the source is set up, so that SetActive(true) is the moment
        // of waking and finds the flag and the clip in place.
        go->SetActive(false);
        auto* s = go->AddComponent<AudioSource>();
        s->playOnAwake = c.playOnAwake;
        if (c.hasClip) s->clip = Clip("c", 1.0f);
        go->SetActive(true);
        EXPECT_EQ(s->isPlaying(), c.plays) << c.playOnAwake << c.hasClip;
        Destroy(go);
    }
    EXPECT_FALSE(log.Contains("AudioSource")) << "a source without a clip wakes quietly";

    GameObject* go = GameObject::Create("auto");
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->clip = Clip("c", 1.0f);
    go->SetActive(true);
    StepFrames(30);
    // playOnAwake was not set on this source and is on by default, which is why enabling it again
    // starts the clip.
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying()) << "disabling stops it";
    s->SetEnabled(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f) << "re-enabling plays from the start";
}

TEST_F(AudioSources, RefusalsAreLogged) {
    AudioSource* s = Source("s");
    s->Play();
    EXPECT_TRUE(log.Contains("has no clip"));
    s->clip = Clip("c", 1.0f);
    s->SetEnabled(false);
    // Drops the earlier refusal so that the count of 2 covers just the Play and the PlayOneShot on
    // the disabled source.
    log.Clear();
    s->Play();
    s->PlayOneShot(s->clip);
    EXPECT_EQ(log.Count("disabled or inactive"), 2);
    EXPECT_EQ(Audio::ChannelsInUse(), 0);
    s->SetEnabled(true);
    s->PlayDelayed(-1.0f);
    EXPECT_TRUE(log.Contains("taken as 0"));
    // No frame was stepped since the call, so a negative delay starts the sound at once.
    EXPECT_EQ(Audio::ChannelsInUse(), 1);
}

TEST_F(AudioSources, DestroyingASourceCutsItsSounds) {
    AudioSource* s = Source("s", Clip("c", 1.0f));
    s->Play();
    s->PlayOneShot(s->clip);
    Destroy(s->gameObject());
    StepFrames(1);
    EXPECT_EQ(Audio::ChannelsInUse(), 0);
    EXPECT_EQ(Kinds().back(), "Stop c");
}

TEST_F(AudioSources, CopiedSourceKeepsSettingsButNotPlayback) {
    AudioSource* s = Source("s", Clip("c", 1.0f));
    s->volume = 0.5f;
    // Keeps the copy from starting by itself when it wakes, which would look the same as playback
    // carried over from the original.
    s->playOnAwake = false;
    s->Play();
    GameObject* copy = Instantiate(s->gameObject());
    auto* t = copy->GetComponent<AudioSource>();
    EXPECT_EQ(t->clip, s->clip);
    EXPECT_EQ(t->volume, 0.5f);
    EXPECT_FALSE(t->isPlaying());
}

TEST_F(AudioSources, NewRunStartsSilentWithDefaults) {
    AudioSource* s = Source("s", Clip("c", 1.0f));
    s->loop = true;
    s->Play();
    AudioListener::volume = 0.2f;
    AudioListener::pause = true;
    // The source was left looping and the listener paused, so anything that survived the restart
    // would show below. The source pointer is not used past this point.
    Restart();
    EXPECT_TRUE(Audio::Journal().empty());
    EXPECT_EQ(Audio::ChannelsInUse(), 0);
    EXPECT_EQ(*AudioListener::volume, 1.0f);
    EXPECT_FALSE(*AudioListener::pause);
    EXPECT_STREQ(Audio::BackendName(), "headless");
}

// The mixer, on SDL's dummy driver: no sound card needed, the channels are real.
TEST_F(AudioSources, MixerGivesEachSoundItsOwnChannel) {
    ASSERT_TRUE(Audio::UseMixer("dummy"));
    EXPECT_STREQ(Audio::BackendName(), "mixer");
    AudioSource* s = Source("s", Clip("c", 1.0f));
    s->Play();
    s->PlayOneShot(s->clip);
    EXPECT_EQ(Audio::ChannelsInUse(), 2);
    for (int i = 0; i < 20; ++i) s->PlayOneShot(s->clip);
    EXPECT_EQ(Audio::ChannelsInUse(), 22) << "channels are added as needed";
    s->pitch = 1.5f;
    s->volume = 0.5f;
    StepFrames(1);
    EXPECT_EQ(Audio::ChannelsInUse(), 22) << "a pitch change restarts sounds in place";
    // These calls run the pause, resume and seek paths against real channels; the check after them
    // is that Stop still finds and frees all 22.
    s->Pause();
    s->UnPause();
    s->SetTime(0.5f);
    s->Stop();
    EXPECT_EQ(Audio::ChannelsInUse(), 0);
    Audio::Shutdown();
    EXPECT_STREQ(Audio::BackendName(), "headless");
}

TEST_F(AudioSources, MixerTakesOverWhatPlaysAndFallsBackWhenTheDeviceFails) {
    AudioSource* s = Source("s", Clip("c", 1.0f));
    s->loop = true;
    s->Play();
    StepFrames(10);
    // A failed switch is reported by the return value and the log, and the source keeps running on
    // the headless backend. That lets the later switch to the dummy driver pick it up at the same
    // 10-frame position.
    EXPECT_FALSE(Audio::UseMixer("no-such-driver"));
    EXPECT_TRUE(log.Contains("sound stays off"));
    EXPECT_STREQ(Audio::BackendName(), "headless");
    ASSERT_TRUE(Audio::UseMixer("dummy"));
    EXPECT_EQ(Audio::ChannelsInUse(), 1);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 10 / 60.0f, 1e-4f);
}

}  // namespace
