#include "platform/win32/Clipboard.h"

#include <cstring>
#include <string>

#include "platform/win32/Utf16.h"
#include "platform/win32/Win32.h"

namespace rs::platform::win32 {

namespace {

// Movable global memory as the clipboard takes it, freed unless the clipboard took it.
class ClipboardMemory {
 public:
  explicit ClipboardMemory(std::size_t bytes) : memory_(::GlobalAlloc(GMEM_MOVEABLE, bytes)) {}
  ~ClipboardMemory() {
    if (memory_) ::GlobalFree(memory_);
  }
  ClipboardMemory(const ClipboardMemory&) = delete;
  ClipboardMemory& operator=(const ClipboardMemory&) = delete;

  explicit operator bool() const { return memory_ != nullptr; }
  // Lets `write` fill the memory; false when it cannot be locked.
  template <class Write>
  bool fill(Write&& write) {
    void* at = ::GlobalLock(memory_);
    if (!at) return false;
    write(at);
    ::GlobalUnlock(memory_);
    return true;
  }
  // The clipboard owns it once SetClipboardData took it.
  bool handTo(UINT format) {
    if (!::SetClipboardData(format, memory_)) return false;
    memory_ = nullptr;
    return true;
  }

 private:
  HGLOBAL memory_;
};

class OpenClipboard {
 public:
  explicit OpenClipboard(HWND owner) : open_(::OpenClipboard(owner) != 0) {}
  ~OpenClipboard() {
    if (open_) ::CloseClipboard();
  }
  OpenClipboard(const OpenClipboard&) = delete;
  OpenClipboard& operator=(const OpenClipboard&) = delete;
  explicit operator bool() const { return open_; }

 private:
  bool open_;
};

}  // namespace

bool Win32Clipboard::setText(std::uintptr_t owner, std::string_view text) {
  const std::wstring wide = Widen(text.substr(0, text.find('\0')));
  // Made before the clipboard is touched: a failure leaves it as it was.
  ClipboardMemory unicode((wide.size() + 1) * sizeof(wchar_t));
  if (!unicode || !unicode.fill([&](void* at) {
        std::memcpy(at, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
      }))
    return false;
  OpenClipboard open(reinterpret_cast<HWND>(owner));
  if (!open || !::EmptyClipboard()) return false;
  return unicode.handTo(CF_UNICODETEXT);
}

}  // namespace rs::platform::win32
