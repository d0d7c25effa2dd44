#pragma once
// Object templates of the popups and message boxes, by resource path, and the frame every popup of the
// app is built in.
#include <string>

#include "engine/anim/anim.h"
#include "engine/ui/ui.h"

namespace content {

inline constexpr const char* kSlidePopupTemplate = "UI/SlidePopup";
inline constexpr const char* kDialogBoxTemplate = "UI/DialogBox";
inline constexpr const char* kInfoBoxTemplate = "UI/InfoBox";

/// A popup's objects: the root (filling its parent, off to the right as a closed popup lies), a dimming
/// background and the animated body.
struct PopupFrame {
    engine::GameObject* root = nullptr;
    engine::GameObject* body = nullptr;
    engine::Image* dim = nullptr;
    engine::Animator* animator = nullptr;
};
/// A template's root without a parent, else a child of `parent`.
PopupFrame MakePopupFrame(const std::string& name, engine::Vector2 bodySize,
                          engine::Transform* parent = nullptr);
/// Adds the popup to the frame's root and hands it the background and the body's animator.
template <class Popup>
Popup* AddPopup(const PopupFrame& frame) {
    auto* popup = frame.root->AddComponent<Popup>();
    popup->m_background = frame.dim;
    popup->animator = frame.animator;
    return popup;
}

/// Registers the three templates with engine::Templates; calling it again changes nothing.
void RegisterDialogTemplates();

}  // namespace content
