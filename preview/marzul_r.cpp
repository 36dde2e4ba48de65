#include "preview/marzul_r.h"

#include <cstdint>
#include <memory>

#include "core/conversions.h"
#include "runtime/error_report.h"
#include "runtime/resources.h"
#include "runtime/system_api.h"
#include "runtime/window_dpi.h"

namespace {

rt::FormDesign PreviewDesign(int dpi) {
  rt::FormDesign design;
  design.Caption = L"Preview Window";
  design.Border = rt::BorderStyle::None;
  design.BackColour = RGB(0, 0, 0);
  design.ClientWidth = 152 * 15;
  design.ClientHeight = 112 * 15;
  design.Dpi = dpi;
  return design;
}

// A host area too large for 16-bit twips stops the program (overflow).
std::int16_t TwipsOrOverflow(LONG pixels, double twipsPerPixel) {
  const auto twips = torvane::RoundToInt16(pixels * twipsPerPixel);
  if (!twips) {
    rt::ReportAndEnd(rt::RuntimeError::Overflow);
  }
  return *twips;
}

}  // namespace

Marzul_R::Marzul_R(int dpi) : rt::Form(PreviewDesign(dpi)) {}

void Marzul_R::CreateControls() {
  Img_Prev.SetPicture(rt::LoadPreviewBitmap(rt::ScaleOf(hWnd()).Dpi));
  Img_Prev.SetPosition(0, 0);
  Img_Prev.SetSize(152, 112);
}

void Marzul_R::PaintLightweight(HDC dc) { Img_Prev.Paint(dc); }

void Marzul_R::Form_Unload(int& /*cancel*/) {
  HWND owner = GetWindow(hWnd(), GW_OWNER);
  PostMessageW(owner, WM_CLOSE, 0, 0);
}

std::unique_ptr<Marzul_R> PlacePreview(HWND hostWindow) {
  RECT area{};
  auto& system = rt::System();
  if (!system.GetWindowRect(hostWindow, &area)) {
    return nullptr;  // no such window: nothing to show and nobody to close us
  }
  // The host's window decides the scale: the preview is drawn for it.
  const torvane::DisplayScale scale{rt::SystemDpiForWindow(hostWindow)};
  const std::int16_t width = TwipsOrOverflow(area.right - area.left, scale.TwipsPerPixel());
  const std::int16_t height = TwipsOrOverflow(area.bottom - area.top, scale.TwipsPerPixel());

  auto preview = std::make_unique<Marzul_R>(scale.Dpi);
  if (!preview->Load()) {
    return nullptr;
  }
  const HWND form = preview->hWnd();
  SetWindowLongW(form, GWL_STYLE, GetWindowLongW(form, GWL_STYLE) | WS_CHILD);
  system.SetParent(form, hostWindow);
  preview->Move(0, 0, width, height);
  const auto twipsX = static_cast<float>(scale.TwipsPerPixel());
  const auto twipsY = twipsX;
  preview->Img_Prev.SetSize(static_cast<float>(width) / twipsX,
                            static_cast<float>(height) / twipsY);
  preview->Img_Prev.SetPosition(0, 0);
  preview->Show();
  // The host may have gone while the window was being placed; then no one
  // would ever close it.
  if (!IsWindow(hostWindow) || GetAncestor(form, GA_PARENT) != hostWindow) {
    return nullptr;
  }
  return preview;
}
