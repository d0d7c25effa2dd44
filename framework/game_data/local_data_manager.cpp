/*
 * Turns configuration names into cached text, and text into JSON objects for the header's
 * templates. GetConfigJson takes an address from SaveData and reads that address's cached copy, so
 * it gives the empty text until SaveData is set, as Create does. ParseObject then vets the text
 * before any record is filled.
 */
#include "framework/game_data/local_data_manager.h"

#include <string_view>
#include <utility>

#include "framework/files/file_manager.h"
#include "framework/hooks.h"

void LocalSaveData::LogEventWithParams(const std::string& category, const std::string& action,
                                       const std::string& label) {
    AppHooks::LogEvent(category, action, label);
}

std::optional<nlohmann::json> LocalDataManager::ParseObject(const std::string& text,
                                                            const std::string& what) {
    nlohmann::json doc;
    std::string error;
    if (!engine::Json::Parse(text, doc, &error)) {
        engine::Debug::LogError("Error::LocalDataManager:: " + what + " is not JSON: " + error);
        return std::nullopt;
    }
    // Valid JSON such as [1, 2] parses but stops here, so the templates pass only objects to
    // GameDataJson::Read.
    if (!doc.is_object()) {
        engine::Debug::LogError("Error::LocalDataManager:: " + what + " is " + engine::Json::TypeName(doc) +
                                ", not an object");
        return std::nullopt;
    }
    return doc;
}

std::string LocalDataManager::GetConfigJson(EConfigFileName configName) {
    using Config = GameData::GameConfigData;
    // Pairs each field name with a pointer to that member. Names must match exactly, case
    // included: "StoryDataurl" is found, "StoryDataUrl" is not.
    static const std::pair<std::string_view, std::string Config::*> kFields[] = {
        {"LocalizationUrl", &Config::LocalizationUrl}, {"VideoDataUrl", &Config::VideoDataUrl},
        {"StoryDataurl", &Config::StoryDataurl},       {"ColouringBookUrl", &Config::ColouringBookUrl},
        {"JoinDotsUrl", &Config::JoinDotsUrl},         {"PrecutPuzzleUrl", &Config::PrecutPuzzleUrl},
        {"PianoDataUrl", &Config::PianoDataUrl},       {"OtherAppUrl", &Config::OtherAppUrl},
    };
    const std::string name = ConfigFileNames().Description(configName);
    for (const auto& [field, member] : kFields) {
        if (field != name) continue;
        if (!SaveData) return {};
        const std::string& url = (*SaveData).MainConfigData.*member;
        if (!FileManager::IsFileDownloaded(url)) return {};
        // A copy that counts as downloaded but gives no text also ends as the empty text.
        return FileManager::LoadCachedText(url).value_or("");
    }
    return {};
}

LocalSaveData& LocalDataManager::Create() {
    // A repeated call assigns over the held record, so earlier settings are lost.
    SaveData = LocalSaveData{};
    engine::Debug::Log("Created New Save Data");
    return *SaveData;
}
