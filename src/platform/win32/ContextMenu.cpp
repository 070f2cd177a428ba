#include "platform/win32/ContextMenu.h"

#include <algorithm>
#include <string>

#include "platform/win32/Utf16.h"

namespace rs::platform::win32 {

namespace {

class PopupMenu {
 public:
  PopupMenu() : menu_(::CreatePopupMenu()) {}
  ~PopupMenu() {
    if (menu_) ::DestroyMenu(menu_);
  }
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;
  HMENU get() const { return menu_; }

 private:
  HMENU menu_;
};

}  // namespace

MenuRequest ListMenuRequest(HWND list, LPARAM lParam) {
  MenuRequest request{};
  // -1, -1: asked for from the keyboard.
  if (lParam != -1) {
    request.at = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    POINT inList = request.at;
    ::ScreenToClient(list, &inList);
    const LRESULT hit = ::SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(inList.x, inList.y));
    // The high word is 1 below the last row: the nearest row, not one under the pointer.
    if (hit != LB_ERR && HIWORD(hit) == 0 && ::SendMessageW(list, LB_GETCOUNT, 0, 0) > 0)
      request.clickedRow = LOWORD(hit);
    // LB_ITEMFROMPOINT counts rows in 16 bits; the top row tells which 64K block is shown.
    if (request.clickedRow) {
      const auto top = static_cast<std::size_t>(::SendMessageW(list, LB_GETTOPINDEX, 0, 0));
      std::size_t row = (top & ~std::size_t{0xFFFF}) | *request.clickedRow;
      if (row < top) row += 0x10000;
      request.clickedRow = row;
    }
    return request;
  }
  RECT client{};
  ::GetClientRect(list, &client);
  POINT at{client.left, client.top};
  const LRESULT selected = ::SendMessageW(list, LB_GETCURSEL, 0, 0);
  RECT row{};
  if (selected != LB_ERR && ::SendMessageW(list, LB_GETITEMRECT, selected, reinterpret_cast<LPARAM>(&row)) != LB_ERR) {
    // Just below the row's start, kept inside the list when the row is scrolled out of it.
    at = {row.left + (row.bottom - row.top) / 2, row.bottom};
    at.y = std::clamp(at.y, client.top, client.bottom);
  }
  ::ClientToScreen(list, &at);
  request.at = at;
  return request;
}

std::optional<int> ShowPopupMenu(HWND owner, POINT at, std::span<const PopupItem> items) {
  PopupMenu menu;
  if (!menu.get()) return std::nullopt;
  for (const PopupItem& item : items) {
    if (item.id == 0) {
      ::AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
      continue;
    }
    std::string caption(item.caption);
    if (!item.keys.empty()) caption.append("\t").append(item.keys);
    ::AppendMenuW(menu.get(), MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED), static_cast<UINT_PTR>(item.id),
                  Widen(caption).c_str());
  }
  // The chosen id comes back here rather than as a WM_COMMAND the window would have to tell apart.
  const BOOL chosen = ::TrackPopupMenu(menu.get(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD |
                                                       TPM_NONOTIFY,
                                       at.x, at.y, 0, owner, nullptr);
  if (chosen <= 0) return std::nullopt;
  return static_cast<int>(chosen);
}

}  // namespace rs::platform::win32
