/*
 * Deals a game of matching coloured eggs to coloured wagons on top of WagonSortingManager.
 * DealGame picks the colours and tints the wagons, FillItem hands the same colours to the eggs in
 * a separate order, and Belongs compares the two. Eggs and wagons also carry their colour's sound,
 * played on arrival or click when sounds are on.
 */
#include "activities/wagons/egg_train_manager.h"

#include "engine/debug/debug.h"
#include "framework/audio/user_settings.h"
#include "framework/helpers/message_table.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"

void BoogieObject::SetData(WagonSortingManager* manager, const ColorObject& colour) {
    objectDroppingManager = manager;
    currentColor = colour.color;
    clip = colour.audioClip;
    if (engine::Image* i = frontPart.Get()) i->color = colour.color;
    if (engine::Image* i = topPart.Get()) i->color = colour.color;
}

void BoogieObject::OnClicked() {
    engine::Debug::Log("Front page button clicked");
    EggTrainManager* m = EggTrainManager::instance.Get();
    engine::AudioSource* source = m ? m->audioSource.Get() : nullptr;
    if (source && clip && UserSettings::SoundsOn()) {
        // Replaces the clip of the manager's shared source, so a new click cuts off the previous
        // click's sound.
        source->clip = clip;
        source->Play();
    }
}

void EggObject::SetData(WagonSortingManager* manager, const ColorObject& colour) {
    objectDroppingManager = manager;
    currentColor = colour.color;
    audioClip = colour.audioClip;
    if (engine::Image* i = image.Get()) i->color = colour.color;
    engine::Debug::Log("Click eggs 12121212");
}

void EggTrainManager::Awake() {
    instance = this;
}

bool EggTrainManager::Belongs(const WagonItem& item, const Wagon& wagon) const {
    const auto* egg = dynamic_cast<const EggObject*>(&item);
    const auto* boogie = dynamic_cast<const BoogieObject*>(&wagon);
    // Exact comparison works because both sides hold unaltered copies of the same dealt colour.
    // Adjusting the stored colour on one side would break every match.
    return egg && boogie && egg->currentColor == boogie->currentColor;
}

bool EggTrainManager::DataReady() const {
    // Checked before the base class's own conditions, since a deal needs a full set of colours.
    if (totalColors.size() < TOTAL_EGGS) {
        engine::Debug::LogError("Error::drop_egg:: needs three colours or more; no game started");
        return false;
    }
    return WagonSortingManager::DataReady();
}

void EggTrainManager::DealGame() {
    currentColors = DrawThree(randomizedColors, totalColors, random);
    // Shuffles a copy, so currentColors keeps its order for FillItem. Surplus wagons or colours
    // are left out.
    std::vector<ColorObject> tints = currentColors;
    Randomize(tints, random);
    for (size_t i = 0; i < tints.size() && i < boogies.size(); ++i)
        if (auto* wagon = dynamic_cast<BoogieObject*>(boogies[i].Get())) wagon->SetData(this, tints[i]);
}

void EggTrainManager::FillItem(size_t index, WagonItem& item) {
    // Index 0 starts a new order for the whole set, so it must come first. If red, green, blue
    // becomes blue, red, green, item 1 gets red. Later indexes read the stored order, which gives
    // each dealt colour to one egg; an index past its end leaves the item untouched.
    if (index == 0) {
        stageColors_ = currentColors;
        Randomize(stageColors_, random);
    }
    auto* egg = dynamic_cast<EggObject*>(&item);
    if (!egg || index >= stageColors_.size()) return;
    egg->SetData(this, stageColors_[index]);
    egg->eggPlacePos = static_cast<int>(index);
}

void EggTrainManager::OnArrivalStarts(WagonItem& item) {
    engine::AudioSource* source = audioSource.Get();
    // Plays over whatever the source is already playing and leaves its clip alone. The helper is
    // hidden even when sounds are off.
    if (source && item.audioClip && UserSettings::SoundsOn()) source->PlayOneShot(item.audioClip);
    HideHelper();
}

void EggTrainManager::OnBackButtonClicked() {
    if (GameSceneChanger* changer = InstanceOf<GameSceneChanger>()) changer->ChangeScene("MainScene", true);
}

bool EggTrainManager::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    static const MessageTable<EggTrainManager> table{
        {"OnBackButtonClicked", &EggTrainManager::OnBackButtonClicked},
    };
    // Its own names come first; the base class sees a message only when this table did not handle
    // it.
    return table.Dispatch(*this, name, arg) || WagonSortingManager::HandleMessage(name, arg);
}
