/*
 * Runs the tracing of a letter. CreateShape copies the selected template, Update turns presses and
 * drags into a fill amount on one stroke, and CheckPathComplete goes on to the next stroke, the
 * next shape of a compound or the finish. A stroke is in hand while path and pathFillImage are
 * set; BeginPath sets both, and they are cleared together. The finish runs on timers: the cheer
 * after 1 s, the popup 0.2 s later, the ad 3 s after that. _isInProgress blocks the step to the
 * next letter until the popup stage.
 */
#include "activities/tracing/game_manager.h"

#include <exception>

#include "activities/tracing/audio_sources.h"
#include "activities/tracing/common_util.h"
#include "activities/tracing/fills.h"
#include "activities/tracing/shapes_table.h"
#include "activities/tracing/tracing_multiton.h"
#include "activities/tracing/ui_events.h"
#include "engine/debug/debug.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/tween/tween.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/effects/particle_manager.h"
#include "framework/helpers/log_to_gui.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"
#include "services/ads/norv_ads_handler.h"
#include "services/analytics/analytics_script.h"

namespace Tessel::Tracing {

using Assets::NorvAds::NorvAdsHandler;
using EnglishTracingBook::FillMethod;
using EnglishTracingBook::Path;

// [SECTION] Scene start and end -------------------------------------------------------------------------

void GameManager::Start() {
    *instance = this;
    NorvAdsHandler::TryShowBanner();
    if (engine::Transform* h = hand.Get()) {
        cursorDefaultSize = h->localScale();
        // The click size is the default divided by 1.2, so a scale of 1.2 becomes 1.
        cursorClickSize = cursorDefaultSize / 1.2f;
    }
    const std::string& reference = *ShapesManager::shapeManagerReference;
    if (reference.empty()) {
        // Start carries on after this error; with shapesManager unset, CreateShape logs its own
        // error and leaves no letter.
        engine::Debug::LogError("You have to start the game from the Main scene");
    } else if (engine::GameObject* go = engine::GameObject::Find(reference)) {
        shapesManager = go->GetComponent<ShapesManager>();
    }
    if (Pencil* pencil = currentPencil.Get()) pencil->EnableSelection();
    _winPanel = GetComponent<IWin>();
    _reward = GetComponent<Norv::Tessel::Profile::IReward>();
    targetQuarter = 90;
    CreateShape();
    _interstitialCounter = Counter(2);
    if (!effectsAudioSource)
        if (engine::GameObject* go = engine::GameObject::Find("AudioSources")) {
            // The second source on "AudioSources" stands in when the scene has set none. With
            // fewer than two sources the field stays null.
            const auto sources = go->GetComponents<engine::AudioSource>();
            if (sources.size() > 1) effectsAudioSource = sources[1];
        }
    if (engine::Button* back = backButton.Get())
        back->onClick.AddListener([] {
            if (GameSceneChanger* changer = InstanceOf<GameSceneChanger>()) changer->Back();
        });
    norv::analytics::AnalyticsScript::OnResume("screen_view", "selected", "game");
}

void GameManager::OnDestroy() {
    // The pending cheer, popup and ad calls hold a raw this, so they must not outlive the manager.
    CancelInvoke();
    // Another manager may have registered itself by now; its entry is left alone.
    if (instance->Get() == this) *instance = nullptr;
    // A later scene's letter must not read this scene's compound.
    *compoundShape = nullptr;
}

// [SECTION] Letters -------------------------------------------------------------------------------------

void GameManager::CreateShape() {
    // An exception thrown on the way is logged and goes no further, so callers such as NextShape
    // can't tell that it happened.
    try {
        if (engine::GameObject* old = letter_.Get()) {
            old->SetActive(false);  // its colliders leave the world now
            engine::Destroy(old);
        }
        // Cleared before the checks below, so a failed lookup leaves no letter at all and Update
        // stops at the null shape instead of tracing the old one.
        letter_ = nullptr;
        shape = nullptr;
        path = nullptr;
        pathFillImage = nullptr;
        *compoundShape = nullptr;
        ShapesManager* manager = shapesManager.Get();
        if (!manager) {
            LogToGUI::Log("CreateShape: no shapes manager");
            engine::Debug::LogError("Error::Tracing::GameManager::CreateShape:: no shapes manager");
            return;
        }
        // Selected IDs count from 1: ID 1 reads shapes[0], while ID 0 gives -1 and is refused.
        const int index = TableShape::SelectedID() - 1;
        if (index < 0 || index >= static_cast<int>(manager->shapes.size())) {
            engine::Debug::LogError("Error::Tracing::GameManager::CreateShape:: no letter at index " +
                                    std::to_string(index));
            return;
        }
        manager->lastSelectedGroup = index;
        const std::string& prefab = manager->shapes[static_cast<size_t>(index)].gamePrefab;
        engine::GameObject* proto = engine::Templates::Get(prefab);
        if (!proto) {
            engine::Debug::LogError("Error::Tracing::GameManager::CreateShape:: no template " + prefab);
            return;
        }
        engine::GameObject* copy = engine::Instantiate(proto);
        copy->transform()->SetParent(shapeParent.Get(), false);
        // Position and scale are copied after parenting, so they hold relative to shapeParent.
        copy->transform()->SetLocalPosition(proto->transform()->localPosition());
        copy->transform()->SetLocalScale(proto->transform()->localScale());
        // Shape uses its object name as an animator trigger and for its title, so the copy must
        // carry the template's exact name.
        copy->SetName(proto->name());
        copy->SetActive(true);
        letter_ = copy;
        if (auto* compound = copy->GetComponent<CompoundShape>()) {
            *compoundShape = compound;
            shape = compound->shapes.empty() ? nullptr : compound->shapes.front().Get();
            if (shape) StartAutoTracing(shape.Get());
        } else {
            // A lone shape needs no StartAutoTracing here: with no compound set, Shape::Start
            // schedules the hand and shows the first numbers itself.
            shape = copy->GetComponent<Shape>();
        }
        if (Shape* s = shape.Get()) {
            s->Spell();
            // After a finished letter the panel is hidden and tracing is stopped; this turns both
            // on for the new one.
            EnableGameManager();
        }
    } catch (const std::exception& e) {
        LogToGUI::Log(e.what());
        engine::Debug::LogError(e.what());
    }
}

void GameManager::NextShape() {
    // Stays set until PostShapeComplete, so a second popup callback, ResumeGame or
    // AutoNextAfterComplete can't skip a letter.
    _isInProgress = true;
    const int id = TableShape::SelectedID();
    const int size = static_cast<int>(ShapesTable::Shapes().size());
    // IDs count from 1 and the list from 0, so index id is the following entry: ID 3 reads index
    // 3, the fourth. The last ID has no follower and leads to the album.
    if (id >= 1 && id < size) {
        TableShape::Select(ShapesTable::Shapes()[static_cast<size_t>(id)]);
        CreateShape();
    } else if (id == size) {
        UIEvents::LoadAlbumScene();
    } else {
        PlayEffect(lockedSFX);
    }
}

void GameManager::PreviousShape() {
    const int id = TableShape::SelectedID();
    const int size = static_cast<int>(ShapesTable::Shapes().size());
    // The entry before sits at id - 2: ID 3 reads index 1, the second. ID 1 has none before it and
    // gets the locked sound.
    if (id >= 2 && id <= size) {
        TableShape::Select(ShapesTable::Shapes()[static_cast<size_t>(id - 2)]);
        CreateShape();
    } else {
        PlayEffect(lockedSFX);
    }
}

void GameManager::ResetShape() {
    std::vector<Shape*> shapes;
    CompoundShape* compound = compoundShape->Get();
    if (compound) {
        for (const auto& s : compound->shapes)
            if (s) shapes.push_back(s.Get());
    } else if (Shape* s = shape.Get()) {
        shapes.push_back(s);
    }
    path = nullptr;
    pathFillImage = nullptr;
    targetQuarter = 90;
    for (Shape* s : shapes) {
        s->completed = false;
        if (engine::Animator* a = s->animator.Get()) a->SetBool("Completed", false);
        // Drops a hand still waiting on its timer, so that it can't appear on top of the one
        // StartAutoTracing schedules.
        s->CancelInvoke();
        s->DisableTracingHand();
        for (Path* p : s->gameObject()->GetComponentsInChildren<Path>(true)) p->Reset();
        if (!compound) StartAutoTracing(s);
        s->Spell();
    }
    // A compound restarts at its first live shape, and only after every part has been reset.
    // Starting each part inside the loop would schedule a hand for all of them.
    if (compound && !shapes.empty()) {
        shape = shapes.front();
        StartAutoTracing(shapes.front());
    }
}

void GameManager::StartAutoTracing(Shape* s) {
    if (!s) return;
    // Index -1 matches no stroke, so the markers of the other parts turn faint and their start
    // colliders go off, leaving just this part open to a press.
    if (CompoundShape* compound = compoundShape->Get())
        for (const auto& other : compound->shapes)
            if (other && other.Get() != s) other->ShowPathNumbers(-1);
    // The delay runs on the shape and not on the manager, so the s->CancelInvoke in Update stops
    // it when a stroke is begun within the 2 seconds.
    s->Invoke("EnableTracingHand", 2.0f, [s] { s->EnableTracingHand(); });
    s->ShowPathNumbers(s->GetCurrentPathIndex());
}

void GameManager::EnableGameManager() {
    if (engine::GameObject* panel = navPanel.Get()) panel->SetActive(true);
    _isRunning = true;
}

void GameManager::DisableGameManager() {
    if (engine::GameObject* panel = navPanel.Get()) panel->SetActive(false);
    // Only the fill step in Update depends on this flag; the cursor still follows the pointer.
    _isRunning = false;
}

void GameManager::ResumeGame() {
    _isGameActive = true;
    // A popup closed during a pause has no effect, because Callback checks _isGameActive. Resuming
    // makes up for it, but not in the middle of a letter, when _isInProgress is still true.
    if (!_isInProgress) NextShape();
}

void GameManager::AutoNextAfterComplete() {
    if (_isGameActive && !_isInProgress) NextShape();
}

void GameManager::ReleasePath() {
    path = nullptr;
    pathFillImage = nullptr;
}

void GameManager::SetHandDefaultSize() {
    if (engine::Transform* h = hand.Get()) h->SetLocalScale(cursorDefaultSize);
}

void GameManager::SetHandClickSize() {
    if (engine::Transform* h = hand.Get()) h->SetLocalScale(cursorClickSize);
}

// [SECTION] The tracing step ----------------------------------------------------------------------------

engine::Vector3 GameManager::PointerWorld() {
    engine::Vector3 screen = engine::Input::mousePosition();
    engine::Camera* camera = engine::Camera::main();
    // With no main camera the screen position is used unchanged.
    engine::Vector3 world = camera ? camera->ScreenToWorldPoint(screen) : screen;
    world.z = 0;
    return world;
}

void GameManager::Update() {
    _clickPostion = PointerWorld();
    if (engine::Transform* h = hand.Get()) h->SetPosition(_clickPostion);
    if (engine::Transform* b = brightEffect.Get()) b->SetPosition(_clickPostion);
    Shape* s = shape.Get();
    // The cursor and the bright effect have already moved, so they follow the pointer even with no
    // letter or a finished one.
    if (!s || s->completed) return;
    const engine::Vector2 point{_clickPostion.x, _clickPostion.y};

    if (engine::Input::GetMouseButtonDown(0)) {
        PlayBright();
        engine::Collider2D* hit = engine::Physics2D::OverlapPoint(point);
        if (hit && hit->gameObject()->CompareTag("Start")) {
            BeginPath(hit);
            s->CancelInvoke();
        }
        // A press on the body of a stroke also swaps the guiding hand for the cursor, but only a
        // "Start" collider can begin a stroke.
        if (hit && (hit->gameObject()->CompareTag("Start") || hit->gameObject()->CompareTag("Collider"))) {
            s->DisableTracingHand();
            SetHandVisible(true);
        }
    } else if (engine::Input::GetMouseButtonUp(0)) {
        PlayBright();
        SetHandVisible(false);
        // The delayed call holds a Ref, so a letter replaced within the second is skipped.
        engine::Ref<Shape> ref(s);
        s->Invoke("EnableTracingHand", 1.0f, [ref] {
            if (Shape* live = ref.Get()) live->EnableTracingHand();
        });
        // Lifting the pointer gives up an unfinished stroke. After a finished one path is already
        // null, so nothing drains and no wrong sound plays.
        ResetPath();
    }

    if (_isRunning && path && pathFillImage && !path->completed) {
        // A collider at the point keeps the stroke alive; over empty space the stroke is lost and
        // drains, and a new press on its start is needed.
        if (!engine::Physics2D::OverlapPoint(point)) {
            ResetPath();
            return;
        }
        RunFill();
    }
}

void GameManager::BeginPath(engine::Collider2D* start) {
    Path* p = start->gameObject()->GetComponentInParent<Path>();
    Shape* s = shape.Get();
    // Strokes must be traced in order, so a start marker counts only on the current, unfinished
    // stroke, and only if there is an image to fill. Otherwise no stroke is in hand.
    if (p && s && !p->completed && s->IsCurrentPath(p) && p->FillImage()) {
        path = p;
        pathFillImage = p->FillImage();
        // A drain from a failed attempt may still be running and would pull the fill down while
        // the pointer raises it.
        p->StopFillRoutines();
        if (Pencil* pencil = currentPencil.Get()) pathFillImage->color = pencil->value;
        // A quarter turn reached on the stroke before must not count on this one.
        targetQuarter = 90;
        return;
    }
    path = nullptr;
    pathFillImage = nullptr;
}

void GameManager::ResetPath() {
    // The wrong sound needs a stroke in hand, so a release after a press elsewhere stays silent.
    if (Path* p = path.Get()) {
        p->Reset();
        PlayEffect(wrongSFX);
    }
    path = nullptr;
    pathFillImage = nullptr;
    targetQuarter = 90;
}

void GameManager::RunFill() {
    // Update has checked that both path and image are set; they are used here without another
    // test.
    Path* p = path.Get();
    engine::Image* image = pathFillImage.Get();
    const engine::Vector2 point{_clickPostion.x, _clickPostion.y};
    const engine::Vector3 at = p->transform()->position();
    switch (p->fillMethod) {
        case FillMethod::Point:
            // A point stroke is full at its first step, so a press on its start completes it in
            // the same frame.
            image->fillAmount = 1;
            fillAmount = 1;
            break;
        case FillMethod::Linear: {
            const engine::Vector3 scale = p->transform()->lossyScale();
            engine::Vector2 size{0, 0};
            // Without a RectTransform the size stays zero. Otherwise it is multiplied by the world
            // scale: a 2 by 10 rect at scale 0.5 is passed as 1 by 5.
            if (auto* rt = p->gameObject()->GetComponent<engine::RectTransform>()) size = rt->rect().size();
            const auto step = EnglishTracingBook::LinearFill({at.x, at.y}, p->transform()->eulerAngles().z,
                                                             {size.x * scale.x, size.y * scale.y}, p->type,
                                                             p->offset, p->flip, point);
            // The pointer given back by LinearFill replaces the raw one, and CheckPathComplete
            // looks for the next start marker at that place.
            _clickPostion = {step.pointer.x, step.pointer.y, 0};
            fillAmount = step.fill;
            image->fillAmount = fillAmount;
            break;
        }
        case FillMethod::Radial: {
            // The angle is measured around the position of the stroke's transform, so that point
            // has to be the centre of the arc.
            direction = point - engine::Vector2{at.x, at.y};
            clockWiseSign = image->fillClockwise ? 1.0f : -1.0f;
            const auto step =
                EnglishTracingBook::RadialFill(direction, image->fillClockwise, image->fillOrigin,
                                               p->radialAngleOffset, p->quarterRestriction, targetQuarter);
            angle = step.angle;
            // A refused angle empties the image and skips the completion check, but the stroke
            // stays in hand, so a later frame can still be accepted.
            if (!step.accepted) {
                image->fillAmount = 0;
                return;
            }
            fillAmount = step.fill;
            image->fillAmount = fillAmount;
            break;
        }
    }
    CheckPathComplete();
}

void GameManager::CheckPathComplete() {
    Path* p = path.Get();
    // With the default completeOffset of 0.85, a fill of 0.84 goes on and 0.86 completes the
    // stroke; AutoFill then runs the image up to 1.
    if (!p || fillAmount < p->completeOffset) return;
    p->completed = true;
    p->AutoFill();
    p->SetNumbersVisibility(false);
    // Let go before anything else, so that the coming release can't reset the finished stroke.
    path = nullptr;
    pathFillImage = nullptr;
    Shape* s = shape.Get();
    if (!s) return;
    bool all = true;
    for (Path* each : s->gameObject()->GetComponentsInChildren<Path>(true)) all = all && each->completed;
    if (all) {
        s->completed = true;
        OnShapeComplete();
    } else {
        PlayEffect(correctSFX);
    }
    // OnShapeComplete may have moved on to the next part of a compound, so the shape is read
    // again.
    s = shape.Get();
    if (!s) return;
    // This must precede the overlap test, since it enables the start collider of the next stroke.
    // After the last stroke the index is -1 and all markers go off.
    s->ShowPathNumbers(s->GetCurrentPathIndex());
    // Where a stroke ends on the start of the next one, tracing runs on without lifting the
    // pointer.
    if (engine::Collider2D* hit = engine::Physics2D::OverlapPoint({_clickPostion.x, _clickPostion.y});
        hit && hit->gameObject()->CompareTag("Start")) {
        const int current = s->GetCurrentPathIndex();
        if (current >= 0 &&
            hit->gameObject()->GetComponentInParent<Path>() == s->paths[static_cast<size_t>(current)].Get())
            BeginPath(hit);
    }
}

void GameManager::OnShapeComplete() {
    CompoundShape* compound = compoundShape->Get();
    if (compound && !compound->IsCompleted()) {
        // IsCompleted was false, so at least one live shape is still open and the index can't be
        // -1.
        const int next = compound->GetCurrentShapeIndex();
        shape = compound->shapes[static_cast<size_t>(next)].Get();
        StartAutoTracing(shape.Get());
        PlayEffect(correctSFX);
        return;
    }
    SetHandVisible(false);
    PlayBright();
    if (Shape* s = shape.Get()) s->Spell();
    Invoke("PlayCheerAnim", 1.0f, [this] { PlayCheerAnim(); });
    std::vector<Shape*> finished;
    if (compound) {
        for (const auto& s : compound->shapes)
            if (s) finished.push_back(s.Get());
    } else if (shape) {
        finished.push_back(shape.Get());
    }
    for (Shape* s : finished)
        if (engine::Animator* a = s->animator.Get()) {
            // Clears the parameter that EnableTracingHand raised under the shape's name before the
            // finishing trigger is set.
            a->SetBool(s->name(), false);
            a->SetTrigger("Completed");
        }
    DisableGameManager();
}

void GameManager::PlayCheerAnim() {
    if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayCheer();
    if (ParticleManager* particles = ParticleManager::Instance())
        particles->EmitParticle("pop", {0, 0, 0}, 150);
    StartCoroutine(Appreciation(), "Appreciation");
    Invoke("PostShapeComplete", 0.2f, [this] { PostShapeComplete(); });
}

engine::Routine GameManager::Appreciation() {
    if (engine::GameObject* e = appreciationParticleSystem.Get()) e->SetActive(true);
    if (engine::Image* image = appreciationImage.Get()) engine::Tweens::Scale(image->transform(), 1.2f, 0.5f);
    co_await engine::Seconds{2.0f};
    // The references are read again after the wait, because the objects may have gone in those two
    // seconds.
    if (engine::Image* image = appreciationImage.Get()) engine::Tweens::Scale(image->transform(), 0.0f, 0.5f);
    if (engine::GameObject* e = appreciationParticleSystem.Get()) e->SetActive(false);
}

void GameManager::PostShapeComplete() {
    // Must come before the popup opens: Callback does nothing while this is true.
    _isInProgress = false;
    IWin* win = _winPanel.Get();
    try {
        if (Norv::Tessel::Profile::IReward* reward = _reward.Get()) {
            // Counted only when a reward component exists; without one the counter stays at 0 and
            // each popup leads straight to Callback.
            ++_rewardCounter;
            if (_rewardCounter == REWARD_ON_EVERY - 1) reward->Load();
        }
        if (_rewardCounter < REWARD_ON_EVERY) {
            engine::Debug::Log("Reward::Not this time");
            if (win) win->ShowPopup([this] { Callback(); });
        } else {
            if (win) win->ShowPopup([this] { RewardCallback(); });
            // Reset only after the popup call returns. If that call throws, the counter stays at 5
            // and the next letter, counted as 6, takes the reward branch again.
            _rewardCounter = 0;
        }
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("Error::Game::") + e.what());
        if (win) win->ShowPopup([this] { Callback(); });
    }
    Invoke("ShowAd", 3.0f, [this] { ShowAd(); });
    PlayEffect(completedSFX);
}

void GameManager::Callback() {
    if (_isGameActive && !_isInProgress) NextShape();
}

void GameManager::RewardCallback() {
    Norv::Tessel::Profile::IReward* reward = _reward.Get();
    // If Reward returns false, play goes on at once; otherwise the callback handed over is what
    // leads to the next letter.
    if (reward && reward->Reward([this] { Callback(); }))
        engine::Debug::Log("Showing reward");
    else
        Callback();
}

void GameManager::ShowAd() {
    try {
        NorvAdsHandler::TryShowInterstitial([] { NorvAdsHandler::TryShowBanner(); });
    } catch (const std::exception& e) {
        _interstitialCounter.IncrementCounter();
        engine::Debug::LogError(std::string("Error::Tracing::GameManager::Callback::") + e.what());
    }
}

// [SECTION] Effects -------------------------------------------------------------------------------------

void GameManager::PlayEffect(const engine::AudioClipPtr& clip) {
    // Without the tracing effects source the effect is skipped.
    if (engine::AudioSource* source = effectsAudioSource.Get())
        CommonUtil::PlayOneShotClipAt(clip, {0, 0, 0}, source->volume);
}

void GameManager::SetHandVisible(bool on) {
    engine::Transform* h = hand.Get();
    if (!h) return;
    // Only the drawing is switched, not the object, so Update keeps moving the hidden cursor and
    // it reappears under the pointer.
    if (auto* sprite = h->gameObject()->GetComponent<engine::SpriteRenderer>()) sprite->SetEnabled(on);
    if (auto* picture = h->gameObject()->GetComponent<engine::Graphic>()) picture->SetEnabled(on);
}

void GameManager::PlayBright() {
    if (engine::Transform* b = brightEffect.Get())
        if (auto* ps = b->gameObject()->GetComponent<engine::ParticleSystem>()) ps->Play();
}

}  // namespace Tessel::Tracing
