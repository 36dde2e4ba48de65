// The program's folder from its module path, without the system: the rule
// App::Path follows, kept apart so it is tested natively.
#pragma once

namespace torvane {

// The folder part of a module path: no trailing backslash, except for a
// drive's root ("C:\").
template <typename String>
String AppFolderFromModulePath(const String& modulePath) {
  const auto slash = modulePath.find_last_of(static_cast<typename String::value_type>('\\'));
  if (slash == String::npos) {
    return String();
  }
  if (slash == 2 && modulePath.size() > 2 && modulePath[1] == ':') {
    return modulePath.substr(0, 3);
  }
  return modulePath.substr(0, slash);
}

}  // namespace torvane
