#pragma once
// Shared pieces of the animation tests: the fixture and a component that notes messages it receives.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/anim.h"
#include "engine/time/time.h"
#include "tests/support/engine_fixture.h"

namespace tessel::test {

class AnimTest : public EngineTest {};

/// Notes every message as "name" or "name=arg" (int args only).
class Listener : public engine::Component {
  public:
    std::vector<std::string> heard;
    std::function<void(std::string_view)> onMessage;
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override {
        std::string note(name);
        if (auto* i = std::get_if<int>(&arg)) note += "=" + std::to_string(*i);
        heard.push_back(note);
        if (onMessage) onMessage(name);
        return true;
    }
    int Count(std::string_view name) const {
        int n = 0;
        for (const auto& h : heard)
            if (h == name || h.starts_with(std::string(name) + "=")) ++n;
        return n;
    }
};

/// A clip of `length` seconds with no events or curves.
inline std::shared_ptr<engine::AnimationClip> MakeClip(std::string name, float length, bool loop = false) {
    auto c = std::make_shared<engine::AnimationClip>();
    c->name = std::move(name);
    c->length = length;
    c->loop = loop;
    return c;
}

}  // namespace tessel::test
