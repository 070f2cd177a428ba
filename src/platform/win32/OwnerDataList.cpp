#include "platform/win32/OwnerDataList.h"

#include <algorithm>
#include <climits>
#include <string_view>
#include <utility>

#include "platform/win32/Gdi.h"
#include "platform/win32/ListAccessible.h"

namespace rs::platform::win32 {

namespace {

// A row's text as the list shows it: one line, ending at a NUL as any control text does.
std::string_view Shown(std::string_view row) { return row.substr(0, row.find('\0')); }

const OwnerDataList* ListOf(std::span<OwnerDataList* const> lists, HWND hwnd) {
  for (const OwnerDataList* list : lists)
    if (list->hwnd() == hwnd) return list;
  return nullptr;
}

// The height a plain list box gives its rows in the same font.
UINT RowHeight(HWND parent) {
  WindowDc dc(parent);
  SelectedObject font(dc.get(), ::GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA metrics{};
  ::GetTextMetricsA(dc.get(), &metrics);
  return static_cast<UINT>(metrics.tmHeight);
}

// Sideways room back to none, which also brings the list back to its left edge; a reset of the
// rows keeps the room as it was.
void NoSidewaysRoom(HWND list) { ::SendMessageA(list, LB_SETHORIZONTALEXTENT, 0, 0); }

}  // namespace

OwnerDataList::OwnerDataList(int id, HWND hwnd) : id_(id), hwnd_(hwnd) { AnswerScreenReaders(hwnd_, rows_); }

bool OwnerDataList::setSource(std::size_t count, ListRows rows) {
  ::SendMessageA(hwnd_, LB_RESETCONTENT, 0, 0);
  NoSidewaysRoom(hwnd_);
  *rows_ = std::move(rows);
  // The list keeps only the number of rows: no text, no per-row memory.
  if (count > 0 && ::SendMessageA(hwnd_, LB_SETCOUNT, count, 0) < 0) {
    // LB_ERRSPACE: more rows than the list can count.
    *rows_ = nullptr;
    ::SendMessageA(hwnd_, LB_RESETCONTENT, 0, 0);
    return false;
  }
  return true;
}

void OwnerDataList::clear() {
  ::SendMessageA(hwnd_, LB_RESETCONTENT, 0, 0);
  NoSidewaysRoom(hwnd_);
  *rows_ = nullptr;
}

void OwnerDataList::invalidate(std::size_t index) {
  RECT row{};
  if (::SendMessageA(hwnd_, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&row)) != LB_ERR)
    ::InvalidateRect(hwnd_, &row, TRUE);
}

// Measured as draw() draws: to the NUL, in the list's font, tabs as the font's own glyph (no tab
// stops), one pixel in from the left; one more pixel keeps the last letter off the edge.
void OwnerDataList::widen(std::span<const std::string_view> rows) {
  if (rows.empty()) return;
  WindowDc dc(hwnd_);
  if (!dc) return;
  SelectedObject font(dc.get(), reinterpret_cast<HGDIOBJ>(::SendMessageA(hwnd_, WM_GETFONT, 0, 0)));
  long long widest = 0;
  for (const std::string_view row : rows) {
    const std::string_view text = Shown(row);
    SIZE size{};
    if (!text.empty() && ::GetTextExtentPoint32A(dc.get(), text.data(),
                                                 static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX)), &size))
      widest = std::max<long long>(widest, size.cx);
  }
  const auto wanted = static_cast<WPARAM>(std::min<long long>(widest + 2, INT_MAX));
  if (widest > 0 && wanted > static_cast<WPARAM>(::SendMessageA(hwnd_, LB_GETHORIZONTALEXTENT, 0, 0)))
    ::SendMessageA(hwnd_, LB_SETHORIZONTALEXTENT, wanted, 0);
}

void OwnerDataList::remove(std::size_t index) { ::SendMessageA(hwnd_, LB_DELETESTRING, index, 0); }

// A list without data stores nothing for the row: it only counts one more.
bool OwnerDataList::insert(std::size_t index) {
  return ::SendMessageA(hwnd_, LB_INSERTSTRING, index, 0) >= 0;
}

// Scrolls the row into view as well.
void OwnerDataList::select(std::size_t index) {
  // -1 takes the selection away; the list box scrolls a selected row into view itself.
  const WPARAM row = index < count() ? static_cast<WPARAM>(index) : static_cast<WPARAM>(-1);
  ::SendMessageA(hwnd_, LB_SETCURSEL, row, 0);
}

std::size_t OwnerDataList::topIndex() const {
  const LRESULT top = ::SendMessageA(hwnd_, LB_GETTOPINDEX, 0, 0);
  return top == LB_ERR ? 0 : static_cast<std::size_t>(top);
}

void OwnerDataList::setTopIndex(std::size_t index) {
  if (index < count()) ::SendMessageA(hwnd_, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
}

std::size_t OwnerDataList::count() const {
  const LRESULT n = ::SendMessageA(hwnd_, LB_GETCOUNT, 0, 0);
  return n == LB_ERR ? 0 : static_cast<std::size_t>(n);
}

bool OwnerDataList::isSelected(std::size_t index) const {
  return ::SendMessageA(hwnd_, LB_GETSEL, index, 0) > 0;
}

std::optional<std::size_t> OwnerDataList::selection() const {
  const LRESULT selected = ::SendMessageA(hwnd_, LB_GETCURSEL, 0, 0);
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
  std::string_view text;
  if (*rows_ && item.itemID != static_cast<UINT>(-1) &&
      item.itemID < static_cast<UINT>(::SendMessageA(hwnd_, LB_GETCOUNT, 0, 0)))
    text = Shown((*rows_)(item.itemID));
  {
    SelectedObject font(item.hDC, reinterpret_cast<HGDIOBJ>(::SendMessageA(hwnd_, WM_GETFONT, 0, 0)));
    TextColours colours(item.hDC, ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW),
                        ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    // Where a plain list box puts its text: one pixel in, clipped at the row.
    ::ExtTextOutA(item.hDC, rect.left + 1, rect.top, ETO_OPAQUE | ETO_CLIPPED, &rect, text.data(),
                  static_cast<UINT>(std::min<std::size_t>(text.size(), INT_MAX)), nullptr);
  }
  if (item.itemState & ODS_FOCUS) ::DrawFocusRect(item.hDC, &rect);
}

// A typed letter moves to the next row that starts with it, either case, round the list, as in a
// plain list box. -2: nothing to move to, and nothing more to do.
LRESULT OwnerDataList::typeAhead(char typed) const {
  if (!*rows_) return -2;
  const auto upper = [](char c) {
    return static_cast<char>(reinterpret_cast<UINT_PTR>(::CharUpperA(reinterpret_cast<LPSTR>(
        static_cast<UINT_PTR>(static_cast<unsigned char>(c))))));
  };
  const char wanted = upper(typed);
  const LRESULT count = ::SendMessageA(hwnd_, LB_GETCOUNT, 0, 0);
  // The caret in WM_CHARTOITEM is only 16 bits wide; the list's own answer is not.
  const LRESULT caret = ::SendMessageA(hwnd_, LB_GETCARETINDEX, 0, 0);
  for (LRESULT k = 1; k <= count; ++k) {
    const LRESULT i = (std::max<LRESULT>(caret, -1) + k) % count;
    const std::string_view row = (*rows_)(static_cast<std::size_t>(i));
    if (!row.empty() && row[0] != '\0' && upper(row[0]) == wanted) return i;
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
      return list ? list->typeAhead(static_cast<char>(LOWORD(wParam))) : -2;
    }
    case WM_VKEYTOITEM:
      return -1;  // the list's own handling of arrows, pages, Home and End
    default:
      return std::nullopt;
  }
}

}  // namespace rs::platform::win32
