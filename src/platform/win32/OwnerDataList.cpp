#include "platform/win32/OwnerDataList.h"

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>
#include <utility>

#include "platform/win32/Gdi.h"
#include "platform/win32/ListAccessible.h"
#include "platform/win32/ListDrawing.h"

namespace rs::platform::win32 {

namespace {

const OwnerDataList* ListOf(std::span<OwnerDataList* const> lists, HWND hwnd) {
  for (const OwnerDataList* list : lists)
    if (list->hwnd() == hwnd) return list;
  return nullptr;
}

// The height a plain list box gives its rows in the same font.
UINT RowHeight(HWND parent) {
  WindowDc dc(parent);
  SelectedObject font(dc.get(), ::GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc.get(), &metrics);
  return static_cast<UINT>(metrics.tmHeight);
}

// Sideways room back to none, which also brings the list back to its left edge; a reset of the
// rows keeps the room as it was.
void NoSidewaysRoom(HWND list) { ::SendMessageW(list, LB_SETHORIZONTALEXTENT, 0, 0); }

}  // namespace

OwnerDataList::OwnerDataList(int id, HWND hwnd) : id_(id), hwnd_(hwnd) { AnswerScreenReaders(hwnd_, rows_); }

bool OwnerDataList::setSource(std::size_t count, ListRows rows) {
  ::SendMessageW(hwnd_, LB_RESETCONTENT, 0, 0);
  NoSidewaysRoom(hwnd_);
  *rows_ = std::move(rows);
  // The list keeps only the number of rows: no text, no per-row memory.
  if (count > 0 && ::SendMessageW(hwnd_, LB_SETCOUNT, count, 0) < 0) {
    // LB_ERRSPACE: more rows than the list can count.
    *rows_ = nullptr;
    ::SendMessageW(hwnd_, LB_RESETCONTENT, 0, 0);
    return false;
  }
  return true;
}

void OwnerDataList::clear() {
  ::SendMessageW(hwnd_, LB_RESETCONTENT, 0, 0);
  NoSidewaysRoom(hwnd_);
  *rows_ = nullptr;
}

void OwnerDataList::invalidate(std::size_t index) {
  RECT row{};
  if (::SendMessageW(hwnd_, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&row)) != LB_ERR)
    ::InvalidateRect(hwnd_, &row, TRUE);
}

// Measured as draw() draws; one more pixel keeps the last letter off the edge.
void OwnerDataList::widen(std::span<const std::string_view> rows) {
  if (rows.empty()) return;
  WindowDc dc(hwnd_);
  if (!dc) return;
  SelectedObject font(dc.get(), reinterpret_cast<HGDIOBJ>(::SendMessageW(hwnd_, WM_GETFONT, 0, 0)));
  long long widest = 0;
  for (const std::string_view row : rows) widest = std::max<long long>(widest, RowWidth(dc.get(), ShownRow(row)));
  const auto wanted = static_cast<WPARAM>(std::min<long long>(widest + 1, INT_MAX));
  if (widest > 0 && wanted > static_cast<WPARAM>(::SendMessageW(hwnd_, LB_GETHORIZONTALEXTENT, 0, 0)))
    ::SendMessageW(hwnd_, LB_SETHORIZONTALEXTENT, wanted, 0);
}

void OwnerDataList::remove(std::size_t index) { ::SendMessageW(hwnd_, LB_DELETESTRING, index, 0); }

// A list without data stores nothing for the row: it only counts one more.
bool OwnerDataList::insert(std::size_t index) {
  return ::SendMessageW(hwnd_, LB_INSERTSTRING, index, 0) >= 0;
}

// Scrolls the row into view as well.
void OwnerDataList::select(std::size_t index) {
  // -1 takes the selection away; the list box scrolls a selected row into view itself.
  const WPARAM row = index < count() ? static_cast<WPARAM>(index) : static_cast<WPARAM>(-1);
  ::SendMessageW(hwnd_, LB_SETCURSEL, row, 0);
}

std::size_t OwnerDataList::topIndex() const {
  const LRESULT top = ::SendMessageW(hwnd_, LB_GETTOPINDEX, 0, 0);
  return top == LB_ERR ? 0 : static_cast<std::size_t>(top);
}

void OwnerDataList::setTopIndex(std::size_t index) {
  if (index < count()) ::SendMessageW(hwnd_, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
}

std::size_t OwnerDataList::count() const {
  const LRESULT n = ::SendMessageW(hwnd_, LB_GETCOUNT, 0, 0);
  return n == LB_ERR ? 0 : static_cast<std::size_t>(n);
}

bool OwnerDataList::isSelected(std::size_t index) const {
  return ::SendMessageW(hwnd_, LB_GETSEL, index, 0) > 0;
}

std::optional<std::size_t> OwnerDataList::selection() const {
  const LRESULT selected = ::SendMessageW(hwnd_, LB_GETCURSEL, 0, 0);
  if (selected == LB_ERR) return std::nullopt;
  return static_cast<std::size_t>(selected);
}

void OwnerDataList::draw(const DRAWITEMSTRUCT& item) const {
  RECT rect = item.rcItem;
  // Only the focus moved: toggle its dotted frame.
  if (item.itemAction == ODA_FOCUS) {
    ::DrawFocusRect(item.hDC, &rect);
    return;
  }
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  std::wstring text;
  if (*rows_ && item.itemID != static_cast<UINT>(-1) &&
      item.itemID < static_cast<UINT>(::SendMessageW(hwnd_, LB_GETCOUNT, 0, 0)))
    text = ShownRow((*rows_)(item.itemID));
  {
    SelectedObject font(item.hDC, reinterpret_cast<HGDIOBJ>(::SendMessageW(hwnd_, WM_GETFONT, 0, 0)));
    TextColours colours(item.hDC, ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW),
                        ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawRow(item.hDC, rect, text);
  }
  if (item.itemState & ODS_FOCUS) ::DrawFocusRect(item.hDC, &rect);
}

// A typed letter moves to the next row that starts with it, either case, round the list, as in a
// plain list box. -2: nothing to move to, and nothing more to do.
LRESULT OwnerDataList::typeAhead(wchar_t typed) const {
  if (!*rows_) return -2;
  const auto upper = [](wchar_t c) {
    return static_cast<wchar_t>(reinterpret_cast<UINT_PTR>(::CharUpperW(reinterpret_cast<LPWSTR>(
        static_cast<UINT_PTR>(c)))));
  };
  const wchar_t wanted = upper(typed);
  const LRESULT count = ::SendMessageW(hwnd_, LB_GETCOUNT, 0, 0);
  // The caret in WM_CHARTOITEM is only 16 bits wide; the list's own answer is not.
  const LRESULT caret = ::SendMessageW(hwnd_, LB_GETCARETINDEX, 0, 0);
  for (LRESULT k = 1; k <= count; ++k) {
    const LRESULT i = (std::max<LRESULT>(caret, -1) + k) % count;
    // A character takes at most 4 bytes of UTF-8: the row's first one from as many.
    const std::wstring first = ShownRow((*rows_)(static_cast<std::size_t>(i)).substr(0, 4));
    if (!first.empty() && upper(first[0]) == wanted) return i;
  }
  return -2;
}

std::optional<LRESULT> ListParentMessage(HWND parent, std::span<OwnerDataList* const> lists, UINT message,
                                         WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MEASUREITEM: {
      auto& item = *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (item.CtlType != ODT_LISTBOX) return std::nullopt;
      item.itemHeight = RowHeight(parent);
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item.CtlType != ODT_LISTBOX) return std::nullopt;
      if (const OwnerDataList* list = ListOf(lists, item.hwndItem)) list->draw(item);
      return TRUE;
    }
    case WM_CHARTOITEM: {
      const OwnerDataList* list = ListOf(lists, reinterpret_cast<HWND>(lParam));
      return list ? list->typeAhead(static_cast<wchar_t>(LOWORD(wParam))) : -2;
    }
    case WM_VKEYTOITEM:
      return -1;  // the list's own handling of arrows, pages, Home and End
    default:
      return std::nullopt;
  }
}

}  // namespace rs::platform::win32
