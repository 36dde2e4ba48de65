#include "preview/marzul_r.h"

#include "runtime/resources.h"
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

}  // namespace

Marzul_R::Marzul_R(int dpi) : rt::Form(PreviewDesign(dpi)) {}

void Marzul_R::CreateControls() {
  Img_Prev.SetPicture(rt::OwnedBitmap(rt::LoadPreviewBitmap(rt::ScaleOf(hWnd()).Dpi)));
  Img_Prev.SetPosition(0, 0);
  Img_Prev.SetSize(152, 112);
}

void Marzul_R::PaintLightweight(HDC dc) { Img_Prev.Paint(dc); }

void Marzul_R::Form_Unload(int& /*cancel*/) {
  HWND owner = GetWindow(hWnd(), GW_OWNER);
  PostMessageW(owner, WM_CLOSE, 0, 0);
}
