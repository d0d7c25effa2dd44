#pragma once
// The game scenes' asset holder and the content lists that scenes fill.
//
// A holder finds pictures, sounds, templates and texts by name in its resource folders and raises
// `loaded` from its start step, which is when a game deals its first round. It frees resources nothing
// holds any more on its first lookup and on every eleventh after it, so rounds that draw new pictures do
// not keep every picture they ever showed.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/core/events.h"
#include "engine/render/render.h"
#include "engine/time/routine.h"
#include "framework/helpers/roles.h"

namespace AssetBundleCollection {

/// Where one bundle of content would be found. Kept for the scene data; content comes from resources.
struct AssetBundleFileDetail {
    std::string name;
    std::string applicationPath;
    std::string streamingPath;
    std::string applicationMetaPath;
    std::string streamingMetaPath;
};

/// Index of content bundles, set on scene objects. Nothing reads it: all content comes from resource
/// folders.
class AssetBundleIndex : public engine::Component {
  public:
    std::vector<AssetBundleFileDetail> assetBundles;

    /// The first entry called `name` (exact match); null when there is none. Valid until assetBundles
    /// changes.
    const AssetBundleFileDetail* GetFileDetails(const std::string& name) const;
    /// For each of `names` in order, every entry with that name.
    std::vector<AssetBundleFileDetail> GetFileDetails(const std::vector<std::string>& names) const;
};

}  // namespace AssetBundleCollection

/// One item of a game's content: its spoken and shown name, its voice clip and its picture.
struct DataProperty {
    std::string objectName;
    std::string audioName;   ///< name of the voice clip
    std::string spriteName;  ///< name of the picture
};

/// A colouring page of the content list.
struct ColoringDataProperty {
    std::string spriteName;
};

/// The content lists a scene fills for its holder.
class AssetBundleAssetList : public engine::Component {
  public:
    /// Items of word play, trivia, memory, blocks and counting.
    std::vector<DataProperty> allDataProperties;
    /// Join-the-dots pictures with their sounds.
    std::vector<DataProperty> JoinDotsallDataProperties;
    std::vector<ColoringDataProperty> allColoringProperty;
};

/// A named picture and sound.
struct Asset {
    std::string Name;
    std::string path;  ///< the key AssetCollection::GetAsset matches
    engine::AudioClipPtr Sound;
    engine::SpritePtr sprite;
};

/// A fixed list of assets set on a scene object (the classroom's).
class AssetCollection : public engine::Component {
  public:
    static constexpr int RANDOMIZER_CONSTANT = 5;

    std::vector<Asset> assets;

    /// The first asset whose `path` is `name` (exact, case-sensitive); null (logged "Can't find ")
    /// when there is none. Valid until `assets` changes.
    Asset* GetAsset(const std::string& name);
    /// The window randomiser's pick over `assets`; null (logged) when there are none.
    Asset* GetRandomAsset();

  private:
    int _randomizer = 0;
};

/// The asset holder beside a game. Subclasses override Load and LoadAssets to fill their lists first.
class GameAssets : public engine::Component, public IAsset {
  public:
    static constexpr int CLEAN_AFTER = 10;

    /// Set on the scene object; never read.
    engine::Ref<AssetBundleCollection::AssetBundleIndex> assetBundleIndex;
    /// Resource folders searched in this order.
    std::vector<std::string> assetBundleNames;
    /// Raised when the holder's content is ready: once per holder, from its start step.
    engine::Event<> loaded;

    engine::EventToken AddLoaded(std::function<void()> handler,
                                 engine::Ref<engine::Object> owner = {}) override;
    void RemoveLoaded(engine::EventToken token) override;

    /// Starts LoadAssets. Called once, from the start step.
    virtual void Load();
    /// Raises `loaded`, waits one frame and ends; its first step runs inside Load.
    virtual engine::Routine LoadAssets();
    /// Raises `loaded` when it has subscribers.
    void PublishEvent();
    /// Frees every resource nothing holds any more.
    void Clean();

    /// Calls Load. A subclass that declares its own start step replaces this one.
    void Start() override;

  protected:
    /// Looks `name` up before its first '.' in each folder in turn; the first folder that has it wins.
    /// A miss logs and answers null. Every lookup counts towards the next unloading.
    std::shared_ptr<void> GetAssetOfKind(const std::string& name, const AssetKind& kind) override;

    /// Lookups since the last unloading; starting at 10 makes the first lookup unload.
    int _cleaner_counter = 10;
    /// The running or finished LoadAssets routine.
    engine::RoutineHandle _loading;
};
