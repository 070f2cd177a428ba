#include "support/FakeIdna.h"

#include <algorithm>
#include <cstdint>

#include "platform/IdnaForms.h"
#include "platform/Utf8.h"

namespace rs::test {

namespace {

// Greek capitals to small letters, and the final sigma to the plain one, as nameprep folds them;
// false for a character outside the Greek letters.
bool MapGreek(char32_t c, std::vector<char32_t>& out) {
  if (c >= 0x0391 && c <= 0x03AB && c != 0x03A2) {
    out.push_back(c + 0x20);
  } else if (c == 0x0386) {
    out.push_back(0x03AC);
  } else if (c >= 0x0388 && c <= 0x038A) {
    out.push_back(c + 0x25);
  } else if (c == 0x038C || c == 0x038E || c == 0x038F) {
    out.push_back(c + 0x40 - (c == 0x038C ? 0 : 1));
  } else if (c == 0x03C2) {
    out.push_back(0x03C3);
  } else if (c >= 0x03AC && c <= 0x03CE) {
    out.push_back(c);
  } else {
    return false;
  }
  return true;
}

// Nameprep's mapping of one character to lowercase, into `out`; false for a character that is
// prohibited or that this model does not know.
bool Map(char32_t c, std::vector<char32_t>& out) {
  if (c < 0x80) {
    out.push_back(c >= 'A' && c <= 'Z' ? c + 0x20 : c);
    return true;
  }
  if (c == 0x00AD) return true;  // the soft hyphen maps to nothing
  if (c == 0x00A0) {             // the no-break space to a space
    out.push_back(U' ');
    return true;
  }
  if (c == 0x00DF) {  // sharp s
    out.insert(out.end(), {U's', U's'});
    return true;
  }
  if ((c >= 0x00C0 && c <= 0x00DE && c != 0x00D7)) {
    out.push_back(c + 0x20);
    return true;
  }
  if ((c >= 0x00E0 && c <= 0x00FF && c != 0x00F7) || c == 0x0161 || c == 0x0153 || c == 0x017E) {
    out.push_back(c);
    return true;
  }
  if (c == 0x200C || c == 0x200D) return true;  // the zero-width joiners map to nothing
  if (MapGreek(c, out)) return true;
  // Cyrillic: the capitals map to their small letters; kana and the common ideographs have no case.
  if (c >= 0x0400 && c <= 0x040F) {
    out.push_back(c + 0x50);
    return true;
  }
  if (c >= 0x0410 && c <= 0x042F) {
    out.push_back(c + 0x20);
    return true;
  }
  if ((c >= 0x0430 && c <= 0x045F) || (c >= 0x3041 && c <= 0x3096) || (c >= 0x30A1 && c <= 0x30FA) ||
      c == 0x30FC || (c >= 0x4E00 && c <= 0x9FFF)) {
    out.push_back(c);
    return true;
  }
  switch (c) {
    case 0x0160:
      out.push_back(0x0161);
      return true;
    case 0x0152:
      out.push_back(0x0153);
      return true;
    case 0x017D:
      out.push_back(0x017E);
      return true;
    case 0x0178:
      out.push_back(0x00FF);
      return true;
    default:
      return false;  // controls, symbols
  }
}

std::optional<std::u32string> FakeNameprep(std::u32string_view run) {
  std::vector<char32_t> mapped;
  for (const char32_t c : run)
    if (!Map(c, mapped)) return std::nullopt;
  return std::u32string(mapped.begin(), mapped.end());
}

std::optional<std::string> Transitional(std::u32string_view name) {
  if (name.empty()) return std::nullopt;
  // A name of ASCII alone stays as it is; any other goes through the mapping whole, so its ASCII
  // labels come out in lowercase too.
  if (std::all_of(name.begin(), name.end(), [](char32_t c) { return c < 0x80; })) return std::string(name.begin(), name.end());
  std::string result;
  std::vector<char32_t> mapped;
  const auto endLabel = [&] {
    const bool plain = std::all_of(mapped.begin(), mapped.end(), [](char32_t c) { return c < 0x80; });
    const std::size_t start = result.size();
    if (plain) {
      for (const char32_t c : mapped) result += static_cast<char>(c);
    } else {
      result += "xn--" + platform::Punycode(std::u32string(mapped.begin(), mapped.end()));
    }
    mapped.clear();
    return result.size() - start <= 63;
  };
  for (const char32_t c : name) {
    if (c == U'.') {
      if (!endLabel()) return std::nullopt;
      result += '.';
      continue;
    }
    if (!Map(c, mapped)) return std::nullopt;
  }
  if (!endLabel() || result.size() > 255) return std::nullopt;
  return result;
}

// UTF-8 as code points; nothing when a byte is not part of valid UTF-8 (the system then meets
// U+FFFD, which IDNA prohibits).
std::optional<std::u32string> FromUtf8(std::string_view text) {
  if (!platform::IsUtf8(text)) return std::nullopt;
  const std::u16string utf16 = platform::Utf16FromUtf8(text);
  std::u32string out;
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char32_t c = utf16[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < utf16.size()) {
      out += 0x10000 + ((c - 0xD800) << 10) + (char32_t{utf16[++i]} - 0xDC00);
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> FakeAsciiForm(std::u32string_view name, bool nonTransitional) {
  const auto transitional = Transitional(name);
  if (!transitional || !nonTransitional) return transitional;
  return platform::NonTransitionalAscii(name, *transitional, FakeNameprep);
}

std::optional<std::string> FakeIdna::toAscii(std::string_view typed) {
  asked.emplace_back(typed);
  const auto name = FromUtf8(typed);
  return name ? FakeAsciiForm(*name, false) : std::nullopt;
}

std::optional<std::string> FakeIdna::toAsciiNonTransitional(std::string_view typed) {
  asked.emplace_back(typed);
  const auto name = FromUtf8(typed);
  return name ? FakeAsciiForm(*name, true) : std::nullopt;
}

}  // namespace rs::test
