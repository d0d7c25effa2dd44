#pragma once
// Role interfaces through which activities reach sibling components without knowing their classes:
// an asset holder, a win popup and the coin reward. Find them with GetComponent<IAsset>() and keep
// them as engine::Ref<IAsset>.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "engine/core/events.h"
#include "engine/storage/storage.h"

/// What GetAsset asks an asset holder for: the kind and how to load one of it from a resource path.
struct AssetKind {
    std::type_index type;
    const char* typeName;  ///< the kind's name, for log lines
    /// Loads the resource of this kind at a path; null when there is none.
    std::function<std::shared_ptr<void>(const std::string& path)> load;
};

/// An asset holder: finds pictures, sounds, templates and texts by name, and tells when it is ready.
class IAsset {
  public:
    virtual ~IAsset() = default;
    /// Adds a handler of `loaded` (raised when the holder's content is ready); with an owner the entry
    /// drops once the owner is gone.
    virtual engine::EventToken AddLoaded(std::function<void()> handler,
                                         engine::Ref<engine::Object> owner = {}) = 0;
    virtual void RemoveLoaded(engine::EventToken token) = 0;
    /// The asset of kind T called `name`; null when the holder has none.
    template <class T>
    std::shared_ptr<T> GetAsset(const std::string& name) {
        AssetKind kind{typeid(T), typeid(T).name(), [](const std::string& path) -> std::shared_ptr<void> {
                           return engine::Resources::TryLoad<T>(path);
                       }};
        return std::static_pointer_cast<T>(GetAssetOfKind(name, kind));
    }

  protected:
    /// The holder's lookup behind GetAsset; the result must be of `kind.type` or null.
    virtual std::shared_ptr<void> GetAssetOfKind(const std::string& name, const AssetKind& kind) = 0;
};

/// A win popup.
class IWin {
  public:
    virtual ~IWin() = default;
    /// Runs the win celebration, then `a` (when set).
    virtual void ShowPopup(std::function<void()> a) = 0;
};

/// The coin reward.
class ICoin {
  public:
    virtual ~ICoin() = default;
    /// Adds the reward coins to the child's profile and saves it.
    virtual void IncrementCoins() = 0;
};
