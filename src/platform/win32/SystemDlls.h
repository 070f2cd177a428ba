// Where the program takes the DLLs that are not KnownDLLs from: the system folder, never the
// program's own folder, where a DLL of the right name left by a download would otherwise run
// inside the program, with its rights.
#pragma once

#include "platform/win32/Win32.h"

struct IUnknown;  // <unknwn.h>, which only the callers of oleacc's calls need whole

namespace rs::platform::win32 {

// Called first in WinMain: from then on every DLL loaded by name, by the program or by a system
// DLL on its behalf, comes from System32 only. Where Windows lacks the call (Windows 7 without
// KB2533623) it does nothing, and LoadSystemDll falls back to full paths.
void KeepDllSearchInSystem32();

// A DLL by its bare name ("icmp.dll"), from System32 and nowhere else; null when it is not there.
HMODULE LoadSystemDll(const wchar_t* name);

// How LoadSystemDll finds the file: the loader's System32-only search, or the full path into the
// system folder where that search is missing. Both are here for the tests.
enum class SystemDllSearch { SearchFlag, FullPath };
SystemDllSearch SystemDllSearchHere();
HMODULE LoadSystemDll(const wchar_t* name, SystemDllSearch search);

// A function of a system DLL, with the type of its declaration in the SDK header (so that the
// header's own declaration is never called, and the exe imports nothing of that DLL); null when
// the DLL or the function is missing.
template <typename Function>
Function SystemFunction(const wchar_t* dll, const char* name) {
  HMODULE module = LoadSystemDll(dll);
  return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)))
                : nullptr;
}

// oleacc.dll's calls for the list's screen-reader answer, the same as the SDK's; without the DLL
// the first fails with E_NOTIMPL.
namespace oleacc {
HRESULT CreateStdAccessibleObject(HWND window, LONG objectId, REFIID iid, void** object);
LRESULT LresultFromObject(REFIID iid, WPARAM wParam, IUnknown* object);
}  // namespace oleacc

}  // namespace rs::platform::win32
