// How a hosts file splits into lines, stated in the plainest way for the tests to hold the real,
// faster code against: a line ends at CR LF, at CR alone or at LF alone, and the text after the last
// line end is a line only when it is not empty. Plain functions on the bytes alone, so the unit
// tests, the end-to-end tests under Wine and the fuzz targets share them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rs::test {

enum class ModelEnd { None, CrLf, Lf, Cr };

struct ModelLine {
  std::string text;
  ModelEnd end;
  std::size_t endAt;  // offset of the line end's first byte, or the input's size for none
};

// Calls onLine(text, end, endAt) for each line in order, the text a view into `s`.
template <class OnLine>
void SplitModelLines(std::string_view s, OnLine&& onLine) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size();) {
    ModelEnd end;
    std::size_t length = 1;
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
      end = ModelEnd::CrLf;
      length = 2;
    } else if (s[i] == '\r') {
      end = ModelEnd::Cr;
    } else if (s[i] == '\n') {
      end = ModelEnd::Lf;
    } else {
      ++i;
      continue;
    }
    onLine(s.substr(start, i - start), end, i);
    i += length;
    start = i;
  }
  if (start < s.size()) onLine(s.substr(start), ModelEnd::None, s.size());
}

inline std::vector<ModelLine> ModelLines(std::string_view s) {
  std::vector<ModelLine> lines;
  SplitModelLines(s, [&](std::string_view text, ModelEnd end, std::size_t endAt) {
    lines.push_back({std::string(text), end, endAt});
  });
  return lines;
}

// The lines' texts alone, as the editor's list shows them.
inline std::vector<std::string> SplitLines(std::string_view s) {
  std::vector<std::string> texts;
  SplitModelLines(s, [&](std::string_view text, ModelEnd, std::size_t) { texts.emplace_back(text); });
  return texts;
}

inline std::string_view ModelEndText(ModelEnd end) {
  switch (end) {
    case ModelEnd::CrLf: return "\r\n";
    case ModelEnd::Lf: return "\n";
    case ModelEnd::Cr: return "\r";
    case ModelEnd::None: break;
  }
  return {};
}

// The line end a new line takes: the one every line has, CR LF when they differ or there is none.
inline std::string_view ModelEntryLineEnd(const std::vector<ModelLine>& lines) {
  bool crlf = false, lf = false, cr = false;
  for (const auto& line : lines) {
    crlf |= line.end == ModelEnd::CrLf;
    lf |= line.end == ModelEnd::Lf;
    cr |= line.end == ModelEnd::Cr;
  }
  if (lf && !crlf && !cr) return "\n";
  if (cr && !crlf && !lf) return "\r";
  return "\r\n";
}

// What saving `lines` writes: each text with its own end, `fileEnd` where it had none.
inline std::string ModelJoin(const std::vector<ModelLine>& lines, std::string_view fileEnd) {
  std::string out;
  for (const auto& line : lines) {
    out += line.text;
    out += line.end == ModelEnd::None ? fileEnd : ModelEndText(line.end);
  }
  return out;
}

// The editor's list as the tests picture it: its lines, and the list as it stood before each
// change, so that Undo simply puts the last of those back. The real list keeps far less. Saving
// it is ModelJoin with the file's line end, before or after any Undo.
struct ModelList {
  struct Step {
    std::size_t index;
    bool removed;
  };
  std::vector<ModelLine> lines;
  std::vector<std::pair<std::vector<ModelLine>, Step>> before;  // oldest first

  void Replace(std::size_t index, std::string text) {
    before.push_back({lines, {index, false}});
    lines[index].text = std::move(text);
  }
  void Remove(std::size_t index) {
    before.push_back({lines, {index, true}});
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
  }
  // The changed line's index and whether it came back into the list; none with nothing to undo.
  std::optional<Step> Undo() {
    if (before.empty()) return std::nullopt;
    const Step step = before.back().second;
    lines = std::move(before.back().first);
    before.pop_back();
    return step;
  }
};

// The first field Add compares, as the rule says it: trim the spaces, take the text up to and with
// its first space (nothing when there is none), fit that to a 25-character buffer, padded or cut,
// and trim again.
inline std::string ModelFirstField(std::string_view line) {
  const auto trim = [](std::string s) {
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  };
  const std::string trimmed = trim(std::string(line));
  const auto at = trimmed.find(' ');
  std::string buffer = trimmed.substr(0, at == std::string::npos ? 0 : at + 1);
  buffer.resize(25, ' ');
  return trim(buffer);
}

// The number of lines.
inline std::size_t CountLines(const std::string& s) {
  std::size_t lines = 0;
  SplitModelLines(s, [&](std::string_view, ModelEnd, std::size_t) { ++lines; });
  return lines;
}

// What a save of the unchanged list writes: the file, its last line given the file's line end.
inline std::string SavedForm(const std::string& file, const std::string& end) {
  if (file.empty() || file.back() == '\n' || file.back() == '\r') return file;
  return file + end;
}

}  // namespace rs::test
