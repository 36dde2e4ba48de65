// The settings dialog: the density spinner, OK and Cancel, the maker's
// address, and a live sample of the effect on the built-in picture.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "button/command.h"
#include "core/display_scale.h"
#include "runtime/accessible.h"
#include "runtime/control.h"
#include "runtime/form.h"
#include "runtime/label.h"
#include "runtime/owned.h"
#include "runtime/picture_box.h"
#include "runtime/scroll_bar.h"
#include "runtime/timer.h"
#include "torvane_build.h"

// The maker's home page, a build setting: the address label's caption and
// what it opens.
inline constexpr wchar_t kMakerAddress[] = TORVANE_MAKER_ADDRESS;

// A rectangle shape of the design: an outline drawn over the form's image,
// transparent inside. Position and size in twips.
struct RectangleShape {
  double Left = 0.0;
  double Top = 0.0;
  double Width = 0.0;
  double Height = 0.0;
  COLORREF BorderColor = RGB(0, 0, 0);
  void Paint(HDC dc, const torvane::DisplayScale& scale) const;
};

// The dialog's hand pointer, loaded before the form is made and destroyed
// only after its window has gone (a base comes first and goes last).
struct DialogPictures {
  explicit DialogPictures(int dpi);
  rt::OwnedCursor Hand;  // drawn for a scale; loaded again at another
};

// The dialog's window title, which start-up also looks for: a copy that
// finds it open ends at once.
inline constexpr wchar_t kSettingsTitle[] = L"Torvaneの設定";

// What start-up hands the dialog: the density read at start, the frame
// copy's zoom, the point its opening grows from (the dialog records the
// pointer there), and start-up's window animation and settings file.
struct DialogStart {
  std::int16_t Density = 3;
  // The shared zoom of the frame copy, which the load sets to 100.
  std::int32_t* ZoomPercent = nullptr;
  std::int16_t* AnimPointX = nullptr;
  std::int16_t* AnimPointY = nullptr;
  void (*AnimateOpen)(HWND window) = nullptr;
  void (*AnimateClose)(HWND window) = nullptr;
  void (*SaveDensity)(const std::string& value) = nullptr;
  // The density's text as the settings file holds it now.
  std::string (*StoredDensity)() = nullptr;
};

class Marzul_P : private DialogPictures, public rt::Form, private rt::AccessibleSource {
 public:
  explicit Marzul_P(const DialogStart& start);
  ~Marzul_P() override;
  Marzul_P(const Marzul_P&) = delete;
  Marzul_P& operator=(const Marzul_P&) = delete;

  rt::PictureBox Display;
  rt::PictureBox Master;
  const RectangleShape Shape1{360, 4140, 1575, 315, RGB(255, 255, 255)};
  // A control array: elements 0, 1 and 9.
  std::map<int, rt::Label> lbl;
  rt::ScrollBar VS_Den;
  rt::Label lbl_Den;
  Command Cmd_OK;
  Command Cmd_Can;
  rt::Label lbl_URL;
  rt::Timer Timer1;

  // The design's controls in creation order (the tab order).
  const std::vector<rt::Control*>& Controls() const { return Controls_; }
  std::int32_t SampleX() const { return SampleX_; }
  std::int32_t SampleY() const { return SampleY_; }

  // Handlers, reachable for the tests that drive them directly.
  void Timer1_Timer();
  void Display_MouseMove(const rt::MouseArgs& args);

 protected:
  void CreateControls() override;
  void Form_Load() override;
  void Form_Resize() override;
  void Form_ScaleChanged(const torvane::DisplayScale& from) override;
  void Form_Unload(int& cancel) override;
  void PaintLightweight(HDC dc) override;
  void Form_DisplayStateChange(bool shows) override;
  void Form_Activate() override;
  void Form_Deactivate() override;
  void Form_SystemColoursChange() override;
  void Form_DialogKey(int key) override;
  std::optional<LRESULT> Form_GetObject(WPARAM wParam, LPARAM lParam) override;

 private:
  void CreateLabel(rt::Label& label, float left, float top, float width, float height,
                   const std::wstring& caption, int alignment, bool autoSize);
  void StartSample();
  void ShowFirstFrame();
  void LoadSamplePicture();
  void VS_Den_Change();
  void Cmd_OK_Click();
  void Cmd_Can_Click();
  void lbl_URL_Click();
  void RestoreFocus();
  static void PrepareButtons(Marzul_P& form, bool initialise, bool enable);
  // High contrast: the system's colours instead of the gradient and white.
  void ApplyContrast();
  std::vector<rt::Label*> TextLabels();
  // The labels, which have no windows, read as static text.
  std::vector<rt::AccessiblePart> AccessibleParts() const override;

  const DialogStart Start_;
  std::vector<rt::Control*> Controls_;
  std::int32_t SampleX_ = 0;
  std::int32_t SampleY_ = 0;
  HWND lastFocus_ = nullptr;
  bool highContrast_ = false;
  // Last: it may call back into the members above until it goes.
  rt::AccessibleAnswer accessible_{*this};
};
