// Control ids of the direct edit window; the end-to-end tests drive the window by them.
#pragma once

#include <span>

#include "platform/Window.h"

namespace rs::app {

namespace direct_edit_ids {
inline constexpr int Exit = 301;
inline constexpr int List1 = 302;
inline constexpr int Text1 = 303;
inline constexpr int Label1 = 304;
inline constexpr int Delete = 305;
inline constexpr int Enter = 306;
inline constexpr int SaveChange = 307;
inline constexpr int Command1 = 308;
// Commands of the window's keys, not controls.
inline constexpr int Find = 309;      // Ctrl+F: the Find dialog
inline constexpr int FindNext = 310;  // F3: the next line holding the last text
// The list's context menu; its Find... is the Find command above.
inline constexpr int mnuDisable = 311;
inline constexpr int mnuEnable = 312;
inline constexpr int mnuUndo = 313;  // also Ctrl+Z outside the edit field
inline constexpr int mnuCopy = 314;  // also Ctrl+C on the list
}  // namespace direct_edit_ids

const platform::WindowSpec& DirectEditLayout();

// The direct edit window's controls that its handlers reach, taken from the window as it is made.
struct DirectEditControls {
  explicit DirectEditControls(platform::NativeWindow& window);
  platform::ListBox& List1;
  platform::TextField& Text1;
};

// The list's context menu in its order, every entry enabled; separators have id 0.
std::span<const platform::PopupItem> DirectEditListMenu();

class DirectEdit;
// Runs the handler bound to the control, key or menu entry `id`; false when none is.
bool RunDirectEditCommand(DirectEdit& window, int id);

}  // namespace rs::app
