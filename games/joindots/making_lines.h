#pragma once
// The straight segments of a join-the-dots drawing: world line renderers, one pulled from the current dot
// to the pointer during a drag and pinned on each dot as it is linked; all go when the outline closes.
#include <vector>

#include "engine/core/core.h"
#include "engine/render/render.h"

class PuzzleObject;

class MakingLines : public engine::Component {
  public:
    /// World units the segments are lifted by, onto the dots' centres.
    static constexpr float kLift = 0.25f;
    static constexpr float kWidth = 0.4f;

    static inline engine::RunValue<engine::Ref<MakingLines>> Instance{};

    /// The segment being drawn; none between segments.
    engine::Ref<engine::LineRenderer> line;
    engine::MaterialPtr mat;
    std::vector<engine::TexturePtr> matTexture;
    engine::Ref<engine::GameObject> LinesHolder;
    /// Links made: the index of the dot the current segment starts from.
    int currLines = 0;
    engine::Ref<PuzzleObject> Puzzle;
    engine::Vector3 mousePos;
    engine::Vector2 mouseScreen;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void MakeLine();
    void ConnectLine();
    void RemoveLine();
    void DragLine();
    void OnclickLine();
    void DeleteAllLines();
    void LineNull() { line = nullptr; }

  private:
    void createLine(engine::Vector3 pos);
    /// DotsToConnect[i] lifted; false when `i` is outside it.
    bool DotPoint(int i, engine::Vector3& out) const;
    static engine::Vector3 PointerWorld();
};
