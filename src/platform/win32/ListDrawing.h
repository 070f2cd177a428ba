// How the editor's list draws a row, and so how wide a row is: its text up to the first NUL (as
// any control text ends there), one pixel in from the row's left edge as a plain list box puts
// it, and each tab to the next stop, every 8 average character widths of the list's font, as
// Notepad draws them. A row is converted to UTF-16 as it is drawn, never before.
#pragma once

#include <string>
#include <string_view>

#include "platform/win32/Win32.h"

namespace rs::platform::win32 {

// The row's text as the list shows it: to its first NUL, as UTF-16.
std::wstring ShownRow(std::string_view row);

// The distance between two tab stops in the font selected into `dc`.
int TabWidth(HDC dc);

// Draws `text` in the font selected into `dc` on the row `rect`, filled with the background
// colour first, nothing drawn outside it.
void DrawRow(HDC dc, const RECT& rect, std::wstring_view text);

// How far `text` reaches from the row's left edge as DrawRow draws it, in pixels.
int RowWidth(HDC dc, std::wstring_view text);

}  // namespace rs::platform::win32
