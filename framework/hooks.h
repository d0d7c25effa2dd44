#pragma once
// Calls from the framework into parts of the app built on top of it. Each stays empty (a no-op
// answering the default) until the part that answers it installs itself; each empties at a new run,
// and an entry installed with an owner drops once the owner is gone.
#include <functional>
#include <string>

#include "engine/core/core.h"
#include "engine/core/hook.h"

namespace engine {
class GameObject;
class Selectable;
}  // namespace engine

namespace AppHooks {

/// The button click effect of the sound-effect channel.
inline engine::Hook<void()> PlayButtonClick;
/// An info box with a body and a headline (the dialog creator).
inline engine::Hook<void(const std::string& body, const std::string& headline)> CreateNewInfoBox;
/// Reads the engine's remote ad keys at start-up (the ad identifiers).
inline engine::Hook<void()> InitializeAdIds;
/// Analytics user property and the per-name counters.
inline engine::Hook<void(const std::string& name, const std::string& value)> UserProperty;
inline engine::Hook<int(const std::string& name)> GetCountForEvent;
/// Analytics event with one string parameter (category, parameter name, value).
inline engine::Hook<void(const std::string& category, const std::string& action, const std::string& label)>
    LogEvent;
/// The address the connectivity probe opens (a remote setting); empty until remote settings exist.
inline engine::Hook<std::string()> InternetCheckUrl;
/// The blocking probe itself (the web layer); false until it exists.
inline engine::Hook<bool(const std::string& url)> ProbeAddress;
/// Back-key handlers of activities that handle the back key themselves, by scene name; the argument
/// is the object of the listener that heard the key.
inline engine::HookTable<void(engine::GameObject* listener)> SceneBack;
/// The trivia game's next button, which the voice-over holds while it speaks; null when there is none.
inline engine::Hook<engine::Ref<engine::Selectable>()> TriviaNextButton;

/// The promotion icon's more-apps panel: whether it is open, and its close (the main menu's back key).
inline engine::Hook<bool()> PromoPanelOpen;
inline engine::Hook<void()> HidePromoPanel;
/// True while a rating flow waits for its outcome (the main menu's back key then moves the app away).
inline engine::Hook<bool()> IsRatingInProgress;
/// The rating flow: whether the menu's rate-us button shows, and its timed panel (false: no panel).
inline engine::Hook<bool()> ShowRateUs;
inline engine::Hook<bool()> OpenRateUsPanel;
/// Starts the rating flow (the settings popup's rate button); the callback, when given, gets the outcome.
inline engine::Hook<void(std::function<void(bool)> completed)> StartRatingProcess;
/// Finds the menu's cross-promotion and starts its prompt routine; false when there is none.
inline engine::Hook<bool()> StartCrossPromotion;
/// A remote setting read as a number by its name ("RATE_US_DIALOG_INTERVAL"); unset until remote
/// settings exist.
inline engine::Hook<double(const std::string& name)> RemoteNumber;
/// Analytics screen view (event, screen name, screen class).
inline engine::Hook<void(const std::string& view, const std::string& name, const std::string& screenClass)>
    ScreenView;
/// Hides the banner ad.
inline engine::Hook<void()> HideBanner;

}  // namespace AppHooks
