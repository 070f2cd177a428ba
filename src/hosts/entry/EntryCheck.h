// What Add checks before it writes: an entry line no resolver could use would be a success told
// for a failure.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace rs::hosts {

// True for an IPv4 address in dotted-decimal form (four numbers 0-255 without leading zeros) or
// an IPv6 address, exactly as inet_pton reads them: no hex or octal parts, no prefix length, no
// zone id, no spaces around it.
bool IsIpNumber(std::string_view text);

// An IPv4 address in dotted-decimal form alone, as IsIpNumber reads it.
bool IsIpv4Number(std::string_view text);

// The address an IP number stands for, so two spellings of one (`::1`, `0::1`) compare equal: its
// bytes in network order, 4 for IPv4 and 16 for IPv6. Nothing for a text IsIpNumber refuses.
struct IpValue {
  bool ipv6 = false;
  std::array<std::uint8_t, 16> bytes{};
  bool operator==(const IpValue&) const = default;
};
std::optional<IpValue> IpNumberValue(std::string_view text);

// True when the text holds a `#`, after which a resolver reads the rest of the line as a comment.
bool HasCommentSign(std::string_view text);

}  // namespace rs::hosts
