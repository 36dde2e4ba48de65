// The next frame of one monitor made from the frame on show: the part of it
// the point's offset moves, and the snapshot where the move uncovers it.
// The copies are decided here; the images and the blits live in Windows
// code.
#pragma once

#include "core/pixel_rect.h"
#include "warp/frame_geometry.h"

namespace torvane {

// Whether a copy centred on the plan leaves every pixel where it is: the
// next frame would equal the one on show.
bool FrameStandsStill(const FrameCopyPlan& plan);

// The copies that make the next frame, into a second image of the plan's
// size: together they write every pixel once.
struct NextFrameCopies {
  ClippedCopy Moved;       // from the frame on show
  UncoveredStrips Strips;  // from the snapshot, each to the same place
};

NextFrameCopies PlanNextFrame(const FrameCopyPlan& plan);

}  // namespace torvane
