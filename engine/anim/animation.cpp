// The legacy Animation component: one clip at a time, chosen by name.
#include <cmath>

#include "engine/anim/anim.h"
#include "engine/debug/debug.h"

namespace engine {

namespace {
// Plays one clip at a time on an object. Play looks a clip up by name and restarts the clock.
// Advance moves that clock each frame, passes the stretch it covered to PlayClipSpan for curves
// and events, and ends a clip that does not loop. Event handlers may call back into the component
// meanwhile, so Play, Stop and the natural end each raise rt_.serial, and Advance compares it to
// notice.
constexpr double kSlack = 1e-5;  // as the clip sweep's: a clip this close to its end has ended
}

void Animation::WarnOnce(const std::string& key, const std::string& text) {
    if (rt_.warned.insert(key).second) Debug::LogWarning("Animation on '" + name() + "': " + text);
}

void Animation::AddClip(std::shared_ptr<AnimationClip> newClip) {
    if (!newClip) {
        Debug::LogWarning("Animation on '" + name() + "': AddClip without a clip");
        return;
    }
    // Copied out first: in a single call the pointer might be moved from before its name is read.
    std::string clipName = newClip->name;
    AddClip(std::move(newClip), std::move(clipName));
}

void Animation::AddClip(std::shared_ptr<AnimationClip> newClip, std::string clipName) {
    if (!newClip) {
        Debug::LogWarning("Animation on '" + name() + "': AddClip '" + clipName + "' without a clip");
        return;
    }
    // Names stay unique in the list. Replacing a clip leaves a running one alone, as rt_.current
    // holds the old pointer; the next Play of that name sees a different clip and restarts.
    for (Named& n : clips_) {
        if (n.name == clipName) {
            n.clip = std::move(newClip);
            return;
        }
    }
    clips_.push_back({std::move(clipName), std::move(newClip)});
}

// Added clips win over the default clip. If "walk" was added as clip A and the default clip B is
// also named "walk", even Play() without a name starts A.
std::shared_ptr<AnimationClip> Animation::Lookup(std::string_view clipName) const {
    for (const Named& n : clips_)
        if (n.name == clipName) return n.clip;
    if (clip && clip->name == clipName) return clip;
    return nullptr;
}

std::shared_ptr<AnimationClip> Animation::GetClip(std::string_view clipName) const {
    return Lookup(clipName);
}

bool Animation::Play() {
    if (!clip) {
        WarnOnce("noclip", "Play without a default clip");
        return false;
    }
    return Play(clip->name);
}

bool Animation::Play(std::string_view clipName) {
    std::shared_ptr<AnimationClip> found = Lookup(clipName);
    if (!found) {
        WarnOnce("clip:" + std::string(clipName),
                 "Play: clip '" + std::string(clipName) + "' does not exist");
        return false;
    }
    // Asking again for what already plays does not rewind it. The same clip under another name
    // does restart.
    if (rt_.playing && rt_.current == found && rt_.currentName == clipName) return true;
    rt_.current = std::move(found);
    rt_.currentName = std::string(clipName);
    rt_.playing = true;
    rt_.time = 0;
    rt_.fresh = true;
    ++rt_.serial;
    return true;
}

void Animation::Stop() {
    rt_.playing = false;
    rt_.current = nullptr;
    rt_.currentName.clear();
    rt_.time = 0;
    rt_.fresh = true;
    ++rt_.serial;
}

bool Animation::IsPlaying(std::string_view clipName) const {
    return rt_.playing && rt_.currentName == clipName;
}

// rt_.time is never wrapped while playing, so a looping 2 s clip at 5 s reports 1, and one that
// does not loop stops at its length.
float Animation::time() const {
    if (!rt_.playing || !rt_.current) return 0;
    double len = std::max(0.0f, rt_.current->length);
    if (len <= 0) return 0;
    return static_cast<float>(rt_.current->loop ? std::fmod(rt_.time, len) : std::min(rt_.time, len));
}

void Animation::Advance(float deltaTime) {
    if (!rt_.playing || !rt_.current) return;
    std::shared_ptr<AnimationClip> playing = rt_.current;  // a handler may play another clip
    double from = rt_.time;
    bool includeFrom = rt_.fresh;
    rt_.time += std::max(0.0f, deltaTime);
    // Cleared before the events go out: a handler that calls Play sets it again, and that must
    // survive.
    rt_.fresh = false;
    Ref<Animation> self(this);
    uint64_t serial = rt_.serial;
    auto stillValid = [&] {
        Animation* a = self.Get();
        return a && !a->IsPendingDestroy() && a->isActiveAndEnabled() && a->rt_.serial == serial;
    };
    detail::PlayClipSpan(*playing, gameObject(), from, rt_.time, includeFrom, stillValid, rt_.warned);
    // self goes first, since rt_ is gone if a handler destroyed the component. A changed serial
    // means the state now belongs to another playback and must not be ended here.
    if (!self.Get() || rt_.serial != serial) return;
    double len = std::max(0.0f, playing->length);
    // A clip of zero length ends on its first Advance, even when set to loop.
    if (len <= 0 || (!playing->loop && rt_.time + kSlack >= len)) {
        rt_.playing = false;
        rt_.current = nullptr;
        rt_.currentName.clear();
        rt_.time = 0;
        rt_.fresh = true;
        ++rt_.serial;
    }
}

void Animation::OnEnable() {
    detail::RegisterAnimated(this);
    if (playAutomatically && clip) Play();
}

// Stop also raises the serial, so disabling from an event handler cuts off the remaining events.
// Re-enabling starts from 0, if at all.
void Animation::OnDisable() {
    detail::UnregisterAnimated(this);
    Stop();
}

}  // namespace engine
