// A line's first field, the text Add's duplicate check compares, and the splitter that finds it
// line by line in bytes given in chunks.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "hosts/lines/ByteSearch.h"
#include "hosts/lines/LineEnds.h"
#include "hosts/lines/LineSplit.h"

namespace rs::hosts {

inline constexpr std::size_t kFirstFieldWidth = 25;

// The line's first field: the trimmed line up to its first space, fitted to the 25-character
// field buffer and trimmed again. Empty when the trimmed line holds no space. Inline: it runs once
// per line of a file that may have millions.
inline std::string_view FirstField(std::string_view line) {
  // The trimmed line's first space, found without trimming: a space counts when text follows it.
  const char* p = line.data();
  const char* const end = p + line.size();
  while (p < end && *p == ' ') ++p;
  const char* const start = p;
  p = FindEither(p, end, ' ', ' ');
  const char* after = p;
  while (after < end && *after == ' ') ++after;
  if (after == end) return {};
  // Nothing before the space is a space, so cutting to the buffer's width is all the fitting does.
  return {start, std::min(static_cast<std::size_t>(p - start), kFirstFieldWidth)};
}

// The first field of one line that arrives in pieces. Keeps at most the field buffer, however
// long the line is.
class FieldBuilder {
 public:
  void Add(std::string_view piece);
  std::string_view Field() const {
    return state_ == State::Done ? std::string_view(field_, length_) : std::string_view();
  }
  void Reset() {
    state_ = State::Leading;
    length_ = 0;
  }

 private:
  // Leading: spaces before the line's text; InField: up to the first space; AfterSpace: spaces
  // after it, which count only if more text follows; Done: the field is settled.
  enum class State { Leading, InField, AfterSpace, Done };
  State state_ = State::Leading;
  std::size_t length_ = 0;
  char field_[kFirstFieldWidth];
};

// What a splitter hands a line's bytes to when nothing wants them.
struct NoLines {
  void Piece(std::string_view) {}
  void End(std::string_view) {}
};

// Splits bytes, given in chunks of any size, into lines by the one splitter's rules
// (hosts/lines/LineSplit.h), and hands on
// each line's first field as soon as the line's end is seen. A `lines` sink gets each line's bytes
// too, without its end: lines.Piece(part) for a part the chunk's end cuts off, then lines.End(rest),
// just before onField is called for that line.
class LineFieldSplitter {
 public:
  // Calls onField(field) for each line the chunk ends; returns false as soon as onField does.
  template <class OnField, class Lines = NoLines>
  bool Feed(std::string_view chunk, OnField&& onField, Lines&& lines = {});
  // The end of the input: hands on a last line that had no line end.
  template <class OnField, class Lines = NoLines>
  bool Finish(OnField&& onField, Lines&& lines = {});

  std::uint64_t Bytes() const { return bytes_; }
  // The last byte seen, when any was.
  std::optional<char> LastByte() const { return bytes_ ? std::optional<char>(last_) : std::nullopt; }
  const LineEnds& Ends() const { return ends_; }

 private:
  FieldBuilder builder_;
  LineEnds ends_;
  std::uint64_t bytes_ = 0;
  char last_ = 0;
  bool pendingCr_ = false;  // the chunk ended in CR: an LF that starts the next one belongs to it
  bool inLine_ = false;     // bytes of a line without its end yet
};

template <class OnField, class Lines>
bool LineFieldSplitter::Feed(std::string_view chunk, OnField&& onField, Lines&& lines) {
  if (chunk.empty()) return true;
  bytes_ += chunk.size();
  last_ = chunk.back();
  const char* p = chunk.data();
  const char* const end = p + chunk.size();
  if (pendingCr_) {
    pendingCr_ = false;
    if (*p == '\n') {
      ++ends_.crlf;
      ++p;
    } else {
      ++ends_.cr;
    }
  }
  while (p < end) {
    const char* lineEnd = nullptr;
    std::string_view field;
    // A sink that reads every line may know a short way to a plain line's end and field.
    if constexpr (requires { lines.PlainLine(p, end, lineEnd, field); }) {
      if (!inLine_) lines.PlainLine(p, end, lineEnd, field);
    }
    if (!lineEnd) {
      lineEnd = FindLineEnd(p, end);
      if (lineEnd == end) {
        const std::string_view piece(p, static_cast<std::size_t>(end - p));
        builder_.Add(piece);
        lines.Piece(piece);
        inLine_ = true;
        return true;
      }
      const std::string_view line(p, static_cast<std::size_t>(lineEnd - p));
      if (inLine_) {
        builder_.Add(line);
        field = builder_.Field();
        builder_.Reset();
        inLine_ = false;
      } else {
        field = FirstField(line);
      }
      lines.End(line);
    }
    // A CR that ends the chunk may be the start of a CR LF the next chunk completes.
    const LineStop after = EndOfLine(lineEnd, end, true);
    if (after.open) pendingCr_ = true;
    else Tally(ends_, after.end);
    p = after.next;
    if (!onField(field)) return false;
  }
  return true;
}

template <class OnField, class Lines>
bool LineFieldSplitter::Finish(OnField&& onField, Lines&& lines) {
  if (pendingCr_) {
    pendingCr_ = false;
    ++ends_.cr;
  }
  if (!inLine_) return true;
  inLine_ = false;
  lines.End({});
  const auto field = builder_.Field();
  const bool more = onField(field);
  builder_.Reset();
  return more;
}

}  // namespace rs::hosts
