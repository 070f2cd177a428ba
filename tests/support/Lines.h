// What the tests expect of a hosts file's lines, worked out on the bytes alone; plain functions, so
// the unit tests and the end-to-end tests under Wine share them.
#pragma once

#include <cstddef>
#include <string>

namespace rs::test {

// The number of lines, each ending at CR LF, CR or LF, the last one also at the end of the input.
inline std::size_t CountLines(const std::string& s) {
  std::size_t lines = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\n' || (s[i] == '\r' && (i + 1 == s.size() || s[i + 1] != '\n'))) ++lines;
  }
  return lines + (!s.empty() && s.back() != '\n' && s.back() != '\r');
}

// What a save of the unchanged list writes: the file, its last line given the file's line end.
inline std::string SavedForm(const std::string& file, const std::string& end) {
  if (file.empty() || file.back() == '\n' || file.back() == '\r') return file;
  return file + end;
}

}  // namespace rs::test
