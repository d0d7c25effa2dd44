/*
 * Leads the child through the music pages, plays tunes from a list and throws note particles. A
 * page change goes through an interstitial request first, and its callback moves the index, sets
 * the arrows, shows the page and stops the tune. The particle calls share one template and one
 * running count, which caps the bursts.
 */
#include "activities/music/music_activity_manager.h"

#include <algorithm>
#include <cctype>

#include "engine/debug/debug.h"
#include "engine/input/input.h"
#include "engine/time/random.h"
#include "engine/tween/tween.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/effects/particle_manager.h"
#include "framework/startup/game_scene_changer.h"
#include "services/ads/norv_ads_handler.h"
#include "services/analytics/analytics_script.h"

using namespace engine;
using Assets::NorvAds::NorvAdsHandler;

void MusicActivityManager::Start() {
    NorvAdsHandler::TryShowBanner();
    ShowPage(0);
    if (GameObject* p = previousBtn.Get()) p->SetActive(false);
    if (AudioSource* s = audioSource.Get()) s->mute = false;
    if (GameSceneChanger* changer = GameSceneChanger::Instance->Get()) changer->SetHome();
    norv::analytics::AnalyticsScript::OnResume("screen_view", "selected", "music_activity");
}

void MusicActivityManager::Update() {
    if (Input::GetKeyDown(KeyCode::Escape))
        if (GameSceneChanger* changer = GameSceneChanger::Instance->Get()) changer->Home();
}

void MusicActivityManager::ShowPage(int index) {
    // Goes through the whole list, so the page that was showing is switched off in the same pass.
    // An index outside the list would hide them all.
    for (size_t i = 0; i < musicActivities.size(); ++i)
        if (GameObject* page = musicActivities[i].Get()) page->SetActive(int(i) == index);
}

void MusicActivityManager::Changing(int dir) {
    Ref<MusicActivityManager> self(this);
    NorvAdsHandler::TryShowInterstitial([self, dir] {
        // The scene may be gone by the time the ad closes.
        MusicActivityManager* m = self.Get();
        if (!m) return;
        // The page changes only once the callback runs, so the old page stays up until then.
        m->MusicSystemChanging(dir);
        NorvAdsHandler::TryShowBanner();
    });
}

void MusicActivityManager::MusicSystemChanging(int dir) {
    const int pages = static_cast<int>(musicActivities.size());
    if (pages == 0) {
        Debug::LogWarning("MusicActivityManager: no pages to change to");
        return;
    }
    // Steps past either end stay on the last valid page: with 5 pages, index 4 and dir 1 give 5,
    // clamped to 4. The click, the page's event and the stop still follow. The empty list has to
    // be ruled out first, as the upper bound would be -1.
    activityIndex = std::clamp(activityIndex + dir, 0, pages - 1);
    if (OtherAudioSources* a = OtherAudioSources::Instance->Get()) a->PlayButtonClick();
    if (activityIndex == 0) {
        if (GameObject* p = previousBtn.Get()) p->SetActive(false);
        if (GameObject* n = nextBtn.Get()) n->SetActive(true);
    } else {
        // Past the first page the next arrow shows except on the last one: with 5 pages, on for
        // index 1 to 3 and off for 4.
        if (GameObject* n = nextBtn.Get()) n->SetActive(activityIndex != pages - 1);
        if (GameObject* p = previousBtn.Get()) p->SetActive(true);
    }
    ShowPage(activityIndex);
    std::string name =
        musicActivities[size_t(activityIndex)] ? musicActivities[size_t(activityIndex)]->name() : "";
    // The cast matters because tolower is undefined for negative values, which a plain char can
    // hold for letters outside ASCII.
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    norv::analytics::AnalyticsScript::LogEvent("music_activity", "selected", name);
    // A tune started on the page just left doesn't play on over the new one.
    if (AudioSource* s = audioSource.Get()) s->Stop();
}

void MusicActivityManager::OnPianoMusicButtonClicked(int index) {
    // The sign is checked first, since a negative index turned into size_t would become a huge
    // number.
    if (index < 0 || size_t(index) >= audioFiles.size()) {
        Debug::LogWarning("MusicActivityManager: no tune " + std::to_string(index));
        return;
    }
    AudioSource* s = audioSource.Get();
    if (!s) return;
    s->clip = audioFiles[size_t(index)];
    s->Play();
}

// Recolours the shared template, so it has to run before the burst that should carry the colour.
// With no colours the template keeps the one it has.
void MusicActivityManager::RandomizeNoteColor() {
    if (ParticleSystem* ps = notePS.Get(); ps && !colors.empty())
        ps->startColor = colors[size_t(Random::Range(0, static_cast<int>(colors.size())))];
}

void MusicActivityManager::ShowNotePS(Transform* at) {
    Debug::Log("pc effects v2");
    if (!at) return;
    RandomizeNoteColor();
    EmitParticle(notePS.Get(), at->position(), 150);
}

void MusicActivityManager::ShowNotePS() {
    Debug::Log("pc effects v1");
    for (auto& vent : ventObjects)
        if (GameObject* v = vent.Get()) {
            // Drawn anew inside the loop, so each vent can get its own colour. Each burst is also
            // checked against the cap, so later vents may get none.
            RandomizeNoteColor();
            EmitParticle(notePS.Get(), v->transform()->position(), 150);
        }
}

void MusicActivityManager::EffectsOnStart(Transform* at) {
    if (!at) return;
    Transform* parent = at->parent();
    // A transform without a parent is logged with an empty name instead of being dereferenced.
    Debug::Log("Object name:" + (parent ? parent->gameObject()->name() : std::string()));
    RandomizeNoteColor();
    EmitParticle(notePS.Get(), at->position(), 150);
}

void MusicActivityManager::EmitParticle(ParticleSystem* templ, Vector3 at, float size) {
    // Bursts stop once the count reaches MAX_COUNT; callers needn't check, as the request is then
    // dropped silently.
    if (totalPSCount > MAX_COUNT - 1) return;
    ThrowCountedBurst(templ, *this, at, size, totalPSCount);
}

void MusicActivityManager::AnimateVentObjects() {
    for (auto& vent : ventObjects)
        if (GameObject* v = vent.Get()) Tweens::Scale(v->transform(), 1.1f, 0.5f)->SetLoops(-1);
}

bool MusicActivityManager::HandleMessage(std::string_view name, const MessageArg& arg) {
    // An argument that isn't an int gives null and counts as 0: "Changing" then stays on its page
    // and the piano button plays the first tune. Names not known here return false.
    const int* n = std::get_if<int>(&arg);
    if (name == "Changing") {
        Changing(n ? *n : 0);
        return true;
    }
    if (name == "OnPianoMusicButtonClicked") {
        OnPianoMusicButtonClicked(n ? *n : 0);
        return true;
    }
    return false;
}
