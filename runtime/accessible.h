// What a window of ours tells assistive technology (a screen reader): the
// system's standard object for the window's client area, with what the
// window knows better put in front of it. The window answers WM_GETOBJECT
// with it, and says when something changed.
#pragma once

#include <windows.h>
#include <oleacc.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/owned.h"

namespace rt {

// A part of a window that has no window of its own, such as a label.
struct AccessiblePart {
  std::wstring Name;
  LONG Role = ROLE_SYSTEM_STATICTEXT;
  RECT Place{};  // in the window's client pixels
};

// The window's side. nullopt (false) leaves the standard object's answer.
class AccessibleSource {
 public:
  virtual std::optional<std::wstring> AccessibleName() const { return std::nullopt; }
  virtual std::optional<LONG> AccessibleRole() const { return std::nullopt; }
  // The bits given replace the standard object's focusable, focused,
  // pressed, hot and unavailable; its other bits (invisible, off screen)
  // stay.
  virtual std::optional<LONG> AccessibleState() const { return std::nullopt; }
  virtual std::optional<std::wstring> AccessibleValue() const { return std::nullopt; }
  virtual std::optional<std::wstring> AccessibleDefaultAction() const { return std::nullopt; }
  // Starts the default action; false when the window has none now.
  virtual bool DoAccessibleDefaultAction() { return false; }
  // Windowless children, after the child windows.
  virtual std::vector<AccessiblePart> AccessibleParts() const { return {}; }

 protected:
  ~AccessibleSource() = default;
};

class AccessibleObject;

// The object one window hands out. A client may hold it longer than the
// window lives: once this goes, the object answers as the standard one.
class AccessibleAnswer {
 public:
  // Out of line, where the object's type is complete.
  explicit AccessibleAnswer(AccessibleSource& source);
  ~AccessibleAnswer();
  AccessibleAnswer(const AccessibleAnswer&) = delete;
  AccessibleAnswer& operator=(const AccessibleAnswer&) = delete;

  // The result of WM_GETOBJECT for `window`; nullopt for any other object
  // than the client area, which the system's own handling answers.
  std::optional<LRESULT> Answer(HWND window, WPARAM wParam, LPARAM lParam);

 private:
  AccessibleSource& source_;
  OwnedInterface<AccessibleObject> object_;
};

// Tells listening assistive technology that `event` (EVENT_OBJECT_FOCUS,
// EVENT_OBJECT_STATECHANGE, EVENT_OBJECT_NAMECHANGE, ...) happened to the
// window's client area.
void NotifyAccessible(DWORD event, HWND window);

}  // namespace rt
