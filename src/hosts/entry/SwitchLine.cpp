#include "hosts/entry/SwitchLine.h"

#include "hosts/entry/EntryCheck.h"

namespace rs::hosts {

namespace {

constexpr std::string_view kBlanks = " \t";

// An address as a resolver reads it at the start of an entry line; an IPv6 one may name the link
// it is on.
bool IsEntryAddress(std::string_view text) {
  const auto zone = text.find('%');
  if (zone == std::string_view::npos) return IsIpNumber(text);
  const auto address = text.substr(0, zone);
  return zone + 1 < text.size() && address.find(':') != std::string_view::npos && IsIpNumber(address);
}

}  // namespace

std::optional<std::string> DisabledLine(std::string_view line) {
  const auto first = line.find_first_not_of(kBlanks);
  if (first == std::string_view::npos || line[first] == '#') return std::nullopt;
  std::string disabled;
  disabled.reserve(line.size() + 2);
  disabled.append("# ").append(line);
  return disabled;
}

std::optional<std::string_view> EnabledLine(std::string_view line) {
  if (line.empty() || line[0] != '#') return std::nullopt;
  const auto entry = line.find_first_not_of(kBlanks, 1);
  if (entry == std::string_view::npos) return std::nullopt;
  const auto afterAddress = line.find_first_of(kBlanks, entry);
  if (afterAddress == std::string_view::npos || !IsEntryAddress(line.substr(entry, afterAddress - entry)))
    return std::nullopt;
  // A name must follow the address.
  if (line.find_first_not_of(kBlanks, afterAddress) == std::string_view::npos) return std::nullopt;
  return line.substr(entry);
}

}  // namespace rs::hosts
