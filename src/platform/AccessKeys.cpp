#include "platform/AccessKeys.h"

#include <cctype>
#include <vector>

namespace rs::platform {

namespace {

// The code point that starts `text` (UTF-8); a byte that starts no valid sequence stands for itself.
char32_t FirstCodePoint(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  const std::size_t length = lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                             : lead >= 0xF0 && lead < 0xF5                                  ? 4
                                                                                            : 1;
  if (length > text.size()) return lead;
  char32_t c = lead & (0xFF >> (length + 1));
  if (length == 1) return lead;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return lead;
    c = (c << 6) | (byte(i) & 0x3F);
  }
  return c;
}

std::optional<std::size_t> IndexOf(std::span<const ControlSpec> controls, std::optional<int> id) {
  if (!id) return std::nullopt;
  for (std::size_t i = 0; i < controls.size(); ++i)
    if (controls[i].id == *id) return i;
  return std::nullopt;
}

// The control that a label's key reaches: the first one after it, in tab order and round to the
// start, that takes the focus.
std::optional<std::size_t> NextTakingFocus(std::span<const ControlSpec> controls, std::size_t from) {
  for (std::size_t step = 1; step <= controls.size(); ++step) {
    const std::size_t i = (from + step) % controls.size();
    if (TakesFocus(controls[i].kind)) return i;
  }
  return std::nullopt;
}

}  // namespace

char32_t UpperKey(char32_t c) {
  if (c < 0x80) return static_cast<char32_t>(std::toupper(static_cast<int>(c)));
  // Latin-1 letters but the division sign, and ÿ, whose capital lies elsewhere.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  if (c == 0xFF) return 0x178;
  // Latin Extended-A: pairs, capital first, in two runs (ı and ĸ, ŉ have none).
  if ((c >= 0x100 && c <= 0x137 && c != 0x131) || (c >= 0x14A && c <= 0x177)) return c & ~char32_t{1};
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : c - 1;
  // Greek (final sigma as sigma), Cyrillic and Armenian.
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;
  if (c == 0x3C2) return 0x3A3;
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  if (c >= 0x561 && c <= 0x586) return c - 0x30;
  return c;
}

std::optional<char32_t> AccessKeyOf(std::string_view caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    // "&&" shows one ampersand and marks nothing.
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return UpperKey(FirstCodePoint(caption.substr(i + 1)));
  }
  return std::nullopt;
}

bool TakesFocus(ControlKind kind) {
  switch (kind) {
    case ControlKind::TextField:
    case ControlKind::Button:
    case ControlKind::ListBox:
      return true;
    case ControlKind::Label:
    case ControlKind::HiddenTextField:
      break;
  }
  return false;
}

KeyOutcome DecideAccessKey(std::span<const ControlSpec> controls, std::optional<int> focusedId, char32_t key) {
  if (controls.empty() || key == U'\0') return {};
  const char32_t wanted = UpperKey(key);

  // The controls that carry the key, in the order the search meets them: from the one after the
  // focus round to the focus itself.
  const std::optional<std::size_t> focus = IndexOf(controls, focusedId);
  const std::size_t first = focus ? (*focus + 1) % controls.size() : 0;
  std::vector<std::size_t> carriers;
  for (std::size_t step = 0; step < controls.size(); ++step) {
    const std::size_t i = (first + step) % controls.size();
    const ControlSpec& c = controls[i];
    const bool carries = c.kind == ControlKind::Button ||
                         (c.kind == ControlKind::Label && NextTakingFocus(controls, i).has_value());
    if (carries && AccessKeyOf(c.caption) == wanted) carriers.push_back(i);
  }
  if (carriers.empty()) return {};

  const ControlSpec& found = controls[carriers.front()];
  if (found.kind == ControlKind::Label)
    return {KeyAction::Focus, controls[*NextTakingFocus(controls, carriers.front())].id};
  // A button is pressed only when no other control shares its key.
  return {carriers.size() == 1 ? KeyAction::Press : KeyAction::Focus, found.id};
}

}  // namespace rs::platform
