/*
 * Builds the grid of stories from the local config and runs the story-level side of the reader.
 * DisplayStoryPage must come first, as it fills currStory and the book's slots. After that the
 * book's OnFlip event leads to OnFlipPage, which resets the words and routines in StoryUI, works
 * out the page from the book's position and hands clip, delay and time stamps to StoryUI for
 * reading. StoryUI also calls OnFlipPage itself to read a page again from its start. The static
 * storyActive gates these calls.
 */
#include "activities/stories/story_manager.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "activities/stories/hardware_input_manager.h"
#include "activities/stories/story_ui.h"
#include "activities/stories/story_ui_element.h"
#include "engine/book/book.h"
#include "engine/core/text.h"
#include "engine/debug/debug.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/files/file_manager.h"
#include "framework/game_data/local_data_manager.h"
#include "framework/helpers/message_table.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"
#include "services/ads/norv_ads_handler.h"
#include "services/analytics/analytics_script.h"

using engine::Debug;
using Ads = Assets::NorvAds::NorvAdsHandler;

double StoryManager::UploadSeconds(const std::string& date) {
    double v = 0;
    const char* end = date.data() + date.size();
    const auto [ptr, ec] = std::from_chars(date.data(), end, v);
    // The whole text must be a finite number: "12abc" stops parsing at the letter and is rejected.
    // Letting a NaN through would also break the ordering that the sort in SortByUpload relies on.
    if (date.empty() || ec != std::errc() || ptr != end || !std::isfinite(v)) {
        Debug::LogError("Error::StoryManager::UploadDate:: \"" + date +
                        "\" is no number of seconds; taken as 0");
        return 0;
    }
    return v;
}

std::vector<GameData::StoryData> StoryManager::SortByUpload(std::vector<GameData::StoryData> stories) {
    // Each date is parsed once here rather than in every comparison, so a bad date is also logged
    // once per sort. The index leads back to the story: dates 300, 100, 100 sort to the indices 1,
    // 2, 0.
    std::vector<std::pair<double, size_t>> keys;
    for (size_t i = 0; i < stories.size(); ++i) keys.emplace_back(UploadSeconds(stories[i].UploadDate), i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<GameData::StoryData> out;
    out.reserve(stories.size());
    // Every index occurs once in the keys, so no story is read after it has been moved out.
    for (const auto& k : keys) out.push_back(std::move(stories[k.second]));
    return out;
}

void StoryManager::Start() {
    // A story left open when the scene was last unloaded must not count now.
    *storyActive = false;
    if (GameSceneChanger* c = InstanceOf<GameSceneChanger>()) c->SetHome();
    auto collection = LocalDataManager::GetLocalConfig<GameData::StoryCollection>(EConfigFileName::Stories);
    // A missing config gives an empty catalogue, and PopulateMenu then runs with no stories.
    StoryCollection =
        collection ? SortByUpload(std::move(collection->Stories)) : std::vector<GameData::StoryData>{};
    PopulateMenu();
}

void StoryManager::PopulateMenu() {
    UIScrollableGridPuzzle* grid = gridParent.Get();
    if (!grid) {
        Debug::LogError("Error::StoryManager::PopulateMenu:: no grid");
        return;
    }
    engine::Ref<StoryManager> self(this);
    grid->SetPrefab(StoryPrefab.Get())
        .SetData(StoryCollection)
        .SetFunction([self](const std::any&, int index, engine::GameObject* tile) {
            // The grid keeps this callback, so it holds a Ref and checks that the manager still
            // exists. The index is tested against the catalogue as it is at the time of the call.
            StoryManager* me = self.Get();
            if (!me || !tile || index < 0 || index >= int(me->StoryCollection.size())) return;
            if (auto* element = tile->GetComponent<StoryUIElement>())
                element->Init(me->StoryCollection[size_t(index)]);
        })
        .Initialize();
}

void StoryManager::OnEnable() {
    StoryUI* ui = storyUI.Get();
    // The subscription needs both the UI and its book to be linked. The token is kept so that
    // OnDisable can remove exactly this handler, and enabling again does not make a flip count
    // twice.
    if (engine::Book* book = ui ? ui->storyBook.Get() : nullptr) {
        engine::Ref<StoryManager> self(this);
        flipToken_ = book->OnFlip.Subscribe(
            [self](int next, bool sound, bool highlight) {
                if (StoryManager* me = self.Get()) me->OnFlipPage(next, sound, highlight);
            },
            self);
    }
    backToken_ =
        HardwareInputManager::OnBack.Subscribe([this] { MainMenu(); }, engine::Ref<StoryManager>(this));
    Ads::TryShowBanner();
    norv::analytics::AnalyticsScript::OnResume("screen_view", "selected", "story");
}

void StoryManager::OnDisable() {
    StoryUI* ui = storyUI.Get();
    if (engine::Book* book = ui ? ui->storyBook.Get() : nullptr) book->OnFlip.Unsubscribe(flipToken_);
    HardwareInputManager::OnBack.Unsubscribe(backToken_);
    FileManager::RemoveReference(this);
}

void StoryManager::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
    if (*storyActive) {
        if (StoryUI* ui = storyUI.Get()) ui->BackToStories();
    } else if (GameSceneChanger* c = InstanceOf<GameSceneChanger>()) {
        c->Home();
    }
}

void StoryManager::MainMenu() {
    engine::SceneManager::LoadScene("MainScene");
}

void StoryManager::PlaySwooshSound() {
    if (OtherAudioSources* fx = OtherAudioSources::Instance->Get()) fx->PlaySwooshClick();
}

// Pieces are matched with time stamps by position, so the empty ones matter: "a  b" with two
// spaces gives three pieces and uses three stamps.
std::vector<std::string> StoryManager::GetIndividualWords(const std::string& sentence) {
    return engine::Split(sentence, ' ');
}

// Used by StoryUI when turning back towards the cover, so that the left side shows the cover's
// left half again.
void StoryManager::ExplicitSetBackground() {
    StoryUI* ui = storyUI.Get();
    engine::Book* book = ui ? ui->storyBook.Get() : nullptr;
    if (!book) return;
    book->background = ui->BookCoverLeftSprite;
    book->LeftNext = ui->BookCoverLeftSprite;
}

void StoryManager::DisplayStoryPage(const GameData::StoryData& data, engine::SpritePtr bg,
                                    engine::SpritePtr cover, engine::SpritePtr coverLeft,
                                    const std::vector<engine::SpritePtr>& pages,
                                    engine::AudioClipPtr storyClip) {
    StoryUI* ui = storyUI.Get();
    engine::Book* book = ui ? ui->storyBook.Get() : nullptr;
    if (!book) return;
    // OnFlipPage reads its page texts and stamps from this copy, so it has to be in place before
    // the first turn.
    currStory = data;
    ui->lastTimeStamp = 0;
    // Three pages give six slots: cover, picture 0, bg, picture 1, bg, picture 2.
    book->bookPages.assign(2 * pages.size(), nullptr);
    ui->BookCoverLeftSprite = coverLeft;
    book->RightNext = cover;
    if (!book->bookPages.empty()) book->bookPages[0] = cover;
    // The image also stores bg for later: OnFlipPage takes it from here as the background behind
    // the last page.
    if (engine::Image* test = ui->testImage.Get()) test->sprite = bg;
    book->currentPage = 0;
    book->LeftNext = coverLeft;
    book->background = coverLeft;
    ui->originalBookBackground = coverLeft;
    for (size_t k = 0; k < pages.size(); ++k) {
        book->bookPages[2 * k + 1] = pages[k];
        // The last picture has no slot after it. With three pages, k = 2 would write slot 6 of a
        // list that ends at 5.
        if (2 * k + 2 < book->bookPages.size()) book->bookPages[2 * k + 2] = bg;
    }
    if (engine::AudioSource* narration = ui->storyAudio.Get()) narration->clip = storyClip;
    if (!data.PageList.empty() && !data.PageList[0].PageStory.empty())
        for (std::string& w : GetIndividualWords(data.PageList[0].PageStory))
            ui->wordList.push_back(std::move(w));
}

void StoryManager::OnFlipPage(int nextpage, bool pageSound, bool allowHighlight) {
    StoryUI* ui = storyUI.Get();
    engine::Book* book = ui ? ui->storyBook.Get() : nullptr;
    // A turn that ends after the child went back to the grid starts nothing behind it.
    if (!ui || !book || !*storyActive) return;
    currentPageSoundAllowed = pageSound;
    ui->InvokePauseAudio(0);
    // Stops the word routines of the page being left, which would otherwise write their red words
    // over the new sentence.
    ui->ResetPageSyncData();
    ui->currWordlistIndex = 0;
    ui->ActivatePauseButton();
    ui->isStoryPaused = false;

    float delay = 0;
    // The length of the page-turn sound becomes the delay of the narration, so reading starts
    // after it. Replays from StoryUI pass false and start without a delay.
    if (pageSound) {
        ui->PlayPageTurnSound();
        delay = ui->pageTurnSound ? ui->pageTurnSound->length() : 0;
    }
    const int pageCount = int(currStory.PageList.size());
    // Book positions 0, 2, 4 and 6 become -1, 0, 1 and 2: -1 is the cover, which has no counter,
    // and 0 shows as "1/3" in a story of three pages.
    ui->currPageNumber = (book->currentPage - 2) / 2;
    if (engine::Text* counter = ui->pageNumberText.Get())
        counter->text = ui->currPageNumber >= 0
                            ? std::to_string(ui->currPageNumber + 1) + "/" + std::to_string(pageCount)
                            : std::string();
    // Beyond the last slot the list holds no picture for the right side, so the background
    // supplies the bg there.
    if (nextpage >= int(book->bookPages.size()))
        if (engine::Image* test = ui->testImage.Get()) book->background = test->sprite;

    auto show = [](engine::Button* b, bool on) {
        if (b) b->gameObject()->SetActive(on);
    };
    // Last page, for example number 2 of 3: there is nothing to turn to, so the next button goes.
    if (pageCount == ui->currPageNumber + 1) {
        show(ui->nextPageButton.Get(), false);
        show(ui->prevPageButton.Get(), true);
        if (engine::Button* p = ui->PreviousButton.Get()) p->interactable = true;
    } else if (ui->currPageNumber == -1) {
        show(ui->audioOption.Get(), false);
        show(ui->nextPageButton.Get(), true);
        show(ui->prevPageButton.Get(), false);
        if (engine::Button* p = ui->PreviousButton.Get()) p->interactable = true;
        if (engine::Text* t = ui->pageTextContainer.Get()) t->text.clear();
        ui->blackText.clear();
    } else {
        // A page in the middle gets its buttons back after 0.3 s; StoryUI hid them when the turn
        // began.
        show(ui->audioOption.Get(), true);
        ui->StoryControlsToggle(true, 0.3f);
    }

    ui->wordList.clear();
    engine::Text* sentence = ui->pageTextContainer.Get();
    if (sentence) {
        sentence->text.clear();
        // A fade left from the previous page would go on changing the alpha, so it ends before the
        // colour is reset.
        engine::Tweens::Kill(sentence);
        sentence->color = engine::Color{0, 0, 0, 1};
        // Siblings drawn later lie on top, so the text's holder moves to the end of the book's
        // children to stay above the page pictures.
        if (engine::Transform* holder = sentence->transform()->parent()) {
            holder->SetParent(book->transform(), true);
            holder->SetAsLastSibling();
        }
    }
    // The cover stops here, with its text cleared and no narration started.
    if (ui->currPageNumber < 0 || ui->currPageNumber >= pageCount) return;

    const GameData::StoryPageData& page = currStory.PageList[size_t(ui->currPageNumber)];
    if (!page.PageStory.empty() && sentence) {
        sentence->text = page.PageStory;
        // A copy without colour tags, since highlighting rewrites the shown text. Muting goes back
        // to it.
        ui->blackText = page.PageStory;
        sentence->color.a = 0;
        engine::UITweens::Fade(sentence, 1, 0.4f);
        for (std::string& w : GetIndividualWords(page.PageStory)) ui->wordList.push_back(std::move(w));
    }
    engine::AudioSource* narration = ui->storyAudio.Get();
    // When one of these is lacking, SyncedHighlighting only pauses the narration and the sentence
    // stays plain.
    const bool hasText = narration && narration->clip && !page.PageStory.empty() && allowHighlight;
    ui->SyncedHighlighting(narration ? narration->clip : nullptr, delay, page.TimeStamp, hasText);
}

bool StoryManager::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    // Built on the first call and shared by all later ones. A method reached by name needs its
    // entry here.
    static const MessageTable<StoryManager> table{
        {"PlaySwooshSound", &StoryManager::PlaySwooshSound},
        {"MainMenu", &StoryManager::MainMenu},
    };
    return table.Dispatch(*this, name, arg);
}
