#include "button/command_logic.h"

namespace torvane {
namespace {

Transition Unchanged(ButtonState state) { return Transition{state, Picture::None, false}; }

// The release handling: the left button clears LeftButtonHeld and may
// redraw; any button then clicks unless the focus stays with the pointer
// away (a press dragged off a focused button).
Transition Release(ButtonState state, bool left) {
  Transition t = Unchanged(state);
  if (left) {
    t.After.LeftButtonHeld = false;
    // FaceState stays StateHighLight although the Normal picture is drawn, so further pointer
    // moves leave that picture up until another event changes the state.
    if (state.FaceState == StateHighLight) {
      t.Drawn = Picture::Normal;
    } else if (state.FaceState == StateHighLightSelect) {
      t.Drawn = Picture::HighLightSelect;
    }
  }
  t.RaiseClick = t.After.FaceState != StateSelected;
  return t;
}

// The keyboard's press: held, the face shows Pressed; released, it clicks,
// focused or not the pointer over it (the rule of the keys, not the
// pointer's), and the face shows the state's own picture again.
Transition KeyPress(ButtonState state) {
  Transition t = Unchanged(state);
  if (!state.LeftButtonHeld) {
    t.After.SpaceHeld = true;
    t.Drawn = Picture::Pressed;
  }
  return t;
}

Transition KeyRelease(ButtonState state) {
  Transition t = Unchanged(state);
  if (state.SpaceHeld) {
    t.After.SpaceHeld = false;
    t.Drawn = PictureOfState(state.FaceState);
    t.RaiseClick = true;
  }
  return t;
}

// A transition into a state draws that state's picture; the exceptions (a
// press, a release, focus arriving over a hot button) name theirs.
Transition PointerOrFocus(ButtonState before, ButtonEvent event) {
  Transition t = Unchanged(before);
  switch (event) {
    case ButtonEvent::PointerMoved:
      if (before.FaceState == StateNormal) {
        t.After.FaceState = StateHighLight;
        t.Drawn = PictureOfState(t.After.FaceState);
      } else if (before.FaceState == StateSelected && !before.LeftButtonHeld) {
        t.After.FaceState = StateHighLightSelect;
        t.Drawn = PictureOfState(t.After.FaceState);
      }
      return t;
    case ButtonEvent::LeftPressed:
      t.After.LeftButtonHeld = true;
      t.Drawn = Picture::Pressed;
      return t;
    case ButtonEvent::LeftReleased:
      return Release(before, true);
    case ButtonEvent::OtherReleased:
      return Release(before, false);
    case ButtonEvent::FocusArrives:
      if (before.FaceState == StateHighLight) {
        t.After.FaceState = StateHighLightSelect;
        t.Drawn = Picture::Pressed;
      } else {
        t.After.FaceState = StateSelected;
        t.Drawn = PictureOfState(t.After.FaceState);
      }
      return t;
    case ButtonEvent::FocusLeaves:
      if (before.FaceState != StateNormal) {
        t.After.FaceState = StateNormal;
        t.Drawn = PictureOfState(t.After.FaceState);
      }
      return t;
    case ButtonEvent::MouseLeave:
      if (before.FaceState == StateHighLight) {
        t.After.FaceState = StateNormal;
        t.Drawn = PictureOfState(t.After.FaceState);
      } else if (before.FaceState == StateHighLightSelect) {
        t.After.FaceState = StateSelected;
        t.Drawn = PictureOfState(t.After.FaceState);
      }
      return t;
    default:
      return t;
  }
}

// While Space holds the button the pointer still moves the state, but the
// face stays Pressed; a press or release of the mouse, or the focus
// changing, ends the key's press without its Click, and the face shows what
// that event draws, else what the state calls for.
Transition WithSpaceHeld(ButtonEvent event, Transition t) {
  if (event == ButtonEvent::PointerMoved || event == ButtonEvent::MouseLeave) {
    if (t.Drawn != Picture::None) {
      t.Drawn = Picture::Pressed;
    }
    return t;
  }
  t.After.SpaceHeld = false;
  if (t.Drawn == Picture::None) {
    t.Drawn = PictureOfState(t.After.FaceState);
  }
  return t;
}

}  // namespace

Transition NextState(ButtonState before, ButtonEvent event, bool enabled) {
  if (!enabled) {
    return Unchanged(before);
  }
  switch (event) {
    case ButtonEvent::SpacePressed:
      return KeyPress(before);
    case ButtonEvent::SpaceReleased:
      return KeyRelease(before);
    case ButtonEvent::Invoked: {
      Transition t = Unchanged(before);
      t.RaiseClick = true;
      return t;
    }
    default:
      break;
  }
  const Transition t = PointerOrFocus(before, event);
  return before.SpaceHeld ? WithSpaceHeld(event, t) : t;
}

bool GradientReversedFor(std::uint8_t faceState, bool previouslyReversed) {
  switch (faceState) {
    case StateNormal:
    case StateSelected:
      return false;
    case StateHighLight:
      return true;
    default:
      // StateHighLightSelect lands here: reached from StateHighLight it stays reversed, reached
      // from StateSelected it stays unreversed.
      return previouslyReversed;
  }
}

bool PointerHasLeft(std::uintptr_t underPointer, std::uintptr_t own,
                    std::optional<std::uintptr_t> form) {
  if (!form) {
    return true;
  }
  return underPointer == *form || underPointer != own;
}

AccessibleStates AccessibleStatesOf(ButtonState state, bool enabled) {
  AccessibleStates states;
  if (!enabled) {
    states.Unavailable = true;
    return states;
  }
  states.Focusable = true;
  states.Focused = state.FaceState == StateSelected || state.FaceState == StateHighLightSelect;
  states.Hot = state.FaceState == StateHighLight || state.FaceState == StateHighLightSelect;
  states.Pressed = (state.LeftButtonHeld && state.FaceState != StateSelected) || state.SpaceHeld;
  return states;
}

ContrastFace ContrastFaceOf(ButtonState state, bool enabled) {
  ContrastFace face;
  if (!enabled) {
    face.Text = SystemColour::GrayText;
    return face;
  }
  // Built on the announced states, so the painted face and what a screen reader hears agree.
  // Pressed has no look of its own here.
  const AccessibleStates states = AccessibleStatesOf(state, enabled);
  if (states.Hot) {
    face.Fill = SystemColour::Highlight;
    face.Text = SystemColour::HighlightText;
  }
  face.FocusRectangle = states.Focused;
  return face;
}

void ReadCommandProperties(const torvane::PropertyBag& bag,
                           const torvane::FontDescription& ambientFont, CommandProperties& p) {
  if (const auto v = torvane::ToBoolean(bag.ReadProperty("Enabled", true))) {
    p.EnabledFlag = *v;
  }
  if (const auto v = torvane::ToText(bag.ReadProperty("Caption", std::wstring(DesignCaption)))) {
    p.Caption = *v;
  }
  if (const auto v = torvane::ToFont(bag.ReadProperty("Font", ambientFont))) {
    p.Font = *v;
  }
  if (const auto v = torvane::ToUInt8(bag.ReadProperty("FirstRun", std::wstring(L"1")))) {
    p.FirstRun = *v;
  }
  if (const auto v = torvane::ToInt32(bag.ReadProperty("FontColour", std::wstring(L"0")))) {
    p.FontColour = *v;
  }
  // The background style takes only 0 and 1 and refuses anything else.
  if (const auto v = torvane::ToInt16(bag.ReadProperty("Visible", std::wstring(L"1")));
      v && (*v == 0 || *v == 1)) {
    p.BackStyle = *v;
  }
}

void WriteCommandProperties(torvane::PropertyBag& bag, const torvane::FontDescription& ambientFont,
                            const CommandProperties& p) {
  bag.WriteProperty("Enabled", p.EnabledFlag, true);
  bag.WriteProperty("Caption", p.Caption, std::wstring(DesignCaption));
  bag.WriteProperty("FirstRun", std::int64_t{p.FirstRun}, std::wstring(L"1"));
  bag.WriteProperty("Font", p.Font, ambientFont);
  bag.WriteProperty("FontColour", std::int64_t{p.FontColour}, std::wstring(L"0"));
  bag.WriteProperty("Visible", std::int64_t{p.BackStyle}, std::wstring(L"1"));
}

}  // namespace torvane
