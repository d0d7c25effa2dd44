/*
 * Runs the town scene: it loads the coins and props, builds the list and carries out purchases.
 * Start() must set the profile owner and the props before SetUI() reads them; afterwards the
 * entries call SpendCoins(), and places whose picture has settled call CheckIfComplete(). The
 * profile holds the real coin count, coins is the copy the entries compare prices with, and
 * coinValue is the number drawn. A purchase and its undo therefore change all three.
 */
#include "progress/town/town_ui.h"

#include <cmath>
#include <set>
#include <string>

#include "engine/debug/debug.h"
#include "engine/input/input.h"
#include "engine/time/time.h"
#include "framework/helpers/message_table.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"
#include "progress/town/scroll_bar_parent.h"
#include "progress/town/town_class.h"
#include "progress/town/town_object_target.h"
#include "progress/town/town_object_ui.h"

using Norv::Tessel::Profile::ProfileClass;
using Norv::Tessel::Profile::ProfileManager;
using Tessel::Town::TownClass;
using Tessel::Town::TownObject;

namespace {

// The template and the four spacers stay in the list's container when every prop is bought.
constexpr int kFixedListChildren = 5;

void LogError(const std::string& method, const std::string& what) {
    engine::Debug::LogError("Error::TownUI::" + method + ":: " + what);
}

}  // namespace

// Looked up through the reference at each use, so callers get null once the manager is gone and
// must check for it.
ProfileClass* TownUI::profile() const {
    ProfileManager* m = profileOwner_.Get();
    return m ? &m->profile : nullptr;
}

void TownUI::Awake() {
    // A second town beside a live one stays unregistered but is not destroyed. One already on its
    // way out is replaced.
    if (TownUI* live = (*instance).Get(); live && live != this && !live->IsPendingDestroy()) return;
    *instance = this;
}

void TownUI::Start() {
    _win = GetComponent<IWin>();
    if (GameSceneChanger* changer = InstanceOf<GameSceneChanger>()) changer->SetNone();
    profileOwner_ = (*ProfileManager::instance).Get();
    if (!profileOwner_)
        LogError("Start", "no ProfileManager; the coins are taken as 0 and nothing can be bought");
    TownClass* t = TownClass::instance();
    // Needed at each visit: the TownClass object outlives the scene, and the entries are built
    // from what is read here.
    t->Initialize();
    town = t;
    SetUI();
}

void TownUI::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
    if (GameSceneChanger* changer = InstanceOf<GameSceneChanger>()) changer->Home();
}

// Callers set coinValue to a whole count just before, so the cast cuts nothing off.
void TownUI::ShowCoins() {
    if (engine::Text* t = coinsText.Get()) t->text = std::to_string(static_cast<int>(coinValue));
}

void TownUI::SetUI() {
    const ProfileClass* p = profile();
    coins = p ? p->coins : 0;
    coinValue = static_cast<float>(coins);
    ShowCoins();
    TownObjectUI* entity = townObjectEntity.Get();
    TownClass* t = town.Get();
    if (!entity || !t) {
        LogError("SetUI", "no list entry template or no props");
        return;
    }
    engine::Transform* container = entity->transform()->parent();
    std::set<int> seen;
    for (const TownObject& prop : t->props) {
        // One place per id: a second prop claiming it could never be told apart from the first.
        if (!seen.insert(prop.id).second) {
            LogError("SetUI", "a second prop with id " + std::to_string(prop.id) + " (" + prop.name +
                                  ") is left out of the list");
            continue;
        }
        // A negative price would pay the child for a purchase.
        if (prop.price < 0 && !prop.owned) {
            LogError("SetUI", "prop " + std::to_string(prop.id) + " (" + prop.name + ") has the price " +
                                  std::to_string(prop.price) + " and is left out of the list");
            continue;
        }
        // Owned props get an entry too, because its picture is what fills the place in the town;
        // Initialize() then removes the entry.
        TownObjectUI* item = engine::Instantiate(entity, container, false);
        if (!item) continue;
        item->gameObject()->SetName(prop.name.empty() ? std::to_string(prop.id) : prop.name);
        item->Initialize(prop.id, prop.sprite, prop.price, prop.owned);
    }
    if (container) {
        // New entries are appended behind the fixed children, so the first two of those move to
        // the end to close the list. With fixed children a b c d e and props 1 2, the order
        // becomes c d e 1 2 a b.
        for (int i = 0; i < 2 && container->childCount() > 0; ++i) container->GetChild(0)->SetAsLastSibling();
    }
    // Hidden only after the last copy is made, so that no entry is copied from an inactive
    // template.
    entity->gameObject()->SetActive(false);
}

void TownUI::ClickHome() {
    if (engine::Animator* a = homeButton.Get()) a->SetTrigger("Pressed");
    if (GameSceneChanger* changer = InstanceOf<GameSceneChanger>()) changer->Home();
}

engine::Transform* TownUI::PlaceOf(int id) const {
    engine::Image* picture = townImage.Get();
    return picture ? picture->transform()->Find(std::to_string(id)) : nullptr;
}

// All refusals come before the first change, so they leave memory and files alone. Then memory
// changes first, because both saves write what is in memory.
bool TownUI::SpendCoins(int val, int id) {
    ProfileClass* p = profile();
    TownClass* t = town.Get();
    TownObject* prop = t ? t->Find(id) : nullptr;
    const std::string what = "prop " + std::to_string(id);
    if (!p || !prop) {
        LogError("SpendCoins", "no " + what + (p ? "" : " or no profile") + "; nothing is bought");
        return false;
    }
    if (!PlaceOf(id)) {
        LogError("SpendCoins", what + " has no place in the town; nothing is bought");
        return false;
    }
    if (prop->owned) {
        LogError("SpendCoins", what + " is owned already; nothing is bought");
        return false;
    }
    // Coins equal to the price pass and leave 0. After this test the subtraction below can neither
    // go under zero nor overflow.
    if (val < 0 || p->coins < val) {
        LogError("SpendCoins",
                 std::to_string(p->coins) + " coins do not buy " + what + " for " + std::to_string(val));
        return false;
    }
    const int before = p->coins;
    // Puts back the remembered count instead of adding the price again. It covers memory only; a
    // file already written needs its own save. With 50 coins and a price of 30, all three counts
    // return from 20 to 50.
    auto undo = [&] {
        p->coins = before;
        coins = before;
        prop->owned = false;
        coinValue = static_cast<float>(before);
        ShowCoins();
    };

    p->coins -= val;
    coins = p->coins;
    prop->owned = true;
    if (!t->Save()) {
        // The failed save kept the previous town file and the profile has not been written yet, so
        // undoing memory is enough.
        undo();
        LogError("SpendCoins", "the town could not be saved; the purchase of " + what + " is undone");
        return false;
    }
    coinValue = static_cast<float>(coins);
    updateCoins = true;
    ShowCoins();
    if (!p->Save()) {
        // The town file already holds the prop as owned: without the spent coins on file too, the next
        // run would give it away. Take the purchase back there as well.
        undo();
        // Must follow undo(), since it writes the list from memory, where the prop is no longer
        // owned. If this save fails too, that is only logged.
        const bool townBack = t->Save();
        LogError("SpendCoins", "the profile could not be saved; the purchase of " + what + " is undone" +
                                   (townBack ? "" : ", but the town file still holds it as owned"));
        return false;
    }
    // Raised only once both files are saved, so no entry reacts to a purchase that is then undone.
    // The listeners read coins, which already holds the new count.
    coinUpdate.Invoke();
    return true;
}

void TownUI::ShowNotEnoughtCoins() {
    // Also true when an earlier panel has been destroyed; a new one is then made.
    if (!_notEnoughCoinsPanel) {
        UI::PanelCreator creator;
        creator.SetParent(panelParent ? panelParent.Get() : transform())
            .SetHead("Info")
            .SetBody("Not enough coins.")
            .SetCornerClose(false)
            .AddCloseButton("OK");
        _notEnoughCoinsPanel = creator.Create();
    }
    if (UI::IPanel* panel = _notEnoughCoinsPanel.Get()) panel->Show();
}

void TownUI::CheckIfComplete() {
    const TownObjectUI* entity = townObjectEntity.Get();
    const engine::Transform* container = entity ? entity->transform()->parent() : nullptr;
    // With two props for sale the container has 7 children, and 5 once both entries are gone. An
    // entry without a place cannot be bought and keeps the count above five, while props left out
    // by SetUI() do not count. Changing the fixed children in the scene means changing the
    // constant.
    if (!container || container->childCount() != kFixedListChildren) return;
    if (IWin* win = _win.Get())
        win->ShowPopup([] {});
    else
        LogError("CheckIfComplete", "no win popup on the town");
}

// Called when a picture is lifted, so that the list does not coast on while the prop is carried.
void TownUI::StopScrolling() {
    if (ScrollBarParent* s = scroller.Get()) s->StopMovement();
}

void TownUI::CoinUpdate() {
    const ProfileClass* p = profile();
    const float target = static_cast<float>(p ? p->coins : 0);
    const float f = engine::Mathf::Clamp01(speed * engine::Time::deltaTime() * 8);
    coinValue += (target - coinValue) * f;
    if (std::fabs(target - coinValue) < 0.01f) coinValue = target;
    // Format "0": rounded to a whole number, halves away from zero.
    if (engine::Text* t = coinsText.Get()) t->text = std::to_string(std::lround(coinValue));
}

bool TownUI::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    // Built once, at the first message. Another handler called by name from the scene needs its
    // own row here.
    static const MessageTable<TownUI> table{
        {"ClickHome", &TownUI::ClickHome},
    };
    return table.Dispatch(*this, name, arg);
}
