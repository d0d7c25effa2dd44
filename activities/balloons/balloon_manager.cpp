/*
 * Runs a balloon game from building its pool to its win popup. InitGame copies the scene's
 * answers, asks one of them and starts a routine that keeps launching free balloons. Taps come
 * back through OnBalloonTapped, which counts right pops; enough of them complete the asked answer,
 * remove it from the copy and lead to a new question or the win. The copied lists, the asked
 * answer and the option row are shared by these steps, so they must be filled before spawning
 * starts. A generation number keeps routines and callbacks of an ended game from acting on a later
 * one.
 */
#include "activities/balloons/balloon_manager.h"

#include <string>

#include "activities/balloons/balloon.h"
#include "activities/balloons/menu_area_manager.h"
#include "activities/balloons/option_type.h"
#include "engine/debug/debug.h"
#include "engine/input/input.h"
#include "engine/time/random.h"
#include "engine/tween/tween.h"
#include "framework/audio/audio_controller.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/audio/talker.h"
#include "framework/audio/user_settings.h"
#include "framework/effects/particle_manager.h"
#include "framework/singletons/instance.h"
#include "games/win.h"

namespace {

void SetShown(engine::Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}

}  // namespace

void BalloonManager::Start() {
    *engine::Input::multiTouchEnabled = false;
}

// Picks the scene's untouched list for a set; the return after the switch serves a value outside
// the enum.
const std::vector<AnswerType>& BalloonManager::SceneAnswers(ItemType type) const {
    switch (type) {
        case ItemType::COLOR:
            return colorAnswers;
        case ItemType::ALPHABET:
            return alphabetAnswers;
        case ItemType::SMALLALPHABET:
            return smallAlphabetAnswers;
        case ItemType::NUMBER:
            return numberAnswers;
        case ItemType::SHAPE:
            return shapeAnswers;
        case ItemType::FRUIT:
            return randomAnswers;
    }
    return colorAnswers;
}

// [SECTION] A game's life --------------------------------------------------------------------------------

void BalloonManager::InitGame(ItemType type) {
    // A set opened soon after leaving one must not spawn beside the old game's routine.
    if (spawning_) StopCoroutine(spawning_);
    // Makes the spawning routine and win callback of any earlier game stale, since both compare
    // the number they were given with this one.
    ++generation_;
    shouldSpawn = true;

    // Drops the references only. Destroying the objects themselves is done by DestroyAllObjects,
    // which needs these lists to find them.
    balloonPool.clear();
    winPanel = engine::FindObjectOfType<Win>();
    answerTypeDictionary.clear();
    for (ItemType t : {ItemType::COLOR, ItemType::ALPHABET, ItemType::SMALLALPHABET, ItemType::NUMBER,
                       ItemType::SHAPE, ItemType::FRUIT}) {
        // Works on a copy because completed answers are erased during play. The index is stamped
        // from the full list, so it still identifies an answer after others have been removed.
        std::vector<AnswerType> copy = SceneAnswers(t);
        for (size_t i = 0; i < copy.size(); ++i) copy[i].index = static_cast<int>(i);
        answerTypeDictionary[t] = std::move(copy);
    }
    engine::GameObject* prefab = balloonPrefab.Get();
    if (!prefab) engine::Debug::LogError("Error::BalloonManager::InitGame:: no balloon template");
    for (int i = 0; prefab && i < maxObjectsToPool; ++i) {
        engine::GameObject* go = engine::Instantiate(prefab, balloonContainer.Get());
        go->SetActive(true);
        Balloon* balloon = go->GetComponent<Balloon>();
        if (!balloon) continue;
        balloon->balloonManager = this;
        // Puts the fresh balloon at scale 0 and marks it spawnable, so it stays out of sight until
        // CreateBalloons picks it.
        balloon->ResetObject();
        balloonPool.emplace_back(balloon);
    }

    // Must follow the filling of the dictionary, from which it draws, and precede the option row,
    // which reads the current set through the type stored here.
    SetCurrentAnswer(type);

    optionAreaItems.clear();
    if (engine::GameObject* optionTemplate = optionPrefab.Get()) {
        for (const AnswerType& answer : currentSelectedAnswers()) {
            engine::GameObject* go = engine::Instantiate(optionTemplate, optionArea.Get());
            OptionType* option = go->GetComponent<OptionType>();
            if (option) {
                option->SetOption(type, answer);
                optionAreaItems.emplace_back(option);
            }
            go->SetActive(true);
        }
    }

    // Started after the option row is built: an empty row counts as completed, and CreateBalloons
    // launches nothing in that state.
    spawning_ = StartCoroutine(SpawnBalloons(generation_), "SpawnBalloons");

    if (UserSettings::MusicOn()) {
        if (AudioController* audio = audioController.Get()) {
            if (engine::AudioSource* music = audio->backgroundAudio.Get()) music->Play();
        }
    }
}

void BalloonManager::DestroyAllObjects() {
    shouldSpawn = false;
    if (spawning_) StopCoroutine(spawning_);
    spawning_ = {};
    // Turns away a win popup's close that arrives after the game has ended.
    ++generation_;
    // Hidden now, gone at the end of the frame.
    for (const auto& option : optionAreaItems) {
        if (OptionType* o = option.Get()) {
            o->gameObject()->SetActive(false);
            engine::Destroy(o->gameObject());
        }
    }
    for (const auto& balloon : balloonPool) {
        if (Balloon* b = balloon.Get()) {
            b->gameObject()->SetActive(false);
            engine::Destroy(b->gameObject());
        }
    }
    optionAreaItems.clear();
    balloonPool.clear();
}

// [SECTION] The asked answer ---------------------------------------------------------------------------

void BalloonManager::SetCurrentAnswer(ItemType type) {
    // Set before the draw, because GetRandomAnswer finds its list through currentItemType.
    currentItemType = type;
    currentAnswer = GetRandomAnswer();
    if (engine::GameObject* row = optionAreaObject.Get()) row->SetActive(true);
    if (engine::GameObject* area = answerAreaObject.Get()) area->SetActive(true);
    engine::Text* label = currentAnswerText.Get();
    engine::Image* picture = currentAnswerImage.Get();
    switch (type) {
        case ItemType::COLOR:
        case ItemType::SHAPE:
        case ItemType::FRUIT:
            SetShown(label, false);
            if (picture) {
                picture->sprite = currentAnswer.sprite;
                picture->color =
                    type == ItemType::COLOR ? currentAnswer.colorOfSprite : engine::Color::white();
                SetShown(picture, true);
            }
            break;
        default:
            if (label) {
                label->text = currentAnswer.text;
                SetShown(label, true);
            }
            SetShown(picture, false);
            break;
    }
    // Restarts the announcement, so a quick change of question does not leave two routines scaling
    // the same area.
    StopCoroutine("AnimateAnswerAreaObject");
    StartCoroutine(AnimateAnswerAreaObject(), "AnimateAnswerAreaObject");
}

// Waits 0.8 s, speaks the asked answer, then grows the area to 1.5 and shrinks it back, 0.5 s each
// way. The clip is read after the first wait, and the area is fetched again after the second
// because it may be gone by then.
engine::Routine BalloonManager::AnimateAnswerAreaObject() {
    co_await engine::Seconds{0.8f};
    if (AudioController* audio = audioController.Get()) audio->PlayAudioClip(currentAnswer.audioClip);
    engine::GameObject* area = answerAreaObject.Get();
    if (!area) co_return;
    engine::Tweens::Scale(area->transform(), 1.5f, 0.5f);
    co_await engine::Seconds{0.5f};
    if ((area = answerAreaObject.Get())) engine::Tweens::Scale(area->transform(), 1.0f, 0.5f);
}

// Draws from the answers not yet completed. With four left, Range(0, 3) gives index 0, 1 or 2;
// with one left, Range(0, 0) gives 0. An empty list yields an answer with index -1, which
// SameAnswer matches with nothing.
AnswerType BalloonManager::GetRandomAnswer() {
    std::vector<AnswerType>& answers = currentSelectedAnswers();
    if (answers.empty()) {
        engine::Debug::LogError("Error::BalloonManager::GetRandomAnswer:: the set has no answer left");
        return {};
    }
    // The upper bound is one below the count: the last entry comes only when it is alone.
    return answers[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(answers.size()) - 1))];
}

// [SECTION] Spawning -------------------------------------------------------------------------------------

engine::Routine BalloonManager::SpawnBalloons(int generation) {
    // The flag alone is not enough: a new game sets it to true again, and only the generation then
    // tells an older routine to end.
    while (shouldSpawn && generation == generation_) {
        CreateBalloons();
        co_await engine::Seconds{engine::Random::Range(0.5f, 1.0f)};
    }
}

void BalloonManager::CreateBalloons() {
    // Keeps new balloons from starting behind the win popup.
    if (HasAllOptionsCompleted()) return;
    Balloon* balloon = nullptr;
    for (const auto& b : balloonPool) {
        if (Balloon* candidate = b.Get(); candidate && candidate->isSpawnable) {
            balloon = candidate;
            break;
        }
    }
    if (!balloon) {
        engine::Debug::LogWarning("BalloonManager::CreateBalloons:: every balloon is in flight; none starts");
        return;
    }
    // One launch in three carries the asked answer outright, and the other draws may hit it too.
    // With five answers left, four can be drawn, so it comes in 1/3 + 2/3 * 1/4 = 1/2 of launches.
    const AnswerType answer = engine::Random::Range(0, 3) == 0 ? currentAnswer : GetRandomAnswer();
    // The rise starts from wherever the balloon is, so it is placed before StartAnim. Without a
    // spawn point it rises from the place ResetObject gave it.
    if (engine::Transform* point = GetRandomSpawnPoint())
        balloon->transform()->SetPosition(point->position());
    // Dressed before StartAnim makes it visible, so the answer of its previous flight does not
    // show.
    balloon->SetData(this, answer, currentItemType);
    balloon->StartAnim();
}

engine::Transform* BalloonManager::GetRandomSpawnPoint() {
    const int count = static_cast<int>(balloonSpawnPoints.size());
    if (count == 0) return nullptr;
    int index = 0;
    // Redrawing needs at least two points; with a single one the loop could not end once that
    // point had been used. The initial -1 equals no index, so the first draw is accepted.
    if (count > 1) {
        do {
            index = engine::Random::Range(0, count);
        } while (index == lastSpawnPoint);
    }
    lastSpawnPoint = index;
    return balloonSpawnPoints[static_cast<size_t>(index)].Get();
}

const char* BalloonManager::GetRandomPS() {
    static const char* const kEffects[] = {"pop", "blastorange", "blastgreen"};
    // The bound 3 is the length of the table and has to change with it.
    return kEffects[engine::Random::Range(0, 3)];
}

// [SECTION] Pops -----------------------------------------------------------------------------------------

void BalloonManager::OnBalloonTapped(Balloon* balloon, const std::function<void(bool)>& onComplete) {
    AudioController* audio = audioController.Get();
    if (!balloon || !IsCorrectAnswer(balloon->currentAnswer)) {
        engine::Debug::Log("Incorrect answer");
        if (audio) audio->PlayAudio("incorrect");
        if (onComplete) onComplete(false);
        return;
    }
    engine::Debug::Log("Correct answer");
    const char* effect = GetRandomPS();
    // Uses the balloon's position before onComplete runs, since the callback moves the balloon
    // back to the bottom.
    if (ParticleManager* particles = ParticleManager::Instance())
        particles->EmitParticle(effect, balloon->transform()->position(), 250);
    if (engine::Random::value() > 0.5f) {
        if (audio) audio->PlayMultipleDelayed("button", balloon->currentAnswer.audioClip, 0.5f);
    } else {
        if (audio) audio->PlayAudio("button");
        if (Talker* talker = InstanceOf<Talker>()) talker->PlayOnCorrectAnswer();
    }
    // The count stays within 0 to 4: at 4, the next right pop makes 4 + 1 = 5, completes the
    // answer and starts again from 0.
    if (correctAnswersForSession + 1 >= answerChangingCount) {
        correctAnswersForSession = 0;
        StopCoroutine("AnimateAnswerAreaObject");
        // When another answer follows, SetCurrentAnswer stops this routine and starts its own;
        // after the last answer this one plays out.
        StartCoroutine(AnimateAnswerAreaObject(), "AnimateAnswerAreaObject");
        // Has to come before ShowWinIfCompleted, which checks the marks made here and may replace
        // currentAnswer.
        SetCompletedOption();
        ShowWinIfCompleted();
    } else {
        ++correctAnswersForSession;
    }
    if (onComplete) onComplete(true);
}

// Entries whose object is gone are skipped, so an empty row counts as completed.
bool BalloonManager::HasAllOptionsCompleted() const {
    for (const auto& option : optionAreaItems)
        if (const OptionType* o = option.Get(); o && !o->isOptionCompleted) return false;
    return true;
}

// Marks the option holding the asked answer, then removes that answer so it is not drawn again in
// this game.
void BalloonManager::SetCompletedOption() {
    for (const auto& option : optionAreaItems)
        if (OptionType* o = option.Get(); o && o->IsThisCorrectOption(currentAnswer)) o->SetCompleted();
    RemoveAnswerOnceDone();
}

void BalloonManager::RemoveAnswerOnceDone() {
    std::vector<AnswerType>& answers = currentSelectedAnswers();
    std::erase_if(answers, [this](const AnswerType& a) { return SameAnswer(a, currentAnswer); });
}

void BalloonManager::ShowWinIfCompleted() {
    if (!HasAllOptionsCompleted()) {
        SetCurrentAnswer(currentItemType);
        return;
    }
    // Remembered so the popup's close can recognise its own game. Going back to the menu raises
    // generation_ in DestroyAllObjects, so a repeated close returns early as well.
    const int generation = generation_;
    const engine::Ref<BalloonManager> self(this);
    auto close = [self, generation] {
        BalloonManager* m = self.Get();
        // Back was pressed or another set opened meanwhile: this popup's game is already gone.
        if (!m || m->generation_ != generation) return;
        m->shouldSpawn = false;
        if (MenuAreaManager* menu = m->menuAreaManager.Get()) menu->OnBackButtonClicked();
    };
    if (IWin* win = winPanel.Get()) {
        win->ShowPopup(close);
    } else {
        engine::Debug::LogError("Error::BalloonManager::ShowWinIfCompleted:: no win popup; back to the menu");
        close();
    }
    if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayCheer();
}

// [SECTION] The enlarged picture ------------------------------------------------------------------------

void BalloonManager::ShowRandomImage(Balloon* balloon) {
    if (!balloon || randomImageInAnimation) return;
    // Position and sprite are handed over now, so the routine does not depend on the balloon,
    // which may be reset or reused meanwhile.
    StartCoroutine(RandomImage(balloon->transform()->position(), balloon->currentAnswer.sprite),
                   "RandomImage");
}

engine::Routine BalloonManager::RandomImage(engine::Vector3 at, engine::SpritePtr sprite) {
    engine::Image* image = randomCenterImage.Get();
    if (!image) co_return;
    // Set only once an image is known to exist; otherwise the early return would leave the flag on
    // and block later calls.
    randomImageInAnimation = true;
    image->sprite = sprite;
    image->transform()->SetPosition(at);
    image->gameObject()->SetActive(true);
    engine::Tweens::Scale(image->transform(), 2.0f, 0.2f);
    co_await engine::Seconds{0.2f};
    // Fetched again after each wait, as the image may have been destroyed. The flag is cleared at
    // the end either way, 0.4 s after the start.
    if ((image = randomCenterImage.Get())) engine::Tweens::Scale(image->transform(), 1.0f, 0.2f);
    co_await engine::Seconds{0.2f};
    if ((image = randomCenterImage.Get())) image->gameObject()->SetActive(false);
    randomImageInAnimation = false;
}
