// Access keys (the letter after '&' in a caption) decided as Windows' dialog manager decides them,
// over a window's layout table. Both the Win32 backend and the native tests use this.
//
// Windows: "If the control is another style of button and there is no other control in the dialog
// box having the same mnemonic, the system sends the BM_CLICK message to the control"; otherwise it
// only moves the focus, and a label hands its key to the first control after it that takes the
// focus (learn.microsoft.com, Dialog Box Programming Considerations, "Mnemonics"). Wine 8's
// IsDialogMessage instead presses the first button at or after the focus that carries the key, so
// the backend asks this module first.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "platform/Window.h"

namespace rs::platform {

// The key a caption (UTF-8) marks, upper-cased: the character after the first '&' that is not
// part of a doubled "&&". None when the caption marks none.
std::optional<char32_t> AccessKeyOf(std::string_view caption);

// The character upper-cased in the scripts that have cases and whose keyboards type access keys
// (Latin, Greek, Cyrillic, Armenian); any other as it is. Keys match in either case.
char32_t UpperKey(char32_t c);

// Whether a control of this kind can hold the focus (Tab stops at it).
bool TakesFocus(ControlKind kind);

enum class KeyAction {
  None,   // no control carries the key: it goes on as an ordinary key (Alt+O to the menu bar)
  Press,  // the one control that carries it is a button: focus it and press it
  Focus,  // move the focus to the control, press nothing
};

struct KeyOutcome {
  KeyAction action = KeyAction::None;
  int id = 0;  // the control pressed or given the focus

  friend bool operator==(const KeyOutcome&, const KeyOutcome&) = default;
};

// What the access key `key` (any case) does in a window whose controls are listed in tab order,
// with the focus on the control `focusedId` (none: the search starts at the first control).
// Labels and buttons carry keys; hidden fields, text fields and lists do not.
KeyOutcome DecideAccessKey(std::span<const ControlSpec> controls, std::optional<int> focusedId, char32_t key);

}  // namespace rs::platform
