#include "framework/helpers/message_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "tests/support/engine_fixture.h"

using engine::MessageArg;

namespace {

enum class Shape { Circle, Square, Star };

class Base : public engine::Component {
  public:
    std::vector<std::string> calls;
    void Close() { calls.push_back("Close"); }
    bool HandleMessage(std::string_view name, const MessageArg& arg) override {
        static const MessageTable<Base> table{{"Close", &Base::Close}};
        return table.Dispatch(*this, name, arg);
    }
};

class Receiver : public Base {
  public:
    void Open() { calls.push_back("Open"); }
    void Toggle(bool on) { calls.push_back(on ? "Toggle on" : "Toggle off"); }
    void Pick(const std::string& name) { calls.push_back("Pick " + name); }
    void Count(int n) { calls.push_back("Count " + std::to_string(n)); }
    void Draw(Shape s) { calls.push_back("Draw " + std::to_string(static_cast<int>(s))); }
    bool HandleMessage(std::string_view name, const MessageArg& arg) override {
        static const MessageTable<Receiver> table{
            {"Open", &Receiver::Open},   {"Toggle", &Receiver::Toggle},          {"Pick", &Receiver::Pick},
            {"Count", &Receiver::Count}, {"Draw", &Receiver::Draw, Shape::Star},
        };
        return table.Dispatch(*this, name, arg) || Base::HandleMessage(name, arg);
    }
};

class MessageTables : public tessel::test::EngineTest {};

TEST_F(MessageTables, ConvertTheArgumentOrLogOnce) {
    struct Case {
        const char* name;
        MessageArg arg;
        const char* call;  // nullptr: not called
    };
    const std::vector<Case> cases = {
        {"Open", std::string("ignored"), "Open"},
        {"Toggle", 1, "Toggle on"},
        {"Toggle", 0, "Toggle off"},
        {"Toggle", MessageArg{}, "Toggle off"},
        {"Toggle", std::string("yes"), nullptr},
        {"Pick", std::string("cat"), "Pick cat"},
        {"Pick", MessageArg{}, "Pick "},
        {"Pick", 3, nullptr},
        {"Count", 7, "Count 7"},
        {"Draw", 2, "Draw 2"},
        {"Draw", 0, "Draw 0"},
        {"Draw", 3, nullptr},
        {"Draw", -1, nullptr},
        {"Draw", MessageArg{}, nullptr},
        {"Close", MessageArg{}, "Close"},  // the base class's table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* r = engine::GameObject::Create("receiver")->AddComponent<Receiver>();
        log.Clear();
        EXPECT_TRUE(r->HandleMessage(c.name, c.arg));
        if (c.call) {
            EXPECT_EQ(r->calls, std::vector<std::string>{c.call});
            EXPECT_FALSE(log.Contains("not a valid argument"));
        } else {
            EXPECT_TRUE(r->calls.empty());
            EXPECT_TRUE(log.Contains(std::string("Error::Receiver::") + c.name + ":: not a valid argument"));
        }
    }
}

TEST_F(MessageTables, UnknownNamesAreNotHandled) {
    auto* r = engine::GameObject::Create("receiver")->AddComponent<Receiver>();
    EXPECT_FALSE(r->HandleMessage("Missing", MessageArg{}));
    EXPECT_FALSE(r->gameObject()->SendMessage("Missing", {}, true));
    EXPECT_TRUE(r->gameObject()->SendMessage("Open"));
    EXPECT_EQ(r->calls, std::vector<std::string>{"Open"});
}

}  // namespace
