/*
 * Carries the search for a line's first field across pieces of any size, so a line cut anywhere
 * gives the field FirstField finds in the whole line.
 */
#include "hosts/entry/Fields.h"

#include <cstring>

namespace rs::hosts {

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
        // Bytes past the width are skipped, not stored: with 20 held and 10 more before the space,
        // 5 are copied, and later pieces copy none.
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

}  // namespace rs::hosts
