#include "hosts/Text.h"

#include "hosts/ByteSearch.h"

namespace rs::hosts {

std::string_view TrimSpaces(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool HasLineBreak(std::string_view text) {
  return FindLineEnd(text.data(), text.data() + text.size()) != text.data() + text.size();
}

}  // namespace rs::hosts
