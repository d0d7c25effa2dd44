#pragma once
// Object templates of the popups and message boxes, by resource path.

namespace content {

inline constexpr const char* kSlidePopupTemplate = "UI/SlidePopup";
inline constexpr const char* kDialogBoxTemplate = "UI/DialogBox";
inline constexpr const char* kInfoBoxTemplate = "UI/InfoBox";

/// Registers the three templates with engine::Templates; calling it again changes nothing.
void RegisterDialogTemplates();

}  // namespace content
