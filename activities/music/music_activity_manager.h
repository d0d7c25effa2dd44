#pragma once
// The music activity's scene controller: instrument pages shown one at a time with next and previous
// (each change asks for an interstitial first), the music buttons' tunes on one shared player, and the
// note bursts its keys throw (at most nine alive).
#include <array>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/render/render.h"

class StarAnimator;

class MusicActivityManager : public engine::Component {
  public:
    /// The pages, in page order.
    std::vector<engine::Ref<engine::GameObject>> musicActivities;
    engine::Ref<engine::GameObject> nextBtn;
    engine::Ref<engine::GameObject> previousBtn;
    /// The music player.
    engine::Ref<engine::AudioSource> audioSource;
    std::vector<engine::AudioClipPtr> audioFiles;
    std::array<engine::Ref<engine::GameObject>, 2> ventObjects;
    std::vector<engine::Color> colors;
    engine::Ref<engine::ParticleSystem> notePS;
    engine::Ref<engine::ParticleSystem> starPS;
    engine::Ref<StarAnimator> startAnimator;
    int activityIndex = 0;
    static constexpr int MAX_COUNT = 9;
    int totalPSCount = 0;

    /// Banner, page 0, previous hidden, the player unmuted, home on the navigation button, the view.
    void Start() override;
    /// The back key goes home.
    void Update() override;
    /// Next (+1) and previous (-1): the interstitial, then the change in its completion.
    void Changing(int dir);
    void MusicSystemChanging(int dir);
    void OnPianoMusicButtonClicked(int index);
    /// A burst at a pressed key ("pc effects v2").
    void ShowNotePS(engine::Transform* at);
    /// A burst at each vent object ("pc effects v1").
    void ShowNotePS();
    /// A key's page has shown: a burst at the key.
    void EffectsOnStart(engine::Transform* at);
    /// A copy of `templ` at `at`, dropped while MAX_COUNT are alive.
    void EmitParticle(engine::ParticleSystem* templ, engine::Vector3 at, float size);
    void AnimateVentObjects();
    /// Scene-bound calls: "Changing" and "OnPianoMusicButtonClicked" with an int.
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

  private:
    void RandomizeNoteColor();
    void ShowPage(int index);
};
