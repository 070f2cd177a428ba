// What a screen reader asks the editor's list: a list that keeps no strings cannot tell it a row's
// text, so the list answers for its rows itself, from the same source it draws them from.
#pragma once

#include <memory>

#include "platform/Window.h"
#include "platform/win32/Win32.h"

namespace rs::platform::win32 {

// Answers WM_GETOBJECT for `list` from then on. `rows` is read at each question; empty, or once the
// list is gone, the rows have no text to give.
void AnswerScreenReaders(HWND list, std::shared_ptr<const ListRows> rows);

}  // namespace rs::platform::win32
