// The preview window: a still of the effect inside the host's preview area.
#pragma once

#include <windows.h>

#include <memory>

#include "runtime/form.h"
#include "runtime/image_control.h"

class Marzul_R : public rt::Form {
 public:
  // Drawn for `dpi`, the scale of the host's window it is shown in; 0: the
  // scale of the monitor it opens on.
  explicit Marzul_R(int dpi = 0);

  rt::ImageControl Img_Prev;

 protected:
  void CreateControls() override;
  void Form_Unload(int& cancel) override;
  void PaintLightweight(HDC dc) override;
};

// The preview placed inside the host's area and shown; null when the host
// names no window (or went away meanwhile).
std::unique_ptr<Marzul_R> PlacePreview(HWND hostWindow);
