#pragma once
// The balloon game: the asked answer, the option row and the pooled balloons rising from the spawn
// points. Every fifth right pop completes the asked answer; when every option is complete the win popup
// shows and its close goes back to the menu.
//
// Each game (InitGame until DestroyAllObjects) has a generation: what a game started (its spawning
// routine, its win popup's close) acts only while that game is still the one on screen.
#include <functional>
#include <map>
#include <vector>

#include "activities/balloons/balloon_types.h"
#include "engine/core/core.h"
#include "engine/time/routine.h"
#include "engine/ui/ui.h"
#include "framework/helpers/roles.h"

class AudioController;
class Balloon;
class MenuAreaManager;
class OptionType;

class BalloonManager : public engine::Component {
  public:
    /// Right pops that complete an answer.
    static constexpr int answerChangingCount = 5;

    // Scene values.
    engine::Ref<engine::GameObject> balloonPrefab;
    engine::Ref<engine::GameObject> optionPrefab;
    engine::Ref<engine::Transform> balloonContainer;
    engine::Ref<engine::Transform> optionArea;
    std::vector<AnswerType> colorAnswers;
    std::vector<AnswerType> alphabetAnswers;
    std::vector<AnswerType> smallAlphabetAnswers;
    std::vector<AnswerType> numberAnswers;
    std::vector<AnswerType> shapeAnswers;
    /// The fruit set.
    std::vector<AnswerType> randomAnswers;
    engine::Ref<engine::Text> currentAnswerText;
    engine::Ref<engine::Image> currentAnswerImage;
    engine::Ref<engine::Image> randomCenterImage;
    engine::Ref<engine::GameObject> answerAreaObject;
    engine::Ref<engine::GameObject> optionAreaObject;
    /// Clips "button" and "incorrect"; its backgroundAudio is the balloon tune.
    engine::Ref<AudioController> audioController;
    engine::Ref<MenuAreaManager> menuAreaManager;
    std::vector<engine::Ref<engine::Transform>> balloonSpawnPoints;

    // State.
    std::vector<engine::Ref<Balloon>> balloonPool;
    std::vector<engine::Ref<OptionType>> optionAreaItems;
    AnswerType currentAnswer;
    bool shouldSpawn = true;
    int maxObjectsToPool = 50;
    /// Right pops of the asked answer, 0..4; kept from one game to the next within the scene.
    int correctAnswersForSession = 0;
    ItemType currentItemType = ItemType::COLOR;
    /// Per set, the answers not yet completed in this game (copies of the scene's arrays).
    std::map<ItemType, std::vector<AnswerType>> answerTypeDictionary;
    engine::Ref<IWin> winPanel;
    /// Index of the previous spawn point; -1 before the first.
    int lastSpawnPoint = -1;
    bool randomImageInAnimation = false;

    void Start() override;

    /// Starts a game of the set: pool, option row, the first answer, spawning and the music.
    void InitGame(ItemType type);
    /// A balloon was tapped: right or wrong, counted, then `onComplete(right)`.
    void OnBalloonTapped(Balloon* balloon, const std::function<void(bool)>& onComplete);
    /// Ends the game: spawning stopped, options and balloons destroyed.
    void DestroyAllObjects();
    /// Asks a new answer of the set's remaining ones and shows it.
    void SetCurrentAnswer(ItemType type);
    /// At most one balloon a call, unless every option is complete.
    void CreateBalloons();
    /// A remaining answer at a random index below count - 1 (the last only when it is alone).
    AnswerType GetRandomAnswer();
    /// A spawn point other than the previous one (the only one when there is one).
    engine::Transform* GetRandomSpawnPoint();
    /// "pop", "blastorange" or "blastgreen".
    const char* GetRandomPS();
    bool HasAllOptionsCompleted() const;
    void SetCompletedOption();
    void RemoveAnswerOnceDone();
    void ShowWinIfCompleted();
    /// The balloon's picture enlarged at the balloon for a moment; one at a time.
    void ShowRandomImage(Balloon* balloon);

    bool IsCorrectAnswer(const AnswerType& answer) const { return SameAnswer(answer, currentAnswer); }
    /// True when the next right pop completes the asked answer.
    bool IsTimeForNewAnswer() const { return correctAnswersForSession + 1 >= answerChangingCount; }
    const AnswerType& GetCurrentCorrectAnswer() const { return currentAnswer; }
    /// The remaining answers of the current set.
    std::vector<AnswerType>& currentSelectedAnswers() { return answerTypeDictionary[currentItemType]; }
    /// Counts the games started; what a game leaves behind checks it.
    int Generation() const { return generation_; }

  private:
    engine::Routine SpawnBalloons(int generation);
    engine::Routine AnimateAnswerAreaObject();
    engine::Routine RandomImage(engine::Vector3 at, engine::SpritePtr sprite);
    const std::vector<AnswerType>& SceneAnswers(ItemType type) const;

    int generation_ = 0;
    engine::RoutineHandle spawning_;
};
