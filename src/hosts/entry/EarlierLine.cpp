#include "hosts/entry/EarlierLine.h"

#include <utility>

#include "hosts/lines/ByteSearch.h"
#include "hosts/entry/EntryCheck.h"

namespace rs::hosts {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

EarlierLine Quoted(std::uint64_t index, std::string_view line, std::string name) {
  if (line.size() <= kShownLine) return {index, std::string(line), std::move(name)};
  return {index, std::string(line.substr(0, kShownLine)) + "...", std::move(name), true};
}

}  // namespace

EarlierLineFinder::EarlierLineFinder(std::string_view ip, const std::vector<std::string>& names)
    : ip_(ip), ipValue_(IpNumberValue(ip)), ipv6_(ip.find(':') != std::string_view::npos) {
  for (const auto& name : names) {
    if (name.size() > kLongestName) continue;  // no host name, and never equal to a field
    Name entry{std::string(name)};
    for (char& c : entry.lower) c = Lower(c);
    if (name.size() >= 8) {
      entry.head = CaseWord(entry.lower.data());
      entry.tail = CaseWord(entry.lower.data() + name.size() - 8);
    }
    lengths_.set(name.size());
    names_.push_back(std::move(entry));
  }
  reduced_.reserve(kNamesPerLine * (kLongestName + 2) + 64);
}

bool EqualsLowercase(std::string_view field, std::string_view lower) {
  return EqualIgnoringCase(field, lower);
}

bool EarlierLineFinder::Counts(std::string_view number) const {
  // Only for the rare line that has a new name: is its number one a resolver reads for it, and
  // another address than the new one's, however each is spelt (`0::1` is `::1`)?
  const auto value = IpNumberValue(number);
  if (!value || value->ipv6 != ipv6_) return false;
  return ipValue_ ? *value != *ipValue_ : !EqualIgnoringCase(number, ip_);
}

void EarlierLineFinder::Given(std::uint64_t index, std::string_view line, std::string_view number,
                              std::string_view name) {
  if (Counts(number)) found_ = Quoted(index, line, std::string(name));
}

const std::string* EarlierLineFinder::NameGivenElsewhere(std::string_view line) const {
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  const char* p = begin;
  std::string_view number;
  const std::string* given = nullptr;
  for (std::size_t field = 0; field <= kNamesPerLine && !given; ++field) {
    while (p < end && IsBlank(*p)) ++p;
    if (p == end || *p == '#') break;
    const char* const start = p;
    p = FindAnyOf3(begin, p, end, ' ', '\t', '#');
    const auto length = static_cast<std::size_t>(p - start);
    if (field == 0) {
      number = {start, length};
      continue;
    }
    if (length <= kLongestName && lengths_.test(length)) given = NewName({start, length});
  }
  return given && Counts(number) ? given : nullptr;
}

void EarlierLineFinder::Reduce(std::string_view piece) {
  if (shown_.size() <= kShownLine) shown_.append(piece.substr(0, kShownLine + 1 - shown_.size()));
  for (const char c : piece) {
    if (reducedDone_) return;
    if (c == '#') {
      reducedDone_ = true;
    } else if (IsBlank(c)) {
      if (fieldLength_ > 0) reduced_ += ' ';
      fieldLength_ = 0;
    } else {
      if (fieldLength_ == 0 && ++fields_ > kNamesPerLine + 1) {
        reducedDone_ = true;
        return;
      }
      // A field longer than any name stays so, one byte past the longest, and equals none.
      if (fieldLength_++ <= kLongestName) reduced_ += c;
    }
  }
}

void EarlierLineFinder::Piece(std::string_view piece) {
  if (found_) return;
  inPieces_ = true;
  Reduce(piece);
}

void EarlierLineFinder::EndAnyLine(std::uint64_t line, std::string_view last) {
  if (!inPieces_) {
    if (const auto* name = NameGivenElsewhere(last)) found_ = Quoted(line, last, *name);
    return;
  }
  Reduce(last);
  if (const auto* name = NameGivenElsewhere(reduced_)) {
    const std::string_view shown(shown_);
    found_ = Quoted(line, shown, *name);
  }
  inPieces_ = false;
  reduced_.clear();
  shown_.clear();
  fields_ = 0;
  fieldLength_ = 0;
  reducedDone_ = false;
}

}  // namespace rs::hosts
