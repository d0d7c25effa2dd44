/*
 * Keeps one shuffled list of puzzles per visit and swaps a single picture in the scroll view as
 * the arrows, a refresh or a new list ask for it. Each of these requests ends in RequestPuzzle,
 * which starts the ShowPuzzle routine; that waits for the end of the frame, destroys the old
 * picture, instantiates the template and hands it the shared list with its index, sprite and name
 * clip. Because the list is shared, a solve marked by the picture is seen here, and RefreshPuzzle
 * then leaves it alone. Start must have taken the asset holder before pictures can get their
 * sprite or sound.
 */
#include "games/joindots/join_dots_navigation.h"

#include <algorithm>

#include "engine/debug/debug.h"
#include "framework/helpers/helpers.h"
#include "games/joindots/join_dots_activity_manager.h"
#include "games/joindots/puzzle_object.h"
#include "services/ads/norv_ads_handler.h"

using engine::GameObject;

namespace {

/// The part of a picture's file name before its first '.'.
std::string Stem(const std::string& imageName) {
    // "cat.big.png" gives "cat"; a name without a dot is returned whole, since find then yields
    // npos and substr takes everything.
    return imageName.substr(0, imageName.find('.'));
}

/// Fewer dots can never close an outline.
constexpr size_t kFewestDots = 3;

}  // namespace

void JoinDotsNavigation::Start() {
    auto wire = [this](engine::Button* button, void (JoinDotsNavigation::*action)()) {
        if (!button) return;
        // Clearing first keeps one handler per button, so a press moves one step even if the
        // wiring runs again.
        button->onClick.RemoveAllListeners();
        // The handler holds a weak handle rather than `this`, so a press after this component is
        // gone does nothing.
        const engine::Ref<JoinDotsNavigation> self(this);
        button->onClick.AddListener([self, action] {
            if (JoinDotsNavigation* nav = self.Get()) (nav->*action)();
        });
    };
    wire(NextButton.Get(), &JoinDotsNavigation::NextPuzzle);
    wire(PrevButton.Get(), &JoinDotsNavigation::PrevPuzzle);
    wire(BackButton.Get(), &JoinDotsNavigation::PressBack);
    if (engine::Image* hand = HandImage.Get()) hand->CrossFadeAlpha(0, 0, true);
    if (JoinDotsActivityManager* manager = (*JoinDotsActivityManager::Instance).Get())
        _gameAssets = manager->GetComponent<GameAssets>();
    Assets::NorvAds::NorvAdsHandler::TryShowBanner();
}

// Starts the visit. The asset holder and the sound table are looked up per picture later, so
// nothing is loaded here.
void JoinDotsNavigation::SetData(const std::vector<GameData::JoinCharacterPuzzle>& puzzles,
                                 engine::Ref<engine::AudioSource> _as) {
    engine::Debug::Log("Error after this");
    // A new vector is made instead of clearing the old one: a picture still on screen shares the
    // old list and may yet write its solved flag there.
    _allPuzzles = std::make_shared<std::vector<DotsPuzzleHolder>>();
    _audioSource = _as;
    for (const GameData::JoinCharacterPuzzle& puzzle : EnumeratorExtensions::Shuffle(puzzles)) {
        if (puzzle.StarPositions.size() < kFewestDots) {
            engine::Debug::LogError("Error::JoinDotsNavigation::SetData:: " + puzzle.ImageUrl + " has " +
                                    std::to_string(puzzle.StarPositions.size()) +
                                    " dots, too few to close; left out");
            continue;
        }
        _allPuzzles->emplace_back(puzzle);
    }
    // Also requested when every puzzle was left out; ShowPuzzle then clears the content and stops
    // at its range check.
    RequestPuzzle(0);
}

void JoinDotsNavigation::NextPuzzle() {
    const int next = _currentPuzzleIndex + 1;
    // With 5 puzzles, index 4 gives next 5 and wraps to 0. An empty list also gives 0, which
    // ShowPuzzle turns away.
    RequestPuzzle(next >= static_cast<int>(_allPuzzles->size()) ? 0 : next);
}

void JoinDotsNavigation::PrevPuzzle() {
    // The empty check matters here: the wrap below would otherwise compute 0 - 1 and store -1 as
    // the current index.
    if (!AllowNavigation || _allPuzzles->empty()) return;
    const int prev = _currentPuzzleIndex - 1;
    RequestPuzzle(prev < 0 ? static_cast<int>(_allPuzzles->size()) - 1 : prev);
}

void JoinDotsNavigation::RefreshPuzzle() {
    // Covers the empty list, where index 0 is already out of range and the Solved lookup below
    // would read past the end.
    if (_currentPuzzleIndex < 0 || _currentPuzzleIndex >= static_cast<int>(_allPuzzles->size())) return;
    if ((*_allPuzzles)[static_cast<size_t>(_currentPuzzleIndex)].Solved) return;
    RequestPuzzle(_currentPuzzleIndex);
}

void JoinDotsNavigation::RequestPuzzle(int index) {
    StartCoroutine(ShowPuzzle(index));
}

engine::Routine JoinDotsNavigation::ShowPuzzle(int index) {
    // Set before the wait, so a second arrow press in the same frame steps on from the requested
    // index, not from the picture still visible.
    _currentPuzzleIndex = index;
    engine::Canvas::ForceUpdateCanvases();
    co_await engine::EndOfFrame{};
    engine::ScrollRect* holder = PuzzleHolder.Get();
    engine::RectTransform* content = holder ? holder->content.Get() : nullptr;
    if (!content) {
        engine::Debug::LogError("Error::JoinDotsNavigation::ShowPuzzle:: no scroll view content");
        co_return;
    }
    // Runs backwards so that the indices still to visit stay right even if a child leaves the list
    // as it is destroyed.
    for (int i = content->childCount() - 1; i >= 0; --i) engine::Destroy(content->GetChild(i)->gameObject());
    // An empty list shows nothing: the scene stays faded in with its arrows doing nothing.
    if (index < 0 || index >= static_cast<int>(_allPuzzles->size())) co_return;
    GameObject* prefab = PuzzlePrefab.Get();
    if (!prefab) {
        engine::Debug::LogError("Error::JoinDotsNavigation::ShowPuzzle:: no picture template");
        co_return;
    }
    GameObject* picture = engine::Instantiate(prefab, content, false);
    // A reference into the shared list; it holds because nothing adds to or removes from that
    // vector after SetData has filled it.
    const DotsPuzzleHolder& entry = (*_allPuzzles)[static_cast<size_t>(index)];
    if (PuzzleObject* puzzle = picture->GetComponent<PuzzleObject>()) {
        // The picture gets the list and an index, not a copy of the entry, so that its solve is
        // recorded where RefreshPuzzle and CurrentPuzzle look.
        puzzle->SetData(_allPuzzles, index, HandImage, DefaultHandSprite, AltHandSprite,
                        GetTheTextureFromAssetBundle(entry.Puzzle.ImageUrl),
                        GetTheCurrentObjectAudioClip(entry.Puzzle.ImageUrl), _audioSource);
    }
    _shown = true;
    AllowNavigation = true;
}

engine::SpritePtr JoinDotsNavigation::GetTheTextureFromAssetBundle(const std::string& imageName) {
    GameAssets* assets = _gameAssets.Get();
    return assets ? assets->GetAsset<engine::Sprite>(Stem(imageName)) : nullptr;
}

// Goes from picture to sound in two steps: the stem is matched exactly against spriteName in the
// table, then that row's audioName is loaded. The first match wins, and a picture without a row is
// shown without a spoken name.
engine::AudioClipPtr JoinDotsNavigation::GetTheCurrentObjectAudioClip(const std::string& imageName) {
    AssetBundleAssetList* list = assetList.Get();
    GameAssets* assets = _gameAssets.Get();
    if (!list || !assets) return nullptr;
    const std::string stem = Stem(imageName);
    const auto& table = list->JoinDotsallDataProperties;
    const auto it =
        std::find_if(table.begin(), table.end(), [&](const DataProperty& p) { return p.spriteName == stem; });
    return it == table.end() ? nullptr : assets->GetAsset<engine::AudioClip>(it->audioName);
}

GameObject* JoinDotsNavigation::CurrentPicture() const {
    engine::ScrollRect* holder = PuzzleHolder.Get();
    engine::RectTransform* content = holder ? holder->content.Get() : nullptr;
    if (!content) return nullptr;
    // Destroyed pictures can still be children for a while, so the pending ones are passed over,
    // newest child first.
    for (int i = content->childCount() - 1; i >= 0; --i) {
        GameObject* go = content->GetChild(i)->gameObject();
        if (!go->IsPendingDestroy()) return go;
    }
    return nullptr;
}

// Follows _currentPuzzleIndex, which changes at the request: until the end of that frame this can
// already be the new entry while the old picture is still up.
DotsPuzzleHolder* JoinDotsNavigation::CurrentPuzzle() const {
    if (!_shown || _currentPuzzleIndex < 0 || _currentPuzzleIndex >= static_cast<int>(_allPuzzles->size()))
        return nullptr;
    return &(*_allPuzzles)[static_cast<size_t>(_currentPuzzleIndex)];
}
