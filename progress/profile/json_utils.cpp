#include "progress/profile/json_utils.h"

#include <chrono>
#include <memory>
#include <thread>

#include "engine/debug/debug.h"
#include "engine/net/net.h"
#include "engine/storage/storage.h"
#include "framework/helpers/log_to_gui.h"

namespace Norv::Tessel::Profile {
namespace {

// The first-run read blocks the main thread, so it must not wait for long.
constexpr int kRequestTimeoutSeconds = 5;

bool IsAddress(const std::string& filename) {
    return filename.find("://") != std::string::npos;
}

}  // namespace

bool JSONUtils::ReadAllText(const std::string& filename, std::string& out, std::string& error) {
    out.clear();
    if (!IsAddress(filename)) {
        if (!engine::File::Exists(filename)) {
            error = "Could not find file \"" + filename + "\"";
            return false;
        }
        if (!engine::File::ReadAllText(filename, out)) {
            error = "Could not read file \"" + filename + "\"";
            return false;
        }
        return true;
    }
    std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(filename);
    request->timeout = kRequestTimeoutSeconds;
    request->SendWebRequest();
    // The transfer's own time-out ends a real request; the deadline also ends one that never answers.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kRequestTimeoutSeconds + 1);
    while (!request->isDone()) {
        if (std::chrono::steady_clock::now() > deadline) {
            request->Abort();
            break;
        }
        engine::Net::Poll();
        if (!request->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (request->result() != engine::WebResult::Success) {
        error = "Could not find file \"" + filename + "\": " + request->error();
        return false;
    }
    out = request->downloadHandler().text();
    // A byte-order mark is not part of the document.
    if (out.size() >= 3 && out.compare(0, 3, "\xEF\xBB\xBF") == 0) out.erase(0, 3);
    return true;
}

void JSONUtils::LogFailure(const std::string& filename, std::string_view reason) {
    const std::string line = "Error. Failed to read json file " + filename + ". " + std::string(reason);
    LogToGUI::Log(line);
    engine::Debug::LogError(line);
}

}  // namespace Norv::Tessel::Profile
