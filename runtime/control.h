// What a form's design holds, windowed or not. A form walks its controls in
// creation order and calls members by name (the dialog calls "Initialize"
// on every button and may assign "Enabled" the same way).
#pragma once

#include <string_view>

namespace rt {

class Control {
 public:
  Control() = default;
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // Calls a public method by name; false when there is no such member.
  virtual bool CallByName(std::string_view /*member*/) { return false; }
  // Assigns a Boolean property by name ("Enabled"); false when there is none.
  virtual bool LetByName(std::string_view /*property*/, bool /*value*/) { return false; }
};

}  // namespace rt
