/*
 * Takes a tile of the stories grid from setup to the opened reader. Init and SetData give the tile
 * its story, keep the thumbnail hidden until its picture is in and leave the button with a single
 * listener. A tap reaches OnClick, which starts the StartStory coroutine. That routine requests
 * pictures and narration together, polls once a frame until both are in or one has failed, and
 * only then hands them to the reader through StoryManager. GetStoryImages and StartStory depend on
 * each other: the position in the picture list is all that tells background, cover and pages
 * apart.
 */
#include "activities/stories/story_ui_element.h"

#include <algorithm>

#include "activities/stories/story_manager.h"
#include "activities/stories/story_ui.h"
#include "engine/audio/audio.h"
#include "engine/core/text.h"
#include "engine/debug/debug.h"
#include "framework/audio/audio_controller.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/files/file_manager.h"
#include "framework/helpers/component_extensions.h"
#include "framework/helpers/helpers.h"
#include "framework/helpers/message_table.h"
#include "services/ads/norv_ads_handler.h"
#include "services/analytics/analytics_script.h"

using engine::Debug;
using Ads = Assets::NorvAds::NorvAdsHandler;

// The cover keeps the sprite it already has when there is no manager, no reader or an empty list
// of covers.
void StoryUIElement::Start() {
    StoryManager* manager = StoryManager::Instance();
    StoryUI* ui = manager ? manager->storyUI.Get() : nullptr;
    engine::Image* cover = BookCover.Get();
    if (!ui || !cover || ui->bookCovers.empty()) return;
    if (auto sprite = EnumeratorExtensions::PickRandom(ui->bookCovers)) cover->sprite = *sprite;
}

void StoryUIElement::OnDestroy() {
    FileManager::RemoveReference(this);
}

void StoryUIElement::Init(const GameData::StoryData& story) {
    if (UIRemoteImage* thumb = Thumbnail.Get()) {
        // Hidden until OnPictureLoaded enables it again. A failed load does not raise that
        // callback, so the book cover then shows without a thumbnail.
        if (engine::RawImage* raw = thumb->DynamicImage()) raw->SetEnabled(false);
        engine::Ref<StoryUIElement> self(this);
        // Must be set before SetUrl, which can start the load at once when isLoadOnRecieveUrl is
        // on. The lambda holds a Ref and checks it, because the picture may arrive after the tile
        // is gone.
        thumb->OnPictureLoaded = [self] {
            if (StoryUIElement* me = self.Get()) me->OnPictureLoaded();
        };
        thumb->SetUrl(story.ThumbnailUrl, false);
    }
    SetData(story, false);
}

void StoryUIElement::SetData(const GameData::StoryData& data, bool) {
    storyData = data;
    engine::Button* button = gameObject()->GetComponent<engine::Button>();
    // Without this, a second SetData would add a second listener and one tap would start the story
    // twice.
    if (button) button->onClick.RemoveAllListeners();
    for (auto* image :
         {DownloadOverlay.Get(), TickMark.Get(), Loader.Get(), LoaderBG.Get(), DownloadButton.Get()})
        if (image) image->gameObject()->SetActive(false);
    if (button) {
        engine::Ref<StoryUIElement> self(this);
        button->onClick.AddListener([self] {
            if (StoryUIElement* me = self.Get()) me->OnClick();
        });
    }
}

void StoryUIElement::OnPictureLoaded() {
    UIRemoteImage* thumb = Thumbnail.Get();
    if (!thumb) return;
    thumb->OnPictureLoaded = nullptr;
    if (engine::RawImage* raw = thumb->DynamicImage()) raw->SetEnabled(true);
}

// Both parts weigh the same and count up to 100 each: audio at 100 and pages at 50 give 150 / 200
// = 0.75. The clamp keeps sums outside 0 to 200 within the fill range.
void StoryUIElement::SetProgress() {
    if (engine::Image* loader = Loader.Get())
        loader->fillAmount = std::clamp((audioProgress + pageProgress) / 200.0f, 0.0f, 1.0f);
}

// StartStory reads the result by position: 0 is the background, 1 the cover, and page n (from 0)
// sits at n + 2. Anything added here has to be matched there.
std::vector<std::string> StoryUIElement::GetStoryImages() const {
    std::vector<std::string> out{storyData.PageBackgroundUrl, storyData.BookCoverUrl};
    for (const GameData::StoryPageData& page : storyData.PageList) out.push_back(page.ImageUrl);
    return out;
}

std::string StoryUIElement::EventLabel(const std::string& storyName) {
    return engine::ToLowerInvariant(ComponentExtensions::RemoveSpaceAndSymbol(storyName));
}

// The banner is hidden before loading begins, and StartStory brings it back if a load fails. The
// kept handle is what IsOpening asks.
void StoryUIElement::OnClick() {
    Ads::TryHideBanner();
    StoryManager* manager = StoryManager::Instance();
    if (StoryUI* ui = manager ? manager->storyUI.Get() : nullptr)
        if (AudioController* clips = ui->audioController.Get()) clips->StopAudio();
    opening_ = StartCoroutine(StartStory(), "StartStory");
}

// The load callbacks write to locals of this coroutine, which stay alive while it is suspended.
// Callbacks that finish during the request itself simply leave the wait loops with nothing to wait
// for.
engine::Routine StoryUIElement::StartStory() {
    if (OtherAudioSources* fx = OtherAudioSources::Instance->Get()) fx->PlayButtonClick();
    bool picturesLoaded = false, narrationLoaded = false, failed = false;
    PictureList pictures;
    // A placeholder that does not reach the reader: the code gets past the waits without a failure
    // only after narrationLoaded is set, in the same step that replaces this clip.
    engine::AudioClipPtr narration = engine::AudioClip::Create("temp", 1, 1, 1000);

    // Checked before any request, so a story without pages fails at once instead of loading a
    // background and a cover for nothing.
    if (storyData.PageList.empty()) {
        Debug::LogError("Error::StoryUIElement::StartStory:: \"" + storyData.StoryName + "\" has no pages");
        failed = true;
    } else if (FileManager* files = FileManager::Instance()) {
        const std::vector<std::string> images = GetStoryImages();
        files->GetLocalImage(
            [&](const PictureList& list) {
                // A picture that is not there comes back empty: the story cannot open without it.
                if (std::any_of(list.begin(), list.end(), [](const auto& t) { return !t; })) {
                    Debug::LogError("Images Fetch Failed");
                    failed = true;
                    return;
                }
                pictures = list;
                picturesLoaded = true;
            },
            [&](EFailureReason) {
                Debug::LogError("Images Fetch Failed");
                failed = true;
            },
            images);
        const std::vector<std::string> sounds{storyData.VoiceOverUrl};
        files->GetAudioLocal(
            [&](const SoundList& list) {
                // Success with an empty list or an empty first entry still counts as a failure,
                // since the reader would have no narration to play.
                if (list.empty() || !list.front()) {
                    Debug::LogError("Audio Fetch Failed");
                    failed = true;
                    return;
                }
                narration = list.front();
                narrationLoaded = true;
            },
            [&](EFailureReason) {
                Debug::LogError("Audio Fetch Failed");
                failed = true;
            },
            sounds);
    } else {
        failed = true;
    }
    while (!failed && !picturesLoaded) co_await engine::NextFrame{};
    while (!failed && !narrationLoaded) co_await engine::NextFrame{};
    // Either load can end both waits by setting failed, so a missing picture does not hold the
    // tile until the narration arrives.
    if (failed) {
        Ads::TryShowBanner();
        co_return;
    }

    StoryManager* manager = StoryManager::Instance();
    StoryUI* ui = manager ? manager->storyUI.Get() : nullptr;
    if (!ui) co_return;
    std::vector<engine::SpritePtr> pages;
    // Skips the background and the cover. A story of three pages has five pictures, and entries 2,
    // 3 and 4 become its pages.
    for (size_t i = 2; i < pictures.size(); ++i) pages.push_back(ComponentExtensions::GetSprite(pictures[i]));
    manager->DisplayStoryPage(storyData, ComponentExtensions::GetSprite(pictures[0]),
                              ComponentExtensions::GetSprite(pictures[1]), manager->storyLeftPage, pages,
                              narration);
    ui->ActivatePanel();
    for (engine::Button* b : {ui->nextPageButton.Get(), ui->prevPageButton.Get()})
        if (b) b->interactable = true;
    if (engine::Book* book = ui->storyBook.Get()) book->interactable = true;
    *StoryManager::storyActive = true;
    manager->OnFlipPage(0, false, false);
    // Logged last, so that a tap whose loads failed is not counted as a selected story.
    norv::analytics::AnalyticsScript::LogEvent("story", "selected", EventLabel(storyData.StoryName));
}

bool StoryUIElement::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    static const MessageTable<StoryUIElement> table{
        {"OnClick", &StoryUIElement::OnClick},
    };
    return table.Dispatch(*this, name, arg);
}
