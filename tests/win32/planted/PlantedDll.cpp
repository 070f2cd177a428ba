// Stands in for a DLL that a download left beside the program, copied there under the name of a
// system DLL. It leaves the file "<its own path>.loaded" beside itself when the program could have
// run it: when anything loads it at run time (LoadLibrary, by the program or by a system DLL on
// its behalf), or when the program's own exe imports it.
//
// Not when only a system DLL imports it as the process starts: on Windows those are KnownDLLs,
// whose own imports come from the known set, never from the program's folder; Wine has no
// KnownDLLs, and its user32 imports version.dll. For the same reason the version calls are
// forwarded to kernelbase, which has them, so that Wine's user32 works with this stand-in.
#include <windows.h>

extern "C" int Planted() { return 0; }

namespace {

// Whether the running exe's import table names the file this DLL was loaded as.
bool ImportedByTheProgram(HINSTANCE self) {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(self, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return false;
  const char* name = path;
  for (const char* c = path; *c; ++c)
    if (*c == '\\' || *c == '/') name = c + 1;
  const auto* base = reinterpret_cast<const BYTE*>(GetModuleHandleA(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) return false;
  for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); d->Name;
       ++d)
    if (lstrcmpiA(reinterpret_cast<const char*>(base + d->Name), name) == 0) return true;
  return false;
}

void LeaveMarker(HINSTANCE self) {
  wchar_t path[MAX_PATH + 8];
  const DWORD n = GetModuleFileNameW(self, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return;
  lstrcatW(path, L".loaded");
  const HANDLE marker =
      CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (marker != INVALID_HANDLE_VALUE) CloseHandle(marker);
}

}  // namespace

// reserved is null when the DLL is loaded at run time, not null when it is loaded with the process.
BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH && (reserved == nullptr || ImportedByTheProgram(self))) LeaveMarker(self);
  return TRUE;
}
