// The preview window: a still of the effect inside the host's preview area.
#pragma once

#include "runtime/form.h"
#include "runtime/image_control.h"

class Marzul_R : public rt::Form {
 public:
  Marzul_R();

  rt::ImageControl Img_Prev;

 protected:
  void CreateControls() override;
  void Form_Unload(int& cancel) override;
  void PaintLightweight(HDC dc) override;
};
