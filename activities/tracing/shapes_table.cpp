/*
 * Turns the album's entries into buttons that open the tracing scene, and slides the tables
 * sideways. Awake empties the remembered ID list and starts Bind, which one frame later gives each
 * entry that has a button a click listener holding its table's IDs, type and manager name. A click
 * writes these into the choice shared through TracingMultiton, then passes the entry to UIEvents,
 * which stores the selected ID and changes the scene. The arrows set a target and the move flag;
 * Update then calls Slide each frame until Slide clears the flag.
 */
#include "activities/tracing/shapes_table.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "activities/tracing/shapes_manager.h"
#include "activities/tracing/tracing_multiton.h"
#include "activities/tracing/ui_events.h"
#include "engine/time/random.h"
#include "engine/time/time.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/helpers/message_table.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"
#include "services/analytics/analytics_script.h"

namespace Tessel::Tracing {

namespace {
constexpr float kFrameWidth = 1900;  // canvas units between the album's frames

void ButtonClick() {
    if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayButtonClick();
}
}  // namespace

// [SECTION] Entries -------------------------------------------------------------------------------------

int TableShape::ParseID(const std::string& objectName) {
    const size_t dash = objectName.find('-');
    if (dash == std::string::npos) return -1;
    size_t end = dash + 1;
    while (end < objectName.size() && std::isdigit(static_cast<unsigned char>(objectName[end]))) ++end;
    // At least one digit is needed and at most eight pass (end - dash counts the dash too), which
    // keeps std::stoi within int so that it cannot throw. "Shape-12" has its dash at 5 and end at
    // 8, giving 12. "a-b-3" gives -1, because no digit follows its first dash.
    if (end == dash + 1 || end - dash > 9) return -1;
    return std::stoi(objectName.substr(dash + 1, end - dash - 1));
}

int TableShape::SelectedID() {
    return TracingMultiton::Choice().selectedID;
}

void TableShape::Select(int id) {
    TracingMultiton::Choice().selectedID = id;
}

// [SECTION] The album -----------------------------------------------------------------------------------

const std::vector<int>& ShapesTable::Shapes() {
    return TracingMultiton::Choice().ids;
}

void ShapesTable::Awake() {
    if (GameSceneChanger* changer = InstanceOf<GameSceneChanger>()) changer->SetHome();
    TracingMultiton::Choice().ids.clear();
    rect = GetComponent<engine::RectTransform>();
    helpers.clear();
    for (Helper2D* h : gameObject()->GetComponentsInChildren<Helper2D>(true)) helpers.emplace_back(h);
    StartCoroutine(Bind(), "Bind");
}

void ShapesTable::Start() {
    if (engine::Button* back = backButton.Get())
        back->onClick.AddListener([] {
            if (GameSceneChanger* changer = InstanceOf<GameSceneChanger>())
                changer->ChangeScene("MainScene", true);
        });
    norv::analytics::AnalyticsScript::OnResume("screen_view", "selected", "tracing_main");
}

// The groups stay hidden while listeners are attached and reappear once all three tables are
// bound. Each BindTable call empties the shared ID list, so it remains empty afterwards until a
// click fills it.
engine::Routine ShapesTable::Bind() {
    co_await engine::NextFrame{};
    for (const auto& parent : {groupsParent, gU, gN})
        if (engine::Transform* t = parent.Get()) t->gameObject()->SetActive(false);
    BindTable(lowerShapes, TableType::LowerCase, "LShapesManager");
    BindTable(upperShapes, TableType::UpperCase, "UShapesManager");
    BindTable(numberShapes, TableType::Number, "NShapesManager");
    for (const auto& parent : {groupsParent, gU, gN})
        if (engine::Transform* t = parent.Get()) t->gameObject()->SetActive(true);
}

void ShapesTable::BindTable(const std::vector<engine::Ref<TableShape>>& entries, TableType type,
                            const char* manager) {
    TracingMultiton::Choice().ids.clear();
    // Null entries are skipped, but an entry without a number still adds -1, so the list keeps the
    // order of the table.
    std::vector<int> ids;
    for (const auto& entry : entries)
        if (entry) ids.push_back(TableShape::ParseID(entry->name()));
    for (const auto& entry : entries) {
        engine::Button* button = entry ? entry->GetComponent<engine::Button>() : nullptr;
        if (!button) continue;
        engine::Ref<TableShape> ref = entry;
        const std::string managerName = manager;
        // Captured by value because the listener outlives this call and its locals. The entry is
        // held as a Ref and resolved at the click; AlbumShapeEvent accepts a null result.
        button->onClick.AddListener([ref, ids, type, managerName] {
            // The whole choice is written before AlbumShapeEvent, since that call already starts
            // the scene change.
            AlbumChoice& choice = TracingMultiton::Choice();
            choice.album = static_cast<int>(type);
            choice.ids = ids;
            *ShapesManager::shapeManagerReference = managerName;
            UIEvents::AlbumShapeEvent(ref.Get());
            ButtonClick();
        });
    }
}

// Steps through three frames in a ring: 0, -1, 1 and back to 0. From 0 the target x becomes -1900,
// from -1 it jumps to 1900. ClickPrevious walks the same ring the other way.
void ShapesTable::ClickNext() {
    activeFrame = activeFrame == -1 ? 1 : activeFrame - 1;
    targetPos.x = static_cast<float>(activeFrame) * kFrameWidth;
    move = true;
    ButtonClick();
}

void ShapesTable::ClickPrevious() {
    activeFrame = activeFrame == 1 ? -1 : activeFrame + 1;
    targetPos.x = static_cast<float>(activeFrame) * kFrameWidth;
    move = true;
    ButtonClick();
}

void ShapesTable::Update() {
    if (move) Slide();
}

void ShapesTable::Slide() {
    engine::RectTransform* rt = rect.Get();
    if (!rt) {
        move = false;
        return;
    }
    // The share of the remaining way covered this frame. At speed 10 and 0.02 s it is 0.2, so 1900
    // units shrink by 380, then by 304. The clamp stops a long frame from overshooting: from 0.1 s
    // on the table lands at once.
    const float k = std::clamp(speed * engine::Time::deltaTime(), 0.0f, 1.0f);
    const engine::Vector2 pos = rt->anchoredPosition();
    const engine::Vector2 next = pos + (targetPos - pos) * k;
    // Each step leaves a remainder, so without this snap the slide could go on long after it
    // stopped being visible.
    if ((targetPos - next).magnitude() < 0.01f) {
        rt->SetAnchoredPosition(targetPos);
        move = false;
    } else {
        rt->SetAnchoredPosition(next);
    }
}

std::string ShapesTable::GetDisplayText(int id) const {
    switch (tableType) {
        case TableType::Number:
            // Number IDs run one ahead of their digit: ID 1 is character 48, "0", and ID 10 is
            // "9". ID 11 needs two characters and is handled apart. Letters start at ID 1 with "A"
            // (65) or "a" (97).
            return id == 11 ? "10" : std::string(1, static_cast<char>(id + 47));
        case TableType::UpperCase:
            return std::string(1, static_cast<char>(id + 64));
        case TableType::LowerCase:
            return std::string(1, static_cast<char>(id + 96));
    }
    return {};
}

// Fills the list with six opaque random colours on first use, then walks through it in order. The
// list is static and shared by all tables, while the position in it belongs to each table.
engine::Color ShapesTable::GetRandomColor() {
    auto& list = *colors;
    if (list.empty()) {
        auto channel = [] {
            switch (engine::Random::Range(0, 3)) {
                case 0:
                    return engine::Random::Range(0.0f, 0.3f);
                case 1:
                    return engine::Random::Range(0.4f, 0.6f);
                default:
                    return engine::Random::Range(0.7f, 1.0f);
            }
        };
        for (int i = 0; i < 6; ++i) list.push_back({channel(), channel(), channel(), 1});
        currentColor = engine::Random::Range(0, 6);
    }
    // A table that finds the list already filled still has -1 here, so its first colour is the one
    // at index 1. With six colours, index 5 is followed by 0.
    if (currentColor < 0) currentColor = 0;
    currentColor = (currentColor + 1) % static_cast<int>(list.size());
    return list[static_cast<size_t>(currentColor)];
}

bool ShapesTable::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    static const MessageTable<ShapesTable> table{{"ClickNext", &ShapesTable::ClickNext},
                                                 {"ClickPrevious", &ShapesTable::ClickPrevious}};
    return table.Dispatch(*this, name, arg);
}

}  // namespace Tessel::Tracing
