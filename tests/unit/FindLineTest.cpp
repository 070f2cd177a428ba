// Find in the editor's lines: which line the next match is on, either way round the list, with and
// without matching case, over replaced and deleted lines.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "hosts/file/LinesFile.h"
#include "hosts/lines/FindLine.h"
#include "support/Files.h"

namespace rs {
namespace {

constexpr bool kDown = true, kUp = false;
constexpr bool kCase = true, kAnyCase = false;

// 0..6; line 2 in Windows-1252: "# caf\xe9 \xc0\xc9 \x8a" is "# cafe-acute A-grave E-acute S-caron".
const std::string kFile =
    "127.0.0.1 localhost\r\n"
    "10.0.0.1 Server.Example\r\n"
    "# caf\xe9 \xc0\xc9 \x8a\r\n"
    "10.0.0.2 server.example\n"
    "0.0.0.0 ads.tracker\r\n"
    "\r\n"
    "10.0.0.3 last";

struct Edit {
  bool remove;
  std::size_t index;
  std::string text;
};

TEST(FindLine, FindsTheNextLineHoldingTheTextAndWrapsOnce) {
  const std::optional<std::size_t> none;
  const struct {
    const char* name;
    std::vector<Edit> edits;
    std::string text;
    std::size_t selected;
    bool matchCase, down;
    std::optional<std::size_t> found;
  } cases[] = {
      {"down, any case", {}, "server", 0, kAnyCase, kDown, 1},
      {"down, matching case", {}, "server", 0, kCase, kDown, 3},
      {"down from the match starts after it", {}, "server", 1, kAnyCase, kDown, 3},
      {"down wraps to the top", {}, "localhost", 4, kAnyCase, kDown, 0},
      {"the selected line is checked last", {}, "Server", 1, kCase, kDown, 1},
      {"up", {}, "server", 3, kAnyCase, kUp, 1},
      {"up wraps to the bottom", {}, "server", 1, kAnyCase, kUp, 3},
      {"up, selected line last", {}, "last", 6, kCase, kUp, 6},
      {"the last line, without its end", {}, "3 last", 0, kCase, kDown, 6},
      {"a whole line", {}, "0.0.0.0 ads.tracker", 6, kCase, kDown, 4},
      {"one letter", {}, "X", 0, kAnyCase, kDown, 1},
      {"Windows-1252 small letters find capitals", {}, "\xe0\xe9 \x9a", 0, kAnyCase, kDown, 2},
      {"Windows-1252 capitals find small letters", {}, "CAF\xc9", 0, kAnyCase, kDown, 2},
      {"Windows-1252 with matching case", {}, "\xe0\xe9", 0, kCase, kDown, none},
      {"no line holds it", {}, "nothere", 0, kAnyCase, kDown, none},
      {"empty text", {}, "", 0, kAnyCase, kDown, none},
      {"a match across a line end does not count", {}, "localhost\r\n10", 0, kAnyCase, kDown, none},
      {"nor across LF alone", {}, "example\n0.0", 0, kAnyCase, kDown, none},
      {"a replaced line is found by its new text", {{false, 4, "0.0.0.0 replaced.host"}}, "replaced", 0, kCase, kDown,
       4},
      {"and not by its old one", {{false, 4, "0.0.0.0 replaced.host"}}, "ads.tracker", 0, kCase, kDown, none},
      {"a replaced line before a buffer match, down", {{false, 0, "server zero"}}, "server", 1, kAnyCase, kDown, 3},
      {"a replaced line before a buffer match, up", {{false, 0, "server zero"}}, "server", 1, kAnyCase, kUp, 0},
      {"replaced lines only, up wraps", {{false, 0, "zz"}, {false, 5, "zz"}}, "zz", 3, kCase, kUp, 0},
      {"a deleted line is not found", {{true, 3, ""}}, "server.example", 0, kCase, kDown, none},
      {"lines after a deleted one move up", {{true, 3, ""}}, "last", 0, kCase, kDown, 5},
      {"up past a deleted line", {{true, 3, ""}}, "server", 5, kAnyCase, kUp, 1},
      {"replaced then deleted", {{false, 4, "needle"}, {true, 4, ""}}, "needle", 0, kCase, kDown, none},
      {"selected past the end, down", {{true, 6, ""}}, "localhost", 6, kCase, kDown, 0},
      {"selected past the end, up", {{true, 6, ""}}, "server", 6, kAnyCase, kUp, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::RealFiles files;
    test::TempDir dir;
    const auto path = dir.file("hosts");
    test::WriteBytes(path, kFile);
    hosts::HostsLines lines;
    ASSERT_EQ(hosts::LoadLines(lines, files, path), hosts::LoadResult::Read);
    ASSERT_EQ(lines.Size(), 7u);
    for (const auto& e : c.edits) ASSERT_TRUE(e.remove ? lines.Remove(e.index) : lines.Replace(e.index, e.text));
    EXPECT_EQ(hosts::FindLine(lines, c.text, c.selected, c.matchCase, c.down), c.found);
  }
  hosts::HostsLines empty;
  EXPECT_EQ(hosts::FindLine(empty, "a", 0, kAnyCase, kDown), std::nullopt);
}

// Against a plain search of each line in turn, over lines with many matches, some replaced and
// some deleted: every start and both ways.
TEST(FindLine, AgreesWithALineByLineSearch) {
  std::string file;
  for (int i = 0; i < 60; ++i) file += (i % 7 == 3 ? "aba ab" : i % 5 == 0 ? "xAbAx" : "b a") + std::string("\n");
  test::RealFiles files;
  test::TempDir dir;
  const auto path = dir.file("hosts");
  test::WriteBytes(path, file);
  hosts::HostsLines lines;
  ASSERT_EQ(hosts::LoadLines(lines, files, path), hosts::LoadResult::Read);
  for (std::size_t i = 0; i < lines.Size(); i += 4) lines.Replace(i, i % 8 ? "no" : "ab");
  for (std::size_t i = 1; i < lines.Size(); i += 9) lines.Remove(i);
  const std::size_t n = lines.Size();
  for (const char* text : {"ab", "aba", "b a", "x"}) {
    for (const bool matchCase : {kCase, kAnyCase}) {
      const auto holds = [&](std::size_t i) {
        std::string line(lines.Line(i)), needle(text);
        if (!matchCase)
          for (auto* s : {&line, &needle})
            for (auto& ch : *s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return line.find(needle) != std::string::npos;
      };
      for (std::size_t selected = 0; selected < n; ++selected) {
        for (const bool down : {kDown, kUp}) {
          std::optional<std::size_t> expected;
          for (std::size_t step = 1; step <= n && !expected; ++step) {
            const std::size_t i = down ? (selected + step) % n : (selected + n - step) % n;
            if (holds(i)) expected = i;
          }
          EXPECT_EQ(hosts::FindLine(lines, text, selected, matchCase, down), expected)
              << text << " from " << selected << (down ? " down" : " up") << (matchCase ? " case" : "");
        }
      }
    }
  }
}

}  // namespace
}  // namespace rs
