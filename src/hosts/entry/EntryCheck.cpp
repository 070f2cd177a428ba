#include "hosts/entry/EntryCheck.h"

#include <cstddef>

namespace rs::hosts {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// One to three digits, at most 255, and a 0 only on its own.
bool IsByteNumber(std::string_view part) {
  if (part.empty() || part.size() > 3 || (part.size() > 1 && part[0] == '0')) return false;
  unsigned value = 0;
  for (const char c : part) {
    if (!IsDigit(c)) return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value <= 255;
}

bool IsIpv4(std::string_view text) {
  for (int part = 0; part < 4; ++part) {
    const auto dot = text.find('.');
    const bool last = part == 3;
    // The fourth part ends the text; the others each end at a dot.
    if (last != (dot == std::string_view::npos)) return false;
    if (!IsByteNumber(text.substr(0, dot))) return false;
    if (!last) text.remove_prefix(dot + 1);
  }
  return true;
}

// The 16-bit groups of one side of a "::" (or of a whole address without one), counted into
// `groups`; a dotted IPv4 address counts as two and may only end the whole address.
bool CountGroups(std::string_view side, bool endsAddress, int& groups) {
  if (side.empty()) return true;
  for (;;) {
    const auto colon = side.find(':');
    const std::string_view group = side.substr(0, colon);
    if (colon == std::string_view::npos && endsAddress && group.find('.') != std::string_view::npos) {
      if (!IsIpv4(group)) return false;
      groups += 2;
      return true;
    }
    if (group.empty() || group.size() > 4) return false;
    for (const char c : group)
      if (!IsHexDigit(c)) return false;
    ++groups;
    if (colon == std::string_view::npos) return true;
    side.remove_prefix(colon + 1);
  }
}

bool IsIpv6(std::string_view text) {
  const auto gap = text.find("::");
  int groups = 0;
  if (gap == std::string_view::npos) return CountGroups(text, true, groups) && groups == 8;
  // One "::" at most, and it stands for at least one group of zeros.
  if (text.find("::", gap + 1) != std::string_view::npos) return false;
  return CountGroups(text.substr(0, gap), false, groups) && CountGroups(text.substr(gap + 2), true, groups) &&
         groups <= 7;
}

}  // namespace

bool IsIpNumber(std::string_view text) { return IsIpv4(text) || IsIpv6(text); }

bool HasCommentSign(std::string_view text) { return text.find('#') != std::string_view::npos; }

}  // namespace rs::hosts
