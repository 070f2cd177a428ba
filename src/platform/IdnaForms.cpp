#include "platform/IdnaForms.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace rs::platform {

namespace {

// The full stop and the three others IDNA2003 separates labels at.
bool IsLabelDot(char32_t c) { return c == U'.' || c == 0x3002 || c == 0xFF0E || c == 0xFF61; }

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

template <class Text, class IsDot>
std::vector<Text> Labels(Text name, IsDot isDot) {
  std::vector<Text> labels;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size() && !isDot(name[i])) continue;
    labels.push_back(name.substr(start, i - start));
    start = i + 1;
  }
  return labels;
}

// The label mapped around its deviation characters, which stay as they are.
std::optional<std::u32string> MappedKeeping(std::u32string_view label, const Nameprep& nameprep) {
  std::u32string mapped;
  std::size_t run = 0;
  for (std::size_t i = 0; i <= label.size(); ++i) {
    if (i < label.size() && !IsIdnaDeviation(label[i])) continue;
    if (i > run) {
      const auto piece = nameprep(label.substr(run, i - run));
      if (!piece) return std::nullopt;
      mapped += *piece;
    }
    if (i < label.size()) mapped += label[i];
    run = i + 1;
  }
  // A run of ASCII alone may come back as typed; its capitals go, as in the rest of the name.
  for (char32_t& c : mapped)
    if (c >= U'A' && c <= U'Z') c += U'a' - U'A';
  if (std::any_of(mapped.begin(), mapped.end(), IsLabelDot)) return std::nullopt;
  return mapped;
}

}  // namespace

bool IsIdnaDeviation(char32_t c) { return c == 0x00DF || c == 0x03C2 || c == 0x200C || c == 0x200D; }

std::string Punycode(std::u32string_view label) {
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

std::optional<std::string> NonTransitionalAscii(std::u32string_view name, std::string_view transitional,
                                                const Nameprep& nameprep) {
  const auto typed = Labels(name, IsLabelDot);
  const auto given = Labels(transitional, [](char c) { return c == '.'; });
  if (typed.size() != given.size()) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    if (i > 0) out += '.';
    if (std::none_of(typed[i].begin(), typed[i].end(), IsIdnaDeviation)) {
      out += given[i];
      continue;
    }
    const auto mapped = MappedKeeping(typed[i], nameprep);
    if (!mapped) return std::nullopt;
    const std::string label = "xn--" + Punycode(*mapped);
    if (label.size() > 63) return std::nullopt;
    out += label;
  }
  return out;
}

}  // namespace rs::platform
