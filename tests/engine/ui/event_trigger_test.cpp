// The event trigger: entries answer the notices of their type in list order, keep their listeners as
// the list grows, and a copied tree's scene-bound calls (with an object argument) point at the copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "tests/engine/ui/ui_test_support.h"

using namespace engine;

namespace {

class EventTriggers : public tessel::test::UITest {};

/// Records the messages it gets and the name of the object each one carries.
struct Receiver : Component {
    std::vector<std::string> got;
    bool HandleMessage(std::string_view name, const MessageArg& arg) override {
        std::string what(name);
        if (Object* const* o = std::get_if<Object*>(&arg))
            if (auto* t = dynamic_cast<Transform*>(*o)) what += ":" + t->gameObject()->name();
        got.push_back(what);
        return true;
    }
};

TEST_F(EventTriggers, EntriesAnswerTheirOwnNoticesInOrder) {
    Canvas* canvas = MakeCanvas();
    auto* trigger = MakeRect(canvas->transform(), {100, 100})->gameObject()->AddComponent<EventTrigger>();
    std::vector<std::string> seen;
    // Each Add grows the list: the listeners of earlier entries must survive the move.
    trigger->Add(EventTriggerType::PointerEnter).callback.AddListener([&](PointerEventData&) {
        seen.push_back("enter 1");
    });
    trigger->Add(EventTriggerType::BeginDrag).callback.AddListener([&](PointerEventData&) {
        seen.push_back("begin");
    });
    trigger->Add(EventTriggerType::PointerEnter).callback.AddListener([&](PointerEventData& e) {
        seen.push_back("enter 2 at " + std::to_string(int(e.position.x)));
    });
    trigger->Add(EventTriggerType::EndDrag).callback.AddListener([&](PointerEventData&) {
        seen.push_back("end");
    });

    PointerEventData e = At({640, 360});
    trigger->OnPointerEnter(e);
    trigger->OnPointerExit(e);  // no entry: nothing
    EXPECT_EQ(seen, (std::vector<std::string>{"enter 1", "enter 2 at 640"}));
    seen.clear();

    // Code may invoke an entry with data of its own.
    PointerEventData fresh = At({10, 20});
    trigger->First(EventTriggerType::EndDrag)->callback.Invoke(fresh);
    EXPECT_EQ(seen, (std::vector<std::string>{"end"}));
    EXPECT_EQ(trigger->First(EventTriggerType::Drag), nullptr);
}

TEST_F(EventTriggers, ACopiedTreesCallsPointAtTheCopy) {
    Canvas* canvas = MakeCanvas();
    auto* outside = GameObject::Create("outside")->AddComponent<Receiver>();
    RectTransform* key =
        MakeRect(canvas->transform(), {100, 100}, {}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, "key");
    key->gameObject()->AddComponent<Receiver>();
    auto* trigger = key->gameObject()->AddComponent<EventTrigger>();
    auto& enter = trigger->Add(EventTriggerType::PointerEnter);
    enter.callback.AddPersistentCall(key->gameObject(), "Play");
    enter.callback.AddPersistentCall(outside->gameObject(), "Burst", MessageArg{static_cast<Object*>(key)});

    GameObject* copy = Instantiate(key->gameObject(), canvas->transform());
    copy->SetName("copy");
    PointerEventData e = At({640, 360});
    copy->GetComponent<EventTrigger>()->OnPointerEnter(e);
    EXPECT_EQ(copy->GetComponent<Receiver>()->got, (std::vector<std::string>{"Play"}));
    EXPECT_TRUE(key->gameObject()->GetComponent<Receiver>()->got.empty())
        << "the original's object is not called";
    EXPECT_EQ(outside->got, (std::vector<std::string>{"Burst:copy"}))
        << "the argument is the copy's transform";

    // An object argument that is gone sends nothing.
    EventTrigger::Entry entry;
    entry.callback.AddPersistentCall(outside->gameObject(), "Burst",
                                     MessageArg{static_cast<Object*>(copy->transform())});
    DestroyImmediate(copy);
    outside->got.clear();
    entry.callback.Invoke(e);
    EXPECT_TRUE(outside->got.empty());
}

}  // namespace
