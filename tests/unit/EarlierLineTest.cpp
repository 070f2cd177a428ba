// The earlier line Add names: an active line before the new entry that gives one of its names
// another IP number, found in the pass that looks for the number, whatever the pieces it reads.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "hosts/entry/AddScan.h"
#include "hosts/entry/EarlierLine.h"
#include "hosts/entry/Fields.h"
#include "support/Files.h"

namespace rs {
namespace {

std::optional<hosts::EarlierLine> Find(const std::string& text, const std::string& ip,
                                       const std::vector<std::string>& names, std::size_t chunk) {
  hosts::LineFieldSplitter splitter;
  hosts::EarlierLineFinder finder(ip, names);
  const auto any = [](std::string_view) { return true; };
  for (std::size_t i = 0; i < text.size(); i += chunk)
    splitter.Feed(std::string_view(text).substr(i, chunk), any, finder);
  splitter.Finish(any, finder);
  return finder.Found();
}

// Padded so that the line is long enough for the splitter's short way, when it is plain.
const std::string kBefore = "127.0.0.1 localhost\r\n# a comment\r\n\r\n";

TEST(EarlierLine, AnActiveLineWithTheNameAndAnotherNumberCountsWhateverThePieces) {
  const std::string nine = "n1 n2 n3 n4 n5 n6 n7 n8 ";
  const struct {
    const char* what;
    std::string line;
    bool counts;
    std::string ip = "10.0.0.99";
  } cases[] = {
      {"the same name", "10.0.0.1 alpha.test", true},
      {"the name in another case", "10.0.0.1 ALPHA.Test", true},
      {"a plain line of a block list", "0.0.0.0 alpha.test", true},
      {"commented out", "# 10.0.0.1 alpha.test", false},
      {"commented out, no space", "#10.0.0.1 alpha.test", false},
      {"an alias in the middle", "10.0.0.1 one.test alpha.test two.test", true},
      {"tabs between", "10.0.0.1\talpha.test", true},
      {"blanks around", "  10.0.0.1 \t alpha.test  ", true},
      {"after a comment sign", "10.0.0.1 one.test # alpha.test", false},
      {"after a comment sign inside a name", "10.0.0.1 one#alpha.test", false},
      {"the ninth name", "10.0.0.1 " + nine + "alpha.test", true},
      {"the tenth name, which Windows never reads", "10.0.0.1 " + nine + "n9 alpha.test", false},
      {"the same number", "10.0.0.99 alpha.test", false},
      {"the number in IPv6", "::1 alpha.test", false},
      {"no IP number", "alpha.test alpha.test", false},
      {"the name as the number", "alpha.test", false},
      {"a longer name", "10.0.0.1 alpha.testing", false},
      {"a shorter name", "10.0.0.1 alpha.tes", false},
      {"a name that only ends alike", "10.0.0.1 xalpha.test", false},
      {"an IPv6 line for an IPv6 entry", "fe80::1 alpha.test", true, "fe80::2"},
      {"the same IPv6 number in capitals", "FE80::2 alpha.test", false, "fe80::2"},
      {"the same IPv6 number spelt another way", "::1 alpha.test", false, "0::1"},
      {"the same IPv6 number in full", "0:0:0:0:0:0:0:1 alpha.test", false, "::1"},
      {"a long IPv6 number", "2001:0db8:0000:0000:0000:0000:0000:0001 alpha.test", true, "::1"},
      {"a name past 48 bytes", "10.0.0.1 " + std::string(50, 'x') + " alpha.test", true},
  };
  for (const auto& c : cases) {
    for (const char* end : {"\r\n", "\n", ""}) {
      const std::string text =
          kBefore + c.line + end +
          (*end ? "10.0.0.2 last.test\r\n10.0.0.3 a-longer-name-that-pads-the-file.test\r\n" : "");
      for (std::size_t chunk = 1; chunk <= text.size(); ++chunk) {
        const auto found = Find(text, c.ip, {"other.test", "alpha.test"}, chunk);
        ASSERT_EQ(found.has_value(), c.counts) << c.what << ", chunk " << chunk;
        if (!found) continue;
        EXPECT_EQ(found->line, 3u) << c.what;
        EXPECT_EQ(found->text, c.line) << c.what;
        EXPECT_EQ(found->name, "alpha.test") << c.what;
      }
    }
  }
}

TEST(EarlierLine, TheFirstLineCountsAndALongOneIsShownCut) {
  const std::string longLine = "10.0.0.1 " + std::string(300, 'y') + " alpha.test";
  const std::string text = "10.0.0.1 one.test\n" + longLine + "\n10.0.0.2 alpha.test\n";
  for (const std::size_t chunk : {1ul, 7ul, 64ul, 100'000ul}) {
    const auto found = Find(text, "10.0.0.99", {"ALPHA.TEST"}, chunk);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->line, 1u);
    EXPECT_EQ(found->text, longLine.substr(0, hosts::kShownLine) + "...");
    EXPECT_EQ(found->name, "alpha.test");
  }
}

TEST(EarlierLine, ALineThatStartsWithTheNumberDecidesAlone) {
  test::TempDir dir;
  test::RealFiles files;
  const auto scan = [&](const std::string& bytes) {
    const auto path = dir.file("hosts");
    test::WriteBytes(path, bytes);
    auto opened = files.openRead(path);
    return hosts::ScanForFirstField(*opened.file, "10.0.0.99", {"alpha.test"});
  };
  // The duplicate question comes instead: nothing is added, so no earlier line is named.
  const auto duplicate = scan("10.0.0.1 alpha.test\r\n10.0.0.99 beta.test\r\n");
  EXPECT_TRUE(duplicate.found);
  EXPECT_FALSE(duplicate.earlier);
  const auto earlier = scan("10.0.0.1 alpha.test\r\n10.0.0.98 beta.test\r\n");
  EXPECT_FALSE(earlier.found);
  ASSERT_TRUE(earlier.earlier);
  EXPECT_EQ(earlier.earlier->line, 0u);
}

}  // namespace
}  // namespace rs
