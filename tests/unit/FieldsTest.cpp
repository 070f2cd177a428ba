// The line splitting and first-field rule Add's duplicate check rests on, against the slow model
// that follows the rule step by step; and the byte search and line-end rule beneath them.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "hosts/lines/ByteSearch.h"
#include "hosts/entry/EarlierLine.h"
#include "hosts/entry/Fields.h"
#include "hosts/lines/LineEnds.h"
#include "support/Lines.h"

namespace rs {
namespace {

using hosts::FirstField;
using test::ModelFirstField;

struct ModelScan {
  std::vector<std::string> fields;
  hosts::LineEnds ends;
};

ModelScan Model(const std::string& text) {
  ModelScan out;
  for (const auto& line : test::ModelLines(text)) {
    out.fields.push_back(ModelFirstField(line.text));
    out.ends.crlf += line.end == test::ModelEnd::CrLf;
    out.ends.lf += line.end == test::ModelEnd::Lf;
    out.ends.cr += line.end == test::ModelEnd::Cr;
  }
  return out;
}

ModelScan Split(const std::string& text, std::size_t chunk) {
  ModelScan out;
  hosts::LineFieldSplitter splitter;
  const auto keep = [&](std::string_view f) {
    out.fields.emplace_back(f);
    return true;
  };
  for (std::size_t i = 0; i < text.size(); i += chunk)
    splitter.Feed(std::string_view(text).substr(i, chunk), keep);
  splitter.Finish(keep);
  out.ends = splitter.Ends();
  EXPECT_EQ(splitter.Bytes(), text.size());
  if (!text.empty()) {
    EXPECT_EQ(splitter.LastByte(), text.back());
  }
  // Add's splitter takes a short way through plain lines when it also looks for names: the same
  // fields and line ends either way.
  hosts::LineFieldSplitter named;
  hosts::EarlierLineFinder finder("10.9.9.9", {"a1.a"});
  std::vector<std::string> fields;
  const auto keepNamed = [&](std::string_view f) {
    fields.emplace_back(f);
    return true;
  };
  for (std::size_t i = 0; i < text.size(); i += chunk)
    named.Feed(std::string_view(text).substr(i, chunk), keepNamed, finder);
  named.Finish(keepNamed, finder);
  EXPECT_EQ(fields, out.fields) << "with names, chunk " << chunk;
  EXPECT_EQ(named.Ends().crlf, out.ends.crlf);
  EXPECT_EQ(named.Ends().lf, out.ends.lf);
  EXPECT_EQ(named.Ends().cr, out.ends.cr);
  return out;
}

TEST(FirstField, TakesTheTrimmedLineUpToItsFirstSpaceAtMost25Characters) {
  const std::string long26 = "abcdefghijklmnopqrstuvwxyz";
  const struct {
    std::string line, field;
  } cases[] = {
      {"10.0.0.1 server1", "10.0.0.1"},
      {"   10.0.0.1 server1", "10.0.0.1"},  // leading spaces trimmed first
      {"10.0.0.1    server1   ", "10.0.0.1"},
      {"10.0.0.1\tserver1", ""},  // a tab is no separator, and no space follows
      {"10.0.0.1\tserver1 alias", "10.0.0.1\tserver1"},
      {"\t10.0.0.1 server1", "\t10.0.0.1"},  // tabs are not trimmed
      {"10.0.0.1", ""},
      {"10.0.0.1   ", ""},  // trailing spaces go before the space is sought
      {"# 10.0.0.1 server1", "#"},
      {"", ""},
      {"     ", ""},
      {long26 + " x", long26.substr(0, 25)},  // cut to the buffer's width
      {long26.substr(0, 25) + " x", long26.substr(0, 25)},
      {"a b", "a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FirstField(c.line), c.field) << "line \"" << c.line << "\"";
    EXPECT_EQ(ModelFirstField(c.line), c.field) << "model, line \"" << c.line << "\"";
  }
}

TEST(LineFieldSplitter, AgreesWithTheModelForEveryChunkSize) {
  const std::string texts[] = {
      "",
      "\r\n",
      "a b\r\nc d\r\n",
      "a b\nc d\n",
      "a b\rc d\r",
      "a b\r\n\nc d\r\re f",  // mixed, blank lines, unterminated last line
      "\n\r",                 // LF then CR: two line ends
      "x y\r",                // CR as the very last byte
      "   " + std::string(70, ' ') + "10.0.0.1 name\r\n",
      std::string(40, 'z') + " tail\n" + "q " + std::string(30, ' ') + "\r\n" + "q  r",
      "# 10.0.0.1 a\r\n10.0.0.1\tb\r\n 10.0.0.1 c",
      // Plain lines, as block lists have them, and lines that only look plain.
      "0.0.0.0 ads1.example\r\n0.0.0.0 ads2.example\r\n" + std::string(30, 'a') + " " + std::string(20, 'b') +
          "\r\n0.0.0.0 a b\r\n0.0.0.0\ta\r\n0.0.0.0 a#b\r\n0.0.0.0  a\r\n0.0.0.0 ads3.example\n\r" +
          std::string(47, 'c') + " d\r\n",
  };
  for (const auto& text : texts) {
    const auto expected = Model(text);
    for (std::size_t chunk = 1; chunk <= text.size() + 1; ++chunk) {
      const auto got = Split(text, chunk);
      EXPECT_EQ(got.fields, expected.fields) << "chunk " << chunk << " of " << testing::PrintToString(text);
      EXPECT_EQ(got.ends.crlf, expected.ends.crlf) << testing::PrintToString(text);
      EXPECT_EQ(got.ends.lf, expected.ends.lf) << testing::PrintToString(text);
      EXPECT_EQ(got.ends.cr, expected.ends.cr) << testing::PrintToString(text);
    }
  }
}

TEST(LineFieldSplitter, AgreesWithTheModelOnRandomText) {
  std::mt19937 rng(7);
  const char alphabet[] = {'a', '1', '.', ' ', ' ', '\t', '\r', '\n', '#'};
  // And text of mostly plain lines, long enough for the short way through them.
  const char plain[] = {'a', 'a', 'a', 'a', 'a',  'a',  '1',  '1', '1',
                        '.', '.', ' ', ' ', '\r', '\n', '\t', '#', '!'};
  for (int round = 0; round < 600; ++round) {
    const bool plainLines = round % 2 == 1;
    std::string text(rng() % (plainLines ? 400 : 120), ' ');
    for (auto& c : text) c = plainLines ? plain[rng() % sizeof plain] : alphabet[rng() % sizeof alphabet];
    const auto expected = Model(text);
    const auto got = Split(text, 1 + rng() % (plainLines ? 200 : 20));
    ASSERT_EQ(got.fields, expected.fields) << testing::PrintToString(text);
    ASSERT_EQ(got.ends.crlf + got.ends.lf + got.ends.cr,
              expected.ends.crlf + expected.ends.lf + expected.ends.cr);
  }
}

TEST(LineFieldSplitter, StopsAtOnceWhenTheCallerHasSeenEnough) {
  hosts::LineFieldSplitter splitter;
  std::vector<std::string> seen;
  const bool more = splitter.Feed("a b\r\nc d\r\ne f\r\n", [&](std::string_view f) {
    seen.emplace_back(f);
    return f != "c";
  });
  EXPECT_FALSE(more);
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "c"}));
}

TEST(FindLineEnd, FindsTheFirstCrOrLfAtAnyOffset) {
  for (std::size_t length = 0; length < 70; ++length) {
    for (std::size_t at = 0; at <= length; ++at) {
      for (const char end : {'\r', '\n'}) {
        std::string text(length, 'x');
        if (at < length) text[at] = end;
        if (at + 3 < length) text[at + 3] = end == '\r' ? '\n' : '\r';
        const char* found = hosts::FindLineEnd(text.data(), text.data() + text.size());
        ASSERT_EQ(static_cast<std::size_t>(found - text.data()), at) << "length " << length;
      }
    }
  }
}

TEST(EntryLineEnd, FollowsTheFileWhenItsLinesAllEndAlike) {
  const struct {
    hosts::LineEnds ends;
    std::string_view lineEnd;
  } cases[] = {
      {{0, 0, 0}, "\r\n"},  // empty, or one line without an end
      {{3, 0, 0}, "\r\n"}, {{0, 3, 0}, "\n"},
      {{0, 0, 3}, "\r"},   {{1, 5, 0}, "\r\n"},  // mixed files get the platform's own
      {{0, 5, 1}, "\r\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(hosts::EntryLineEnd(c.ends), c.lineEnd) << c.ends.crlf << "/" << c.ends.lf << "/" << c.ends.cr;
}

}  // namespace
}  // namespace rs
