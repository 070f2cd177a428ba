#include "platform/win32/ListDrawing.h"

#include <algorithm>
#include <climits>

#include "platform/win32/Utf16.h"

namespace rs::platform::win32 {

namespace {

// Where a plain list box puts its text: one pixel in.
constexpr int kInset = 1;
constexpr int kTabChars = 8;

int Length(std::wstring_view text) { return static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX)); }

// Lays `text` out from x = 0: `each(piece, x, width)` for each run between tabs, with where it
// starts; a tab moves on to the next stop. Returns where the text ends. Measured piece by piece,
// so a row of any length keeps its width (the system's tabbed calls count in 16 bits).
template <class Each>
long long Lay(HDC dc, std::wstring_view text, Each&& each) {
  const long long tab = TabWidth(dc);
  long long x = 0;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(L'\t', start);
    const std::wstring_view piece = text.substr(start, end == std::wstring_view::npos ? end : end - start);
    if (!piece.empty()) {
      SIZE size{};
      ::GetTextExtentPoint32W(dc, piece.data(), Length(piece), &size);
      each(piece, x, size.cx);
      x += size.cx;
    }
    if (end == std::wstring_view::npos) return x;
    x = (x / tab + 1) * tab;
    start = end + 1;
  }
}

}  // namespace

std::wstring ShownRow(std::string_view row) { return Widen(row.substr(0, row.find('\0'))); }

int TabWidth(HDC dc) {
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  return std::max<int>(1, kTabChars * metrics.tmAveCharWidth);
}

void DrawRow(HDC dc, const RECT& rect, std::wstring_view text) {
  const int x = rect.left + kInset;
  if (text.find(L'\t') == std::wstring_view::npos) {
    // As a plain list box draws its text, in one call.
    ::ExtTextOutW(dc, x, rect.top, ETO_OPAQUE | ETO_CLIPPED, &rect, text.data(), static_cast<UINT>(Length(text)),
                  nullptr);
    return;
  }
  ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
  Lay(dc, text, [&](std::wstring_view piece, long long at, long width) {
    // Only what shows in the row.
    if (x + at >= rect.right || x + at + width <= rect.left) return;
    ::ExtTextOutW(dc, static_cast<int>(x + at), rect.top, ETO_CLIPPED, &rect, piece.data(),
                  static_cast<UINT>(Length(piece)), nullptr);
  });
}

int RowWidth(HDC dc, std::wstring_view text) {
  if (text.empty()) return 0;
  const long long width = Lay(dc, text, [](std::wstring_view, long long, long) {});
  return static_cast<int>(std::min<long long>(kInset + width, INT_MAX));
}

}  // namespace rs::platform::win32
