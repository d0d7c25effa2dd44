/*
 * Implements the letter, number and colour boards, and the keys of the first two. A key's Interact
 * calls its own Activate with the board's asset holder; Activate highlights the key and hands it
 * to the board's SwitchActiveItem. The board turns the previous key off, refills its picture
 * slots, remembers the new key and tells the classroom, which schedules an interstitial. A board
 * has to be activated before its keys are used, since that is where it receives the holder.
 */
#include "activities/classroom/boards.h"

#include <string>

#include "activities/classroom/activity_classroom.h"
#include "activities/classroom/interactable_item.h"
#include "engine/debug/debug.h"
#include "framework/audio/talker.h"
#include "framework/helpers/message_table.h"
#include "framework/helpers/roles.h"
#include "framework/singletons/instance.h"

namespace ClassroomActivity {
namespace {

void SetShown(const engine::Ref<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.Get()) g->SetActive(on);
}

/// A key's look: chosen (white face, label in the key's colour) or as designed.
void Highlight(engine::Image* face, engine::Text* label, engine::Color designed, bool chosen) {
    // The two colours trade places: a red key with a white label becomes white with a red label,
    // and back again. The designed colour must be read before the first highlight, or white would
    // be taken for it.
    if (face) face->color = chosen ? engine::Color::white() : designed;
    if (label) label->color = chosen ? designed : engine::Color::white();
}

template <class Iface>
std::vector<engine::Ref<Iface>> ResetsUnder(engine::GameObject* container) {
    std::vector<engine::Ref<Iface>> out;
    if (!container) return out;
    // The argument takes in inactive children too; the boards hide the picture container on
    // opening, so its slots may be inactive here.
    for (Iface* r : container->GetComponentsInChildren<Iface>(true)) out.emplace_back(r);
    return out;
}

}  // namespace

// [SECTION] Letters --------------------------------------------------------------------------------------

void AlphabetItem::Activate(IAsset* assetFetch) {
    // Done on the first press only, and before the highlight below changes the face colour that is
    // stored here. Without a holder the entries carry just their names.
    if (!cached_) {
        cached_ = true;
        if (engine::Image* face = buttonImage.Get()) buttonColor = face->color;
        assets.clear();
        for (size_t i = 0; i < assetNames.size(); ++i) {
            Asset a;
            a.Name = a.path = assetNames[i];
            if (assetFetch) {
                // A word without a clip shows its picture and says nothing.
                if (i < audioClipNames.size())
                    a.Sound = assetFetch->GetAsset<engine::AudioClip>(audioClipNames[i]);
                a.sprite = assetFetch->GetAsset<engine::Sprite>(assetNames[i]);
            }
            assets.push_back(std::move(a));
        }
    }
    Highlight(buttonImage.Get(), buttonText.Get(), buttonColor, true);
    if (SubActivityAlphabet* board = alphabets.Get()) board->SwitchActiveItem(this, assets);
}

void AlphabetItem::Deactivate() {
    Highlight(buttonImage.Get(), buttonText.Get(), buttonColor, false);
}

void AlphabetItem::Interact() {
    // Spoken before the switch, so pressing the chosen key again repeats the letter although the
    // board then changes nothing.
    if (Talker* talker = InstanceOf<Talker>(); talker && alphabetSound) talker->PlayAudio(alphabetSound);
    SubActivityAlphabet* board = alphabets.Get();
    Activate(board ? board->assets.Get() : nullptr);
}

bool AlphabetItem::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    // Built once, on the first message. "Interact" is the only name it maps, and the caller gets
    // Dispatch's answer.
    static const MessageTable<AlphabetItem> table{{"Interact", &AlphabetItem::Interact}};
    return table.Dispatch(*this, name, arg);
}

void SubActivityAlphabet::Start() {
    _images = ResetsUnder<IReset>(imageContainer.Get());
}

void SubActivityAlphabet::Activate(IAsset* a) {
    assets = engine::Ref<IAsset>(a);
    gameObject()->SetActive(true);
    SetShown(keyboard, true);
    // The picture area stays hidden until a key is chosen; SwitchActiveItem shows it.
    SetShown(imageContainer, false);
}

void SubActivityAlphabet::Deactivate() {
    if (IActivateItem* key = _currentlyActive.Get()) key->Deactivate();
    // Forgetting the key lets the same key count as a change after the board is reopened, so its
    // pictures are filled in again.
    _currentlyActive = nullptr;
    SetShown(keyboard, false);
    gameObject()->SetActive(false);
}

void SubActivityAlphabet::SwitchActiveItem(IActivateItem* activeItem, const std::vector<Asset>& a) {
    // The chosen key pressed again causes no refill and no further interstitial request. It also
    // keeps the key from being deactivated just after it was highlighted.
    if (activeItem == _currentlyActive.Get()) return;
    if (IActivateItem* previous = _currentlyActive.Get()) previous->Deactivate();
    SetShown(imageContainer, true);
    // Start collects the slots too; this covers a switch that comes while the list is still empty.
    if (_images.empty()) _images = ResetsUnder<IReset>(imageContainer.Get());
    for (size_t i = 0; i < _images.size(); ++i) {
        IReset* slot = _images[i].Get();
        if (!slot) continue;
        // Slots beyond the key's pictures are emptied, not left showing the last key's.
        if (i < a.size())
            slot->Reset(a[i]);
        else
            slot->Reset(std::monostate{});
    }
    SetShown(helper, false);
    _currentlyActive = activeItem;
    if (ActivityClassroom* c = classroom.Get()) c->OnInteractWithItem();
}

// [SECTION] Numbers --------------------------------------------------------------------------------------

void NumberItem::Activate(IAsset* a) {
    if (!cached_) {
        cached_ = true;
        if (engine::Image* face = buttonImage.Get()) buttonColor = face->color;
    }
    // Kept once loaded; while it is null, each press with a holder tries again.
    if (!sprite && a) sprite = a->GetAsset<engine::Sprite>(spriteName);
    if (Talker* talker = InstanceOf<Talker>()) talker->PlayNumber(number);
    Highlight(buttonImage.Get(), buttonText.Get(), buttonColor, true);
    if (SubActivityNumber* board = subActivity.Get()) board->SwitchActiveItem(this, sprite, number, size);
}

void NumberItem::Deactivate() {
    Highlight(buttonImage.Get(), buttonText.Get(), buttonColor, false);
}

void NumberItem::OnPointerClick(engine::PointerEventData&) {
    Interact();
}

void NumberItem::Interact() {
    SubActivityNumber* board = subActivity.Get();
    Activate(board ? board->assets.Get() : nullptr);
}

void SubActivityNumber::Start() {
    images = ResetsUnder<IReset>(imageContainer.Get());
    for (NumberItem* item : gameObject()->GetComponentsInChildren<NumberItem>(true)) items.emplace_back(item);
}

void SubActivityNumber::Activate(IAsset* a) {
    // Without a holder filled_ stays false, so a later activation that brings one still loads the
    // clips.
    if (!filled_ && a) {
        filled_ = true;
        assets = engine::Ref<IAsset>(a);
        // Clips are named by their number but stored from zero: clip "3" goes to index 2.
        for (int k = 1; k <= kSlots; ++k)
            numbersAudio[static_cast<size_t>(k - 1)] = a->GetAsset<engine::AudioClip>(std::to_string(k));
    }
    SetShown(keyboard, true);
    gameObject()->SetActive(true);
    SetShown(imageContainer, false);
}

void SubActivityNumber::Deactivate() {
    if (IActivateItem* key = currentlyActive.Get()) key->Deactivate();
    currentlyActive = nullptr;
    SetShown(keyboard, false);
    gameObject()->SetActive(false);
}

void SubActivityNumber::SwitchActiveItem(IActivateItem* activeItem, engine::SpritePtr image, int imageCount,
                                         float size) {
    if (activeItem == currentlyActive.Get()) return;
    SetShown(imageContainer, true);
    if (IActivateItem* previous = currentlyActive.Get()) previous->Deactivate();
    engine::GridLayoutGroup* layout = grid.Get();
    if (layout) {
        // The grid is off while the cell size and slots change, then turned on and laid out at the
        // end with the final set of pictures. Turning it on also undoes the disabling done by
        // TalkAndGetIndex.
        layout->SetEnabled(false);
        layout->cellSize = {size, size};
    }
    // Counting starts over for the new key: the first picture tapped is one again.
    imageTalkerIndex = 0;
    if (images.empty()) images = ResetsUnder<IReset>(imageContainer.Get());
    // Slots beyond ten have no count of their own: they stay hidden.
    for (size_t i = 0; i < images.size(); ++i) {
        if (i < imageNumbers.size()) imageNumbers[i] = 0;
        IReset* slot = images[i].Get();
        if (!slot) continue;
        // With imageCount 3, slots 0 to 2 get the picture and the others are emptied.
        if (static_cast<int>(i) < imageCount && i < imageNumbers.size())
            slot->Reset(image);
        else
            slot->Reset(std::monostate{});
    }
    currentlyActive = activeItem;
    if (ActivityClassroom* c = classroom.Get()) c->OnInteractWithItem();
    if (layout) {
        layout->SetEnabled(true);
        layout->SetLayout();
    }
}

// Numbers the pictures in the order they are tapped, not by slot. If slot 4 is tapped first it
// becomes 1 and slot 0 then becomes 2; tapping slot 4 again says and returns 1 without advancing
// the count. A picture that is not in the list, or whose slot has no counter, gives 0 and stays
// silent.
int SubActivityNumber::TalkAndGetIndex(IReset* image) {
    size_t slot = images.size();
    for (size_t i = 0; i < images.size(); ++i)
        if (images[i].Get() == image) slot = i;
    if (slot >= images.size() || slot >= imageNumbers.size()) return 0;
    auto say = [this](int n) {
        // Counts start at one and the clip array at zero, so this range check must come before the
        // n - 1 index.
        if (n < 1 || n > kSlots) return;
        if (Talker* talker = InstanceOf<Talker>(); talker && numbersAudio[static_cast<size_t>(n - 1)])
            talker->PlayAudio(numbersAudio[static_cast<size_t>(n - 1)]);
    };
    if (imageNumbers[slot] > 0) {
        say(imageNumbers[slot]);
        return imageNumbers[slot];
    }
    // Raised before it is stored, because 0 in imageNumbers means not counted yet.
    ++imageTalkerIndex;
    imageNumbers[slot] = imageTalkerIndex;
    say(imageTalkerIndex);
    // The cells keep their places while the counted pictures are raised.
    if (engine::GridLayoutGroup* layout = grid.Get()) layout->SetEnabled(false);
    return imageTalkerIndex;
}

// [SECTION] Colours --------------------------------------------------------------------------------------

void SubActivity::Activate(IAsset* a) {
    // A null holder leaves the earlier one in place, unlike the letter board, which takes whatever
    // it is given.
    if (a) assets = engine::Ref<IAsset>(a);
    gameObject()->SetActive(true);
}

void SubActivity::Deactivate() {
    gameObject()->SetActive(false);
}

void SubActivity::OnItemInteract() {
    // The tap is only passed on; the delay and the interstitial belong to the classroom.
    if (ActivityClassroom* c = classroom.Get()) c->OnInteractWithItem();
}

}  // namespace ClassroomActivity
