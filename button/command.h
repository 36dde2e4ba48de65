// The push button user control `Command`: paints its face from six state
// pictures with a gradient centre, follows the pointer, presses and the
// focus, raises Click and keeps its properties in its host's property bag.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "button/command_logic.h"
#include "button/face_layout.h"
#include "button/skins.h"
#include "core/property_bag.h"
#include "runtime/accessible.h"
#include "runtime/control.h"
#include "runtime/font.h"
#include "runtime/label.h"
#include "runtime/timer.h"
#include "runtime/user_control.h"

class Command : public rt::Control, public rt::UserControl, private rt::AccessibleSource {
 public:
  Command();
  ~Command() override;
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;
  Command(Command&&) = delete;
  Command& operator=(Command&&) = delete;

  // A child window of `parent`, position and size in twips.
  bool Create(HWND parent, double left, double top, double width, double height);
  // At a new scale the face shows the picture it showed, drawn for it.
  void Rescale() override;
  void ReadProperties(const torvane::PropertyBag& bag);
  void WriteProperties(torvane::PropertyBag& bag);

  void Initialize();
  std::uint8_t Visible();
  void SetVisible(std::uint8_t New_Visible);
  std::int32_t FontColour();
  void SetFontColour(std::int32_t New_FontColour);
  std::int16_t Enabled();
  void SetEnabled(std::int16_t New_Enabled);
  std::wstring Caption() const;
  void SetCaption(const std::wstring& New_Caption);
  std::shared_ptr<rt::Font> Font() const;
  void SetFont(std::shared_ptr<rt::Font> New_Font);

  std::function<void()> Click;
  // Click without a press, as Enter or Esc that the form gives this button
  // raise it; a disabled button raises nothing.
  void Invoke();

  // The system's colours or high-contrast setting changed: the face shown is
  // drawn again in the look that now applies.
  void SystemColoursChanged();

  bool CallByName(std::string_view member) override;
  bool LetByName(std::string_view property, bool value) override;

  using rt::UserControl::hWnd;
  std::uint8_t FaceState() const { return state_.FaceState; }
  bool LeftButtonHeld() const { return state_.LeftButtonHeld; }
  bool SpaceHeld() const { return state_.SpaceHeld; }
  bool GradientReversed() const { return gradientReversed_; }
  const rt::Label& LblMsg() const { return LblMsg_; }
  // The picture of the last DrawFace, for tests.
  torvane::Picture LastPicture() const { return lastPicture_; }
  int DrawCount() const { return drawCount_; }
  // Whether the pointer timer runs, for tests that wait for its tick.
  bool PointerTimerOn() const { return TmrMouse_.Enabled(); }

 protected:
  void UserControl_Resize() override;
  void UserControl_MouseDown(const rt::MouseArgs& args) override;
  void UserControl_MouseMove(const rt::MouseArgs& args) override;
  void UserControl_MouseUp(const rt::MouseArgs& args) override;
  void UserControl_KeyDown(const rt::KeyArgs& args) override;
  void UserControl_KeyUp(const rt::KeyArgs& args) override;
  void UserControl_GotFocus() override;
  void UserControl_LostFocus() override;
  void UserControl_ScaleChanged() override;
  std::optional<LRESULT> UserControl_GetObject(WPARAM wParam, LPARAM lParam) override;
  void UserControl_DefaultAction() override;

 private:
  void TmrMouse_Timer();
  void Apply(const torvane::Transition& transition);
  void On(torvane::ButtonEvent event);
  void MouseLeave();
  void ApplyEnabled();
  void ShowNormalFace();
  void DrawFace(torvane::Picture picture);
  bool PaintGradient();
  // The eight frame pieces of the state picture.
  void PaintFrame(HBITMAP skin);
  // The six pictures drawn for `dpi`, unless they are already.
  void UseSkinsFor(int dpi);
  // The flat face of high contrast, in the system's colours.
  void PaintContrastFace();
  torvane::CommandProperties Properties() const;
  // Announces a change of the states assistive technology reads.
  void NotifyStates();

  std::optional<std::wstring> AccessibleName() const override;
  std::optional<LONG> AccessibleRole() const override;
  std::optional<LONG> AccessibleState() const override;
  std::optional<std::wstring> AccessibleDefaultAction() const override;
  bool DoAccessibleDefaultAction() override;

  rt::Label LblMsg_;
  rt::Timer TmrMouse_;
  // Shared with the other buttons at this scale.
  std::shared_ptr<const rt::Skins> skins_;
  torvane::ButtonState state_;
  bool EnabledFlag_ = false;
  std::uint8_t FirstRun_ = 0;
  bool gradientReversed_ = false;
  torvane::FaceEdges edges_;
  torvane::Picture lastPicture_ = torvane::Picture::None;
  int drawCount_ = 0;
  torvane::AccessibleStates announced_;
  // Last: it may call back into the members above until it goes.
  rt::AccessibleAnswer accessible_{*this};
};
