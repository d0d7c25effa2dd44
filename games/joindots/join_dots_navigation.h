#pragma once
// The visit's puzzle list of join-the-dots and its arrows: the list is the content's puzzles shuffled once
// a visit; one picture at a time sits in the scroll view's content, made from the picture template.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/render/render.h"
#include "engine/time/routine.h"
#include "engine/ui/ui.h"
#include "framework/game_data/game_data.h"
#include "games/game_assets.h"
#include "games/joindots/dots_puzzle_holder.h"

class JoinDotsNavigation : public engine::Component {
  public:
    engine::Ref<engine::Button> NextButton;
    engine::Ref<engine::Button> PrevButton;
    engine::Ref<engine::Button> BackButton;
    /// Its content holds the one picture.
    engine::Ref<engine::ScrollRect> PuzzleHolder;
    /// The picture template (a prototype that lives for the run).
    engine::Ref<engine::GameObject> PuzzlePrefab;
    engine::Ref<engine::Image> HandImage;
    engine::SpritePtr DefaultHandSprite;
    engine::SpritePtr AltHandSprite;
    /// False from a press on a dot until its release: the previous-puzzle arrow waits.
    bool AllowNavigation = true;
    /// The visit's list; shared with the picture shown, which marks its entry solved.
    std::shared_ptr<std::vector<DotsPuzzleHolder>> _allPuzzles =
        std::make_shared<std::vector<DotsPuzzleHolder>>();
    int _currentPuzzleIndex = 0;
    engine::Ref<GameAssets> _gameAssets;
    /// Its JoinDotsallDataProperties maps picture names to their name clips. Set by the scene.
    engine::Ref<AssetBundleAssetList> assetList;
    engine::Ref<engine::AudioSource> _audioSource;

    /// The arrows wired, the hand hidden, the manager's asset holder taken, the banner.
    void Start() override;

    /// The visit's list: `puzzles` shuffled once as a whole, none solved; then puzzle 0 shown.
    void SetData(const std::vector<GameData::JoinCharacterPuzzle>& puzzles,
                 engine::Ref<engine::AudioSource> _as);
    /// The next index (0 after the last); it does not wait for AllowNavigation.
    void NextPuzzle();
    /// The previous index (the last before 0), only while AllowNavigation.
    void PrevPuzzle();
    /// Shows the current index again from the start, unless it is solved.
    void RefreshPuzzle();
    void PressBack() {}

    /// The picture named by `imageName` up to its first '.'; none (logged by the holder) without one.
    engine::SpritePtr GetTheTextureFromAssetBundle(const std::string& imageName);
    /// The name clip the sound table gives the picture `imageName`; none when it has no entry.
    engine::AudioClipPtr GetTheCurrentObjectAudioClip(const std::string& imageName);

    /// The entry shown last, in the list; null before the first is shown. Valid until the list changes.
    DotsPuzzleHolder* CurrentPuzzle() const;
    /// The picture shown now; null between a request and its end of frame, or with an empty list.
    engine::GameObject* CurrentPicture() const;

  private:
    /// Set once a picture has been shown: CurrentPuzzle is entry _currentPuzzleIndex from then on.
    bool _shown = false;
    /// Replaces the shown picture by a fresh one of entry `index` at the end of this frame.
    engine::Routine ShowPuzzle(int index);
    void RequestPuzzle(int index);
};
