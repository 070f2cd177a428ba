// A control's context menu: where it opens, the row a right-click on a list selects first, and the
// menu itself, shown until the user picks an entry or closes it.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "platform/Window.h"
#include "platform/win32/Win32.h"

namespace rs::platform::win32 {

struct MenuRequest {
  POINT at;                              // on the screen
  std::optional<std::size_t> clickedRow;  // the row under a right-click
};

// What WM_CONTEXTMENU asks of the list box `list`: from a right-click, the pointer and the row
// under it; from the keyboard (Shift+F10, the menu key), the selected row, or the list's corner.
MenuRequest ListMenuRequest(HWND list, LPARAM lParam);

// Shows the menu at `at`, owned by `owner`, and waits for it to close: the chosen entry's id, or
// none. Greyed entries cannot be chosen.
std::optional<int> ShowPopupMenu(HWND owner, POINT at, std::span<const PopupItem> items);

}  // namespace rs::platform::win32
