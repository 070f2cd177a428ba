#include "platform/win32/SystemDlls.h"

#include <oleacc.h>

#include <string>

namespace rs::platform::win32 {

namespace {

using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);

// kernel32 is a KnownDLL and always loaded, so looking into it loads nothing.
SetDefaultDllDirectoriesFn SetDefaultDllDirectoriesHere() {
  return reinterpret_cast<SetDefaultDllDirectoriesFn>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
}

}  // namespace

void KeepDllSearchInSystem32() {
  if (const auto setDefault = SetDefaultDllDirectoriesHere()) setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

// The LOAD_LIBRARY_SEARCH_* flags came with SetDefaultDllDirectories (the same update on
// Windows 7); without it LoadLibraryEx refuses them.
SystemDllSearch SystemDllSearchHere() {
  static const SystemDllSearch search =
      SetDefaultDllDirectoriesHere() ? SystemDllSearch::SearchFlag : SystemDllSearch::FullPath;
  return search;
}

HMODULE LoadSystemDll(const wchar_t* name) { return LoadSystemDll(name, SystemDllSearchHere()); }

HMODULE LoadSystemDll(const wchar_t* name, SystemDllSearch search) {
  if (search == SystemDllSearch::SearchFlag)
    return ::LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  wchar_t folder[MAX_PATH];
  const UINT n = ::GetSystemDirectoryW(folder, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return nullptr;
  std::wstring path(folder, n);
  if (path.back() != L'\\') path += L'\\';
  path += name;
  // With a full path, LOAD_WITH_ALTERED_SEARCH_PATH looks for the DLL's own imports in its folder
  // (System32) first, not in the program's.
  return ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

namespace oleacc {

HRESULT CreateStdAccessibleObject(HWND window, LONG objectId, REFIID iid, void** object) {
  static const auto call =
      SystemFunction<decltype(&::CreateStdAccessibleObject)>(L"oleacc.dll", "CreateStdAccessibleObject");
  return call ? call(window, objectId, iid, object) : E_NOTIMPL;
}

LRESULT LresultFromObject(REFIID iid, WPARAM wParam, IUnknown* object) {
  static const auto call = SystemFunction<decltype(&::LresultFromObject)>(L"oleacc.dll", "LresultFromObject");
  return call ? call(iid, wParam, object) : static_cast<LRESULT>(E_NOTIMPL);
}

}  // namespace oleacc

}  // namespace rs::platform::win32
