// A label without a window of its own: its container (a form or a user
// control) paints it over the container's image and hands it the mouse
// messages that fall on it. Position and size are in twips within the
// container; a fractional Top is kept as given and placed on whole pixels
// when painted.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/control.h"
#include "runtime/font.h"
#include "runtime/window.h"

namespace rt {

class Label : public Control {
 public:
  Label();
  ~Label() override;
  Label(const Label&) = delete;
  Label& operator=(const Label&) = delete;
  Label(Label&&) = delete;
  Label& operator=(Label&&) = delete;

  const std::wstring& Caption() const { return caption_; }
  void SetCaption(const std::wstring& caption);
  const std::shared_ptr<Font>& GetFont() const { return font_; }
  // The label takes that very object and follows its changes.
  void SetFont(std::shared_ptr<Font> font);
  COLORREF ForeColor() const { return foreColor_; }
  // False, and nothing changes, for a value that is no colour: neither
  // 0x00BBGGRR nor a system colour 0x800000nn.
  bool SetForeColor(COLORREF colour);
  COLORREF BackColor() const { return backColor_; }
  void SetBackColor(COLORREF colour);
  // 0 transparent: the container's image shows around the text; 1 opaque.
  int BackStyle() const { return backStyle_; }
  void SetBackStyle(int style);
  // While set, the text is drawn plainly in this colour (a system colour
  // 0x800000nn included), enabled or not, and ForeColor stays as it is:
  // the container's high-contrast look, no property of the label.
  void SetContrastColour(std::optional<COLORREF> colour);
  bool Enabled() const { return enabled_; }
  // A disabled label draws its text greyed.
  void SetEnabled(bool enabled);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  // 0 left, 1 right, 2 centre.
  int Alignment() const { return alignment_; }
  void SetAlignment(int alignment);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool wrap);
  // When set, the label takes the size of its text after each change.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);

  float Left() const { return left_; }
  float Top() const { return top_; }
  float Width() const { return width_; }
  float Height() const { return height_; }
  void SetLeft(float twips);
  void SetTop(float twips);
  void SetWidth(float twips);
  void SetHeight(float twips);
  void Move(float left, float top, float width, float height);

  // The pointer shown while over the label; null leaves the container's.
  HCURSOR MouseIcon() const { return cursor_; }
  void SetMouseIcon(HCURSOR cursor) { cursor_ = cursor; }

  // Position in pixels relative to the label.
  std::function<void(const MouseArgs&)> MouseDown;
  std::function<void(const MouseArgs&)> MouseMove;
  std::function<void(const MouseArgs&)> MouseUp;
  // A left press and release both on the label.
  std::function<void()> Click;

  // The container's side; attaching again fits the text anew, as after a
  // change of the container's scale.
  void AttachTo(HWND container);
  RECT PixelRect() const;
  void Paint(HDC dc) const;

 private:
  void Invalidate() const;
  void ListenToFont();
  HGDIOBJ FontFor(int dpi) const;
  void FitToText();

  std::wstring caption_;
  std::shared_ptr<Font> font_;
  std::optional<COLORREF> contrastColour_;
  int fontListener_ = 0;
  COLORREF foreColor_ = RGB(0, 0, 0);
  COLORREF backColor_ = GetSysColor(COLOR_BTNFACE);
  int backStyle_ = 1;
  bool enabled_ = true;
  bool visible_ = true;
  int alignment_ = 0;
  bool wordWrap_ = false;
  bool autoSize_ = false;
  float left_ = 0.0F;
  float top_ = 0.0F;
  float width_ = 0.0F;
  float height_ = 0.0F;
  HCURSOR cursor_ = nullptr;
  HWND container_ = nullptr;
};

// A container's list of windowless labels: paints them in order after the
// container's image, finds the one under a point (the last painted wins),
// routes the mouse to it, keeping a press on the label that took it until
// the release, and sets its pointer.
class LightweightLabels {
 public:
  explicit LightweightLabels(HWND container = nullptr) : container_(container) {}
  void SetContainer(HWND container);
  void Add(Label& label);
  void Remove(const Label& label);
  const std::vector<Label*>& Items() const { return labels_; }

  void Paint(HDC dc) const;
  Label* At(POINT pixel) const;
  // True when the message fell on a label (or on the one holding a press)
  // and went to it.
  bool RouteMouse(UINT message, WPARAM wParam, LPARAM lParam);
  // For WM_SETCURSOR over the container's client area: true when a label
  // under the pointer set its own pointer.
  bool OnSetCursor(LPARAM lParam) const;

 private:
  HWND container_ = nullptr;
  std::vector<Label*> labels_;
  Label* pressed_ = nullptr;
};

// The mouse of a form or control holding labels: the label under it (or the
// one holding a press) takes a mouse message, else the container's handler
// of its kind does. False for any other message.
template <typename Down, typename Move, typename Up>
bool RouteMouse(LightweightLabels& labels, UINT message, WPARAM wParam, LPARAM lParam,
                const Down& down, const Move& move, const Up& up) {
  MouseArgs args;
  bool isDown = false;
  bool isUp = false;
  if (!MouseArgsOf(message, wParam, lParam, args, isDown, isUp)) {
    return false;
  }
  if (labels.RouteMouse(message, wParam, lParam)) {
    return true;
  }
  if (isDown) {
    down(args);
  } else if (isUp) {
    up(args);
  } else {
    move(args);
  }
  return true;
}

}  // namespace rt
