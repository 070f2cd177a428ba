/*
 * Turns a typed site address into host names fit for hosts lines. AsciiSiteNames splits the text,
 * checks each name as typed and again after its IDNA conversion, and gives up at the first
 * refusal; NameLines groups names into lines. AsciiSiteNames and HostInWebAddress both judge form
 * by HostNameFault. SplitNames and HostInWebAddress return views into the caller's text, which
 * must outlive them.
 */
#include "hosts/entry/HostNames.h"

#include <algorithm>

#include "hosts/entry/EntryCheck.h"
#include "hosts/entry/Text.h"

namespace rs::hosts {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsAscii(std::string_view text) {
  // Without the cast, a signed char would hold bytes from 0x80 up as negative numbers, and they
  // would pass as ASCII.
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool IsLabelCharacter(char c, bool nonAsciiLetters) {
  const auto byte = static_cast<unsigned char>(c);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         (nonAsciiLetters && byte >= 0x80);
}

}  // namespace

std::vector<std::string_view> SplitNames(std::string_view site) {
  std::vector<std::string_view> names;
  std::size_t i = 0;
  while (i < site.size()) {
    while (i < site.size() && IsBlank(site[i])) ++i;
    const std::size_t start = i;
    while (i < site.size() && !IsBlank(site[i])) ++i;
    if (i > start) names.push_back(site.substr(start, i - start));
  }
  return names;
}

NameFault HostNameFault(std::string_view name, bool nonAsciiLetters) {
  // Ahead of the character check, which would refuse both signs too, but as Character.
  if (name.find_first_of("/:") != std::string_view::npos) return NameFault::WebAddress;
  for (const char c : name)
    if (c != '.' && !IsLabelCharacter(c, nonAsciiLetters)) return NameFault::Character;
  // One final dot names the root; it ends the name and starts no label.
  const std::string_view labels = name.ends_with('.') ? name.substr(0, name.size() - 1) : name;
  std::size_t start = 0;
  for (;;) {
    const auto dot = std::min(labels.find('.', start), labels.size());
    const auto label = labels.substr(start, dot - start);
    // Also catches an empty name and a lone dot; "a.." loses one dot above and is refused for the
    // empty label after the other.
    if (label.empty()) return NameFault::EmptyLabel;
    if (!nonAsciiLetters && label.size() > kLongestLabel) return NameFault::LongLabel;
    if (label.front() == '-' || label.back() == '-') return NameFault::Hyphen;
    if (dot == labels.size()) break;
    start = dot + 1;
  }
  if (!nonAsciiLetters && labels.size() > kLongestName) return NameFault::LongName;
  if (IsIpv4Number(name)) return NameFault::IpNumber;
  return NameFault::None;
}

std::optional<std::string_view> HostInWebAddress(std::string_view address) {
  if (const auto scheme = address.find("://"); scheme != std::string_view::npos)
    address.remove_prefix(scheme + 3);
  // A user name before the host, then the host up to its port, path or query.
  if (const auto at = address.find('@'); at != std::string_view::npos) address.remove_prefix(at + 1);
  // Only after the user name is gone: in "me:x@host" the cut at the colon would otherwise leave
  // "me".
  address = address.substr(0, address.find_first_of(":/?"));
  if (address.empty() || HostNameFault(address, true) != NameFault::None) return std::nullopt;
  return address;
}

SiteNames AsciiSiteNames(platform::Idna& idna, std::string_view site) {
  SiteNames result;
  const auto typed = SplitNames(site);
  if (typed.empty()) {
    result.fault = NameFault::NoName;
    return result;
  }
  const auto refuse = [&](NameFault fault, std::string_view name) {
    // Names already accepted are dropped, so a fault never comes with a partial list.
    result.names.clear();
    result.fault = fault;
    result.refused = std::string(name);
    return result;
  };
  for (const auto name : typed) {
    // The form first, as typed: a misplaced dot or hyphen reads the same in either form.
    if (const auto fault = HostNameFault(name, true); fault != NameFault::None) return refuse(fault, name);
    std::string ascii(name);
    if (!IsAscii(name)) {
      auto converted = idna.toAscii(name);
      if (!converted) return refuse(NameFault::NoAsciiForm, name);
      ascii = std::move(*converted);
    }
    // Only this second look tests lengths, since the ASCII form may be longer than the typed one.
    if (const auto fault = HostNameFault(ascii); fault != NameFault::None) return refuse(fault, name);
    // Browsers ask for the form that keeps ß and its kin; without it the entry never reaches them.
    std::optional<std::string> kept;
    if (!IsAscii(name)) kept = idna.toAsciiNonTransitional(name);
    result.names.push_back(std::move(ascii));
    // For "faß.de" this adds "xn--fa-hia.de" after "fass.de"; a form equal to the first, or with a
    // fault of its own, is left out without refusing the name.
    if (kept && *kept != result.names.back() && HostNameFault(*kept) == NameFault::None)
      result.names.push_back(std::move(*kept));
  }
  return result;
}

std::string LookupName(platform::Idna& idna, std::string_view typed) {
  if (IsAscii(typed)) return std::string(typed);
  return idna.toAscii(TrimSpaces(typed)).value_or(std::string(typed));
}

std::vector<std::string> NameLines(const std::vector<std::string>& names) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Index 0 opens the first line, so back() has one to add to; with ten names, index 9 opens a
    // second.
    if (i % kNamesPerLine == 0) {
      lines.emplace_back();
    } else {
      lines.back() += ' ';
    }
    lines.back() += names[i];
  }
  return lines;
}

}  // namespace rs::hosts
