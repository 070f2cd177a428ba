/*
 * Converts between the file's raw line bytes and the UTF-8 text shown or typed. The free functions
 * do the conversion for a given encoding, while LinesText decides that encoding once, from all the
 * bytes at hand, and keeps it until Reset. ASCII input skips that decision wherever it can, since
 * it reads the same either way. The byte order mark is dropped on showing the first line and put
 * back when that line is edited.
 */
#include "hosts/lines/LinesText.h"

#include <limits>

#include "platform/Utf8.h"

namespace rs::hosts {

using platform::IsAscii;

TextEncoding EncodingOf(std::string_view fileBytes) {
  return platform::IsUtf8(fileBytes) ? TextEncoding::Utf8 : TextEncoding::Ansi;
}

std::string DecodeLine(platform::CodePage& codePage, TextEncoding encoding, std::string_view bytes,
                       bool first) {
  if (encoding == TextEncoding::Ansi) return codePage.ansiToUtf8(bytes);
  if (first && bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
  return std::string(bytes);
}

std::optional<std::string> EncodeLine(platform::CodePage& codePage, TextEncoding encoding,
                                      std::string_view text, bool keepBom) {
  if (encoding == TextEncoding::Ansi) return codePage.utf8ToAnsi(text);
  if (keepBom && !text.starts_with(kUtf8Bom)) return std::string(kUtf8Bom) + std::string(text);
  return std::string(text);
}

std::string DecodeQuotedLine(platform::CodePage& codePage, std::string_view bytes, bool cutShort) {
  if (platform::IsUtf8(bytes)) return std::string(bytes);
  // A quote cut at a length may end inside a character: without its start, the rest may read.
  std::size_t lead = bytes.size();
  // Steps back over at most three trailing continuation bytes, so that the byte before `lead`
  // should start the last character.
  while (lead > 0 && bytes.size() - lead < 3 && (static_cast<unsigned char>(bytes[lead - 1]) & 0xC0) == 0x80)
    --lead;
  if (cutShort && lead > 0) {
    const auto b = static_cast<unsigned char>(bytes[--lead]);
    // For bytes 61 E2 82, `lead` becomes 1 and E2 announces 3 bytes where 2 remain, so "a" is
    // returned. Any other byte gives 0, which leads to the code page.
    const std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
    if (length > bytes.size() - lead && platform::IsUtf8(bytes.substr(0, lead)))
      return std::string(bytes.substr(0, lead));
  }
  return codePage.ansiToUtf8(bytes);
}

TextEncoding LinesText::Encoding() {
  if (!encoding_) encoding_ = EncodingOf(lines_.Start(std::numeric_limits<std::size_t>::max()));
  return *encoding_;
}

std::string_view LinesText::Shown(std::size_t index) {
  const std::string_view line = lines_.Line(index);
  // Most lines are ASCII, which reads the same in either encoding.
  if (IsAscii(line)) return line;
  if (Encoding() == TextEncoding::Utf8) return line.substr(BomOf(lines_, index).size());
  // The returned view points into `shown_`, so the next line decoded here overwrites it.
  shown_ = codePage_.ansiToUtf8(line);
  return shown_;
}

std::string LinesText::Decode(std::string_view bytes) {
  if (IsAscii(bytes)) return std::string(bytes);
  return DecodeLine(codePage_, Encoding(), bytes, false);
}

std::string LinesText::Quote(std::string_view bytes, std::size_t length) {
  if (bytes.size() <= length) return Decode(bytes);
  // In UTF-8 a character is at most four bytes; in the code page every byte is one.
  std::size_t cut = length;
  // `bytes[cut]` is the first byte left out: a continuation byte there means the cut splits a
  // character. With 61 C3 A9 and length 2, `cut` drops to 1.
  while (cut > 0 && length - cut < 3 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80 &&
         Encoding() == TextEncoding::Utf8)
    --cut;
  return Decode(bytes.substr(0, cut)) + "...";
}

std::optional<std::string> LinesText::ForLine(std::size_t index, std::string_view text) {
  const bool bom = !BomOf(lines_, index).empty();
  // A marked first line goes on even when ASCII, or its mark would be lost.
  if (IsAscii(text) && !bom) return std::string(text);
  return EncodeLine(codePage_, Encoding(), text, bom);
}

std::string_view BomOf(const HostsLines& lines, std::size_t index) {
  return index == 0 && lines.Size() > 0 && lines.Line(0).starts_with(kUtf8Bom) ? kUtf8Bom : std::string_view();
}

}  // namespace rs::hosts
