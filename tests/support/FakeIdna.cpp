#include "support/FakeIdna.h"

#include <algorithm>
#include <cstdint>

namespace rs::test {

namespace {

// Code page 1252's bytes 0x80-0x9F; 0 where it has none (the system gives those bytes the C1
// control of the same number, which IDNA prohibits).
constexpr char32_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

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

std::optional<std::string> FakeIdna::toAscii(std::string_view ansiName) {
  asked.emplace_back(ansiName);
  if (ansiName.empty()) return std::nullopt;
  std::string result;
  // A name of ASCII alone stays as it is; any other goes through the mapping whole, so its ASCII
  // labels come out in lowercase too.
  const bool ascii = std::all_of(ansiName.begin(), ansiName.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return std::string(ansiName);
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
  for (const char ch : ansiName) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte == '.') {
      if (!endLabel()) return std::nullopt;
      result += '.';
      continue;
    }
    const char32_t c = byte < 0x80 ? byte : byte < 0xA0 ? kCp1252High[byte - 0x80] : byte;
    if (c == 0 || !Map(c, mapped)) return std::nullopt;
  }
  if (!endLabel() || result.size() > 255) return std::nullopt;
  return result;
}

}  // namespace rs::test
