#include "button/command_logic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace torvane {
namespace {

using E = ButtonEvent;
using P = Picture;

constexpr std::uint8_t None = 0;
constexpr std::uint8_t N = StateNormal;
constexpr std::uint8_t HL = StateHighLight;
constexpr std::uint8_t S = StateSelected;
constexpr std::uint8_t HLS = StateHighLightSelect;

struct Row {
  std::uint8_t state;
  bool held;
  E event;
  std::uint8_t after;
  bool heldAfter;
  P drawn;
  bool click;
};

const char* EventName(E e) {
  switch (e) {
    case E::PointerMoved:
      return "move";
    case E::LeftPressed:
      return "left down";
    case E::OtherPressed:
      return "right down";
    case E::LeftReleased:
      return "left up";
    case E::OtherReleased:
      return "right up";
    case E::FocusArrives:
      return "focus in";
    case E::FocusLeaves:
      return "focus out";
    case E::MouseLeave:
      return "leave";
    case E::SpacePressed:
      return "space down";
    case E::SpaceReleased:
      return "space up";
    case E::Invoked:
      return "invoked";
  }
  return "?";
}

TEST(CommandLogic, EveryStateAndEventFollowsTheTransitionTable) {
  const std::vector<Row> table = {
      // movement
      {None, false, E::PointerMoved, None, false, P::None, false},
      {N, false, E::PointerMoved, HL, false, P::HighLight, false},
      {N, true, E::PointerMoved, HL, true, P::HighLight, false},
      {HL, false, E::PointerMoved, HL, false, P::None, false},
      {S, false, E::PointerMoved, HLS, false, P::HighLightSelect, false},
      {S, true, E::PointerMoved, S, true, P::None, false},
      {HLS, false, E::PointerMoved, HLS, false, P::None, false},
      // presses change the picture, never the state
      {None, false, E::LeftPressed, None, true, P::Pressed, false},
      {N, false, E::LeftPressed, N, true, P::Pressed, false},
      {HL, false, E::LeftPressed, HL, true, P::Pressed, false},
      {S, false, E::LeftPressed, S, true, P::Pressed, false},
      {HLS, false, E::LeftPressed, HLS, true, P::Pressed, false},
      {HL, false, E::OtherPressed, HL, false, P::None, false},
      {HLS, true, E::OtherPressed, HLS, true, P::None, false},
      // left release: draws by state, clicks unless Selected
      {None, true, E::LeftReleased, None, false, P::None, true},
      {N, true, E::LeftReleased, N, false, P::None, true},
      {HL, true, E::LeftReleased, HL, false, P::Normal, true},
      {S, true, E::LeftReleased, S, false, P::None, false},
      {HLS, true, E::LeftReleased, HLS, false, P::HighLightSelect, true},
      // other release: never draws, keeps LeftButtonHeld, clicks unless Selected
      {None, false, E::OtherReleased, None, false, P::None, true},
      {N, false, E::OtherReleased, N, false, P::None, true},
      {HL, true, E::OtherReleased, HL, true, P::None, true},
      {S, true, E::OtherReleased, S, true, P::None, false},
      {HLS, false, E::OtherReleased, HLS, false, P::None, true},
      // focus
      {None, false, E::FocusArrives, S, false, P::Selected, false},
      {N, false, E::FocusArrives, S, false, P::Selected, false},
      {HL, false, E::FocusArrives, HLS, false, P::Pressed, false},
      {S, false, E::FocusArrives, S, false, P::Selected, false},
      {HLS, true, E::FocusArrives, S, true, P::Selected, false},
      {None, false, E::FocusLeaves, N, false, P::Normal, false},
      {N, false, E::FocusLeaves, N, false, P::None, false},
      {HL, false, E::FocusLeaves, N, false, P::Normal, false},
      {S, true, E::FocusLeaves, N, true, P::Normal, false},
      {HLS, false, E::FocusLeaves, N, false, P::Normal, false},
      // leaving, whatever LeftButtonHeld says
      {None, false, E::MouseLeave, None, false, P::None, false},
      {N, false, E::MouseLeave, N, false, P::None, false},
      {HL, true, E::MouseLeave, N, true, P::Normal, false},
      {S, false, E::MouseLeave, S, false, P::None, false},
      {HLS, true, E::MouseLeave, S, true, P::Selected, false},
  };
  for (const Row& r : table) {
    const Transition t = NextState(ButtonState{r.state, r.held}, r.event, true);
    const std::string where =
        "state " + std::to_string(r.state) + (r.held ? " held, " : ", ") + EventName(r.event);
    EXPECT_EQ(t.After.FaceState, r.after) << where;
    EXPECT_EQ(t.After.LeftButtonHeld, r.heldAfter) << where;
    EXPECT_EQ(t.Drawn, r.drawn) << where;
    EXPECT_EQ(t.RaiseClick, r.click) << where;
    // A disabled button keeps everything as it is, whatever the event.
    EXPECT_EQ(NextState(ButtonState{r.state, r.held}, r.event, false),
              (Transition{ButtonState{r.state, r.held}, P::None, false}))
        << where << " (disabled)";
  }
}

// Runs events from a state; returns the clicks raised and the last picture.
struct Played {
  ButtonState state;
  int clicks = 0;
  P lastDrawn = P::None;
};
Played Play(ButtonState start, std::initializer_list<E> events) {
  Played run{start};
  for (const E e : events) {
    const Transition t = NextState(run.state, e, true);
    run.state = t.After;
    run.clicks += t.RaiseClick ? 1 : 0;
    if (t.Drawn != P::None) {
      run.lastDrawn = t.Drawn;
    }
  }
  return run;
}

TEST(CommandLogic, PressesDraggedOffAFocusedButtonAreCancelled) {
  const ButtonState rest{N, false};
  // The usual click: enter, press (the focus comes with it), release, leave.
  Played click = Play(rest, {E::PointerMoved, E::LeftPressed, E::FocusArrives, E::LeftReleased});
  EXPECT_EQ(click.clicks, 1);
  EXPECT_EQ(click.state.FaceState, HLS);
  EXPECT_EQ(click.lastDrawn, P::HighLightSelect);

  Played draggedOff = Play(rest, {E::PointerMoved, E::LeftPressed, E::FocusArrives, E::PointerMoved,
                                  E::MouseLeave, E::PointerMoved, E::LeftReleased});
  EXPECT_EQ(draggedOff.clicks, 0);
  Played draggedBack = Play(rest, {E::PointerMoved, E::LeftPressed, E::FocusArrives, E::MouseLeave,
                                   E::PointerMoved, E::PointerMoved, E::LeftReleased});
  EXPECT_EQ(draggedBack.clicks, 0);
  // After the cancelled release the next movement over it lights it again.
  EXPECT_EQ(NextState(draggedBack.state, E::PointerMoved, true).Drawn, P::HighLightSelect);

  // A button that does not take the focus clicks even when released outside.
  Played unfocused = Play(rest, {E::PointerMoved, E::LeftPressed, E::MouseLeave, E::PointerMoved,
                                 E::MouseLeave, E::LeftReleased});
  EXPECT_EQ(unfocused.clicks, 1);
}

// Space presses the focused button as a key does: Pressed while held, Click
// at the release whether the pointer is over it or not; the mouse overrides
// it, and the pointer's own rows above stay as they are.
TEST(CommandLogic, SpaceIsAPressOfItsOwnThatTheMouseOverrides) {
  struct KeyRow {
    std::uint8_t state;
    bool left, space;
    E event;
    std::uint8_t after;
    bool leftAfter, spaceAfter;
    P drawn;
    bool click;
  };
  const std::vector<KeyRow> table = {
      // pressed and released on a focused button, the pointer away or over it
      {S, false, false, E::SpacePressed, S, false, true, P::Pressed, false},
      {HLS, false, false, E::SpacePressed, HLS, false, true, P::Pressed, false},
      {S, false, true, E::SpaceReleased, S, false, false, P::Selected, true},
      {HLS, false, true, E::SpaceReleased, HLS, false, false, P::HighLightSelect, true},
      // a release whose press it did not see clicks nothing
      {S, false, false, E::SpaceReleased, S, false, false, P::None, false},
      // while the left button holds the button, Space goes unheard
      {HLS, true, false, E::SpacePressed, HLS, true, false, P::None, false},
      {S, true, false, E::SpaceReleased, S, true, false, P::None, false},
      // held, the pointer moves the state and the face stays Pressed
      {S, false, true, E::PointerMoved, HLS, false, true, P::Pressed, false},
      {HLS, false, true, E::PointerMoved, HLS, false, true, P::None, false},
      {HLS, false, true, E::MouseLeave, S, false, true, P::Pressed, false},
      {S, false, true, E::MouseLeave, S, false, true, P::None, false},
      // a mouse press or release ends the key's press, then does its own
      {HLS, false, true, E::LeftPressed, HLS, true, false, P::Pressed, false},
      {S, false, true, E::OtherPressed, S, false, false, P::Selected, false},
      {HLS, false, true, E::OtherReleased, HLS, false, false, P::HighLightSelect, true},
      {S, false, true, E::OtherReleased, S, false, false, P::Selected, false},
      {HLS, false, true, E::LeftReleased, HLS, false, false, P::HighLightSelect, true},
      // so does the focus leaving
      {HLS, false, true, E::FocusLeaves, N, false, false, P::Normal, false},
      // Enter, Esc or the default action: Click and nothing else
      {S, false, false, E::Invoked, S, false, false, P::None, true},
      {HLS, true, true, E::Invoked, HLS, true, true, P::None, true},
      {N, false, false, E::Invoked, N, false, false, P::None, true},
  };
  for (const KeyRow& r : table) {
    const ButtonState before{r.state, r.left, r.space};
    const Transition t = NextState(before, r.event, true);
    const std::string where = "state " + std::to_string(r.state) + (r.left ? " left held" : "") +
                              (r.space ? " space held" : "") + ", " + EventName(r.event);
    EXPECT_EQ(t.After, (ButtonState{r.after, r.leftAfter, r.spaceAfter})) << where;
    EXPECT_EQ(t.Drawn, r.drawn) << where;
    EXPECT_EQ(t.RaiseClick, r.click) << where;
    EXPECT_EQ(NextState(before, r.event, false), (Transition{before, P::None, false}))
        << where << " (disabled)";
  }
}

// Whatever way the mouse and Space take turns, one press clicks at most once.
TEST(CommandLogic, TheMouseAndSpaceTogetherClickOnce) {
  const ButtonState focused{S, false};
  struct Case {
    const char* name = nullptr;
    std::initializer_list<E> events;
    int clicks = 0;
    P face = P::None;
  };
  const Case cases[] = {
      {"space", {E::SpacePressed, E::SpaceReleased}, 1, P::Selected},
      {"space held while the pointer comes and goes",
       {E::SpacePressed, E::PointerMoved, E::MouseLeave, E::PointerMoved, E::SpaceReleased},
       1,
       P::HighLightSelect},
      {"space, then the mouse pressed and released over it",
       {E::SpacePressed, E::PointerMoved, E::LeftPressed, E::SpaceReleased, E::LeftReleased},
       1,
       P::HighLightSelect},
      {"space, then the mouse pressed, dragged off and released",
       {E::SpacePressed, E::PointerMoved, E::LeftPressed, E::MouseLeave, E::SpaceReleased,
        E::LeftReleased},
       0,
       P::Selected},
      {"the mouse pressed, then space",
       {E::PointerMoved, E::LeftPressed, E::SpacePressed, E::SpaceReleased, E::LeftReleased},
       1,
       P::HighLightSelect},
      {"space, then the focus taken away",
       {E::SpacePressed, E::FocusLeaves, E::SpaceReleased},
       0,
       P::Normal},
  };
  for (const Case& c : cases) {
    const Played run = Play(focused, c.events);
    EXPECT_EQ(run.clicks, c.clicks) << c.name;
    EXPECT_EQ(run.lastDrawn, c.face) << c.name;
    EXPECT_FALSE(run.state.SpaceHeld) << c.name;
  }
}

TEST(CommandLogic, GradientDirectionFollowsTheStateOrKeepsThePreviousOne) {
  for (const bool before : {false, true}) {
    EXPECT_FALSE(GradientReversedFor(N, before));
    EXPECT_TRUE(GradientReversedFor(HL, before));
    EXPECT_FALSE(GradientReversedFor(S, before));
    EXPECT_EQ(GradientReversedFor(HLS, before), before);
    EXPECT_EQ(GradientReversedFor(None, before), before);
  }
}

TEST(CommandLogic, TimerCountsEveryWindowButTheButtonsOwnAsLeaving) {
  constexpr std::uintptr_t own = 0x100;
  constexpr std::uintptr_t form = 0x200;
  EXPECT_FALSE(PointerHasLeft(own, own, form));
  EXPECT_TRUE(PointerHasLeft(form, own, form));
  EXPECT_TRUE(PointerHasLeft(0x300, own, form));  // another window, a tooltip over it
  EXPECT_TRUE(PointerHasLeft(0, own, form));      // nothing under the pointer
  EXPECT_TRUE(PointerHasLeft(own, own, std::nullopt));
}

CommandProperties Initialised() {
  CommandProperties p;
  p.EnabledFlag = true;
  p.Caption = DesignCaption;
  p.Font = torvane::DesignFontDescription();
  p.FirstRun = 1;
  p.FontColour = 0;
  p.BackStyle = 1;
  return p;
}

TEST(CommandLogic, PropertiesSurviveTheBagAndDefaultsAreLeftOut) {
  const torvane::FontDescription ambient = torvane::DesignFontDescription();
  torvane::FontDescription bold = ambient;
  bold.Weight = 700;
  struct Case {
    const char* name;
    void (*change)(CommandProperties&);
    std::vector<std::string> stored;
  };
  const Case cases[] = {
      {"at the defaults", [](CommandProperties&) {}, {}},
      {"caption Command", [](CommandProperties& p) { p.Caption = L"Command"; }, {}},
      {"caption 設定", [](CommandProperties& p) { p.Caption = L"設定"; }, {"Caption"}},
      {"empty caption", [](CommandProperties& p) { p.Caption.clear(); }, {"Caption"}},
      {"disabled", [](CommandProperties& p) { p.EnabledFlag = false; }, {"Enabled"}},
      {"black", [](CommandProperties& p) { p.FontColour = 0; }, {}},
      {"red", [](CommandProperties& p) { p.FontColour = 0x0000FF; }, {"FontColour"}},
      {"system colour",
       [](CommandProperties& p) { p.FontColour = INT32_MIN + 0x12; },
       {"FontColour"}},
      {"transparent", [](CommandProperties& p) { p.BackStyle = 0; }, {"Visible"}},
      {"fresh", [](CommandProperties& p) { p.FirstRun = 0; }, {"FirstRun"}},
      {"bold font", [](CommandProperties& p) { p.Font.Weight = 700; }, {"Font"}},
  };
  for (const Case& c : cases) {
    CommandProperties written = Initialised();
    c.change(written);
    torvane::PropertyBag bag;
    WriteCommandProperties(bag, ambient, written);
    std::vector<std::string> keys;
    for (const auto& [key, value] : bag.Entries()) {
      keys.push_back(key);
    }
    EXPECT_EQ(keys, c.stored) << c.name;
    CommandProperties read;  // a fresh instance: all zero
    ReadCommandProperties(bag, ambient, read);
    EXPECT_EQ(read, written) << c.name;
  }
  // Visible is stored as 0, never as the 255 that reading the property gives.
  CommandProperties hidden = Initialised();
  hidden.BackStyle = 0;
  torvane::PropertyBag bag;
  WriteCommandProperties(bag, ambient, hidden);
  EXPECT_EQ(bag.ReadProperty("Visible", std::int64_t{-1}), torvane::PropertyValue(std::int64_t{0}));
}

TEST(CommandLogic, StoredValuesThatDoNotConvertAreSkipped) {
  const torvane::FontDescription ambient = torvane::DesignFontDescription();
  struct Case {
    const char* key;
    torvane::PropertyValue stored;
  };
  const Case cases[] = {
      {"Visible", std::int64_t{7}},         {"Visible", std::int64_t{-1}},
      {"Visible", std::wstring(L"opaque")}, {"FirstRun", std::int64_t{256}},
      {"FirstRun", std::int64_t{-1}},       {"FontColour", std::int64_t{0x100000000}},
      {"Enabled", std::wstring(L"maybe")},  {"Font", std::wstring(L"Arial")},
  };
  // What the instance held before the read: near the defaults, and every
  // property away from its default, so that a reader that put the default
  // in place of a bad value cannot pass for one that kept the old value.
  CommandProperties nearDefaults = Initialised();
  nearDefaults.Caption = L"kept";
  nearDefaults.FontColour = 0x123456;
  CommandProperties noDefaults = nearDefaults;
  noDefaults.EnabledFlag = false;
  noDefaults.FirstRun = 0;
  noDefaults.BackStyle = 0;
  noDefaults.Font.Weight = 700;
  noDefaults.Font.Italic = true;
  for (const CommandProperties& before : {nearDefaults, noDefaults}) {
    for (const Case& c : cases) {
      torvane::PropertyBag bag;
      WriteCommandProperties(bag, ambient, before);
      bag.Set(c.key, c.stored);
      CommandProperties read = before;
      ReadCommandProperties(bag, ambient, read);
      EXPECT_EQ(read, before) << c.key << (before.EnabledFlag ? "" : ", from no defaults");
    }
  }
  // FirstRun 0 in the bag loads a fresh instance.
  torvane::PropertyBag fresh;
  fresh.Set("FirstRun", std::int64_t{0});
  CommandProperties read = Initialised();
  ReadCommandProperties(fresh, ambient, read);
  EXPECT_EQ(read.FirstRun, 0);
  EXPECT_TRUE(read.EnabledFlag);
}

}  // namespace
}  // namespace torvane
