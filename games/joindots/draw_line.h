#pragma once
// The finger trail of a join-the-dots drawing: a UI polyline that follows the pointer during a drag from
// the current dot; at each release the part drawn since the last link is cut and the trail ends on the
// last linked dot. Points are kept in viewport coordinates and drawn over the whole canvas.
#include <vector>

#include "engine/core/core.h"
#include "engine/time/routine.h"
#include "engine/ui/ui.h"

class Dot;
class PuzzleObject;

class DrawLine : public engine::Component {
  public:
    static inline engine::RunValue<engine::Ref<DrawLine>> Instance{};

    /// Canvas units.
    float Thickness = 1;
    /// Smallest pointer movement looked at, screen pixels.
    float threshold = 0.001f;
    engine::Ref<PuzzleObject> Puzzle;

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Appends a screen point (pixels from the bottom left) to the trail.
    void AddPoint(engine::Vector3 position);
    void UpdateLine();
    void InitTempLineCounter(Dot* lastDot);
    void ClearTempPoints();
    void JoinLast();
    void RecordTempLine() { ++_tLineCounts; }
    engine::Routine RefreshDrawingBoard();

    const std::vector<engine::Vector3>& LinePoints() const { return _linePoints; }
    engine::UIPolyline* Polyline() const { return _lineRenderer.Get(); }

  private:
    /// A viewport point in the polyline's local space.
    engine::Vector2 ToLocal(engine::Vector3 viewport) const;

    engine::Ref<engine::UIPolyline> _lineRenderer;
    int _lineCount = 0;
    int _tLineCounts = 0;
    engine::Ref<Dot> _lastDot;
    std::vector<engine::Vector3> _linePoints;
    engine::Vector3 _lastPos{3.4e38f, 3.4e38f, 3.4e38f};
    std::vector<engine::EventToken> _tokens;
};
