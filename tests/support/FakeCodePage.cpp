#include "support/FakeCodePage.h"

#include "platform/Utf8.h"

namespace rs::test {

namespace {

// Code page 1252's bytes 0x80-0x9F. The five it leaves out map to the C1 control of the same
// number, as Windows maps them, so every byte reads and writes back.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t FromByte(unsigned char b) { return b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : b; }

char16_t Lower(char16_t c) {
  if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  // Latin Extended-A: capitals and small letters in pairs.
  if (c >= 0x100 && c <= 0x137 && c % 2 == 0) return c + 1;
  if (c >= 0x14A && c <= 0x177 && c % 2 == 0) return c + 1;
  if (c == 0x178) return 0xFF;
  if ((c == 0x179 || c == 0x17B || c == 0x17D)) return c + 1;
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;  // Greek
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;                // Cyrillic
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  return c;
}

}  // namespace

std::string FakeCodePage::ansiToUtf8(std::string_view ansi) {
  std::u16string wide;
  for (const char b : ansi) wide.push_back(FromByte(static_cast<unsigned char>(b)));
  return platform::Utf8FromUtf16(wide);
}

std::optional<std::string> FakeCodePage::utf8ToAnsi(std::string_view utf8) {
  if (!platform::IsUtf8(utf8)) return std::nullopt;
  std::string out;
  for (const char16_t c : platform::Utf16FromUtf8(utf8)) {
    bool found = false;
    for (int b = 0; b < 256 && !found; ++b) {
      if (FromByte(static_cast<unsigned char>(b)) == c) {
        out.push_back(static_cast<char>(b));
        found = true;
      }
    }
    if (!found) return std::nullopt;
  }
  return out;
}

std::string FakeCodePage::lowerCase(std::string_view utf8) {
  std::u16string wide = platform::Utf16FromUtf8(utf8);
  for (auto& c : wide) c = Lower(c);
  return platform::Utf8FromUtf16(wide);
}

}  // namespace rs::test
