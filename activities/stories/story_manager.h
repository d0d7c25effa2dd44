#pragma once
// The stories scene's controller: the catalogue (the packaged stories, oldest first) as a grid of tiles,
// the back key (reader to grid, grid to home), and the story-level steps of the reader: setting up the
// book for a story and showing the spread the book is on.
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/core/events.h"
#include "engine/core/run.h"
#include "engine/render/render.h"
#include "framework/game_data/game_data.h"
#include "framework/panels/ui_scrollable.h"
#include "framework/singletons/generic_singleton.h"

class StoryUI;

class StoryManager : public GenericSingleton<StoryManager> {
  public:
    engine::Ref<StoryUI> storyUI;
    engine::Ref<engine::GameObject> StoryPrefab;
    engine::Ref<UIScrollableGridPuzzle> gridParent;
    std::vector<GameData::StoryData> StoryCollection;
    GameData::StoryData currStory;
    /// The left half of the cover spread, the same for every story.
    engine::SpritePtr storyLeftPage;
    bool currentPageSoundAllowed = false;
    /// True while the reader shows a story.
    static inline engine::RunValue<bool> storyActive{false};

    /// Builds the catalogue; stays where the scene put it.
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    /// The back key.
    void Update() override;
    void PopulateMenu();
    /// Loads "MainScene" at once.
    void MainMenu();
    void PlaySwooshSound();

    /// Sets up the book for a story: 2 slots a page, the cover at 0, page pictures at odd slots.
    void DisplayStoryPage(const GameData::StoryData& data, engine::SpritePtr bg, engine::SpritePtr cover,
                          engine::SpritePtr coverLeft, const std::vector<engine::SpritePtr>& pages,
                          engine::AudioClipPtr storyClip);
    /// Shows the spread the book is on and starts its narration.
    void OnFlipPage(int nextpage, bool pageSound, bool allowHighlight);
    /// The sentence split at every space, empty pieces kept.
    static std::vector<std::string> GetIndividualWords(const std::string& sentence);
    void ExplicitSetBackground();

    /// Seconds since 1970 in an upload date; 0 (logged) when it is no number.
    static double UploadSeconds(const std::string& date);
    /// The stories ordered by upload date, oldest first; equal dates keep their order.
    static std::vector<GameData::StoryData> SortByUpload(std::vector<GameData::StoryData> stories);

    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

  private:
    engine::EventToken flipToken_ = 0, backToken_ = 0;
};
