// The line splitting the editor loads with, fed in chunks of every size, against a byte-by-byte
// model of the rule: a line ends at CR LF, LF alone or CR alone.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "hosts/HostsText.h"

namespace rs {
namespace {

using hosts::Line;
using hosts::LineEnd;

std::vector<Line> Model(const std::string& text) {
  std::vector<Line> lines;
  std::string current;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      lines.push_back({current, LineEnd::Lf});
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      lines.push_back({current, LineEnd::CrLf});
      ++i;
    } else if (c == '\r') {
      lines.push_back({current, LineEnd::Cr});
    } else {
      current += c;
      continue;
    }
    current.clear();
  }
  if (!current.empty()) lines.push_back({current, LineEnd::None});
  return lines;
}

std::vector<Line> InChunks(const std::string& text, std::size_t chunk) {
  std::vector<Line> lines;
  hosts::LineSplitter splitter;
  const auto keep = [&](std::string_view line, LineEnd end) { lines.push_back({std::string(line), end}); };
  for (std::size_t i = 0; i < text.size(); i += chunk) splitter.Feed(std::string_view(text).substr(i, chunk), keep);
  splitter.Finish(keep);
  EXPECT_EQ(splitter.Lines(), lines.size());
  return lines;
}

// Writing each line with its own end gives back the text; only a last line without one differs.
std::string Join(const std::vector<Line>& lines) {
  std::string out;
  for (const auto& line : lines) out += line.text + std::string(hosts::LineEndText(line.end));
  return out;
}

TEST(LineSplitter, AgreesWithTheModelForEveryChunkSize) {
  const std::string texts[] = {
      "", "\r", "\n", "\r\n", "\n\r", "\r\r\n\n", "a", "a\r", "a\r\n", "ab\r\ncd\ref\ngh",
      "  # old, 10.0.0.5 intranet\r\n\r\n" + std::string(40, 'x') + "\r" + std::string(17, 'y') + "\r\n",
  };
  for (const auto& text : texts) {
    const auto expected = Model(text);
    EXPECT_EQ(hosts::SplitLines(text), expected) << testing::PrintToString(text);
    EXPECT_EQ(Join(expected), text);
    for (std::size_t chunk = 1; chunk <= text.size(); ++chunk)
      EXPECT_EQ(InChunks(text, chunk), expected) << "chunk " << chunk << " of " << testing::PrintToString(text);
  }
}

TEST(LineSplitter, AgreesWithTheModelOnRandomText) {
  std::mt19937 rng(11);
  const char alphabet[] = {'a', ' ', '\r', '\r', '\n', '\n', '\0', '\xff'};
  for (int round = 0; round < 500; ++round) {
    std::string text(rng() % 200, ' ');
    for (auto& c : text) c = alphabet[rng() % sizeof alphabet];
    const auto expected = Model(text);
    EXPECT_EQ(InChunks(text, 1 + rng() % 17), expected) << testing::PrintToString(text);
  }
}

}  // namespace
}  // namespace rs
