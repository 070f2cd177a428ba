// The program's one UTF-8 check and conversion to and from UTF-16, which the Windows ports use at
// every W call: faults become U+FFFD and cost nothing after them.
#include <gtest/gtest.h>

#include <string>

#include "platform/Utf8.h"

namespace rs {
namespace {

using platform::IsUtf8;
using platform::Utf16FromUtf8;
using platform::Utf8FromUtf16;

// Valid text must pass IsUtf8 and survive the conversion in both directions. Faulty bytes are
// converted to UTF-16 only, as U+FFFD does not say what it replaced, and unpaired surrogates are
// tried the other way. The last test runs the check alone.
TEST(Utf8, ValidTextConvertsBothWaysUnchanged) {
  const struct {
    const char* what;
    // Rows written in plain letters rely on the compiler encoding narrow literals as UTF-8.
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"empty", "", u""},
      {"ASCII", "127.0.0.1 localhost # a comment", u"127.0.0.1 localhost # a comment"},
      {"Latin-1", "café", u"caf\u00e9"},
      {"Cyrillic", "# Привет, сервер",
       u"# \u041f\u0440\u0438\u0432\u0435\u0442, \u0441\u0435\u0440\u0432\u0435\u0440"},
      {"kanji and kana", "例え.テスト", u"\u4f8b\u3048.\u30c6\u30b9\u30c8"},
      {"the last of each length", "\x7f\xdf\xbf\xef\xbf\xbf\xf4\x8f\xbf\xbf",
       u"\u007f\u07ff\uffff\U0010ffff"},
      {"outside the BMP", "\xf0\x9f\x98\x80", u"\U0001f600"},
      {"a NUL inside", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(IsUtf8(c.utf8));
    EXPECT_EQ(Utf16FromUtf8(c.utf8), c.utf16);
    EXPECT_EQ(Utf8FromUtf16(c.utf16), c.utf8);
  }
}

// A sequence cut short but valid so far is one fault: e3 83 before z gives one U+FFFD. A byte that
// cannot follow its lead ends the sequence at once, so e0 80 80 gives three: 80 is out of range
// after e0, and each 80 then stands alone.
TEST(Utf8, EachFaultIsOneReplacementAndWhatFollowsIsKept) {
  const struct {
    const char* what;
    std::string bytes;
    std::u16string utf16;
  } cases[] = {
      {"a lone continuation byte", "a\x80z", u"a\ufffdz"},
      {"a byte of code page 1252 before ASCII", "caf\xe9 z", u"caf\ufffd z"},
      {"a byte of code page 1252 at the end", "caf\xe9", u"caf\ufffd"},
      {"a lead byte and one of its two continuations", "a\xe3\x83z", u"a\ufffdz"},
      {"a sequence cut at the end", "a\xf0\x9f\x98", u"a\ufffd"},
      {"an overlong NUL", "a\xc0\x80z", u"a\ufffd\ufffdz"},
      {"an overlong three-byte form", "a\xe0\x80\x80z", u"a\ufffd\ufffd\ufffdz"},
      {"a surrogate spelled in UTF-8", "a\xed\xa0\x80z", u"a\ufffd\ufffd\ufffdz"},
      {"past U+10FFFF", "a\xf4\x90\x80\x80z", u"a\ufffd\ufffd\ufffd\ufffdz"},
      {"bytes no UTF-8 has", "a\xfe\xffz", u"a\ufffd\ufffdz"},
      {"a fault between valid letters", "П\x81р", u"\u041f\ufffd\u0440"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(IsUtf8(c.bytes));
    EXPECT_EQ(Utf16FromUtf8(c.bytes), c.utf16);
  }
}

TEST(Utf8, AnUnpairedSurrogateBecomesAReplacement) {
  EXPECT_EQ(Utf8FromUtf16(u"a\xd800z"), "a\xef\xbf\xbdz");
  EXPECT_EQ(Utf8FromUtf16(u"a\xdc00z"), "a\xef\xbf\xbdz");
  EXPECT_EQ(Utf8FromUtf16(u"a\xd800"), "a\xef\xbf\xbd");
  // Low before high is no pair, so each is replaced.
  EXPECT_EQ(Utf8FromUtf16(u"\xdc00\xd800"), "\xef\xbf\xbd\xef\xbf\xbd");
}

TEST(Utf8, TheCheckSeesAFaultAnywhereInALongAsciiText) {
  std::string text(1000, 'a');
  EXPECT_TRUE(IsUtf8(text));
  // The first and last byte, the middle, and 7 and 8 on either side of an eight-byte boundary,
  // where a check that skips ASCII in blocks could miss one.
  for (const std::size_t at : {0u, 7u, 8u, 500u, 999u}) {
    std::string faulty = text;
    faulty[at] = '\xe9';
    EXPECT_FALSE(IsUtf8(faulty)) << at;
  }
}

}  // namespace
}  // namespace rs
