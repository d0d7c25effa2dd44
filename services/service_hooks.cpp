#include "services/service_hooks.h"

#include <string>

#include "engine/net/net.h"
#include "framework/hooks.h"
#include "services/analytics/analytics_script.h"
#include "services/remote/new_remote_services.h"

namespace services {

void InstallHooks() {
    using norv::analytics::AnalyticsScript;
    using norv::remote::AdIds;
    using norv::remote::NewRemoteServices;
    AppHooks::InitializeAdIds = [] { AdIds::Initialize(); };
    AppHooks::UserProperty = [](const std::string& name, const std::string& value) {
        AnalyticsScript::UserProperty(name, value);
    };
    AppHooks::GetCountForEvent = [](const std::string& name) {
        return AnalyticsScript::GetCountForEvent(name);
    };
    AppHooks::LogEvent = [](const std::string& category, const std::string& action,
                            const std::string& label) { AnalyticsScript::LogEvent(category, action, label); };
    AppHooks::InternetCheckUrl = [] { return *NewRemoteServices::INTERNET_CHECK_URL; };
    AppHooks::ProbeAddress = [](const std::string& url) { return engine::Net::Probe(url); };
}

}  // namespace services
