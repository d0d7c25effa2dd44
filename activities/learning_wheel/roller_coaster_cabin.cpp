/*
 * Gives a cabin its selected or unselected colours and, as it comes into view on a turning wheel,
 * a new board thumbnail. The board index is worked out from the neighbour that entered before it,
 * read from that neighbour's object name, so cabin names must stay numeric. The cabin list and the
 * boards come from the wheel's controller, and a single shared reference keeps the selection.
 */
#include "activities/learning_wheel/roller_coaster_cabin.h"

#include "activities/learning_wheel/learning_wheel_activity.h"
#include "activities/learning_wheel/roller_coaster_controller.h"
#include "engine/tween/tween.h"
#include "framework/files/utilities.h"
#include "framework/helpers/component_extensions.h"

using namespace engine;

RollerCoasterCabin* RollerCoasterCabin::SelectedCabin() {
    return selected_->Get();
}

void RollerCoasterCabin::SetSelectedCabin(RollerCoasterCabin* cabin) {
    // Deselecting first means that choosing the same cabin again still ends with the selected
    // colours.
    if (RollerCoasterCabin* old = selected_->Get()) old->SetSelected(false);
    *selected_ = cabin;
    if (cabin) cabin->SetSelected(true);
}

void RollerCoasterCabin::SetSelected(bool selected) {
    if (Image* bg = ThumbnailBG.Get())
        UITweens::ColorTo(bg, selected ? SelectedColor : UnSelectedColor, 0.25f);
    if (Image* outline = ThumbnailBGOutline.Get())
        UITweens::ColorTo(outline, selected ? SelectedColorOutline : UnSelectedColorOutline, 0.15f);
}

bool RollerCoasterCabin::IsOnRight() const {
    return IsOnRight(transform()->position().x, transform()->root()->position().x);
}

int RollerCoasterCabin::RelabelIndex(int neighbour, bool onRight, int panels) {
    if (panels <= 0) return 0;
    const int next = onRight ? neighbour + 1 : neighbour - 1;
    // The second modulo handles negatives: neighbour 0 on the left of 12 boards gives -1, then 11.
    return ((next % panels) + panels) % panels;
}

void RollerCoasterCabin::Awake() {
    UIPanel::Awake();
    if (Image* bg = ThumbnailBG.Get()) bg->color = UnSelectedColor;
    if (Image* outline = ThumbnailBGOutline.Get()) outline->color = UnSelectedColorOutline;
}

void RollerCoasterCabin::OnVisible() {
    if (!Tweens::IsTweening("Rotating")) return;
    const auto& cabins = *RollerCoasterController::Cabins;
    const auto& panels = *RollerCoasterController::AllActivities;
    const int n = static_cast<int>(cabins.size());
    if (n == 0 || panels.empty()) return;
    int self = -1;
    for (int i = 0; i < n; ++i)
        if (cabins[size_t(i)].Get() == this) self = i;
    if (self < 0) return;
    const bool right = IsOnRight();
    // The list is a ring: with 8 cabins, cabin 0 on the right copies from cabin 7.
    const int from = right ? (self - 1 + n) % n : (self + 1) % n;
    RollerCoasterCabin* neighbour = cabins[size_t(from)].Get();
    if (!neighbour) return;
    const int index = RelabelIndex(Utilities::ToInt(neighbour->gameObject()->name()), right,
                                   static_cast<int>(panels.size()));
    if (LearningWheelActivity* panel = panels[size_t(index)].Get())
        ComponentExtensions::SetImage(Thumbnail.Get(), panel->Thumbnail);
    // The next cabin to appear reads this name as its neighbour's index.
    gameObject()->SetName(std::to_string(index));
    IsActive = true;
}
