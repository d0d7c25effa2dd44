#pragma once
// Push messages: once analytics is ready, subscribes the topic, installs the message and token handlers
// and asks for the device token. A message acts only through its data: "promo" opens an address,
// "update" offers the app's store page when its number is not the content version. Notification texts
// go only to the discarding log sink.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/core.h"
#include "engine/sdk/sdk.h"
#include "engine/time/routine.h"

class PushMessaging : public engine::Component {
  public:
    /// The topic every user subscribes.
    std::string topic = "pb_all";
    /// Unavailable at construction; read nowhere.
    engine::sdk::DependencyStatus dependencyStatus = engine::sdk::DependencyStatus::UnavailableOther;

    /// Waits for analytics' readiness (which comes once per run: a later start is never initialised).
    void Start() override;
    /// Starts the topic subscription (not awaited), then InitializeMessaging.
    void Init();
    /// Installs both handlers, then asks for the token.
    void InitializeMessaging();

    /// The SDK's message event: the message is copied and handled at the next main-thread drain.
    virtual void OnMessageReceived(const engine::sdk::MessageReceivedEventArgs& args);
    /// Keeps nothing.
    virtual void OnTokenReceived(const engine::sdk::TokenReceivedEventArgs& args);

    /// Acts on one message's data entries in their order.
    void HandleMessage(const engine::sdk::PushMessage& message);
    /// Only when the connectivity probe succeeds; an error of the request is logged.
    void GetTokenAsync();
    /// Writes "<operation> canceled.", "... encounted an error." or "... completed" to the sink; true
    /// when completed.
    static bool LogTaskCompletion(const engine::sdk::AsyncResult& task, const std::string& operation);

    /// "update" as a 32-bit whole number: blanks around and a sign allowed; nullopt for anything else.
    static std::optional<int> ParseUpdate(std::string_view text);
    /// The update prompt's body.
    static constexpr const char* UPDATE_BODY = "New Update is available.\n Update Now?.";

  private:
    // Every subscription is owned by this component, so it drops when the component goes.
    engine::Routine TokenRoutine();
};
