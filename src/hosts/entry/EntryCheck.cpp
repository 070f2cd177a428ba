#include "hosts/entry/EntryCheck.h"

#include <cstddef>
#include <vector>

namespace rs::hosts {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// One to three digits, at most 255, and a 0 only on its own.
std::optional<std::uint8_t> ByteNumber(std::string_view part) {
  if (part.empty() || part.size() > 3 || (part.size() > 1 && part[0] == '0')) return std::nullopt;
  unsigned value = 0;
  for (const char c : part) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > 255) return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

// Four byte numbers between dots, into `out`.
bool ReadIpv4(std::string_view text, std::uint8_t* out) {
  for (int part = 0; part < 4; ++part) {
    const auto dot = text.find('.');
    const bool last = part == 3;
    // The fourth part ends the text; the others each end at a dot.
    if (last != (dot == std::string_view::npos)) return false;
    const auto value = ByteNumber(text.substr(0, dot));
    if (!value) return false;
    out[part] = *value;
    if (!last) text.remove_prefix(dot + 1);
  }
  return true;
}

// The 16-bit groups of one side of a "::" (or of a whole address without one), appended to
// `groups`; a dotted IPv4 address counts as two and may only end the whole address.
bool ReadGroups(std::string_view side, bool endsAddress, std::vector<std::uint16_t>& groups) {
  if (side.empty()) return true;
  for (;;) {
    const auto colon = side.find(':');
    const std::string_view group = side.substr(0, colon);
    if (colon == std::string_view::npos && endsAddress && group.find('.') != std::string_view::npos) {
      std::uint8_t v4[4];
      if (!ReadIpv4(group, v4)) return false;
      groups.push_back(static_cast<std::uint16_t>(v4[0] << 8 | v4[1]));
      groups.push_back(static_cast<std::uint16_t>(v4[2] << 8 | v4[3]));
      return true;
    }
    if (group.empty() || group.size() > 4) return false;
    unsigned value = 0;
    for (const char c : group) {
      if (!IsHexDigit(c)) return false;
      value = value * 16 + static_cast<unsigned>(IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    groups.push_back(static_cast<std::uint16_t>(value));
    if (colon == std::string_view::npos) return true;
    side.remove_prefix(colon + 1);
  }
}

std::optional<IpValue> Ipv6Value(std::string_view text) {
  const auto gap = text.find("::");
  std::vector<std::uint16_t> before, after;
  if (gap == std::string_view::npos) {
    if (!ReadGroups(text, true, before) || before.size() != 8) return std::nullopt;
  } else {
    // One "::" at most, and it stands for at least one group of zeros.
    if (text.find("::", gap + 1) != std::string_view::npos) return std::nullopt;
    if (!ReadGroups(text.substr(0, gap), false, before) || !ReadGroups(text.substr(gap + 2), true, after) ||
        before.size() + after.size() > 7)
      return std::nullopt;
    before.resize(8 - after.size(), 0);
    before.insert(before.end(), after.begin(), after.end());
  }
  IpValue value{true, {}};
  for (std::size_t i = 0; i < 8; ++i) {
    value.bytes[2 * i] = static_cast<std::uint8_t>(before[i] >> 8);
    value.bytes[2 * i + 1] = static_cast<std::uint8_t>(before[i]);
  }
  return value;
}

}  // namespace

bool IsIpv4Number(std::string_view text) {
  std::uint8_t bytes[4];
  return ReadIpv4(text, bytes);
}

std::optional<IpValue> IpNumberValue(std::string_view text) {
  IpValue value;
  if (ReadIpv4(text, value.bytes.data())) return value;
  return Ipv6Value(text);
}

bool IsIpNumber(std::string_view text) { return IpNumberValue(text).has_value(); }

bool HasCommentSign(std::string_view text) { return text.find('#') != std::string_view::npos; }

}  // namespace rs::hosts
