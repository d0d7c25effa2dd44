#pragma once
// One tile of the stories grid: the story's thumbnail over a book cover, and the tap that loads the
// story's pictures and narration and opens the reader on its cover.
#include <string>
#include <vector>

#include "activities/stories/ui_remote_image.h"
#include "engine/core/core.h"
#include "engine/time/routine.h"
#include "engine/ui/ui.h"
#include "framework/game_data/game_data.h"

class StoryUIElement : public engine::Component {
  public:
    engine::Ref<UIRemoteImage> Thumbnail;
    engine::Ref<engine::Image> Loader, LoaderBG, DownloadOverlay, BookCover, TickMark, DownloadButton;
    GameData::StoryData storyData;
    float pageProgress = 0, audioProgress = 0;

    /// Picks a book cover for the tile from the reader's covers.
    void Start() override;
    void OnDestroy() override;
    /// Wires the thumbnail to the story and the tile's button to OnClick.
    void Init(const GameData::StoryData& story);
    void SetData(const GameData::StoryData& data, bool isFailed);
    /// Hides the banner, stops the scene's clips and opens the story.
    void OnClick();
    /// Loads the story and opens the reader; ends early (banner back) when a load fails.
    engine::Routine StartStory();
    /// The background, the cover, then every page's picture, as resource paths.
    std::vector<std::string> GetStoryImages() const;
    void OnPictureLoaded();
    void SetProgress();

    /// The event label of a story: letters, digits and '_' of its name, in lower case.
    static std::string EventLabel(const std::string& storyName);
    /// The opening routine still runs (waiting for its loads).
    bool IsOpening() const { return opening_.IsRunning(); }
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

  private:
    engine::RoutineHandle opening_;
};
