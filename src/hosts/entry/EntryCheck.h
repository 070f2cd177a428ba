// What Add checks before it writes: an entry line no resolver could use would be a success told
// for a failure.
#pragma once

#include <string_view>

namespace rs::hosts {

// True for an IPv4 address in dotted-decimal form (four numbers 0-255 without leading zeros) or
// an IPv6 address, exactly as inet_pton reads them: no hex or octal parts, no prefix length, no
// zone id, no spaces around it.
bool IsIpNumber(std::string_view text);

// True when the text holds a `#`, after which a resolver reads the rest of the line as a comment.
bool HasCommentSign(std::string_view text);

}  // namespace rs::hosts
