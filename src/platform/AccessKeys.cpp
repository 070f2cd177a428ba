#include "platform/AccessKeys.h"

#include <cctype>
#include <vector>

namespace rs::platform {

namespace {

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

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

std::optional<char> AccessKeyOf(std::string_view caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    // "&&" shows one ampersand and marks nothing.
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return Upper(caption[i + 1]);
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

KeyOutcome DecideAccessKey(std::span<const ControlSpec> controls, std::optional<int> focusedId, char key) {
  if (controls.empty() || key == '\0') return {};
  const char wanted = Upper(key);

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
