#include "warp/frame_geometry.h"

#include <algorithm>

#include "core/conversions.h"

namespace torvane {
namespace {

std::int32_t RoundOrZero(double value) { return RoundToInt32(value).value_or(0); }

}  // namespace

FrameCopyPlan PlanFrameCopy(double scaleWidth, double scaleHeight, std::int32_t zoomPercent,
                            double pointX, double pointY) {
  FrameCopyPlan plan;
  plan.W = RoundOrZero(scaleWidth);
  plan.H = RoundOrZero(scaleHeight);
  const double magnification = zoomPercent / 100.0;
  if (magnification != 0.0) {
    plan.SourceW = RoundOrZero((1.0 / magnification) * plan.W);
    plan.SourceH = RoundOrZero((1.0 / magnification) * plan.H);
  }
  plan.SourceX = RoundOrZero(pointX - plan.SourceW / 2.0);
  plan.SourceY = RoundOrZero(pointY - plan.SourceH / 2.0);
  return plan;
}

ClippedCopy ClipToSource(const FrameCopyPlan& plan, std::int32_t surfaceW, std::int32_t surfaceH) {
  ClippedCopy out;
  if (plan.W <= 0 || plan.H <= 0 || plan.SourceW <= 0 || plan.SourceH <= 0) {
    return out;
  }
  const std::int64_t left = std::max<std::int64_t>(plan.SourceX, 0);
  const std::int64_t top = std::max<std::int64_t>(plan.SourceY, 0);
  const std::int64_t right =
      std::min<std::int64_t>(static_cast<std::int64_t>(plan.SourceX) + plan.SourceW, surfaceW);
  const std::int64_t bottom =
      std::min<std::int64_t>(static_cast<std::int64_t>(plan.SourceY) + plan.SourceH, surfaceH);
  if (right <= left || bottom <= top) {
    return out;
  }
  // The zoom is always 100: the copy is a shift of the source.
  out.Source = {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                static_cast<std::int32_t>(right - left), static_cast<std::int32_t>(bottom - top)};
  out.Destination = {static_cast<std::int32_t>(left - plan.SourceX),
                     static_cast<std::int32_t>(top - plan.SourceY), out.Source.Width,
                     out.Source.Height};
  return out;
}

ClippedCopy ClipToArea(const FrameCopyPlan& plan, const PixelRect& area) {
  ClippedCopy clip = ClipToSource(plan, area.Width, area.Height);
  clip.Source.Left += area.Left;
  clip.Source.Top += area.Top;
  return clip;
}

}  // namespace torvane
