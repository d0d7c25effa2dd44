#pragma once
// The album scene "TracingMain": three tables (lower case, capitals, numbers) of entries that open the
// tracing scene on their letter, paged sideways by two arrows.
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/time/routine.h"
#include "engine/ui/ui.h"
#include "framework/helpers/tutorial_helpers.h"

namespace Tessel::Tracing {

/// An album entry: a button whose object name ends with "-" and its number.
class TableShape : public engine::Component {
  public:
    enum class StarsNumber { ZERO = 0, ONE = 1, TWO = 2, THREE = 3 };

    int ID = -1;                                  ///< from its name when it starts; -1 while it has none
    StarsNumber starsNumber = StarsNumber::ZERO;  ///< not used

    void Start() override { ID = ParseID(name()); }

    /// The number after the first "-" of `objectName`; -1 when there is none.
    static int ParseID(const std::string& objectName);
    /// The ID of the entry chosen last (it outlives the album scene); -1 before a choice.
    static int SelectedID();
    /// Makes `id` (an entry of the chosen album) the selected one.
    static void Select(int id);
};

class ShapesTable : public engine::Component {
  public:
    enum class TableType { LowerCase = 0, UpperCase = 1, Number = 2 };

    std::vector<engine::Ref<TableShape>> lowerShapes, upperShapes, numberShapes;
    engine::Ref<engine::Transform> groupsParent, gU, gN;
    TableType tableType = TableType::LowerCase;
    float speed = 10;
    engine::Ref<engine::RectTransform> rect;
    std::vector<engine::Ref<Helper2D>> helpers;  ///< its hint pointers
    static inline engine::RunValue<std::vector<engine::Color>> colors{};
    int currentColor = -1;
    int activeFrame = 0;
    engine::Vector2 targetPos{0, 0};
    bool move = false;
    engine::Ref<engine::Button> backButton;

    /// The IDs of the chosen album's entries (it outlives the album scene).
    static const std::vector<int>& Shapes();

    void Awake() override;
    void Start() override;
    void Update() override;

    void ClickPrevious();
    void ClickNext();
    /// An entry's label: "0".."9" and "10" for ID 11 in the numbers, "A".. and "a".. in the letters.
    std::string GetDisplayText(int id) const;
    engine::Color GetRandomColor();

    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

  private:
    engine::Routine Bind();
    void BindTable(const std::vector<engine::Ref<TableShape>>& entries, TableType type, const char* manager);
    void Slide();
};

}  // namespace Tessel::Tracing
