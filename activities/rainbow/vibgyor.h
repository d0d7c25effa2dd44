#pragma once
// A stripe or a cloud of the rainbow: a press on its collider, or in music mode a finger sliding onto
// it, sounds it once per punch and throws a burst. The tag tells which ("voilet" ... "red", "cloud").
#include <string_view>

#include "engine/core/core.h"

class RainbowManager;

class vibgyor : public engine::Component {
  public:
    /// A reaction (the 0.5 s punch) is running.
    bool isRainbowClicked = false;
    /// The short-lived copy of the picture behind it.
    engine::Ref<engine::GameObject> m_DraggingIcon;
    engine::Ref<RainbowManager> manager;
    /// The last touch on the scene's plane.
    engine::Vector3 mouseWorldPosition{};

    /// The stripes' tags in index order.
    static constexpr std::string_view kTags[] = {"voilet", "indigo", "blue", "green",
                                                 "yellow", "orange", "red"};
    /// The stripe index of `tag`; -1 for any other.
    static int StripeIndex(std::string_view tag);

    void Start() override;
    void OnMouseDown() override;
    void OnMouseEnter() override;
    /// `onContinuePlay`: reached by sliding, which never sounds a cloud.
    void ClickOverRainbow(bool onContinuePlay);
    void onClickedRainbow(int x);
    void onClickCloud();

  private:
    /// The 0.03 punch; the reaction ends with it.
    void Punch();
};
