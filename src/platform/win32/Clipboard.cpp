#include "platform/win32/Clipboard.h"

#include <climits>
#include <cstring>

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
  text = text.substr(0, text.find('\0'));
  if (text.size() >= INT_MAX / 2) return false;
  const int length = static_cast<int>(text.size());
  // Both forms are made before the clipboard is touched: a failure leaves it as it was.
  const int wide = length == 0 ? 0 : ::MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
  if (length > 0 && wide == 0) return false;
  ClipboardMemory ansi(text.size() + 1);
  ClipboardMemory unicode((static_cast<std::size_t>(wide) + 1) * sizeof(wchar_t));
  if (!ansi || !unicode) return false;
  const bool filled = ansi.fill([&](void* at) {
    auto* bytes = static_cast<char*>(at);
    std::memcpy(bytes, text.data(), text.size());
    bytes[text.size()] = '\0';
  }) && unicode.fill([&](void* at) {
    auto* chars = static_cast<wchar_t*>(at);
    if (wide > 0) ::MultiByteToWideChar(CP_ACP, 0, text.data(), length, chars, wide);
    chars[wide] = L'\0';
  });
  if (!filled) return false;
  OpenClipboard open(reinterpret_cast<HWND>(owner));
  if (!open || !::EmptyClipboard()) return false;
  // The system would make either form from the other; offering both keeps the exact text in each.
  return ansi.handTo(CF_TEXT) && unicode.handTo(CF_UNICODETEXT);
}

}  // namespace rs::platform::win32
