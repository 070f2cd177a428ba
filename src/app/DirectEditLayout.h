// Control ids of the direct edit window; the end-to-end tests drive the window by them.
#pragma once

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
}  // namespace direct_edit_ids

const platform::WindowSpec& DirectEditLayout();

}  // namespace rs::app
