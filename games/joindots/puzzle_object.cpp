/*
 * Builds one dot picture, follows the links made on it and plays its reveal when it is solved.
 * SetData stores what the navigation passes and starts CreatePuzzle, which makes the dots a frame
 * end later; Activate then shows either the drawing with its guiding hand or the finished picture,
 * and ArrangeDots gives the dots their labels and roles after one more frame end. Linking moves
 * the target along the outline, and PuzzleSolved records the solve in the shared list before
 * telling the manager. MakingLines reads DotsToConnect, so its segments have no end points until
 * ArrangeDots has run.
 */
#include "games/joindots/puzzle_object.h"

#include "engine/debug/debug.h"
#include "framework/helpers/helpers.h"
#include "games/joindots/dot.h"
#include "games/joindots/join_dots_activity_manager.h"
#include "games/joindots/join_dots_navigation.h"
#include "games/joindots/making_lines.h"

using engine::Tweens;
using engine::UITweens;
using engine::Vector2;
using engine::Vector3;

namespace {

// The event is static and would carry its listeners from one run into the next. Initialising this
// constant registers the clearing; the comma expression merely gives it a value.
const bool kEventCleared = (engine::OnNewRun([] { PuzzleObject::OnDotLinked.Clear(); }), true);

// Null without a manager or before the scene has set its navigation; callers must check.
JoinDotsNavigation* Navigation() {
    JoinDotsActivityManager* manager = (*JoinDotsActivityManager::Instance).Get();
    return manager ? manager->PuzzleNavigation.Get() : nullptr;
}

}  // namespace

void PuzzleObject::Awake() {
    Instance = engine::Ref<PuzzleObject>(this);
    _canvasGroup = GetComponent<engine::CanvasGroup>();
    // The fade in Start needs a group, so one is added when the template has none.
    if (!_canvasGroup) _canvasGroup = gameObject()->AddComponent<engine::CanvasGroup>();
}

void PuzzleObject::Start() {
    if (engine::CanvasGroup* group = _canvasGroup.Get()) {
        group->alpha = 0;
        // Fades the whole picture in over one second. This is a different group from
        // DrawingCanvasGroup, which Activate shows or hides by solved state.
        UITweens::Fade(group, 1, 1);
    }
    // A picture shown again after its solve keeps its reveal.
    if (engine::Image* reveal = RevealImage.Get()) reveal->gameObject()->SetActive(_puzzleSolved);
}

// The hand's loop has no end and the hand belongs to the scene, not to this picture, so it has to
// be stopped and hidden here; the reveal sequences are killed because they animate this picture's
// own transform.
void PuzzleObject::OnDisable() {
    HideHandAnimation();
    for (const engine::SequenceRef& s : {_selectedSequence, _scaleSequence, _hybridSequence})
        if (s) s->Kill();
}

void PuzzleObject::SetData(std::shared_ptr<std::vector<DotsPuzzleHolder>> puzzles, int index,
                           engine::Ref<engine::Image> handImage, engine::SpritePtr defHandSprite,
                           engine::SpritePtr altHandSprite, engine::SpritePtr gs, engine::AudioClipPtr ac,
                           engine::Ref<engine::AudioSource> asrc) {
    _puzzles = std::move(puzzles);
    _puzzleIndex = index;
    _handImage = handImage;
    _defSprite = std::move(defHandSprite);
    _altHandImage = std::move(altHandSprite);
    _currentObjectSprite = std::move(gs);
    _currentObjectAudio = std::move(ac);
    _audioSrc = asrc;
    DotsPuzzleHolder* entry = Entry();
    if (!entry) {
        engine::Debug::LogError("Error::PuzzleObject::SetData:: no entry " + std::to_string(index));
        return;
    }
    // Copied before the routine starts, since Start and Activate choose between drawing and reveal
    // by it.
    _puzzleSolved = entry->Solved;
    StartCoroutine(CreatePuzzle(entry->Puzzle), "CreatePuzzle");
}

// Bounds are checked on each call, and the pointer leads into the shared vector, so it should be
// fetched afresh rather than kept.
DotsPuzzleHolder* PuzzleObject::Entry() const {
    if (!_puzzles || _puzzleIndex < 0 || _puzzleIndex >= static_cast<int>(_puzzles->size())) return nullptr;
    return &(*_puzzles)[static_cast<size_t>(_puzzleIndex)];
}

std::string PuzzleObject::Label(const GameData::JoinCharacterPuzzle& puzzle, int i) {
    const int n = i + puzzle.StartIndex;
    if (puzzle.Type == JoinElementPuzzleTypes::AlphabetPuzzle) {
        // With StartIndex 24, dot 1 takes ALPHABETS[25], while dot 2 has n = 26, past the letters,
        // and is labelled "27". For a number puzzle with StartIndex 4, dot 0 reads "5".
        if (n >= 0 && n < static_cast<int>(Constant::ALPHABETS.size()))
            return std::string(1, Constant::ALPHABETS[static_cast<size_t>(n)]);
        engine::Debug::LogError("Error::PuzzleObject::ArrangeDots:: no letter for dot " + std::to_string(i) +
                                " of " + puzzle.ImageUrl + "; numbered instead");
    }
    return std::to_string(n + 1);
}

// Takes the puzzle by value: the routine suspends at once, and its own copy stays valid whatever
// happens to the list meanwhile.
engine::Routine PuzzleObject::CreatePuzzle(GameData::JoinCharacterPuzzle data) {
    co_await engine::EndOfFrame{};
    if (engine::Image* reveal = RevealImage.Get()) reveal->sprite = _currentObjectSprite;
    engine::GameObject* prefab = DotPrefab.Get();
    engine::Transform* container = DotContainer.Get();
    if (!prefab || !container) {
        engine::Debug::LogError("Error::PuzzleObject::CreatePuzzle:: no dot template or container");
        co_return;
    }
    for (const Vector2& at : data.StarPositions) {
        engine::GameObject* go = engine::Instantiate(prefab, container, false);
        go->transform()->SetAsFirstSibling();  // later dots lie beneath earlier ones
        go->transform()->SetLocalScale({1, 1, 1});
        go->transform()->SetLocalRotation(engine::Quaternion::identity());
        // A UI dot is placed by its anchored position, a plain transform by its local position;
        // both read StarPositions in the container's space.
        if (auto* rect = dynamic_cast<engine::RectTransform*>(go->transform()))
            rect->SetAnchoredPosition(at);
        else
            go->transform()->SetLocalPosition({at.x, at.y, 0});
        Dot* dot = go->GetComponent<Dot>();
        if (!dot) continue;
        // Placeholder data, giving the dot its owner and an idle state; the real label, index and
        // position come from ArrangeDots.
        dot->SetData(Dot::State::Idle, this, "*", 0, {0, 0});
        _dots.emplace_back(dot);
    }
    Activate();
}

// Dots are arranged for a solved picture too, but its drawing layer is made invisible and deaf to
// touches. Called once _dots is filled, because ArrangeDots sizes its work by it.
void PuzzleObject::Activate() {
    StartCoroutine(ArrangeDots(), "ArrangeDots");
    engine::CanvasGroup* drawing = DrawingCanvasGroup.Get();
    if (_puzzleSolved) {
        if (engine::Image* reveal = RevealImage.Get()) reveal->gameObject()->SetActive(true);
        if (drawing) {
            drawing->alpha = 0;
            // Hidden dots must not start segments and sounds.
            drawing->blocksRaycasts = false;
        }
        HideHandAnimation();
    } else {
        if (drawing) drawing->alpha = 1;
        ShowHandAnimation();
    }
}

engine::Routine PuzzleObject::ArrangeDots() {
    co_await engine::EndOfFrame{};
    const DotsPuzzleHolder* entry = Entry();
    if (!entry) co_return;
    const GameData::JoinCharacterPuzzle& puzzle = entry->Puzzle;
    // Sized to the dots before filling, so index i means the same dot in both lists. A missing dot
    // leaves (0, 0) instead of shifting the later ones.
    DotsToConnect.assign(_dots.size(), Vector2{});
    for (size_t i = 0; i < _dots.size() && i < puzzle.StarPositions.size(); ++i) {
        Dot* dot = _dots[i].Get();
        if (!dot) continue;
        const int index = static_cast<int>(i);
        const std::string label = Label(puzzle, index);
        if (i == 0) {
            // Dot 0 is where drawing must begin and dot 1 is its first target; the rest wait idle
            // until Linking reaches them.
            dot->SetData(Dot::State::Current, this, label, 0, puzzle.StarPositions[0]);
            if (JoinDotsActivityManager* manager = (*JoinDotsActivityManager::Instance).Get()) {
                // The finger trail starts on dot 0.
                const Vector3 screen =
                    engine::Camera::main()
                        ? engine::Camera::main()->WorldToScreenPoint(dot->transform()->position())
                        : Vector3{};
                manager->ClickDots({screen.x, screen.y});
            }
        } else if (i == 1) {
            dot->SetData(Dot::State::Next, this, label, 1, puzzle.StarPositions[1]);
            dot->SetState(Dot::State::Next, true, false);
        } else {
            dot->SetData(Dot::State::Idle, this, label, index, puzzle.StarPositions[i]);
        }
        if (engine::Transform* container = DotContainer.Get()) {
            // TransformVector applies rotation and scale but no translation. With an unrotated
            // container scaled by 0.01, a dot at (200, 100) becomes (2, 1), to which MakingLines
            // then adds its lift.
            const Vector3 v = container->TransformVector({dot->OrigPosition.x, dot->OrigPosition.y, 0});
            DotsToConnect[i] = {v.x, v.y};
        }
    }
}

void PuzzleObject::ShowHandAnimation() {
    // Stopping by name first prevents two waiting routines from each building a looping sequence,
    // of which _handAnim could hold and kill just one.
    StopCoroutine("HandAnimation");
    StartCoroutine(HandAnimation(), "HandAnimation");
}

// The waits give the dots time to be arranged before their world positions are read. Those
// positions are taken once, so the loop does not follow dots that move afterwards.
engine::Routine PuzzleObject::HandAnimation() {
    co_await engine::EndOfFrame{};
    co_await engine::Seconds{0.5f};
    engine::Image* hand = _handImage.Get();
    if (!hand || _dots.size() < 2 || !_dots[0] || !_dots[1]) co_return;
    hand->sprite = _defSprite;
    // The callbacks hold a weak handle and their own sprites rather than `this`, so they can run
    // without touching a picture that is gone.
    const engine::Ref<engine::Image> handRef(hand);
    const engine::SpritePtr press = _altHandImage, rest = _defSprite;
    engine::Transform* t = hand->transform();
    _handAnim = Tweens::Sequence();
    // Zero duration makes this a jump, which brings the hand back to dot 0 while it is faded out
    // at the start of each loop.
    _handAnim->Append(Tweens::Move(t, _dots[0]->transform()->position(), 0));
    _handAnim->Append(UITweens::Fade(hand, 1, 0.3f));
    _handAnim->AppendCallback([handRef, press] {
        if (engine::Image* h = handRef.Get()) h->sprite = press;
    });
    _handAnim->AppendInterval(0.3f);
    _handAnim->Append(Tweens::Move(t, _dots[1]->transform()->position(), 1)->SetEase(engine::Ease::OutSine));
    _handAnim->AppendCallback([handRef, rest] {
        if (engine::Image* h = handRef.Get()) h->sprite = rest;
    });
    _handAnim->AppendInterval(0.3f);
    _handAnim->Append(UITweens::Fade(hand, 0, 0.4f));
    // Repeats until HideHandAnimation kills it. One pass takes 0.3 + 0.3 + 1 + 0.3 + 0.4 = 2.3
    // seconds.
    _handAnim->SetLoops(-1);
}

void PuzzleObject::HideHandAnimation() {
    // The routine may still be in its opening wait with no sequence to kill; unless it is stopped
    // too, the hand would appear after being hidden.
    StopCoroutine("HandAnimation");
    if (engine::Image* hand = _handImage.Get()) {
        engine::Color c = hand->color;
        c.a = 0;
        hand->color = c;
    }
    if (_handAnim && _handAnim->IsActive()) {
        _handAnim->Kill();
        engine::Debug::Log("kill hand anim");
    }
    _handAnim = nullptr;
}

void PuzzleObject::Linking(int currentIndex) {
    const int n = static_cast<int>(_dots.size());
    if (currentIndex < 0 || currentIndex >= n) return;
    // Listeners are told even on a solved picture; the return below then leaves the dots as
    // PuzzleSolved set them.
    OnDotLinked.Invoke(_dots[static_cast<size_t>(currentIndex)].Get());
    if (_puzzleSolved) return;
    // Wraps so that the outline can close: with 5 dots, linking dot 4 makes dot 0 the target and
    // marks dot 3 joined.
    const int next = currentIndex + 1 < n ? currentIndex + 1 : 0;
    const int prev = currentIndex - 1 >= 0 ? currentIndex - 1 : n - 1;
    if (Dot* d = _dots[static_cast<size_t>(next)].Get()) d->SetState(Dot::State::Next, true, false);
    if (Dot* d = _dots[static_cast<size_t>(prev)].Get()) d->SetState(Dot::State::Joined, false, false);
    HideHandAnimation();
}

engine::SequenceRef PuzzleObject::MakeReveal(bool hybrid) {
    engine::SequenceRef s = Tweens::Sequence();
    engine::Transform* t = RevealImage ? RevealImage->transform() : nullptr;
    // Without a reveal image the sequence is returned empty instead of null, because PuzzleSolved
    // goes on to add an interval and an id to it.
    if (!t) return s;
    s->Append(Tweens::PunchScale(t, {0.15f, 0.2f, 0}, 1, 5, 1)->SetEase(engine::Ease::OutCubic));
    // Join runs the rotation alongside the scale punch, so both variants last one second.
    if (hybrid) s->Join(Tweens::PunchRotation(t, {0, 0, 15}, 1, 4, 1)->SetEase(engine::Ease::OutCubic));
    return s;
}

// Ends the drawing: lines removed, name spoken, reveal started, solve recorded, then the manager
// told. The solved flags are set before Complete so that code it reaches already sees this puzzle
// as finished.
void PuzzleObject::PuzzleSolved() {
    if (MakingLines* lines = (*MakingLines::Instance).Get()) lines->DeleteAllLines();
    if (engine::AudioSource* source = _audioSrc.Get()) {
        // The clip is replaced even by none, so the source does not keep the name of an earlier
        // picture.
        source->clip = _currentObjectAudio;
        if (_currentObjectAudio) source->Play();
    }
    engine::Debug::Log("Object name play");

    // Made now, so that it plays at the solve, after its interval, and not on the hidden picture.
    const bool hybrid = EnumeratorExtensions::RandomAmong(std::vector<bool>{false, true}).value_or(false);
    _chosenReveal = hybrid ? kHybridId : kScaleId;
    _selectedSequence = MakeReveal(hybrid);
    // Holds the punch back for a second. The grow animation below scales the same transform for
    // its first 0.4 seconds, and the two would fight over the scale if they overlapped.
    _selectedSequence->PrependInterval(1);
    _selectedSequence->SetId(_chosenReveal);
    (hybrid ? _hybridSequence : _scaleSequence) = _selectedSequence;
    engine::Debug::Log(_chosenReveal);

    _puzzleSolved = true;
    // This flag lives in the visit's list and outlasts the picture: coming back to the puzzle
    // shows it revealed, and RefreshPuzzle will not restart it.
    if (DotsPuzzleHolder* entry = Entry()) entry->Solved = true;

    if (engine::Image* reveal = RevealImage.Get()) {
        reveal->gameObject()->SetActive(true);
        engine::Transform* t = reveal->transform();
        const Vector3 former = t->localScale();
        engine::SequenceRef grow = Tweens::Sequence();
        // A quick swell and return: from scale (1, 1, 1) to (1.5, 1.5, 1) and back in 0.2 seconds
        // each way. `former` is read before any tween runs, so the picture ends at its own size.
        grow->Append(Tweens::Scale(t, former + Vector3{0.5f, 0.5f, 0}, 0.2f));
        grow->Append(Tweens::Scale(t, former, 0.2f));
    }
    if (engine::CanvasGroup* drawing = DrawingCanvasGroup.Get()) {
        UITweens::Fade(drawing, 0, 0.5f);
        // Touches are cut off at once, not when the half-second fade ends, so the vanishing dots
        // cannot be linked again.
        drawing->blocksRaycasts = false;
    }
    // The outline can close while the finger is still down; without this the previous arrow would
    // stay locked until a release.
    if (JoinDotsNavigation* nav = Navigation()) nav->AllowNavigation = true;

    Complete();
    // Clears the roles left from drawing, such as the target state that Linking gave to dot 0 when
    // the last dot was linked.
    for (const engine::Ref<Dot>& d : _dots)
        if (Dot* dot = d.Get()) dot->SetState(Dot::State::Joined, false, false);
}

// Hands over to the manager, which delays the actual round completion; with no manager the picture
// is still revealed but the round does not end.
void PuzzleObject::Complete() {
    if (JoinDotsActivityManager* manager = (*JoinDotsActivityManager::Instance).Get()) manager->Complete();
}
