// The button's decisions: which state follows an event, which picture that
// draws and whether Click is raised; the gradient direction a drawing takes;
// when the pointer timer counts the pointer as gone; and the steps of reading
// and writing the button's property bag. No window is involved here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "button/faces.h"
#include "core/font_description.h"
#include "core/property_bag.h"

namespace torvane {

struct ButtonState {
  std::uint8_t FaceState = 0;  // 0 until Initialize
  bool LeftButtonHeld = false;
  // Space went down on the focused button and has not come up.
  bool SpaceHeld = false;
  friend bool operator==(const ButtonState&, const ButtonState&) = default;
};

enum class ButtonEvent : std::uint8_t {
  PointerMoved,
  LeftPressed,
  OtherPressed,  // right or middle
  LeftReleased,
  OtherReleased,  // right or middle
  FocusArrives,
  FocusLeaves,
  MouseLeave,
  // The keyboard's press: Space on the focused button, a first press (not a
  // held key's repeat) and its release.
  SpacePressed,
  SpaceReleased,
  // A click without a press: Enter or Esc that the form gives this button,
  // or assistive technology's default action.
  Invoked,
};

struct Transition {
  ButtonState After;
  Picture Drawn = Picture::None;
  bool RaiseClick = false;
  friend bool operator==(const Transition&, const Transition&) = default;
};

// What one event does to an enabled button; a disabled one stays as it is,
// draws nothing and raises nothing. The pointer's events do what they do
// with the mouse alone; Space adds a press of its own, which the mouse
// overrides: Space goes unheard while the left button holds the button, and
// a press or release of the mouse ends the key's press without its Click.
Transition NextState(ButtonState before, ButtonEvent event, bool enabled);

// The gradient direction of a drawing in `faceState`, given the direction of
// the drawing before: Normal and Selected read light at the top, HighLight
// reversed, and any other state keeps the previous direction.
bool GradientReversedFor(std::uint8_t faceState, bool previouslyReversed);

// The pointer timer's test. The window under the pointer, the button's own
// window and the holding form's window are given as plain handle values;
// an unreadable form window fails the comparison, which counts as leaving.
bool PointerHasLeft(std::uintptr_t underPointer, std::uintptr_t own,
                    std::optional<std::uintptr_t> form);

// What assistive technology is told of the button, from its own state
// machine. A disabled button is only unavailable: its kept state is not what
// it shows. Pressed is the left button held where a release would click, or
// Space held.
struct AccessibleStates {
  bool Focusable = false;
  bool Focused = false;
  bool Hot = false;
  bool Pressed = false;
  bool Unavailable = false;
  friend bool operator==(const AccessibleStates&, const AccessibleStates&) = default;
};
AccessibleStates AccessibleStatesOf(ButtonState state, bool enabled);

// The system colours a face is drawn in while high contrast is on: flat,
// the hot one in the highlight colours, the focused one with a focus
// rectangle in its text colour.
enum class SystemColour : std::uint8_t {
  ButtonFace,
  ButtonText,
  Highlight,
  HighlightText,
  GrayText
};
struct ContrastFace {
  SystemColour Fill = SystemColour::ButtonFace;
  SystemColour Text = SystemColour::ButtonText;
  bool FocusRectangle = false;
  friend bool operator==(const ContrastFace&, const ContrastFace&) = default;
};
ContrastFace ContrastFaceOf(ButtonState state, bool enabled);

// What the button keeps in its property bag, as the control holds it.
struct CommandProperties {
  bool EnabledFlag = false;
  std::wstring Caption;
  torvane::FontDescription Font;
  std::uint8_t FirstRun = 0;
  std::int32_t FontColour = 0;
  std::int16_t BackStyle = 1;  // Visible: 1 opaque, 0 transparent
  friend bool operator==(const CommandProperties&, const CommandProperties&) = default;
};

// The design caption, and the keys' defaults.
inline constexpr wchar_t DesignCaption[] = L"Command";

// Reads the bag in the order of the steps, each on its own: a stored value
// that does not convert to its target is skipped and the target keeps what
// it held. A background style other than 0 or 1 is refused the same way.
void ReadCommandProperties(const torvane::PropertyBag& bag,
                           const torvane::FontDescription& ambientFont,
                           CommandProperties& properties);
// Writes the properties in the order of the steps, leaving out defaults.
void WriteCommandProperties(torvane::PropertyBag& bag, const torvane::FontDescription& ambientFont,
                            const CommandProperties& properties);

}  // namespace torvane
