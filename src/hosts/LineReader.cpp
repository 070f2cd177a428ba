#include "hosts/LineReader.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace rs::hosts {

std::string_view TrimSpaces(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string_view EntryLineEnd(const LineEnds& ends) {
  if (ends.lf > 0 && ends.crlf == 0 && ends.cr == 0) return "\n";
  if (ends.cr > 0 && ends.crlf == 0 && ends.lf == 0) return "\r";
  return "\r\n";
}

void FieldBuilder::Add(std::string_view piece) {
  std::size_t i = 0;
  while (i < piece.size()) {
    switch (state_) {
      case State::Leading:
        i = piece.find_first_not_of(' ', i);
        if (i == std::string_view::npos) return;
        state_ = State::InField;
        break;
      case State::InField: {
        const auto space = piece.find(' ', i);
        const auto stop = space == std::string_view::npos ? piece.size() : space;
        const auto take = std::min(stop - i, kFirstFieldWidth - length_);
        std::memcpy(field_ + length_, piece.data() + i, take);
        length_ += take;
        if (space == std::string_view::npos) return;
        state_ = State::AfterSpace;
        i = space + 1;
        break;
      }
      case State::AfterSpace:
        // The space ends a field only when text follows it: trailing spaces are trimmed away.
        i = piece.find_first_not_of(' ', i);
        if (i == std::string_view::npos) return;
        state_ = State::Done;
        return;
      case State::Done:
        return;
    }
  }
}

ScanResult ScanForFirstField(platform::File& file, std::string_view field) {
  ScanResult result;
  LineFieldSplitter splitter;
  const auto buffer = std::make_unique_for_overwrite<char[]>(kScanBufferSize);
  std::uint64_t lines = 0;
  const auto check = [&](std::string_view lineField) {
    ++lines;
    if (lineField.size() != field.size()) return true;
    // Numbers in a block list differ mostly in their last digits: compare from the end.
    for (std::size_t i = field.size(); i-- > 0;)
      if (lineField[i] != field[i]) return true;
    result.found = true;
    result.line = lines - 1;
    return false;
  };
  for (;;) {
    const auto got = file.read(buffer.get(), kScanBufferSize);
    if (!got) {
      result.readFailed = true;
      break;
    }
    if (*got == 0) {
      splitter.Finish(check);
      break;
    }
    if (!splitter.Feed(std::string_view(buffer.get(), *got), check)) break;
  }
  result.bytes = splitter.Bytes();
  result.lastByte = splitter.LastByte();
  result.ends = splitter.Ends();
  return result;
}

}  // namespace rs::hosts
