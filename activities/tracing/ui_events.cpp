/*
 * Routes button presses to scene changes, the tracing GameManager and the pager. Album clicks
 * store their selection before the scene changes. The reset dialog brackets its work: opening it
 * disables the manager, and either answer closes it and enables the manager again. Buttons that
 * send messages reach the handlers by name through HandleMessage.
 */
#include "activities/tracing/ui_events.h"

#include <exception>

#include "activities/tracing/game_manager.h"
#include "activities/tracing/pencil.h"
#include "activities/tracing/shapes_manager.h"
#include "activities/tracing/shapes_table.h"
#include "activities/tracing/template_components.h"
#include "engine/debug/debug.h"
#include "engine/storage/storage.h"
#include "framework/helpers/message_table.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"

namespace Tessel::Tracing {

namespace {
// Without a GameSceneChanger the request is dropped and the current scene stays.
void Change(const char* scene) {
    if (GameSceneChanger* changer = InstanceOf<GameSceneChanger>()) changer->ChangeScene(scene, true);
}
}  // namespace

void UIEvents::OnDestroy() {
    // Clears the reference only if it is still this object; a newer UIEvents may have registered
    // in its Start before this one is destroyed.
    if (instance->Get() == this) *instance = nullptr;
}

GameManager* UIEvents::Manager() {
    return GameManager::instance->Get();
}

void UIEvents::AlbumShapeEvent(TableShape* entry) {
    // An entry's ID is -1 until its Start has parsed the name, and stays so when the name has no
    // number, so such a click leaves the selection as it was.
    if (!entry || entry->ID < 1) return;
    TableShape::Select(entry->ID);
    LoadGameScene();
}

void UIEvents::LoadGameScene() {
    Change("Game");
}

void UIEvents::LoadAlbumScene() {
    // The manager name doubles as the sign that an album was chosen; it is empty until an entry is
    // clicked or one of the three album loaders below sets it.
    if (ShapesManager::shapeManagerReference->empty()) return;
    Change("TracingMain");
}

void UIEvents::GoHome() {
    Change("MainScene");
}

void UIEvents::LoadLowercaseAlbumScene() {
    *ShapesManager::shapeManagerReference = "LShapesManager";
    Change("Album");
}

void UIEvents::LoadUppercaseAlbumScene() {
    *ShapesManager::shapeManagerReference = "UShapesManager";
    Change("Album");
}

void UIEvents::LoadNumbersAlbumScene() {
    *ShapesManager::shapeManagerReference = "NShapesManager";
    Change("Album");
}

void UIEvents::LoadMainScene() {
    Change("Main");
}

void UIEvents::NextClickEvent() {
    // A standard exception from the manager ends here, so the click is dropped and nothing reaches
    // the button's caller. PreviousClickEvent does the same.
    try {
        if (GameManager* m = Manager()) m->NextShape();
    } catch (const std::exception&) {
    }
}

void UIEvents::PreviousClickEvent() {
    try {
        if (GameManager* m = Manager()) m->PreviousShape();
    } catch (const std::exception&) {
    }
}

void UIEvents::SpeechClickEvent() {
    if (Shape* s = engine::FindObjectOfType<Shape>()) s->Spell();
}

void UIEvents::ResetShape() {
    GameManager* m = Manager();
    if (!m) return;
    m->ResetShape();
    m->EnableGameManager();
}

void UIEvents::OpenResetDialog() {
    GameManager* m = Manager();
    if (!m) return;
    m->DisableGameManager();
    if (engine::GameObject* dialog = resetDialog.Get()) dialog->SetActive(true);
}

// The old pencil is deselected first and the new one selected last, so clicking the pencil already
// in use leaves it selected. The manager's current pencil is replaced before SetShapeOrderColor,
// which receives no pencil as an argument.
void UIEvents::PencilClickEvent(Pencil* pencil) {
    GameManager* m = Manager();
    if (!pencil || !m) return;
    if (Pencil* current = m->currentPencil.Get()) current->DisableSelection();
    m->currentPencil = pencil;
    m->SetShapeOrderColor();
    pencil->EnableSelection();
}

// The button's object name decides: "YesButton" resets the letter, any other name just closes the
// dialog. Renaming the button in the scene would therefore turn a yes into a plain close. Without
// a manager the dialog still closes.
void UIEvents::ResetConfirmDialogEvent(engine::GameObject* button) {
    if (!button) return;
    GameManager* m = Manager();
    if (button->name() == "YesButton") {
        engine::Debug::Log("Reset Confirm Dialog : Yes button clicked");
        if (m) m->ResetShape();
    } else if (button->name() == "NoButton") {
        engine::Debug::Log("Reset Confirm Dialog : No button clicked");
    }
    if (engine::GameObject* dialog = resetDialog.Get()) dialog->SetActive(false);
    if (m) m->EnableGameManager();
}

// Takes no argument so that the message table can call it, and finds the button itself by its path
// below the dialog. If the dialog or that path is absent, nothing happens and the dialog is left
// as it is.
void UIEvents::ResetConfirmYes() {
    if (engine::GameObject* dialog = resetDialog.Get())
        if (engine::Transform* yes = dialog->transform()->Find("Box/YesButton"))
            return ResetConfirmDialogEvent(yes->gameObject());
}

void UIEvents::ResetConfirmNo() {
    if (engine::GameObject* dialog = resetDialog.Get())
        if (engine::Transform* no = dialog->transform()->Find("Box/NoButton"))
            return ResetConfirmDialogEvent(no->gameObject());
}

void UIEvents::ResetGame() {
    DataManager::ResetGame();
}

void UIEvents::PointerButtonEvent(Pointer* pointer) {
    // The field is declared as a plain Component, so the cast checks that it really holds a pager;
    // an unset or different component ends the call.
    auto* slider = dynamic_cast<ScrollSlider*>(scrollSlider.Get());
    if (!pointer || !slider) return;
    // The index is set directly and not checked against the group count, so pointers must be
    // created with the position of their group.
    slider->currentGroupIndex = pointer->index;
    slider->GoToCurrentGroup();
}

void DataManager::ResetGame() {
    engine::PlayerPrefs::DeleteAll();
}

bool UIEvents::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    // Built once, on the first message. The names are the strings senders use, so a renamed method
    // needs its old name kept here.
    static const MessageTable<UIEvents> table{{"NextClickEvent", &UIEvents::NextClickEvent},
                                              {"PreviousClickEvent", &UIEvents::PreviousClickEvent},
                                              {"SpeechClickEvent", &UIEvents::SpeechClickEvent},
                                              {"OpenResetDialog", &UIEvents::OpenResetDialog},
                                              {"ResetConfirmYes", &UIEvents::ResetConfirmYes},
                                              {"ResetConfirmNo", &UIEvents::ResetConfirmNo},
                                              {"ResetShape", &UIEvents::ResetShape}};
    return table.Dispatch(*this, name, arg);
}

}  // namespace Tessel::Tracing
