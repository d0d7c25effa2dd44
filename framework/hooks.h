#pragma once
// Calls from the framework into parts of the app built on top of it. Each stays empty (a no-op)
// until the part that answers it installs itself.
#include <functional>
#include <string>

#include "engine/core/core.h"

namespace engine {
class GameObject;
class Selectable;
}  // namespace engine

namespace AppHooks {

/// The button click effect of the sound-effect channel.
inline std::function<void()> PlayButtonClick;
/// An info box with a body and a headline (the dialog creator).
inline std::function<void(const std::string& body, const std::string& headline)> CreateNewInfoBox;
/// Reads the engine's remote ad keys at start-up (the ad identifiers).
inline std::function<void()> InitializeAdIds;
/// Analytics user property and the per-name counters.
inline std::function<void(const std::string& name, const std::string& value)> UserProperty;
inline std::function<int(const std::string& name)> GetCountForEvent;
/// Analytics event with one string parameter (category, parameter name, value).
inline std::function<void(const std::string& category, const std::string& action, const std::string& label)>
    LogEvent;
/// The address the connectivity probe opens (a remote setting); empty until remote settings exist.
inline std::function<std::string()> InternetCheckUrl;
/// The blocking probe itself (the web layer); false until it exists.
inline std::function<bool(const std::string& url)> ProbeAddress;
/// Back-key handlers of activities that handle the back key themselves, by scene.
inline std::function<void(engine::GameObject*)> BalloonPoppingBack;
inline std::function<void()> ClassroomBack;
inline std::function<void()> ColoringShowShelf;
/// The trivia game's next button, which the voice-over holds while it speaks; null when there is none.
inline std::function<engine::Ref<engine::Selectable>()> TriviaNextButton;

/// The promotion icon's more-apps panel: whether it is open, and its close (the main menu's back key).
inline std::function<bool()> PromoPanelOpen;
inline std::function<void()> HidePromoPanel;
/// True while a rating flow waits for its outcome (the main menu's back key then moves the app away).
inline std::function<bool()> IsRatingInProgress;

}  // namespace AppHooks
