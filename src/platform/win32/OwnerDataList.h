// The editor's list: a list box that keeps only the number of its rows (LBS_NODATA) and asks its
// owner's source for a row's text whenever it draws the row, searches it for a typed letter, or
// reads it to a screen reader. So a block list of a million lines costs the list no memory.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "platform/Window.h"
#include "platform/win32/Win32.h"

namespace rs::platform::win32 {

class OwnerDataList final : public ListBox {
 public:
  // The list box styles it needs: rows drawn by the parent from the source, no per-row data, and
  // typed letters handed to the parent (WM_CHARTOITEM) to find the row. A list box takes a
  // horizontal extent only when it was made with WS_HSCROLL.
  static constexpr DWORD kStyle = WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_NODATA |
                                  LBS_OWNERDRAWFIXED | LBS_WANTKEYBOARDINPUT;

  // `hwnd` is the form's list box with control id `id`, made with kStyle. From here on it answers
  // screen readers from the same rows it draws.
  OwnerDataList(int id, HWND hwnd);
  OwnerDataList(const OwnerDataList&) = delete;
  OwnerDataList& operator=(const OwnerDataList&) = delete;

  int id() const { return id_; }
  HWND hwnd() const { return hwnd_; }

  bool setSource(std::size_t count, ListRows rows) override;
  void clear() override;
  void invalidate(std::size_t index) override;
  void widen(std::span<const std::string_view> rows) override;
  void remove(std::size_t index) override;
  bool insert(std::size_t index) override;
  void select(std::size_t index) override;
  std::size_t count() const override;
  bool isSelected(std::size_t index) const override;
  std::optional<std::size_t> selection() const override;
  std::size_t topIndex() const override;
  void setTopIndex(std::size_t index) override;

  // The window is going: whatever still holds the rows (a screen reader) gets no more answers.
  void forget() { *rows_ = nullptr; }

  void draw(const DRAWITEMSTRUCT& item) const;
  // The row a typed letter moves to, as WM_CHARTOITEM's answer.
  LRESULT typeAhead(wchar_t typed) const;

 private:
  int id_;
  HWND hwnd_;
  // Shared with what answers screen readers for the list.
  std::shared_ptr<ListRows> rows_ = std::make_shared<ListRows>();
};

// The answer to a message that a list of this kind sends its parent `parent`, whose lists these
// are: a row's height, a row to draw, a typed letter's row, the list's own keys. Empty for every
// other message, and for the measuring and drawing of controls that are not list boxes: those the
// parent handles as its own.
std::optional<LRESULT> ListParentMessage(HWND parent, std::span<OwnerDataList* const> lists, UINT message,
                                         WPARAM wParam, LPARAM lParam);

}  // namespace rs::platform::win32
