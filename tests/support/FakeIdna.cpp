#include "support/FakeIdna.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

namespace rs::test {

namespace {

// The code points of UTF-8 text; nothing when a byte is not part of valid UTF-8 (the system then
// meets U+FFFD, which IDNA prohibits).
std::optional<std::vector<char32_t>> CodePoints(std::string_view text) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const int more = b < 0x80 ? 0 : b < 0xC2 ? -1 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : b < 0xF5 ? 3 : -1;
    if (more < 0 || i + static_cast<std::size_t>(more) >= text.size()) return std::nullopt;
    char32_t c = more == 0 ? b : b & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
      const auto t = static_cast<unsigned char>(text[i + k]);
      if ((t & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (t & 0x3F);
    }
    const char32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (c < least[more] || (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF) return std::nullopt;
    out.push_back(c);
    i += static_cast<std::size_t>(more) + 1;
  }
  return out;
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

char Digit(std::uint32_t d) { return static_cast<char>(d < 26 ? 'a' + d : '0' + (d - 26)); }

std::uint32_t Adapt(std::uint32_t delta, std::uint32_t points, bool first) {
  delta = first ? delta / 700 : delta / 2;
  delta += delta / points;
  std::uint32_t k = 0;
  while (delta > ((36 - 1) * 26) / 2) {
    delta /= 36 - 1;
    k += 36;
  }
  return k + (36 * delta) / (delta + 38);
}

}  // namespace

std::string Punycode(const std::vector<char32_t>& label) {
  std::string out;
  for (const char32_t c : label)
    if (c < 0x80) out += static_cast<char>(c);
  const auto basic = static_cast<std::uint32_t>(out.size());
  if (basic > 0) out += '-';
  std::uint32_t n = 128, delta = 0, bias = 72, handled = basic;
  while (handled < label.size()) {
    char32_t m = 0x10FFFF;
    for (const char32_t c : label)
      if (c >= n && c < m) m = c;
    delta += (m - n) * (handled + 1);
    n = m;
    for (const char32_t c : label) {
      if (c < n) ++delta;
      if (c != n) continue;
      std::uint32_t q = delta;
      for (std::uint32_t k = 36;; k += 36) {
        const std::uint32_t t = k <= bias ? 1 : k >= bias + 26 ? 26 : k - bias;
        if (q < t) break;
        out += Digit(t + (q - t) % (36 - t));
        q = (q - t) / (36 - t);
      }
      out += Digit(q);
      bias = Adapt(delta, handled + 1, handled == basic);
      delta = 0;
      ++handled;
    }
    ++delta;
    ++n;
  }
  return out;
}

std::optional<std::string> FakeIdna::toAscii(std::string_view name) {
  asked.emplace_back(name);
  if (name.empty()) return std::nullopt;
  std::string result;
  // A name of ASCII alone stays as it is; any other goes through the mapping whole, so its ASCII
  // labels come out in lowercase too.
  const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return std::string(name);
  const auto points = CodePoints(name);
  if (!points) return std::nullopt;
  std::vector<char32_t> mapped;
  const auto endLabel = [&] {
    const bool plain = std::all_of(mapped.begin(), mapped.end(), [](char32_t c) { return c < 0x80; });
    const std::size_t start = result.size();
    if (plain) {
      for (const char32_t c : mapped) result += static_cast<char>(c);
    } else {
      result += "xn--" + Punycode(mapped);
    }
    mapped.clear();
    return result.size() - start <= 63;
  };
  for (const char32_t c : *points) {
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

}  // namespace rs::test
