// The names Add writes for a site address: split at spaces and tabs, each a host name in the ASCII
// form resolvers are asked for, nine to a line as Windows reads them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Idna.h"

namespace rs::hosts {

// A host name and at most 8 aliases: Windows never reads a hosts line's names past the ninth.
inline constexpr std::size_t kNamesPerLine = 9;
inline constexpr std::size_t kLongestLabel = 63;
inline constexpr std::size_t kLongestName = 253;

// The names of a site address: its runs of text between spaces and tabs.
std::vector<std::string_view> SplitNames(std::string_view site);

// Why a name is no host name.
enum class NameFault {
  None,
  NoName,       // the site address holds only spaces and tabs
  WebAddress,   // a scheme, a path or a port around the host name
  Character,    // a character other than a letter, digit, hyphen, underscore or dot
  EmptyLabel,   // a dot at the start or two in a row
  LongLabel,    // a label of more than 63 characters
  Hyphen,       // a label that begins or ends with a hyphen
  LongName,     // more than 253 characters, not counting one final dot
  IpNumber,     // an IPv4 address, which resolvers never look up in the hosts file
  NoAsciiForm,  // letters outside ASCII that IDNA cannot write in ASCII
};

// Labels of letters, digits, hyphens and underscores, 1 to 63 each, none beginning or ending with
// a hyphen, separated by single dots with one final dot allowed, at most 253 characters in all
// besides that dot; and no IPv4 address in dotted form.
// With `nonAsciiLetters`, bytes outside ASCII count as letters and the lengths are not checked:
// the name is then checked again in its ASCII form.
NameFault HostNameFault(std::string_view name, bool nonAsciiLetters = false);

// The host name inside a web address such as https://www.example.com/page, when it holds one.
std::optional<std::string_view> HostInWebAddress(std::string_view address);

// The site address's names in the ASCII form to write, or the first name refused and why. A name
// with a character that IDNA2003 maps away and IDNA2008 keeps (ß, ς, ZWJ, ZWNJ) is written in
// both forms, the one Windows' resolver asks for and then the one browsers ask for, each counted
// among the names of its line.
struct SiteNames {
  std::vector<std::string> names;
  NameFault fault = NameFault::None;
  std::string refused;  // with a fault, the name as typed
};
SiteNames AsciiSiteNames(platform::Idna& idna, std::string_view site);

// The name Find IP asks the resolver for: a name with letters outside ASCII in its ASCII form;
// anything else, or a name without that form, as typed.
std::string LookupName(platform::Idna& idna, std::string_view typed);

// The names joined by single spaces, at most nine to a line, in the order given.
std::vector<std::string> NameLines(const std::vector<std::string>& names);

}  // namespace rs::hosts
