#pragma once
// Turns the pointer into a line: a press (not over UI, with no line drawn or burning) starts one, each
// frame adds the pointer's point, the release stops drawing and hands the line its release so it burns.
#include "activities/sparkling_lines/sparkling_line.h"
#include "engine/core/core.h"
#include "engine/core/run.h"
#include "engine/time/routine.h"

class TouchDrawer : public engine::Component {
  public:
    /// The line template, with a line renderer.
    engine::Ref<engine::GameObject> Fireline;
    engine::RoutineHandle drawing;
    /// Drawing is allowed (3 s after the scene starts).
    bool FirstStart = false;
    /// A line is being drawn or burning; at most one at a time.
    static inline engine::RunValue<bool> isLineActiviate{};

    /// Seconds after the start before the first line.
    static constexpr float kFirstLineDelay = 3.0f;

    void Start() override;
    void Update() override;
    void StartLine();
    void FinishLine();
    void DelayTime();
    /// The line being drawn or burning; null between lines.
    SparklingLine* ActiveLine() const { return line_.Get(); }

  private:
    engine::Routine DrawLine();
    engine::Ref<SparklingLine> line_;
};
