#pragma once
// Loads configuration documents by name: from the package's resource text assets (the live path), or
// from a downloaded copy in the download cache (a path nothing fills in this app).
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/debug/debug.h"
#include "engine/serial/serial.h"
#include "engine/storage/storage.h"
#include "framework/game_data/game_data.h"
#include "framework/singletons/generic_singleton.h"

/// The settings record of the configuration path.
struct LocalSaveData {
    bool VibrationSetting = true;
    bool AllowDownload = true;
    bool Autoplay = true;
    GameData::GameConfigData MainConfigData;
    float ConfigVersion = 0;

    /// An analytics event through the app's hook (nothing sends one in this app).
    void LogEventWithParams(const std::string& category, const std::string& action, const std::string& label);
};

class LocalDataManager : public GenericSingleton<LocalDataManager> {
  public:
    bool IsPersistant() const override { return true; }

    /// None until Create.
    std::optional<LocalSaveData> SaveData;

    /// The resource text asset at `configName`'s description read into T (a GameData record); none with
    /// a log line when the resource is missing or its text is not a JSON object.
    template <class T>
    static std::optional<T> GetLocalConfig(EConfigFileName configName);
    /// GetConfigJson read into T; T's default on any failure.
    template <class T>
    T GetConfig(EConfigFileName configName);
    /// The cached document of the GameConfigData address field named as `configName`'s description;
    /// the empty text when there is no such field, no SaveData, or no valid cached copy.
    std::string GetConfigJson(EConfigFileName configName);
    /// A new SaveData.
    LocalSaveData& Create();

  private:
    /// The text's JSON object, or none with a log line naming `what`.
    static std::optional<nlohmann::json> ParseObject(const std::string& text, const std::string& what);
};

// [SECTION] Details

template <class T>
std::optional<T> LocalDataManager::GetLocalConfig(EConfigFileName configName) {
    const std::string path = ConfigFileNames().Description(configName);
    const auto asset = engine::Resources::Load<engine::TextAsset>(path);
    if (!asset) {
        engine::Debug::LogError("Error::LocalDataManager::GetLocalConfig:: no resource " + path);
        return std::nullopt;
    }
    const auto doc = ParseObject(asset->text, path);
    if (!doc) return std::nullopt;
    T out{};
    GameDataJson::Read(*doc, out);
    return out;
}

template <class T>
T LocalDataManager::GetConfig(EConfigFileName configName) {
    engine::Debug::LogError("GetConfig<T>  configName = " + ConfigFileNames().Name(configName));
    T out{};
    const std::string text = GetConfigJson(configName);
    if (text.empty()) return out;
    if (const auto doc = ParseObject(text, ConfigFileNames().Name(configName))) GameDataJson::Read(*doc, out);
    return out;
}
