// A vertical scroll bar: the system's own SCROLLBAR control, with the value,
// range and steps kept here. The system tells the parent about every arrow
// click and key (WM_VSCROLL); a form hands the message back through
// Reflect, the value moves within the range and Change runs when it moved.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "core/display_scale.h"
#include "runtime/accessible.h"
#include "runtime/control.h"

namespace rt {

class ScrollBar : public Control, private AccessibleSource {
 public:
  ScrollBar() = default;
  ~ScrollBar() override;
  ScrollBar(const ScrollBar&) = delete;
  ScrollBar& operator=(const ScrollBar&) = delete;

  // A child of `parent` with a tab stop; position and size in twips.
  bool Create(HWND parent, double left, double top, double width, double height);
  // The same twips at the window's present scale.
  void Rescale();
  HWND hWnd() const { return hwnd_; }

  std::int16_t Value() const { return value_; }
  // A value outside Min..Max is refused (false) and the value stays.
  bool SetValue(std::int16_t value);
  std::int16_t Min() const { return min_; }
  std::int16_t Max() const { return max_; }
  // Min not above Max; the value is pulled into the new range.
  bool SetRange(std::int16_t min, std::int16_t max);
  std::int16_t SmallChange() const { return smallChange_; }
  void SetSmallChange(std::int16_t step) { smallChange_ = step; }
  std::int16_t LargeChange() const { return largeChange_; }
  void SetLargeChange(std::int16_t step) { largeChange_ = step; }

  // What a screen reader calls the bar: the label that names its value.
  void SetAccessibleName(std::wstring name) { accessibleName_ = std::move(name); }

  // After every change of the value, by the user or by code.
  std::function<void()> Change;

  // The parent's side: a WM_VSCROLL from one of these bars moves its value;
  // true when the message was one of theirs.
  static bool Reflect(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void OnScroll(int code, int position);
  void ShowPosition() const;
  static LRESULT CALLBACK Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT_PTR id, DWORD_PTR self);

  // A spinner to assistive technology: the arrows are all the user works.
  std::optional<std::wstring> AccessibleName() const override;
  std::optional<LONG> AccessibleRole() const override { return ROLE_SYSTEM_SPINBUTTON; }
  std::optional<std::wstring> AccessibleValue() const override;

  HWND hwnd_ = nullptr;
  // As created, in twips.
  torvane::DesignRect design_;
  std::int16_t value_ = 0;
  std::int16_t min_ = 0;
  std::int16_t max_ = 32767;
  std::int16_t smallChange_ = 1;
  std::int16_t largeChange_ = 1;
  std::wstring accessibleName_;
  AccessibleAnswer accessible_{*this};
};

}  // namespace rt
