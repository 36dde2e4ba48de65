// A form: a top-level window with a design (title, border, colours, units)
// and handlers named after its events. Positions and sizes are in twips;
// the inner size (ScaleWidth, ScaleHeight) is in pixels.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "core/display_scale.h"
#include "core/pixel_rect.h"
#include "runtime/display_power.h"
#include "runtime/label.h"
#include "runtime/owned.h"
#include "runtime/persistent_image.h"
#include "runtime/window.h"

namespace rt {

enum class BorderStyle { None, FixedSingle };

struct FormDesign {
  std::wstring Caption;
  BorderStyle Border = BorderStyle::None;
  COLORREF BackColour = GetSysColor(COLOR_WINDOW);
  bool PersistentDrawing = false;  // AutoRedraw: drawing goes to an image
  bool ControlBox = true;          // close box and icon in a title bar
  double ClientWidth = 4800.0;     // twips
  double ClientHeight = 3600.0;
  // The form's own: freed after its window has gone.
  OwnedIcon Icon;
  // The scale the form opens at; 0: that of the monitor it opens on.
  int Dpi = 0;
};

class Form : public Window {
 public:
  explicit Form(FormDesign design);
  ~Form() override;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;
  Form(Form&&) = delete;
  Form& operator=(Form&&) = delete;

  // Creates the window, hidden, then runs the load handler.
  bool Load();
  bool Loaded() const { return hWnd() != nullptr; }
  void Show();
  // Shows the form and returns when it has been unloaded.
  void ShowModal();
  // What the loop of ShowModal does with each message it takes: the keys of
  // a dialog among the form's windows (Tab and Shift+Tab, Enter, Esc) are
  // the dialog manager's, which moves the focus or tells Form_DialogKey;
  // every other message is dispatched as usual.
  void DispatchModal(MSG& msg);
  // Query-unload and unload handlers run, then the window goes.
  void Unload();

  double Left() const;
  double Top() const;
  double Width() const;
  double Height() const;
  void SetWidth(double twips);
  void SetHeight(double twips);
  void Move(double left, double top);
  void Move(double left, double top, double width, double height);
  // The same in pixels of the screen (of the parent for a child form).
  void MoveInPixels(const torvane::PixelRect& place);
  double ScaleWidth() const;
  double ScaleHeight() const;
  void SetNormalWindowState();

  // Drawing on the form (into its persistent image when it has one).
  HDC hDC() const;
  void Line(int x1, int y1, int x2, int y2, COLORREF colour);
  // The icon of the title bar and the task bar from now on; the one it
  // replaces is freed once the window no longer shows it.
  void SetIcon(OwnedIcon icon);

  // Windowless labels of the design, painted in the order added over the
  // form's image; the mouse over one goes to it instead of the form.
  void AddLabel(Label& label);
  void RemoveLabel(const Label& label) { labels_.Remove(label); }

 protected:
  // The controls of the design, created with the window before the load.
  virtual void CreateControls() {}
  virtual void Form_Load() {}
  virtual void Form_Resize() {}
  // The form's scale changed (WM_DPICHANGED) from `from` to its present
  // one: its controls are laid out again here, before the form takes its
  // new size. Its windowless labels fit themselves.
  virtual void Form_ScaleChanged(const torvane::DisplayScale& /*from*/) {}
  // mode 0: closed from the window's menu or by the system; 1: by code.
  virtual void Form_QueryUnload(int& /*cancel*/, int /*mode*/) {}
  virtual void Form_Unload(int& /*cancel*/) {}
  virtual void Form_MouseDown(const MouseArgs&) {}
  virtual void Form_MouseMove(const MouseArgs&) {}
  virtual void Form_MouseUp(const MouseArgs&) {}
  // The display's layout changed: a resolution, or a monitor came, went or
  // moved (WM_DISPLAYCHANGE).
  virtual void Form_DisplayChange() {}
  // The console display went off (`shows` false) or on again; heard from
  // WatchDisplayState() until the form unloads.
  virtual void Form_DisplayStateChange(bool /*shows*/) {}
  // The form's monitor has a new scale (WM_DPICHANGED) and the system
  // suggests the window's rectangle at it. By default the form takes it,
  // laid out again at that scale (Form_ScaleChanged).
  virtual void Form_NewScale(int dpi, const RECT& suggested);
  // The form became the active window, or stopped being it. A control of
  // the form that has the focus after Form_Activate keeps it.
  virtual void Form_Activate() {}
  virtual void Form_Deactivate() {}
  // Enter (VK_RETURN) or Esc (VK_ESCAPE) in one of the form's windows, as
  // the dialog manager of the modal loop reports them.
  virtual void Form_DialogKey(int /*key*/) {}
  // The system's colours or a setting such as high contrast changed.
  virtual void Form_SystemColoursChange() {}
  // WM_GETOBJECT; nullopt leaves it to the system.
  virtual std::optional<LRESULT> Form_GetObject(WPARAM, LPARAM) { return std::nullopt; }
  // Windowless children (labels, images) paint over the form's image here.
  virtual void PaintLightweight(HDC) {}

  // The display's state reaches Form_DisplayStateChange from now on, its
  // present state first.
  void WatchDisplayState();

  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) final;
  void OnWindowGone() override;

  const FormDesign& Design() const { return design_; }
  const PersistentImage& FormImage() const { return image_; }

 private:
  // The window's outer rectangle, in screen pixels.
  RECT OuterRect() const;
  DWORD Style() const;
  DWORD ExStyle() const;
  void RunUnloadHandlers(int mode, bool windowGoes);
  void ResizeImage();
  void ShowIcon();
  void PaintClient(HDC dc, const RECT& area);

  // The window procedure's handlers, one a message.
  void OnPaint();
  void OnPrintClient(HDC dc);
  bool OnSetCursor(WPARAM wParam, LPARAM lParam);
  void OnSize();
  bool OnPowerBroadcast(WPARAM wParam, LPARAM lParam);
  bool OnActivate(WPARAM wParam);
  void OnClose();
  void OnDestroy();
  bool OnMouse(UINT message, WPARAM wParam, LPARAM lParam);

  FormDesign design_;
  PersistentImage image_;
  LightweightLabels labels_;
  DisplayPowerWatch displayPower_;
  bool unloading_ = false;
  bool handlersLive_ = false;
};

// Number of forms whose windows exist; when the last goes, the program ends.
int LiveForms();

}  // namespace rt
