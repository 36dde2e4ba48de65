#include "warp/frame_compose.h"

namespace torvane {

bool FrameStandsStill(const FrameCopyPlan& plan) {
  return plan.SourceX == 0 && plan.SourceY == 0 && plan.SourceW == plan.W &&
         plan.SourceH == plan.H && plan.W > 0 && plan.H > 0;
}

NextFrameCopies PlanNextFrame(const FrameCopyPlan& plan) {
  NextFrameCopies copies;
  // A plan of another zoom is no shift of the frame: the snapshot fills it.
  if (plan.SourceW == plan.W && plan.SourceH == plan.H) {
    copies.Moved = ClipToSource(plan, plan.W, plan.H);
  }
  copies.Strips = StripsAround(plan.W, plan.H, copies.Moved.Destination);
  return copies;
}

}  // namespace torvane
