// The hosts file's lines as the windows show them, and an edit as the file's bytes. A file that is
// valid UTF-8 (an ASCII one is) is shown as UTF-8, any other in the ANSI code page; a line is
// decoded only when it is shown, and an edit is written in the file's own encoding.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "hosts/lines/HostsLines.h"
#include "platform/CodePage.h"

namespace rs::hosts {

enum class TextEncoding { Utf8, Ansi };

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The encoding the file's bytes are in, told from the bytes alone: UTF-8 when they are valid
// UTF-8, with or without the byte order mark; else the ANSI code page.
TextEncoding EncodingOf(std::string_view fileBytes);

// A line's bytes as UTF-8 text to show: UTF-8 as it is, without the byte order mark that starts
// the file's `first` line; ANSI through the code page.
std::string DecodeLine(platform::CodePage& codePage, TextEncoding encoding, std::string_view bytes,
                       bool first);

// Text typed for a line as the line's bytes: UTF-8 as it is, with the byte order mark put back
// when `keepBom`; in ANSI, nothing when the code page has no place for a character of it.
std::optional<std::string> EncodeLine(platform::CodePage& codePage, TextEncoding encoding,
                                      std::string_view text, bool keepBom);

// A line quoted on its own, without its file: UTF-8 when it reads as UTF-8, else the ANSI code
// page. A quote `cutShort` at a length may end in part of a character, which then goes.
std::string DecodeQuotedLine(platform::CodePage& codePage, std::string_view bytes, bool cutShort);

// The byte order mark that starts line `index` (the file's first), or nothing: the edits made on
// bytes (Disable, Enable) act on the rest and keep the mark first.
std::string_view BomOf(const HostsLines& lines, std::size_t index);

// The text of the editor's lines. The encoding is told at its first need, from the bytes the lines
// were read from, so a list of lines in ASCII never pays for it.
class LinesText {
 public:
  LinesText(const HostsLines& lines, platform::CodePage& codePage) : lines_(lines), codePage_(codePage) {}

  // The lines were read again: the encoding is told anew.
  void Reset() { encoding_.reset(); }
  TextEncoding Encoding();
  // The line's text to show; valid until the next call or change to the lines.
  std::string_view Shown(std::size_t index);
  // Bytes of the file, as a box quoting them shows them.
  std::string Decode(std::string_view bytes);
  // The same, cut to at most `length` bytes, never inside a UTF-8 character, with "..." where cut.
  std::string Quote(std::string_view bytes, std::size_t length);
  // Text typed for line `index`, as its bytes; nothing when the file's code page cannot hold it.
  std::optional<std::string> ForLine(std::size_t index, std::string_view text);

 private:
  const HostsLines& lines_;
  platform::CodePage& codePage_;
  std::optional<TextEncoding> encoding_;
  std::string shown_;
};

}  // namespace rs::hosts
