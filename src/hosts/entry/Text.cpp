#include "hosts/entry/Text.h"

#include <algorithm>

#include "hosts/lines/ByteSearch.h"

namespace rs::hosts {

std::string_view TrimSpaces(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool HasLineBreak(std::string_view text) {
  return FindLineEnd(text.data(), text.data() + text.size()) != text.data() + text.size();
}

bool LooksLikeUtf16(std::string_view start) {
  if (start.starts_with("\xff\xfe") || start.starts_with("\xfe\xff")) return true;
  const std::size_t pairs = std::min(start.size(), kUnicodeProbe) / 2;
  if (pairs < 2) return false;
  // Text in ASCII has a NUL in each pair's high byte: the second in little-endian, the first in big.
  bool little = true, big = true;
  for (std::size_t i = 0; i < pairs; ++i) {
    little = little && start[2 * i + 1] == '\0' && start[2 * i] != '\0';
    big = big && start[2 * i] == '\0' && start[2 * i + 1] != '\0';
  }
  return little || big;
}

}  // namespace rs::hosts
