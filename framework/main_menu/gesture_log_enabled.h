#pragma once
// The hidden switch of the main menu: a double tap on a small image turns the logging switch (the
// preference "app_logevent" and the engine log) on or off, and shows or hides the image with it.
#include "engine/ui/ui.h"
#include "framework/helpers/gesture_receiver.h"

class GestureLogEnabled : public Gesture::GestureReceiver, public Gesture::IDoubleTapListener {
  public:
    /// The image's look while logging is on; off is the same colour, fully transparent.
    static constexpr engine::Color kShownColor{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr engine::Color kHiddenColor{1.0f, 1.0f, 1.0f, 0.0f};

    /// Flips the switch, only while the active scene is "MainScene".
    void OnDoubleTap() override;
};
