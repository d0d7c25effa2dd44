#pragma once
// The rainbow activity: seven stripes under a few clouds. In colour mode a stripe speaks its colour's
// name, in music mode it plays its note; every press anywhere throws a burst. The opening shows the
// clouds, then the stripes, one by one, then the tutorial hand; stripes react only after it.
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/render/render.h"
#include "engine/time/routine.h"

class RainbowManager : public engine::Component {
  public:
    /// The music-mode and colour-mode buttons (UI objects); the active one shows at scale 1.2.
    engine::Ref<engine::GameObject> pianobtn;
    engine::Ref<engine::GameObject> colorbtn;
    /// Plays the mode clips and the colour names.
    engine::Ref<engine::AudioSource> RainbowAudioSource;
    /// Clips by stripe index for OnRainbowMusicButtonClicked in music mode.
    std::vector<engine::AudioClipPtr> audioFiles;
    /// The colour names by stripe index.
    std::vector<engine::AudioClipPtr> audioColor;
    bool isplayingmusic = false;
    engine::AudioClipPtr color;
    engine::AudioClipPtr piano;
    /// The "musicburst" and "starburst" templates of the scene's ParticleManagers: their start colour is
    /// set before each burst.
    engine::Ref<engine::ParticleSystem> musicNotePS;
    engine::Ref<engine::ParticleSystem> starPS;
    /// Burst colours, one drawn uniformly for each burst.
    std::vector<engine::Color> colors;
    engine::Ref<engine::GameObject> tutHand;
    engine::Ref<engine::ParticleSystem> handEffect;
    /// Stripes and clouds react only once the opening is over.
    bool isTouchEnabled = false;
    /// The hand has been dismissed.
    bool isTutShown = false;
    std::vector<engine::AudioClipPtr> cloudAudio;
    /// The stripes, violet first, and the clouds, shown one by one at the start.
    std::vector<engine::Ref<engine::GameObject>> RainbowElements;
    std::vector<engine::Ref<engine::GameObject>> CloudElements;

    /// Home on the navigation button, colour mode, the screen view, the opening.
    void Start() override;
    /// A press anywhere: a burst at the pointer in the mode's kind; the first press after the opening
    /// hides the hand.
    void Update() override;
    /// The music button.
    void Rainbowmusicplay();
    /// The colour button.
    void Rainbowcolorsoundplay();
    /// Sounds stripe `audioNum`: its clip of `audioFiles` in music mode, its name in colour mode.
    void OnRainbowMusicButtonClicked(int audioNum);
    /// Null for no clips, else one drawn uniformly.
    static engine::AudioClipPtr GetRandomAudioClip(const std::vector<engine::AudioClipPtr>& clips);
    /// One of `colors` drawn uniformly; white without any.
    engine::Color RandomColor() const;
    /// The pointer on the scene's plane (world units, z 0).
    static engine::Vector3 PointerWorldPosition();
    /// "Rainbowmusicplay" and "Rainbowcolorsoundplay" from the buttons.
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

  private:
    engine::Routine EnableRainbow();
    /// Shows `go`, plays its source and punches it.
    static void Appear(engine::GameObject* go);
    /// The mode buttons' scales and a burst of `tag` at `button` (depth 90), size 10.
    void SwitchMode(bool music, const engine::AudioClipPtr& clip, engine::GameObject* button,
                    const std::string& tag);
};
