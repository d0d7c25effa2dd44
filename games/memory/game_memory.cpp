/*
 * Deals rounds of picture pairs onto a centred grid, judges the cards turned up and ends the round
 * once the board is empty. NewGame fills `tiles`; a card calls OpenTile when its reveal ends, and
 * a second card makes OpenTile answer both with Reset or Destroy. A destroyed card stays in
 * `tiles` until its exit clip ends and it calls RemoveTile. `firstOpenTile` carries the waiting
 * card between these calls. The grid is laid out in unscaled units, then scaled as a whole through
 * this object's transform.
 */
#include "games/memory/game_memory.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/debug/debug.h"
#include "engine/input/input.h"
#include "engine/time/random.h"
#include "engine/tween/tween.h"
#include "framework/ambient/world_2d.h"
#include "framework/helpers/message_table.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"
#include "games/memory/tile_themes.h"
#include "services/analytics/analytics_script.h"

namespace MemoryGame {

using engine::GameObject;

void GameMemory::Awake() {
    Game::Awake();
    score = ScoreRecord(&Norv::Tessel::Profile::ProfileManager::memory);
    _assets = GetComponent<MemoryAssets>();
    SubscribeEnter(_assets.Get());
    ComputeRegion();
    if (engine::Button* back = backButton.Get()) {
        // The scene changer is looked up at the press, so it need not exist yet when this object
        // wakes; without one the press does nothing.
        back->onClick.AddListener([] {
            if (GameSceneChanger* changer = InstanceOf<GameSceneChanger>()) changer->Home();
        });
    }
    norv::analytics::AnalyticsScript::OnResume("screen_view", "selected", "game_memory");
}

void GameMemory::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::D)) return;
    ComputeRegion();
    Fit();
}

void GameMemory::ComputeRegion() {
    const engine::Vector3 at = transform()->position();
    const engine::Vector3 screen = Utils::_2D_World::screen();
    // With a visible world of 10 by 6 and maze_size 0.8 by 0.8, the region is 8 by 4.8.
    _game_region = engine::Rect(at.x, at.y, screen.x * maze_size.x, screen.y * maze_size.y);
}

void GameMemory::Fit() {
    // debug_rect holds the unscaled grid size, so the scale left by an earlier fit is dropped
    // before the new one is worked out.
    transform()->SetLocalScale({1, 1, 1});
    Utils::_2D_World::UpdateSize(maze_size, transform(), debug_rect.size());
}

// [SECTION] The deal ----------------------------------------------------------------------------------------

int GameMemory::GetDivisor(int n) {
    if (n < 4) return 1;
    // Counting down from the root finds the divisor nearest to a square grid: 12 starts at 3 and
    // gives 3 by 4, while 14 fails at 3 and gives 2 by 7.
    for (int d = static_cast<int>(std::sqrt(static_cast<double>(n))); d >= 2; --d)
        if (n % d == 0) return d;
    return 1;
}

int GameMemory::CardCount(int level) {
    // An odd level is rounded up to even, so the count is even and the cards can be dealt in
    // pairs: levels 1 and 2 give 4, level 3 gives 6, and level 17 is the first to reach 20.
    const int n = level + (level % 2 == 1 ? 1 : 0) + 2;
    return std::min(n, MAX_TILES);
}

void GameMemory::NewGame() {
    Game::NewGame();
    engine::Debug::Log(std::to_string(currentLevel) + " ----");
    currentLevel += 1;
    engine::Debug::Log(std::to_string(currentLevel) + " $$----");
    const int raw = currentLevel + (currentLevel % 2 == 1 ? 1 : 0) + 2;
    // The uncapped count is tested because CardCount never exceeds MAX_TILES. Level 19 gives 22,
    // so the next button is hidden, yet that round is still dealt with 20 cards.
    if (raw > MAX_TILES) {
        if (GameObject* button = next.Get()) button->SetActive(false);
    }
    const int n = CardCount(currentLevel);
    const int a = GetDivisor(n);
    const int b = n / a;
    // The longer side becomes the columns, so the grid is at least as wide as it is high.
    const int c = std::max(a, b);
    const int r = std::min(a, b);

    MemoryTile* templ = tile.Get();
    MemoryAssets* assets = _assets.Get();
    if (!templ || !assets) {
        engine::Debug::LogError("Error::GameMemory::NewGame:: no card template or no asset holder; no round");
        return;
    }
    // Advances the holder's window; the picture itself is replaced by card 0's draw.
    engine::SpritePtr picture = assets->GetRandomcSprite();
    if (!picture) {
        // Cards without pictures would all match one another: better no round than a meaningless one.
        engine::Debug::LogError("Error::GameMemory::NewGame:: no card pictures; no round dealt");
        return;
    }

    std::vector<int> free(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) free[static_cast<size_t>(i)] = i;

    // Offering a face to the template's Block has no visible effect; without faces it is skipped.
    if (!tileBackgrouds.empty()) {
        const int f = engine::Random::Range(0, static_cast<int>(tileBackgrouds.size()) - 1);
        if (Block* block = templ->GetComponent<Block>())
            block->SetBackface(tileBackgrouds[static_cast<size_t>(f)]);
        // The draw above leaves out the last element. Moving the drawn face there keeps it from
        // being drawn again in the next round.
        std::swap(tileBackgrouds[static_cast<size_t>(f)], tileBackgrouds.back());
    }
    // Drawn once for the whole round: all its cards get the same back, so a back gives no hint of
    // the picture.
    const int design = engine::Random::Range(0, 8);

    // Half the distance between the outermost card centres, which centres the grid on this object.
    // Four columns give 4.5, so the centres lie at -4.5, -1.5, 1.5 and 4.5.
    const float half_c = static_cast<float>(c - 1) * 3 / 2;
    const float half_r = static_cast<float>(r - 1) * 3 / 2;
    for (int i = 0; i < n; ++i) {
        GameObject* copy = engine::Instantiate(templ->gameObject(), transform());
        auto* card = copy->GetComponent<MemoryTile>();
        if (RandomSpriteChanger* back = copy->GetComponent<RandomSpriteChanger>())
            back->ScratchCardSurfaceBG(design);
        card->game = this;
        // A new picture is drawn on even i and kept for the odd i that follows, so cards 0 and 1
        // share one, then 2 and 3.
        if (i % 2 == 0) picture = assets->GetRandomcSprite();
        if (engine::SpriteRenderer* face = card->spriteRenderer.Get()) face->sprite = picture;
        const int k = engine::Random::Range(0, static_cast<int>(free.size()));
        const int cell = free[static_cast<size_t>(k)];
        // A used cell leaves the list, so no two cards land on the same place.
        free.erase(free.begin() + k);
        // Cells count along the rows: with 4 columns and 3 rows, cell 7 is column 3, row 1, at
        // (4.5, 0).
        copy->transform()->SetLocalPosition(
            {static_cast<float>(cell % c) * 3 - half_c, static_cast<float>(cell / c) * 3 - half_r, 0});
        tiles.emplace_back(card);
    }
    const engine::Vector3 at = transform()->position();
    debug_rect = engine::Rect(at.x, at.y, static_cast<float>(c) * 3, static_cast<float>(r) * 3);
    Fit();
}

// [SECTION] Turning -----------------------------------------------------------------------------------------

void GameMemory::OpenTile(MemoryTile* card) {
    MemoryTile* first = firstOpenTile.Get();
    if (!first) {
        firstOpenTile = card;
        return;
    }
    // The pictures are compared, not the cards' dealing order, so if two pairs drew the same
    // picture, any two of those four cards match.
    const engine::SpriteRenderer* a = first->spriteRenderer.Get();
    const engine::SpriteRenderer* b = card->spriteRenderer.Get();
    const bool same = a && b && a->sprite == b->sprite;
    if (same) {
        // This is the card's own Destroy, which starts its exit; the object itself goes later, in
        // RemoveTile.
        first->Destroy();
        card->Destroy();
    } else {
        first->Reset();
        card->Reset();
    }
    // Cleared before the result is announced, so a third card whose reveal ends next starts a new
    // pair.
    firstOpenTile = nullptr;
    if (same)
        Correct();
    else
        Incorrect();
}

void GameMemory::RemoveTile(MemoryTile* card) {
    // Emptied references are dropped as well, since one left behind would keep the list from
    // becoming empty and the round from completing.
    std::erase_if(tiles, [card](const engine::Ref<MemoryTile>& t) { return t.Get() == card || !t; });
    engine::Destroy(card->gameObject());
    if (!tiles.empty()) return;
    Complete();
    StartCoroutine(OwnAppreciation(), "OwnAppreciation");
}

engine::Routine GameMemory::OwnAppreciation() {
    if (GameObject* ps = appreciationPS.Get()) ps->SetActive(true);
    if (engine::Image* image = appreciationImage.Get()) engine::Tweens::Scale(image->transform(), 1.0f, 0.5f);
    co_await engine::Seconds{2.0f};
    // Both references are read again after the wait, as their objects may have gone in those two
    // seconds. The effect goes off as the picture starts to shrink.
    if (engine::Image* image = appreciationImage.Get()) engine::Tweens::Scale(image->transform(), 0.0f, 0.5f);
    if (GameObject* ps = appreciationPS.Get()) ps->SetActive(false);
}

void GameMemory::Next() {
    // The objects are destroyed directly, not through RemoveTile, so clearing an unfinished board
    // does not count as completing it.
    for (const engine::Ref<MemoryTile>& t : tiles)
        if (MemoryTile* card = t.Get()) engine::Destroy(card->gameObject());
    tiles.clear();
    // The cards just destroyed must not pair with the next round's first reveal.
    firstOpenTile = nullptr;
    Game::Next();
}

void GameMemory::Exit() {
    SubscribeEnter(nullptr);
}

bool GameMemory::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    // Built once and shared: it holds member pointers, and the object to call is passed with each
    // dispatch.
    static const MessageTable<GameMemory> table{
        {"Next", &GameMemory::Next},
    };
    return table.Dispatch(*this, name, arg);
}

}  // namespace MemoryGame
