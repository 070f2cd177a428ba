#include "support/FakeIdna.h"

#include <algorithm>
#include <cstdint>

#include "platform/IdnaForms.h"

namespace rs::test {

namespace {

// Code page 1252's bytes 0x80-0x9F; 0 where it has none (the system gives those bytes the C1
// control of the same number, which IDNA prohibits).
constexpr char32_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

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

// Code page 1252 as code points; nothing for a byte it leaves out.
std::optional<std::u32string> FromCp1252(std::string_view ansi) {
  std::u32string out;
  for (const char ch : ansi) {
    const auto byte = static_cast<unsigned char>(ch);
    const char32_t c = byte < 0x80 ? byte : byte < 0xA0 ? kCp1252High[byte - 0x80] : byte;
    if (c == 0) return std::nullopt;
    out += c;
  }
  return out;
}

}  // namespace

std::optional<std::string> FakeAsciiForm(std::u32string_view name, bool nonTransitional) {
  const auto transitional = Transitional(name);
  if (!transitional || !nonTransitional) return transitional;
  return platform::NonTransitionalAscii(name, *transitional, FakeNameprep);
}

std::optional<std::string> FakeIdna::toAscii(std::string_view ansiName) {
  asked.emplace_back(ansiName);
  const auto name = FromCp1252(ansiName);
  return name ? FakeAsciiForm(*name, false) : std::nullopt;
}

std::optional<std::string> FakeIdna::toAsciiNonTransitional(std::string_view ansiName) {
  asked.emplace_back(ansiName);
  const auto name = FromCp1252(ansiName);
  return name ? FakeAsciiForm(*name, true) : std::nullopt;
}

}  // namespace rs::test
