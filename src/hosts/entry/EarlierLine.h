// Add's look for an earlier line that already gives one of the new names another IP number:
// resolvers answer from the first line that has the name, so the new entry would do nothing.
#pragma once

#include <bitset>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/lines/ByteSearch.h"
#include "hosts/entry/EntryCheck.h"
#include "hosts/entry/Fields.h"
#include "hosts/entry/HostNames.h"

namespace rs::hosts {

struct EarlierLine {
  std::uint64_t line = 0;  // counted as the editor lists them, from 0
  std::string text;        // the line, its first kShownLine bytes, "..." after them when `cut`
  std::string name;        // the new name it gives another IP number
  bool cut = false;        // the line was longer than kShownLine bytes
};

inline constexpr std::size_t kShownLine = 200;

// Eight bytes as a word with bit 5 of each set: equal for two texts that differ only in case.
inline std::uint64_t CaseWord(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word | 0x2020202020202020ull;
}

// True when the field equals the lowercase text without regard to case.
bool EqualsLowercase(std::string_view field, std::string_view lower);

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
  void End(std::string_view last) {
    if (found_) return;
    EndAnyLine(lines_++, last);
  }

  // The splitter's short way for a line as block lists have them, a number, one space and one name,
  // starting at p and ended within the 48 bytes that follow it in [p, end): sets the line's end and
  // its first field, and takes the line as End would. For any other line, lineEnd stays null and
  // the splitter goes the long way. Inline: it runs once per line of a file that may have millions.
  void PlainLine(const char* p, const char* end, const char*& lineEnd, std::string_view& field);

  // The first earlier line found, once one is.
  const std::optional<EarlierLine>& Found() const { return found_; }

 private:
  void EndAnyLine(std::uint64_t index, std::string_view last);
  // With the new name that `name` is, checks the line's number, and takes the line when it counts.
  void Given(std::uint64_t index, std::string_view line, std::string_view number, std::string_view name);
  // The new name that the complete line gives another IP number, if any.
  const std::string* NameGivenElsewhere(std::string_view line) const;
  const std::string* NewName(std::string_view field) const;
  bool Counts(std::string_view number) const;
  void Reduce(std::string_view piece);

  std::string ip_;
  std::optional<IpValue> ipValue_;
  bool ipv6_;
  // A new name in lowercase, with its first and last eight bytes as words with bit 5 of every byte
  // set, so a name of the same length is mostly told apart in two compares.
  struct Name {
    std::string lower;
    std::uint64_t head = 0, tail = 0;
  };
  std::vector<Name> names_;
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

inline const std::string* EarlierLineFinder::NewName(std::string_view field) const {
  const bool words = field.size() >= 8;
  const std::uint64_t head = words ? CaseWord(field.data()) : 0;
  const std::uint64_t tail = words ? CaseWord(field.data() + field.size() - 8) : 0;
  for (const auto& name : names_) {
    if (name.lower.size() != field.size() || name.head != head || name.tail != tail) continue;
    if (EqualsLowercase(field, name.lower)) return &name.lower;
  }
  return nullptr;
}

inline void EarlierLineFinder::PlainLine(const char* p, const char* end, const char*& lineEnd,
                                         std::string_view& field) {
  if (found_ || end - p < 48) return;
  // The low bytes (line ends, blanks, #) of the next 48 bytes: the first must be the space after
  // the number, the second the line's end.
  const std::uint64_t low =
      LowByteMask(p) | std::uint64_t{LowByteMask(p + 16)} << 16 | std::uint64_t{LowByteMask(p + 32)} << 32;
  const std::uint64_t afterSpace = low & (low - 1);
  if (afterSpace == 0) return;
  const auto space = static_cast<std::size_t>(__builtin_ctzll(low));
  const auto stop = static_cast<std::size_t>(__builtin_ctzll(afterSpace));
  if (space == 0 || p[space] != ' ' || stop == space + 1 || (p[stop] != '\r' && p[stop] != '\n')) return;
  lineEnd = p + stop;
  field = {p, std::min(space, kFirstFieldWidth)};
  const std::uint64_t index = lines_++;
  const std::size_t length = stop - space - 1;
  if (length > kLongestName || !lengths_.test(length)) return;
  if (const auto* name = NewName({p + space + 1, length})) Given(index, {p, stop}, {p, space}, *name);
}

}  // namespace rs::hosts
