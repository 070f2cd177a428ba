// <windows.h> for the backend. The ports have a class named MessageBox, which the header's
// macro of that name would silently rename in every file that sees both.
#pragma once

// The others need windows.h first.
// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
// clang-format on

#undef MessageBox
