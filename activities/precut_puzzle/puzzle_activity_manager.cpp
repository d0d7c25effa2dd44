/*
 * Runs the puzzle from the gallery to the finished board. A tapped cell calls DisplayPuzzle, which
 * clears the last deal, draws a random layout and uses it twice: once for the fixed places and
 * once for the loose pieces, so their object names match. The drag and drop scripts report back
 * through two static events, subscribed in OnEnable and cleared in OnDisable. Accepted pieces
 * count PiecesLeftToComplete down to zero; then the finale plays and NextDeal deals the picture
 * after CurrentIndex. Callbacks that need the manager hold a Ref and test it, as they can outlast
 * it.
 */
#include "activities/precut_puzzle/puzzle_activity_manager.h"

#include <algorithm>

#include "activities/precut_puzzle/puzzle_drag_script.h"
#include "activities/precut_puzzle/puzzle_drop_script.h"
#include "engine/debug/debug.h"
#include "engine/time/random.h"
#include "framework/audio/audio_controller.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/effects/particle_manager.h"
#include "framework/helpers/component_extensions.h"
#include "framework/helpers/helpers.h"
#include "framework/panels/ui_panel.h"
#include "framework/panels/ui_scrollable.h"
#include "framework/startup/game_scene_changer.h"
#include "games/win.h"
#include "services/ads/norv_ads_handler.h"
#include "services/analytics/analytics_script.h"

using Assets::NorvAds::NorvAdsHandler;
using engine::GameObject;
using engine::Ref;
using engine::Vector3;
using norv::analytics::AnalyticsScript;

namespace {

void PlayButtonClick() {
    if (OtherAudioSources* a = (*OtherAudioSources::Instance).Get()) a->PlayButtonClick();
}

GameSceneChanger* Changer() {
    return (*GameSceneChanger::Instance).Get();
}

}  // namespace

const std::vector<std::string>& PuzzleActivityManager::PieceColours() {
    static const std::vector<std::string> colours{"#0d0221", "#0F084B", "#26408B", "#A6CFD5", "#C2E7D9"};
    return colours;
}

void PuzzleActivityManager::OnEnable() {
    if (engine::Button* back = activityBackButton.Get()) {
        back->onClick.AddListener([] {
            PlayButtonClick();
            if (GameSceneChanger* c = Changer()) c->ReloadScene();
        });
    }
    Ref<PuzzleActivityManager> self(this);
    failureToken_ = (*PuzzleDragScript::OnDropFailure).Subscribe([self] {
        if (PuzzleActivityManager* m = self.Get()) m->PlayDropFailure();
    });
    successToken_ = (*PuzzleDropScript::OnDropSuccess).Subscribe([self](GameObject* place) {
        if (PuzzleActivityManager* m = self.Get())
            m->StartCoroutine(m->OnDropSuccess(Ref<GameObject>(place)));
    });
}

void PuzzleActivityManager::OnDisable() {
    // Only one puzzle may listen: a reload must never find the last scene's handlers.
    (*PuzzleDragScript::OnDropFailure).Clear();
    (*PuzzleDropScript::OnDropSuccess).Clear();
    if (engine::Button* back = activityBackButton.Get()) back->onClick.RemoveAllListeners();
}

void PuzzleActivityManager::Start() {
    winPanel = engine::FindObjectOfType<Win>();
    StartCoroutine(StartRoutine());
    interstitialCounter = Counter(3);
    if (GameSceneChanger* c = Changer()) c->SetBack();
    NorvAdsHandler::TryShowBanner();
    AnalyticsScript::OnResume("screen_view", "selected", "puzzle_activity");
}

engine::Routine PuzzleActivityManager::StartRoutine() {
    GeneratePuzzleGallery();
    co_await engine::EndOfFrame{};
}

void PuzzleActivityManager::GeneratePuzzleGallery() {
    if (GameObject* scattered = ScatteredObjectContainer.Get())
        ComponentExtensions::DestroyChildren(scattered->transform());
    if (UIScrollableGridPuzzle* grid = PuzzlesContainer.Get()) {
        Ref<PuzzleActivityManager> self(this);
        // The grid gets the cell template, the pictures and a fill function before Initialize. The
        // function receives a cell with its index, and that index is what ties a tap to its
        // picture.
        grid->SetPrefab(galleryCell.Get())
            .SetData(PuzzleImages)
            .SetFunction([self](const std::any&, int index, GameObject* cell) {
                PuzzleActivityManager* m = self.Get();
                if (!m || !cell || index < 0 || index >= static_cast<int>(m->PuzzleImages.size())) return;
                const auto children = ComponentExtensions::GetFirstLevelChildren(cell);
                if (children.empty()) return;
                if (auto* raw = children.front()->GetComponent<engine::RawImage>())
                    raw->texture = m->PuzzleImages[static_cast<size_t>(index)];
                if (children.size() > 1) children.back()->SetActive(false);
                if (auto* button = cell->GetComponent<engine::Button>()) {
                    // Old listeners go first: a cell filled a second time would otherwise call
                    // DisplayPuzzle twice for one tap.
                    button->onClick.RemoveAllListeners();
                    button->onClick.AddListener([self, index] {
                        PlayButtonClick();
                        if (PuzzleActivityManager* mm = self.Get()) mm->DisplayPuzzle(index);
                        NorvAdsHandler::TryHideBanner();
                    });
                }
            })
            .Initialize();
    }
    if (UIPanel* gallery = PuzzleGallery.Get()) gallery->ActivatePanel();
    if (GameSceneChanger* c = Changer()) c->SetBack();
}

// Deals picture `index` on a fresh board. The order matters: the layout is drawn and the picture
// layer textured before the holder and pieces are made, because both copy from them.
void PuzzleActivityManager::DisplayPuzzle(int index) {
    if (UIPanel* gallery = PuzzleGallery.Get()) gallery->DeactivatePanel(true);
    // Placed pieces hang under their places on the board and loose ones under the scatter
    // container, so clearing both removes the whole last deal.
    if (GameObject* board = PuzzleActivityContainer.Get())
        ComponentExtensions::DestroyChildren(board->transform());
    if (GameObject* scattered = ScatteredObjectContainer.Get())
        ComponentExtensions::DestroyChildren(scattered->transform());

    const auto layout = EnumeratorExtensions::RandomAmong(PuzzlePieceCollection);
    CurrentPuzzlePieces = layout ? *layout : Ref<GameObject>();
    // Counted on the layout template, one drop per child: a layout of 12 children needs 12
    // accepted pieces. With no layout the count is 0 and no board is built.
    PiecesLeftToComplete = CurrentPuzzlePieces.Get()
                               ? static_cast<int>(CurrentPuzzlePieces.Get()->transform()->childCount())
                               : 0;

    const int count = static_cast<int>(PuzzleImages.size());
    // The index wraps at both ends: with 5 pictures, 5 becomes 0 and -1 becomes 4. NextDeal relies
    // on this when it adds 1 to the last picture.
    if (index < 0) index = count - 1;
    if (index >= count) index = 0;
    *CurrentIndex = index;
    // Checked before any use of PuzzleImages[index], since with no pictures not even index 0
    // exists.
    if (count == 0) {
        engine::Debug::LogError("Error::PuzzleActivityManager::DisplayPuzzle:: no pictures");
        return;
    }
    if (engine::RectTransform* layer = PuzzlePieceImageContainer.Get()) {
        if (auto* raw = layer->gameObject()->GetComponent<engine::RawImage>())
            raw->texture = PuzzleImages[static_cast<size_t>(index)];
    }

    MakePuzzleHolder();
    MakePuzzlePieces();
    InitPreviewAnim();

    if (engine::RawImage* preview = PreviewImage.Get()) {
        engine::Color c = preview->color;
        c.a = 1;
        preview->color = c;
        preview->texture = PuzzleImages[static_cast<size_t>(index)];
        // An even choice of which animation opens; whichever runs first starts the other when it
        // completes.
        const engine::SequenceRef& seq = engine::Random::Range(0, 2) == 0 ? _wobbleSeq : _rotationSeq;
        if (seq) seq->Restart();
    }
    if (UIPanel* activity = PuzzleActivity.Get()) activity->ActivatePanel();
    if (GameSceneChanger* c = Changer()) c->SetNone();
}

// Lays a copy of the layout on the board and turns each child into a place. The children keep
// their positions, so they mark where the pieces belong.
void PuzzleActivityManager::MakePuzzleHolder() {
    GameObject* board = PuzzleActivityContainer.Get();
    GameObject* layout = CurrentPuzzlePieces.Get();
    if (!board || !layout) return;
    GameObject* places = ComponentExtensions::AddChild(board->transform(), layout);
    for (GameObject* place : ComponentExtensions::GetFirstLevelChildren(places)) {
        if (auto* image = place->GetComponent<engine::Image>()) {
            image->raycastTarget = true;
            // Pixels with alpha under 0.5 let the pointer through. Where the rectangles of
            // neighbouring shapes overlap, the drop goes to the shape that is really under the
            // finger.
            image->alphaHitTestMinimumThreshold = 0.5f;
        }
        place->AddComponent<PuzzleDropScript>();
    }
}

// Cuts the picture by masking. Each child of a second layout copy becomes a mask over its own full
// copy of the picture layer, then moves with it to a random scatter position. Without a board, a
// layout or a scatter container nothing is made.
void PuzzleActivityManager::MakePuzzlePieces() {
    GameObject* board = PuzzleActivityContainer.Get();
    GameObject* layout = CurrentPuzzlePieces.Get();
    GameObject* scattered = ScatteredObjectContainer.Get();
    if (!board || !layout || !scattered) return;
    GameObject* copy = ComponentExtensions::AddChild(board->transform(), layout);

    const auto colourName = EnumeratorExtensions::RandomAmong(PieceColours());
    engine::Color colour = engine::Color::white();
    if (colourName) engine::TryParseHtmlColor(*colourName, colour);

    std::vector<Vector3> all;
    if (GameObject* positions = RandomPositionContainer.Get())
        for (GameObject* p : ComponentExtensions::GetFirstLevelChildren(positions))
            all.push_back(p->transform()->position());
    // Positions still unused; `all` stays whole so that the list can be refilled.
    std::vector<Vector3> free = all;

    auto* scatteredRect = scattered->GetComponent<engine::RectTransform>();
    for (GameObject* piece : ComponentExtensions::GetFirstLevelChildren(copy)) {
        piece->AddComponent<engine::Mask>();
        // PuzzleDragScript switches blocksRaycasts on this group during a drag, and a place
        // switches it off once the piece is accepted.
        auto* group = piece->AddComponent<engine::CanvasGroup>();
        group->alpha = 1;
        group->interactable = true;
        group->blocksRaycasts = true;
        piece->AddComponent<PuzzleDragScript>();
        if (auto* image = piece->GetComponent<engine::Image>()) {
            image->alphaHitTestMinimumThreshold = 0.5f;
            image->color = colour;
            image->raycastTarget = true;
        }
        if (engine::RectTransform* layer = PuzzlePieceImageContainer.Get()) {
            GameObject* cut = ComponentExtensions::AddChild(board->transform(), layer->gameObject());
            // The picture copy is placed on the board first and then reparented with its world
            // position kept. It stays aligned with the whole picture, so the mask shows just the
            // part under this piece. This must happen before the piece is moved, or the part shown
            // would be the wrong one.
            cut->transform()->SetParent(piece->transform(), true);
            // The copy is as large as the board; if it took the pointer, it could catch touches
            // meant for the piece's own shape.
            if (auto* raw = cut->GetComponent<engine::RawImage>()) raw->raycastTarget = false;
        }
        piece->transform()->SetParent(scattered->transform(), true);
        if (free.empty()) {
            // Never draw from an empty list: a layout with more pieces than places shares them.
            if (all.empty()) {
                engine::Debug::LogError(
                    "Error::PuzzleActivityManager::MakePuzzlePieces:: no scatter positions");
                continue;
            }
            engine::Debug::LogWarning(
                "PuzzleActivityManager::MakePuzzlePieces:: fewer scatter positions than "
                "pieces; using them again");
            free = all;
        }
        // The upper bound is exclusive, so `at` is a valid index. With 4 positions and 6 pieces,
        // the first four pieces use each position once, then the list is refilled and the last two
        // draw from all 4 again.
        const size_t at = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(free.size())));
        piece->transform()->SetPosition(free[at]);
        free.erase(free.begin() + static_cast<std::ptrdiff_t>(at));
        if (auto* rect = piece->GetComponent<engine::RectTransform>(); rect && scatteredRect)
            ComponentExtensions::PutChildInsideParent(rect, scatteredRect);
    }
    // By now the pieces have all moved to the scatter container, so only the emptied layout root
    // goes.
    engine::Destroy(copy);
}

// Rebuilds both preview animations for a new deal and leaves them paused; DisplayPuzzle restarts
// one of them.
void PuzzleActivityManager::InitPreviewAnim() {
    if (_wobbleSeq) _wobbleSeq->Kill();
    if (_rotationSeq) _rotationSeq->Kill();
    _wobbleSeq.reset();
    _rotationSeq.reset();
    engine::RawImage* preview = PreviewImage.Get();
    if (!preview) return;
    engine::Transform* t = preview->transform();
    // A sequence killed halfway can leave the preview stretched or tilted, and the new punches
    // would start from that pose.
    t->SetLocalScale({1, 1, 1});
    t->SetLocalRotation(engine::Quaternion::identity());

    _wobbleSeq = engine::Tweens::Sequence();
    _wobbleSeq->Append(
        engine::Tweens::PunchScale(t, {0.1f, 0.1f, 0.1f}, 1.0f, 1, 0.5f)->SetEase(engine::Ease::InSine));
    // Range gives 1 or 2, so the wobble lasts one or two seconds before the rocking takes over.
    _wobbleSeq->SetLoops(engine::Random::Range(1, 3));
    // A completed sequence must survive, because its partner restarts it later.
    _wobbleSeq->SetAutoKill(false);
    _rotationSeq = engine::Tweens::Sequence();
    _rotationSeq->Append(
        engine::Tweens::PunchRotation(t, {0, 0, 10}, 2.0f, 2, 0.5f)->SetEase(engine::Ease::InOutSine));
    const int rotationLoops[] = {1, 2, 4};
    // One, two or four rounds of 2 s each, so the rocking lasts 2, 4 or 8 seconds.
    _rotationSeq->SetLoops(rotationLoops[engine::Random::Range(0, 3)]);
    _rotationSeq->SetAutoKill(false);
    // Each restarts the other: the preview wobbles and rocks in turn without end. Weak links, so the two
    // never keep each other alive.
    std::weak_ptr<engine::TweenSequence> wobble = _wobbleSeq, rotation = _rotationSeq;
    _wobbleSeq->OnComplete([rotation] {
        if (auto s = rotation.lock()) s->Restart();
    });
    _rotationSeq->OnComplete([wobble] {
        if (auto s = wobble.lock()) s->Restart();
    });
    // Paused so that neither plays until DisplayPuzzle has chosen; otherwise both would work on
    // the same transform at once.
    _wobbleSeq->Pause();
    _rotationSeq->Pause();
}

void PuzzleActivityManager::PlayClip(const std::string& name) {
    if (AudioController* a = AudController.Get()) a->PlayAudio(name);
}

void PuzzleActivityManager::PlayDropFailure() {
    PlayClip("incorrect");
}

// Started once for each accepted piece. All but the last finish at the early return without
// waiting; the last one carries on through the finale to the next deal.
engine::Routine PuzzleActivityManager::OnDropSuccess(Ref<GameObject> place) {
    --PiecesLeftToComplete;
    PlayClip("correct");
    // Copied now, because the "pop" burst after the half-second wait uses the same point. A
    // missing place gives the origin.
    const Vector3 at = place.Get() ? place.Get()->transform()->position() : Vector3{};
    ParticleManager::Instance()->EmitParticle("star", at, 150);
    if (PiecesLeftToComplete > 0) co_return;

    // Runs beside this routine; its two seconds do not hold up the board's animation.
    StartCoroutine(ToggleAppreciationImage());
    co_await engine::Seconds{0.5f};
    bool boardDone = false;
    GameObject* board = PuzzleActivityContainer.Get();
    if (board) {
        // Two yoyo loops of 0.5 s: the board grows to 1.2 and returns to its starting scale, one
        // second in all.
        engine::Tweens::Scale(board->transform(), 1.2f, 0.5f)
            ->SetLoops(2, engine::LoopType::Yoyo)
            ->OnComplete([&boardDone] { boardDone = true; });
    } else {
        boardDone = true;
    }
    PlayClip("OnActivityComplete");
    if (OtherAudioSources* a = (*OtherAudioSources::Instance).Get()) a->PlayCheer();
    ParticleManager::Instance()->EmitParticle("pop", at, 150);
    // Holds the popup back until the board is at its normal size again, since the next deal is
    // laid out on the same board.
    co_await engine::Until{[&boardDone] { return boardDone; }};

    Ref<PuzzleActivityManager> self(this);
    auto next = [self] {
        if (PuzzleActivityManager* m = self.Get()) m->NextDeal();
    };
    // The popup decides when `next` runs; without a Win in the scene the next deal follows at
    // once.
    if (Win* win = winPanel.Get())
        win->ShowPopup(next);
    else
        next();
}

// Asks for the interstitial, with the banner to return in its callback. The next deal is laid out
// by this method itself, so it does not depend on that callback.
void PuzzleActivityManager::NextDeal() {
    Ref<PuzzleActivityManager> self(this);
    NorvAdsHandler::TryShowInterstitial([self] {
        if (self.Get()) NorvAdsHandler::TryShowBanner();
    });
    DisplayPuzzle(*CurrentIndex + 1);
}

// Grows the praise image for 0.5 s and shrinks it to nothing from the two-second mark, when the
// particles are also switched off. Both objects are looked up again after the wait, as the scene
// may have changed meanwhile.
engine::Routine PuzzleActivityManager::ToggleAppreciationImage() {
    if (GameObject* ps = appreciationParticleSystem.Get()) ps->SetActive(true);
    if (engine::Image* image = appreciationImage.Get()) engine::Tweens::Scale(image->transform(), 1.2f, 0.5f);
    co_await engine::Seconds{2.0f};
    if (engine::Image* image = appreciationImage.Get()) engine::Tweens::Scale(image->transform(), 0.0f, 0.5f);
    if (GameObject* ps = appreciationParticleSystem.Get()) ps->SetActive(false);
}
