#include "warp/frame_compose.h"

namespace torvane {

bool FrameStandsStill(const FrameCopyPlan& plan) {
  return plan.SourceX == 0 && plan.SourceY == 0 && plan.SourceW == plan.W &&
         plan.SourceH == plan.H && plan.W > 0 && plan.H > 0;
}

NextFrameCopies PlanNextFrame(const FrameCopyPlan& plan) {
  NextFrameCopies copies;
  copies.Moved = ClipToSource(plan, plan.W, plan.H);
  // Only a plain shift moves the frame; a scaled copy would leave gaps.
  if (copies.Moved.Destination.Width != copies.Moved.Source.Width ||
      copies.Moved.Destination.Height != copies.Moved.Source.Height) {
    copies.Moved = {};
  }
  copies.Strips = StripsAround(plan.W, plan.H, copies.Moved.Destination);
  return copies;
}

}  // namespace torvane
