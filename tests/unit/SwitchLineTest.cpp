// Disable line and Enable line: which lines each takes, and the text each gives.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "hosts/entry/SwitchLine.h"

namespace rs {
namespace {

TEST(SwitchLine, DisableMakesAnyLineButABlankOrACommentOne) {
  const struct {
    std::string line;
    std::optional<std::string> disabled;
  } cases[] = {
      {"10.0.0.1 a.test", "# 10.0.0.1 a.test"},
      {"::1 localhost", "# ::1 localhost"},
      {"fe80::1%1 link.test", "# fe80::1%1 link.test"},
      {"10.0.0.1\ta.test", "# 10.0.0.1\ta.test"},
      {"   10.0.0.1    a.test  ", "#    10.0.0.1    a.test  "},  // the line as it is, spaces and all
      {"\t10.0.0.1 a.test", "# \t10.0.0.1 a.test"},
      {"10.0.0.1", "# 10.0.0.1"},
      {"just some words", "# just some words"},
      {std::string("a\0b", 3), std::string("# a\0b", 5)},
      {"# 10.0.0.1 a.test", std::nullopt},
      {"#10.0.0.1 a.test", std::nullopt},
      {"  \t# indented comment", std::nullopt},
      {"#", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {" \t ", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(hosts::DisabledLine(c.line), c.disabled) << testing::PrintToString(c.line);
}

TEST(SwitchLine, EnableTakesACommentHoldingAnAddressAndAName) {
  const struct {
    std::string line;
    std::optional<std::string> enabled;
  } cases[] = {
      {"# 10.0.0.1 a.test", "10.0.0.1 a.test"},
      {"#10.0.0.3 c.test", "10.0.0.3 c.test"},
      {"#   10.0.0.1 a.test", "10.0.0.1 a.test"},
      {"#\t\t10.0.0.1\ta.test", "10.0.0.1\ta.test"},
      {"# \t 10.0.0.1    a.test   # note", "10.0.0.1    a.test   # note"},
      {"# ::1 localhost", "::1 localhost"},
      {"# fe80::1%1 link.test", "fe80::1%1 link.test"},
      {"# fe80::1%eth0\tlink.test", "fe80::1%eth0\tlink.test"},
      {"# ::ffff:1.2.3.4 mapped.test", "::ffff:1.2.3.4 mapped.test"},
      {"# 0.0.0.0 ads.test", "0.0.0.0 ads.test"},

      {"# written by hand", std::nullopt},  // a plain comment stays one
      {"#", std::nullopt},
      {"# ", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"# 10.0.0.1", std::nullopt},       // no name after the address
      {"# 10.0.0.1  \t", std::nullopt},   // only blanks after it
      {"10.0.0.1 a.test", std::nullopt},  // not a comment
      {" # 10.0.0.1 a.test", std::nullopt},  // the # must start the line
      {"## 10.0.0.1 a.test", std::nullopt},
      {"# 10.0.0.256 a.test", std::nullopt},
      {"# 10.0.0 a.test", std::nullopt},
      {"# 10.0.0.1:80 a.test", std::nullopt},
      {"# 10.0.0.1%1 a.test", std::nullopt},  // a zone belongs to IPv6 only
      {"# fe80::1% link.test", std::nullopt},
      {"# localhost 10.0.0.1", std::nullopt},
      {"# 10.0.0.1,a.test", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto enabled = hosts::EnabledLine(c.line);
    EXPECT_EQ(enabled ? std::optional<std::string>(*enabled) : std::nullopt, c.enabled)
        << testing::PrintToString(c.line);
  }
}

TEST(SwitchLine, AnEntryDisabledThenEnabledIsItselfAgain) {
  for (const std::string line : {"10.0.0.1 a.test", "::1\tlocalhost", "fe80::1%1 link.test   # kept"}) {
    const auto disabled = hosts::DisabledLine(line);
    ASSERT_TRUE(disabled);
    EXPECT_EQ(hosts::EnabledLine(*disabled), line);
    EXPECT_FALSE(hosts::DisabledLine(*disabled)) << "disabled twice";
  }
}

}  // namespace
}  // namespace rs
