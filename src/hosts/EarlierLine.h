// Add's look for an earlier line that already gives one of the new names another IP number:
// resolvers answer from the first line that has the name, so the new entry would do nothing.
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/HostNames.h"

namespace rs::hosts {

struct EarlierLine {
  std::uint64_t line = 0;  // counted as the editor lists them, from 0
  std::string text;        // the line, its first kShownLine bytes, "..." after them when longer
  std::string name;        // the new name it gives another IP number
};

inline constexpr std::size_t kShownLine = 200;

// Fed the lines of the hosts file in order (each as pieces, then its last part) by the scan that
// looks for the IP number, so both share one pass. An active line counts: its text before any #,
// split at spaces and tabs, is an IP number of the new one's family other than it, then names of
// which one, among the first nine as Windows reads them, equals a new name without regard to case.
class EarlierLineFinder {
 public:
  EarlierLineFinder(std::string_view ip, const std::vector<std::string>& names);

  // Part of a line that goes on in the next piece.
  void Piece(std::string_view piece);
  // The line's last part, or the whole line when no piece came before it.
  void End(std::string_view last);

  // The first earlier line found, once one is.
  const std::optional<EarlierLine>& Found() const { return found_; }

 private:
  // The new name that the complete line gives another IP number, if any.
  const std::string* NameGivenElsewhere(std::string_view line) const;
  void Reduce(std::string_view piece);

  std::string ip_;
  bool ipv6_;
  std::vector<std::string> names_;  // lowercase
  std::bitset<kLongestName + 1> lengths_;
  std::uint64_t lines_ = 0;
  std::optional<EarlierLine> found_;

  // A line that comes in pieces, kept only as far as it can count: its fields up to the tenth, each
  // cut to one byte more than the longest name, joined by single spaces; its first bytes to show.
  bool inPieces_ = false;
  std::string reduced_;
  std::string shown_;
  std::size_t fields_ = 0;
  std::size_t fieldLength_ = 0;
  bool reducedDone_ = false;
};

}  // namespace rs::hosts
