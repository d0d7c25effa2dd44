/*
 * Builds a row of piano keys from a scale and a musical key, and can play a song on it by dropping
 * stars onto the keys. The scale gives one semitone step per piano key, and Pitch turns step and
 * offset into the playback rate of a single shared recording. Key and Scale are the state behind
 * the row: whatever changes them must call ShowNames and GeneratePiano afterwards. PianoKeys maps
 * numbers from 1 to the triggers of the current row, and AutoplayMusic schedules callbacks that
 * find their key through it.
 */
#include "activities/learning_wheel/piano_activity.h"

#include <cmath>

#include "engine/audio/audio.h"
#include "engine/debug/debug.h"
#include "engine/time/random.h"
#include "engine/tween/tween.h"
#include "framework/audio/user_settings.h"
#include "framework/effects/particle_manager.h"
#include "framework/helpers/component_extensions.h"

using namespace engine;

// Reads the steps from the scale's description, numbers separated by '|'. For "0|2|4" the parts
// start at 0, 2 and 4, and the last ends at the text's size because find reports no further bar.
// Parts that don't parse are left out, so the row gets shorter rather than failing.
std::vector<int> PianoActivity::ScaleSteps(EMusicScale scale) {
    if (scale == EMusicScale::None || !MusicScales().Contains(scale)) scale = EMusicScale::Major;
    std::vector<int> steps;
    const std::string text = MusicScales().Description(scale);
    size_t from = 0;
    while (from <= text.size()) {
        const size_t bar = std::min(text.find('|', from), text.size());
        int v = 0;
        if (TryParseInt(std::string_view(text).substr(from, bar - from), v)) steps.push_back(v);
        from = bar + 1;
    }
    return steps;
}

// A description that doesn't parse also gives 0, leaving the recording untransposed.
int PianoActivity::KeyOffset(EMusicKey key) {
    int v = 0;
    if (key == EMusicKey::None || !TryParseInt(MusicKeys().Description(key), v)) return 0;
    return v;
}

// Twelve semitones double the rate: step 12 with offset 0 gives 2.0, and step 4 with offset 3
// gives 2^(7/12), about 1.5.
float PianoActivity::Pitch(int step, int keyOffset) {
    return static_cast<float>(std::pow(2.0, step / 12.0) * std::pow(2.0, keyOffset / 12.0));
}

// The cast needs the enumerators from A to GSharp to be consecutive. Values whose successor is
// below 1 also land on A.
EMusicKey PianoActivity::NextKey(EMusicKey key) {
    const int next = static_cast<int>(key) + 1;
    return next > static_cast<int>(EMusicKey::GSharp) || next < 1 ? EMusicKey::A
                                                                  : static_cast<EMusicKey>(next);
}

EMusicScale PianoActivity::NextScale(EMusicScale scale) {
    const int next = static_cast<int>(scale) + 1;
    return next > static_cast<int>(EMusicScale::MinorPentatonic) || next < 1 ? EMusicScale::Major
                                                                             : static_cast<EMusicScale>(next);
}

void PianoActivity::ShowNames() {
    if (Button* b = SwitchKeyButton.Get())
        ComponentExtensions::SetText(b->GetComponentInChildren<Text>(), MusicKeys().Name(Key));
    if (Button* b = SwitchScaleButton.Get())
        ComponentExtensions::SetText(b->GetComponentInChildren<Text>(), MusicScales().Name(Scale));
}

// Doesn't call the base Start, so the piano keys get no wobble listener; they work through their
// event triggers instead.
void PianoActivity::Start() {
    Ref<PianoActivity> self(this);
    if (Button* b = SwitchKeyButton.Get())
        b->onClick.AddListener([self] {
            if (PianoActivity* p = self.Get()) p->SwitchKey();
        });
    if (Button* b = SwitchScaleButton.Get())
        b->onClick.AddListener([self] {
            if (PianoActivity* p = self.Get()) p->SwitchScale();
        });
    ShowNames();
    GeneratePiano();
    for (auto& b : AutoPlayMusicButtons) {
        if (!b) continue;
        // Offset and duration are drawn per button, so the buttons don't float in step. The
        // endless yoyo returns each one to where it started.
        const Vector3 by{Random::Range(-6.0f, 6.0f), Random::Range(-12.0f, 12.0f), 0};
        Tweens::MoveLocal(b->transform(), by, Random::Range(1.0f, 2.0f))
            ->SetRelative()
            ->SetLoops(-1, LoopType::Yoyo)
            ->SetEase(Ease::InOutSine);
    }
}

void PianoActivity::GeneratePiano() {
    const std::vector<int> steps = ScaleSteps(Scale);
    const int offset = KeyOffset(Key);
    GameObject* container = Container();
    ComponentExtensions::DestroyChildren(container->transform());
    // The old triggers go with their objects, so the map is emptied before the new row is
    // numbered.
    PianoKeys.clear();
    AudioClipPtr note = ActivityAudioClips.empty() ? nullptr : ActivityAudioClips[0];
    if (!note) Debug::LogWarning("PianoActivity: no recorded note; the keys are silent");
    const bool soundsOn = UserSettings::SoundsOn();
    int n = 1;
    for (int step : steps) {
        GameObject* key = ComponentExtensions::AddChild(container->transform(), PianoKeyPrefab.Get());
        // Without a template the map stays empty, so KeyTrigger finds nothing and a song's notes
        // are skipped.
        if (!key) {
            Debug::LogWarning("PianoActivity: no key template");
            return;
        }
        key->SetName(std::to_string(n));
        if (auto* source = key->GetComponent<AudioSource>()) {
            source->pitch = Pitch(step, offset);
            source->clip = note;
            source->mute = !soundsOn;
        }
        // Numbers follow the order of the steps: a scale of five steps gives keys 1 to 5. Song
        // tabs use the same numbers.
        PianoKeys[n] = key->GetComponent<EventTrigger>();
        ++n;
    }
}

void PianoActivity::SwitchKey() {
    Key = NextKey(Key);
    ShowNames();
    GeneratePiano();
}

void PianoActivity::SwitchScale() {
    Scale = NextScale(Scale);
    ShowNames();
    GeneratePiano();
}

void PianoActivity::ShowNotePS(Transform* at) {
    ParticleSystem* templ = notePS.Get();
    if (!templ || !at) return;
    // The colour is set on the template before the burst is thrown from it; with no colours the
    // template keeps its own.
    if (!colors.empty())
        templ->startColor = colors[size_t(Random::Range(0, static_cast<int>(colors.size())))];
    EmitParticle(templ, at->position(), 180);
}

void PianoActivity::EmitParticle(ParticleSystem* templ, Vector3 at, float) {
    // With MAX_COUNT 3, counts 0, 1 and 2 let a burst through and 3 drops it.
    if (totalPSCount > MAX_COUNT - 1) return;
    ThrowCountedBurst(templ, *this, {at.x + 1, at.y, 0}, 180, totalPSCount);
}

bool PianoActivity::HandleMessage(std::string_view name, const MessageArg& arg) {
    if (name == "ShowNotePS") {
        // An argument that isn't a transform becomes null, which ShowNotePS ignores; the message
        // still counts as handled.
        Object* const* o = std::get_if<Object*>(&arg);
        ShowNotePS(o ? dynamic_cast<Transform*>(*o) : nullptr);
        return true;
    }
    if (name == "SwitchKey") {
        SwitchKey();
        return true;
    }
    if (name == "SwitchScale") {
        SwitchScale();
        return true;
    }
    return false;
}

// [SECTION] Auto-play

const std::vector<Color>& PianoActivity::StarColors() {
    // The alphas in these strings don't show: DropStar sets alpha to 0 and the later fade runs to
    // 1.
    static const std::vector<Color> colors = [] {
        std::vector<Color> out;
        for (const char* hex :
             {"#FA5286FF", "#FDD12AFF", "#F74D146F", "#FF7132FF", "#3262FFFF", "#8432FFFF", "#FF32FDFF"}) {
            Color c = Color::white();
            TryParseHtmlColor(hex, c);
            out.push_back(c);
        }
        return out;
    }();
    return colors;
}

void PianoActivity::FadeOutAndDestroy() {
    for (auto& [number, trigger] : PianoKeys) {
        if (!trigger) continue;
        Transform* key = trigger->transform();
        // Children 0 and 1 of a key are kept. Counting down keeps the remaining indexes valid
        // while children are removed.
        for (int i = key->childCount() - 1; i >= 2; --i) Destroy(key->GetChild(i)->gameObject());
    }
}

EventTrigger* PianoActivity::KeyTrigger(int key) const {
    auto it = PianoKeys.find(key);
    return it == PianoKeys.end() ? nullptr : it->second.Get();
}

// A star is found by its place as the key's last child, so nothing else may be appended to the key
// between a star's drop and its landing call.
GameObject* PianoActivity::LastChildOfKey(int key) const {
    EventTrigger* trigger = KeyTrigger(key);
    Transform* t = trigger ? trigger->transform() : nullptr;
    return t && t->childCount() > 0 ? t->GetChild(t->childCount() - 1)->gameObject() : nullptr;
}

void PianoActivity::DropStar(int key, Color tint) {
    EventTrigger* trigger = KeyTrigger(key);
    if (!trigger) return;
    GameObject* star = ComponentExtensions::AddChild(trigger->transform(), StarPrefab.Get());
    if (!star) return;
    // Invisible at first; the fade callback reveals it. The start position is 382 units above the
    // resting height of 0.
    tint.a = 0;
    if (auto* image = star->GetComponent<Image>()) image->color = tint;
    if (auto* rect = dynamic_cast<RectTransform*>(star->transform())) rect->SetAnchoredPosition({0, 382});
}

// Lets the star fall to 0 in `gap` seconds, then presses the key. The second tween, from 0 to 0,
// serves as a 0.025 s timer before the release. If the key is destroyed during the fall, the press
// does nothing.
void PianoActivity::LandStar(int key, float gap) {
    GameObject* last = LastChildOfKey(key);
    auto* star = last ? dynamic_cast<RectTransform*>(last->transform()) : nullptr;
    if (!star) return;
    Ref<EventTrigger> trigger(KeyTrigger(key));
    // A press made from code carries pointer data of the scene's event system, as a finger's would.
    auto press = [trigger](EventTriggerType type) {
        EventTrigger* t = trigger.Get();
        EventTrigger::Entry* entry = t ? t->First(type) : nullptr;
        if (!entry) return;
        PointerEventData data;
        data.pointerEnter = t->gameObject();
        entry->callback.Invoke(data);
    };
    Ref<RectTransform> starRef(star);
    UITweens::AnchorPosY(star, 0, gap)->OnComplete([press, starRef] {
        press(EventTriggerType::PointerEnter);
        if (RectTransform* s = starRef.Get())
            UITweens::AnchorPosY(s, 0, 0.025f)->OnComplete([press] { press(EventTriggerType::PointerExit); });
    });
}

void PianoActivity::AutoplayMusic(const GameData::PianoMusicData& song) {
    Debug::Log("XXDDD");
    Key = song.Key;
    Scale = song.Scale;
    // The old sequence is stopped before the row is rebuilt, or its remaining callbacks would drop
    // stars on the new keys.
    Tweens::Kill("AutoPlay");
    ShowNames();
    GeneratePiano();
    FadeOutAndDestroy();
    SequenceRef sequence = Tweens::Sequence();
    Ref<PianoActivity> self(this);
    const std::vector<Color>& tints = StarColors();
    size_t colour = 0;
    float previous = 0;
    bool first = true;
    for (const auto& [time, key] : song.Tab) {  // the map keeps the times in order
        // Measured before the key check, so a skipped note still counts as the previous one: with
        // times 1, 2 and 3 and no key for 2, the last gap is 1, not 2.
        const float gap = first ? 0 : time - previous;
        first = false;
        previous = time;
        if (!KeyTrigger(key)) {
            Debug::LogWarning("PianoActivity::AutoplayMusic: no key " + std::to_string(key) +
                              " on the keyboard");
            continue;
        }
        // The tint advances for playable notes only.
        const Color tint = tints[colour++ % tints.size()];
        // Drop, fade and landing are 1/64 s apart because the later two look for the star the
        // first one added. A tab time is when the star appears, not when the key is pressed: a
        // note at 2.25 with a gap of 0.75 is pressed at about 3.03.
        sequence->InsertCallback(time, [self, key, tint] {
            if (PianoActivity* p = self.Get()) p->DropStar(key, tint);
        });
        sequence->InsertCallback(time + 1.0f / 64, [self, key, gap] {
            PianoActivity* p = self.Get();
            GameObject* star = p ? p->LastChildOfKey(key) : nullptr;
            if (auto* image = star ? star->GetComponent<Image>() : nullptr) UITweens::Fade(image, 1, gap);
        });
        sequence->InsertCallback(time + 1.0f / 32, [self, key, gap] {
            if (PianoActivity* p = self.Get()) p->LandStar(key, gap);
        });
    }
    sequence->SetId("AutoPlay");
}
