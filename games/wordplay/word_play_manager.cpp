/*
 * Runs the rounds of a spelling game: a word is dealt as a row of slots with shuffled letter
 * tiles, filled from left to right and then spelled out loud. NewGame chains the slots through
 * their next refs, and _currentShadowObject marks the one to fill. A rightly placed tile calls
 * Correct, which moves the mark on and, once it runs empty, starts the MoveTheColoredObjects
 * coroutine; that one ends in Complete and the win popup. Next clears the row and the mark, which
 * NewGame relies on because it appends to the slot list.
 */
#include "games/wordplay/word_play_manager.h"

#include <algorithm>

#include "engine/debug/debug.h"
#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "framework/audio/audio_controller.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/audio/talker.h"
#include "framework/effects/particle_manager.h"
#include "framework/helpers/message_table.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"
#include "games/wordplay/wordplay_constants.h"
#include "services/analytics/analytics_script.h"

namespace WordPlayGame {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

namespace {

constexpr float kBoxScale = 35, kFigureOpen = 85, kFigureRest = 45;
constexpr Vector3 kFigureHidden{0, -150, 0}, kFigureOpenAt{0, -94, 0}, kFigureRestAt{0, -45, 0};

// Changes ASCII letters only, the same range GetAlphabetSound has clips for.
std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Only the space character is dropped; a tab or a hyphen would stay and get a slot of its own.
std::string WithoutBlanks(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

// The comparison is exact, so it needs the item's name as stored: "GRAPE" would pass through
// unchanged where "Grape" becomes "Grapes".
std::string FigureSkin(const std::string& name) {
    if (name == "Chilly") return "Chilli";
    if (name == "Radish") return "Raddish";
    if (name == "Grape") return "Grapes";
    if (name == "Eggs") return "Egg";
    return name;
}

// Turns around z only, in the plane of the picture. Null is accepted, so callers can pass Box() or
// Figure() straight in.
void Shake(Transform* t, float strength) {
    if (t) engine::Tweens::ShakeRotation(t, 1.0f, Vector3{0, 0, strength}, 10, 90, false, true);
}

}  // namespace

Transform* WordPlayManager::Box() {
    UpdateBoxView* v = boxView.Get();
    return v ? v->transform() : nullptr;
}

Transform* WordPlayManager::Figure() {
    UpdateImagesView* v = targetImageView.Get();
    return v ? v->transform() : nullptr;
}

void WordPlayManager::Awake() {
    if (UpdateBoxView* box = boxView.Get()) box->StopAnimation();
    if (UpdateImagesView* figure = targetImageView.Get()) {
        figure->StopAnimation();
        figure->gameObject()->SetActive(false);
    }
    // Shrunk to nothing here so that BoxAniamtion2, started at the end, can grow it to full size.
    if (Transform* box = Box()) box->SetLocalScale({0, 0, 0});
    Game::Awake();
    SubscribeEnter(assets.Get());
    score = ScoreRecord(&Norv::Tessel::Profile::ProfileManager::wordplay);
    if (engine::Button* back = backButton.Get())
        back->onClick.AddListener([] {
            if (GameSceneChanger* changer = InstanceOf<GameSceneChanger>()) changer->Home();
        });
    // Taken before a spell-out has moved the panel; Next puts the panel back to this position.
    if (Transform* panel = parentPanel.Get()) _panelRest = panel->localPosition();
    norv::analytics::AnalyticsScript::OnResume("screen_view", "selected", "game_word_play");
    StartCoroutine(BoxAniamtion2(), "BoxAniamtion2");
}

// [SECTION] The deal -----------------------------------------------------------------------------------

std::vector<float> WordPlayManager::GetEqudistantPos(float padding, int objects, float objectSize,
                                                     std::string_view word) {
    // Without a word the row is the dealt one, so NewGame has to set _dealtWord before it calls
    // this.
    const std::string row = word.empty() ? _dealtWord : std::string(word);
    float R = 8.89f;
    // Half the visible width: the world x of the right screen edge less the camera's own x. The
    // preset value serves when there is no main camera.
    if (engine::Camera* camera = engine::Camera::main())
        R = camera->ScreenToWorldPoint({static_cast<float>(camera->pixelWidth()), 0, 0}).x -
            camera->transform()->position().x;
    // Widths plus the gaps between them: 3 objects of width 1 with padding 0.5 take 3 + 1 = 4.
    float total = static_cast<float>(objects) * objectSize + static_cast<float>(objects - 1) * padding;
    if (total > 2 * R && total > 0) {
        // A row of 20 in a view 16 wide gives 0.8. The templates are scaled before NewGame copies
        // them, so the new slots and tiles match the reduced spacing.
        const float k = 2 * R / total;
        for (Transform* t : {shadowPrefab ? shadowPrefab->transform() : nullptr,
                             coloredPrefab ? coloredPrefab->transform() : nullptr})
            if (t) t->SetLocalScale(t->localScale() * k);
        objectSize *= k;
        padding *= k;
        total = static_cast<float>(objects) * objectSize + static_cast<float>(objects - 1) * padding;
    }
    std::vector<float> xs;
    // x runs along the row's edges and each position is a letter's centre. "CAT" with width 1 and
    // padding 0.5 starts at -2 and gives -1.5, 0 and 1.5.
    float x = -total / 2;
    for (char c : row) {
        x += objectSize;
        // A blank has already moved x on by one width but gets no position, so the result has one
        // entry per letter, not per character.
        if (c == ' ') continue;
        xs.push_back(x - objectSize / 2);
        x += padding;
    }
    return xs;
}

void WordPlayManager::NewGame() {
    engine::Debug::Log("Game started-----------------------------");
    if (UpdateImagesView* figure = targetImageView.Get()) {
        figure->gameObject()->SetActive(false);
        figure->StopAnimation();
    }
    WordPlayAssets* holder = assets.Get();
    if (!holder || !shadowPrefab || !coloredPrefab) {
        engine::Debug::LogError("Error::WordPlayManager::NewGame:: no assets or templates; no round dealt");
        return;
    }
    // A word without letters has no slot to fill: another is drawn, at most as often as the list is long.
    const AssetBundleAssetList* list = holder->allAssets.Get();
    // At least one draw is made even with no list, which leaves the word empty and ends the deal
    // below.
    const size_t tries = std::max<size_t>(1, list ? list->allDataProperties.size() : 1);
    for (size_t i = 0; i < tries; ++i) {
        _currentAsset = holder->GetRandomAsset();
        if (!WithoutBlanks(_currentAsset.objectName).empty()) break;
        engine::Debug::LogError("Error::WordPlayManager::NewGame:: a word without letters: \"" +
                                _currentAsset.objectName + "\"");
    }
    // Two forms are kept: _dealtWord with its blanks sets the spacing, while `letters` without
    // them decides which slots and tiles are made.
    _dealtWord = Upper(_currentAsset.objectName);
    const std::string letters = WithoutBlanks(_dealtWord);
    if (letters.empty()) return;
    // Has to come before the next line, which replaces the stored name with the upper-case letters
    // that FigureSkin would not match.
    skinName = FigureSkin(_currentAsset.objectName);
    _currentAsset.objectName = letters;
    if (engine::SpriteRenderer* image = mainImage.Get()) {
        image->sprite = _currentAsset.sprite;
        // The spell-out kills the picture's shake, which can leave it turned.
        image->transform()->SetLocalRotation(engine::Quaternion::identity());
    }
    auto* slotSprite = shadowPrefab->GetComponent<engine::SpriteRenderer>();
    const float w = slotSprite ? slotSprite->bounds().width : 1.0f;
    const std::vector<float> xs = GetEqudistantPos(PADDING, static_cast<int>(_dealtWord.size()), w);
    WordplayConstants::ShuffledArray(colors);
    if (colors.empty()) engine::Debug::LogError("Error::WordPlayManager::NewGame:: no tile colours");

    std::vector<ColoredObject*> tiles;
    ShadowObject* previous = nullptr;
    Transform* parent = parentTransform.Get();
    for (size_t i = 0; i < letters.size() && i < xs.size(); ++i) {
        const std::string letter(1, letters[i]);
        GameObject* slotGo = engine::Instantiate(shadowPrefab->gameObject(), {xs[i], SLOT_Y, 0},
                                                 engine::Quaternion::identity(), nullptr);
        GameObject* tileGo = engine::Instantiate(coloredPrefab->gameObject(), {xs[i], TILE_Y, 0},
                                                 engine::Quaternion::identity(), nullptr);
        auto* slot = slotGo->GetComponent<ShadowObject>();
        auto* tile = tileGo->GetComponent<ColoredObject>();
        // Colours are dealt in shuffled order and repeat when they run out: with 4 colours the
        // fifth tile has the first one's again. With none, the tile keeps its template's colour.
        const engine::Color colour =
            colors.empty() ? tile->GetComponent<engine::SpriteRenderer>()->color : colors[i % colors.size()];
        tile->Init(this, letter, colour, sounds ? sounds->GetAlphabetSound(letter) : nullptr, parent);
        slot->Init(letter, parent);
        // Linked in word order; the last slot's next stays empty, which is how Correct knows the
        // word is full.
        if (previous) previous->next = slot;
        previous = slot;
        _shadowObjects.emplace_back(slot);
        tiles.push_back(tile);
    }
    if (!_shadowObjects.empty()) {
        _currentShadowObject = _shadowObjects.front();
        _currentShadowObject->EnableAnimator();
    }
    // Only the tiles' positions are swapped, so slots and letters stay in word order. j can equal
    // i, in which case the tile keeps its place.
    const int count = static_cast<int>(tiles.size());
    for (int i = 0; i < count; ++i) {
        const int j = engine::Random::Range(0, count);
        Transform* a = tiles[static_cast<size_t>(i)]->transform();
        Transform* b = tiles[static_cast<size_t>(j)]->transform();
        const Vector3 was = a->localPosition();
        a->SetLocalPosition(b->localPosition());
        b->SetLocalPosition({was.x, was.y, 0});
    }
    Game::NewGame();
}

// [SECTION] Placing letters ------------------------------------------------------------------------------

void WordPlayManager::Correct() {
    Game::Correct();
    CommonAudios::PlayCorrectAudio();
    if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayCorrectAnswerSound();
    ShadowObject* current = _currentShadowObject.Get();
    // Moved on before anything below looks at it; an empty ref now means the last slot has been
    // filled.
    _currentShadowObject = current ? current->next : engine::Ref<ShadowObject>();
    ShakeBox();
    if (ShadowObject* next = _currentShadowObject.Get()) {
        next->EnableAnimator();
        return;
    }
    if (GameObject* button = this->next.Get()) button->SetActive(false);
    StartCoroutine(MoveTheColoredObjects(), "MoveTheColoredObjects");
}

// Steps to the following slot without the score, sounds or spell-out of Correct, and completes the
// round at once after the last one.
void WordPlayManager::MoveToNextShadow() {
    ShadowObject* current = _currentShadowObject.Get();
    _currentShadowObject = current ? current->next : engine::Ref<ShadowObject>();
    if (ShadowObject* next = _currentShadowObject.Get())
        next->EnableAnimator();
    else
        Complete();
}

void WordPlayManager::ShakeBox() {
    Transform* box = Box();
    if (!box) return;
    Shake(box, 10);
    // Puts the box upright again after one second, the length of the shake.
    StartCoroutine(ResetBoxRotation(1.0f), "ResetBoxRotation");
}

engine::Routine WordPlayManager::ResetBoxRotation(float after) {
    co_await engine::Seconds{after};
    // Looked up after the wait, since the box may have gone in the meantime.
    if (Transform* box = Box()) box->SetLocalRotation(engine::Quaternion::identity());
}

// [SECTION] The spell-out and the box ---------------------------------------------------------------------

engine::Routine WordPlayManager::MoveTheColoredObjects() {
    if (engine::SpriteRenderer* image = mainImage.Get())
        engine::Tweens::PunchScale(image->transform(), {0.1f, 0.1f, 0.1f}, 0.3f, 10, 0.0f);
    co_await engine::Seconds{1.0f};
    ShakeBox();
    co_await engine::Seconds{1.0f};
    // Runs alongside this coroutine rather than before it. It needs 0.8 + 0.2 + 1.2 = 2.2 seconds
    // to reach the figure's opening, so the first letter is spoken shortly before that.
    StartCoroutine(ToggleAnimation(), "ToggleAnimation");
    co_await engine::Seconds{2.0f};
    // Loops over a copy because the body waits: Next can clear _shadowObjects between two letters,
    // which would break iterators into it. A slot destroyed meanwhile is skipped below.
    for (const engine::Ref<ShadowObject>& ref : std::vector<engine::Ref<ShadowObject>>(_shadowObjects)) {
        ShadowObject* slot = ref.Get();
        if (!slot) continue;
        engine::Tweens::PunchScale(slot->transform(), {0.1f, 0.1f, 1}, 0.2f, 10, 1.0f);
        const char16_t letter = slot->GetText().empty() ? u' ' : static_cast<char16_t>(slot->GetText()[0]);
        float wait = 0;
        if (Talker* talker = InstanceOf<Talker>()) {
            talker->PlayAlphabet(letter);
            if (engine::AudioClipPtr clip = talker->GetAlphabetAudioClip(letter))
                wait = clip->length() - 0.5f;
        }
        // Letters follow half a second before the previous clip ends. A clip of 0.4 seconds would
        // give -0.1, hence the floor at zero.
        co_await engine::Seconds{std::max(wait, 0.0f)};
    }
    Shake(Figure(), 10);
    engine::SpriteRenderer* image = mainImage.Get();
    if (image) {
        Shake(image->transform(), 30);
        ParticleManager::Instance()->EmitParticle("pop", image->transform()->position(), 1.5f);
    }
    // A word without a voice clip goes straight on to Complete, with no wait for the picture's
    // shake.
    if (_currentAsset.audioClip) {
        if (Talker* talker = InstanceOf<Talker>()) talker->PlayAudio(_currentAsset.audioClip);
        co_await engine::Seconds{_currentAsset.audioClip->length() + 0.5f};
        if (engine::SpriteRenderer* still = mainImage.Get()) engine::Tweens::Kill(still->transform());
    }
    Complete();
    if (IWin* win = _winPanel.Get()) {
        // The popup may call back after the manager is gone, so the callback holds a ref and
        // checks it instead of using `this`.
        const engine::Ref<WordPlayManager> self(this);
        win->ShowPopup([self] {
            WordPlayManager* game = self.Get();
            if (!game) return;
            game->Invoke("ShowAd", 0, [game] { game->ShowAd(); });
            if (Transform* figure = game->Figure()) {
                engine::Tweens::Scale(figure, kFigureRest, 1.0f);
                figure->SetLocalPosition(kFigureRestAt);
            }
        });
    }
    engine::Debug::Log("Game Over------------------");
}

engine::Routine WordPlayManager::ToggleAnimation() {
    if (UpdateBoxView* box = boxView.Get()) box->StartAnimation();
    if (UpdateImagesView* figure = targetImageView.Get()) {
        figure->gameObject()->SetActive(true);
        // The reload brings back the default skin, so it must precede UpdateObjectSkin or the
        // round's object would be lost.
        figure->Reload();
        engine::Debug::Log("skinName-----------" + skinName);
        figure->UpdateObjectSkin(skinName);
        figure->StartAnimation();
    }
    // One unit down from where the panel is now. Repeated rounds would add up if Next did not
    // restore the rest position.
    if (Transform* panel = parentPanel.Get()) engine::Tweens::MoveY(panel, panel->position().y - 1, 1.0f);
    if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayButtonClick();
    co_await engine::Seconds{0.8f};
    co_await engine::Seconds{0.2f};
    if (Transform* box = Box()) {
        box->SetLocalScale({0, 0, 0});
        box->gameObject()->SetActive(false);
    }
    co_await engine::Seconds{1.2f};
    if (Transform* figure = Figure()) {
        engine::Tweens::Scale(figure, kFigureOpen, 1.0f);
        engine::Debug::Log("Object is scaling here............1");
        figure->SetLocalPosition(kFigureOpenAt);
    }
    // The figure is held in its pose from here on, while the scale tween goes on by itself.
    if (UpdateImagesView* figure = targetImageView.Get()) figure->StopAnimation();
}

// The box's first appearance: unlike BoxAniamtion it neither picks a new colour nor starts the
// animation, so the colour counter is untouched.
engine::Routine WordPlayManager::BoxAniamtion2() {
    if (UpdateBoxView* box = boxView.Get()) {
        box->gameObject()->SetActive(true);
        box->Reload();
        engine::Tweens::Scale(box->transform(), kBoxScale, 0.5f);
    }
    co_await engine::Seconds{0.01f};
    if (UpdateBoxView* box = boxView.Get()) box->StopAnimation();
    co_await engine::Seconds{1.5f};
}

engine::Routine WordPlayManager::BoxAniamtion() {
    if (UpdateBoxView* box = boxView.Get()) {
        box->gameObject()->SetActive(true);
        box->Reload();
        // Follows the reload, which would otherwise put the default skin back over the new colour.
        box->UpdateBoxSkin();
        box->StartAnimation();
        engine::Tweens::Scale(box->transform(), kBoxScale, 0.5f);
    }
    // The animation gets only a moment to run with the new skin before the box is held still; the
    // growing is a tween and carries on.
    co_await engine::Seconds{0.01f};
    if (UpdateBoxView* box = boxView.Get()) box->StopAnimation();
    co_await engine::Seconds{1.5f};
}

// [SECTION] Rounds and frames ---------------------------------------------------------------------------

void WordPlayManager::Next() {
    if (Transform* parent = parentTransform.Get()) {
        // Inactive objects are included. Slots and placed tiles are found by their own sprites,
        // even though a placed tile sits under its slot.
        for (engine::SpriteRenderer* sr : parent->GetComponentsInChildren<engine::SpriteRenderer>(true))
            engine::Destroy(sr->gameObject());
    }
    // NewGame appends to this list and takes its front as the first slot, so leftovers would put
    // the mark on an old slot.
    _shadowObjects.clear();
    _currentShadowObject = engine::Ref<ShadowObject>();
    if (Transform* box = Box()) box->SetLocalScale({0, 0, 0});
    // Put back where the spell-out moved it, or the picture would leave the screen after a few rounds.
    if (Transform* panel = parentPanel.Get()) {
        // The downward move must end first, or it would go on pulling the panel away from its rest
        // position.
        engine::Tweens::Kill(panel);
        panel->SetLocalPosition(_panelRest);
    }
    Game::Next();
    StartCoroutine(BoxAniamtion(), "BoxAniamtion");
}

void WordPlayManager::ResetNewGame() {
    if (Transform* figure = Figure()) {
        // Back to the state ToggleAnimation opens from: below the opening spot (y -150 against
        // -94) and at scale 45, from which it grows to 85.
        figure->SetLocalPosition(kFigureHidden);
        figure->SetLocalScale({kFigureRest, kFigureRest, kFigureRest});
        figure->gameObject()->SetActive(false);
    }
    if (Transform* box = Box()) {
        box->SetLocalScale({0, 0, 0});
        box->gameObject()->SetActive(false);
    }
    if (engine::SpriteRenderer* image = mainImage.Get()) image->gameObject()->SetActive(false);
    if (Transform* parent = parentTransform.Get())
        for (int i = 0; i < parent->childCount(); ++i) engine::Destroy(parent->GetChild(i)->gameObject());
    Invoke("NewGame", 0.2f, [this] { NewGame(); });
}

void WordPlayManager::Exit() {
    // Ends the subscription made in Awake by passing null in place of the assets.
    SubscribeEnter(nullptr);
}

engine::Vector3 WordPlayManager::GetCurrentPlatformClickPosition(engine::Camera*) {
    engine::Camera* main = engine::Camera::main();
    if (!main) return {};
    Vector3 screen = engine::Input::mousePosition();
    // The depth from the camera to the plane z = 0: a camera at z = -10 gives 10. The camera
    // parameter is ignored in favour of the main one.
    screen.z = std::abs(main->transform()->position().z);
    Vector3 world = main->ScreenToWorldPoint(screen);
    world.z = 0;
    return world;
}

void WordPlayManager::DrawBrightEffect(Vector3 position) {
    if (Transform* effect = dragEffect.Get()) effect->SetPosition({position.x, position.y, 0});
}

void WordPlayManager::Update() {
    DrawBrightEffect(GetCurrentPlatformClickPosition(nullptr));
    downClickTime += engine::Time::deltaTime();
    // isAnimating lets one idle shake run at a time; without it a new one could start before the
    // last has finished its pause.
    if (downClickTime >= IDLE_SHAKE && !isAnimating) {
        isAnimating = true;
        engine::Debug::Log("Shake Box");
        StartCoroutine(IdleShake(), "IdleShake");
    }
    engine::ParticleSystem* ps = dragEffect ? dragEffect->GetComponent<engine::ParticleSystem>() : nullptr;
    if (engine::Input::GetMouseButtonDown(0)) {
        ResetClick();
        if (ps) ps->Play();
    }
    if (engine::Input::GetMouseButtonUp(0) && ps) ps->Stop();
}

engine::Routine WordPlayManager::IdleShake() {
    // The idle time counts again from the start of the shake, so the four seconds this coroutine
    // lasts are part of the next wait.
    downClickTime = 0;
    Shake(Box(), 10);
    co_await engine::Seconds{1.0f};
    if (Transform* box = Box()) box->SetLocalRotation(engine::Quaternion::identity());
    co_await engine::Seconds{3.0f};
    isAnimating = false;
}

void WordPlayManager::ResetClick() {
    // Stopping the coroutine midway skips its own clean-up, so the flag and the box's rotation are
    // reset here. A flag left set would block later idle shakes.
    StopCoroutine("IdleShake");
    downClickTime = 0;
    isAnimating = false;
    if (Transform* box = Box()) {
        engine::Tweens::Kill(box);
        box->SetLocalRotation(engine::Quaternion::identity());
    }
}

bool WordPlayManager::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    // Built once, on the first message, and shared by all instances; a method becomes reachable by
    // name by being entered here.
    static const MessageTable<WordPlayManager> table{
        {"Next", &WordPlayManager::Next},
    };
    return table.Dispatch(*this, name, arg);
}

}  // namespace WordPlayGame
