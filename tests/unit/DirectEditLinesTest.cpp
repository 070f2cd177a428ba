// The line splitting the editor loads with, against a byte-by-byte model of the rule: a line ends
// at CR LF, LF alone or CR alone, and saving gives each line back with its own end.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "hosts/HostsLines.h"
#include "hosts/HostsText.h"
#include "hosts/LineReader.h"
#include "support/Files.h"

namespace rs {
namespace {

using hosts::LineEnd;

struct Line {
  std::string text;
  LineEnd end;
};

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

// Writing each line with its own end gives back the text; a last line without one gets the
// file's line end.
std::string Join(const std::vector<Line>& lines) {
  hosts::LineEnds ends;
  for (const auto& line : lines) {
    if (line.end == LineEnd::CrLf) ++ends.crlf;
    if (line.end == LineEnd::Lf) ++ends.lf;
    if (line.end == LineEnd::Cr) ++ends.cr;
  }
  std::string out;
  for (const auto& line : lines)
    out += line.text + std::string(line.end == LineEnd::None ? hosts::EntryLineEnd(ends) : LineEndText(line.end));
  return out;
}

// Loads `text` from a real file into the line model and saves it straight back.
void ExpectModel(const std::string& text) {
  test::RealFiles files;
  test::TempDir dir;
  const auto path = dir.file("hosts");
  test::WriteBytes(path, text);
  hosts::HostsLines lines;
  ASSERT_EQ(lines.Load(files, path), hosts::LoadResult::Read);
  const auto expected = Model(text);
  std::vector<std::string> got, want;
  for (std::size_t i = 0; i < lines.Size(); ++i) got.emplace_back(lines.Line(i));
  for (const auto& line : expected) want.push_back(line.text);
  EXPECT_EQ(got, want) << testing::PrintToString(text);
  ASSERT_EQ(lines.Save(files, path), hosts::SaveResult::Saved);
  EXPECT_EQ(test::ReadBytes(path), Join(expected)) << testing::PrintToString(text);
}

TEST(LineSplitting, AgreesWithTheModel) {
  const std::string texts[] = {
      "", "\r", "\n", "\r\n", "\n\r", "\r\r\n\n", "a", "a\r", "a\r\n", "ab\r\ncd\ref\ngh",
      "  # old, 10.0.0.5 intranet\r\n\r\n" + std::string(40, 'x') + "\r" + std::string(17, 'y') + "\r\n",
  };
  for (const auto& text : texts) ExpectModel(text);
}

TEST(LineSplitting, AgreesWithTheModelOnRandomText) {
  std::mt19937 rng(11);
  const char alphabet[] = {'a', ' ', '\r', '\r', '\n', '\n', '\0', '\xff'};
  for (int round = 0; round < 500; ++round) {
    std::string text(rng() % 200, ' ');
    for (auto& c : text) c = alphabet[rng() % sizeof alphabet];
    ExpectModel(text);
  }
}

}  // namespace
}  // namespace rs
