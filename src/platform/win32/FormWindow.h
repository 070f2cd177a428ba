// A form's real window, made from its layout table: the frame, its menu bar, its controls in tab
// order, its keys, and the events it reports to the form.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/Window.h"
#include "platform/win32/FormControls.h"
#include "platform/win32/FormKeys.h"
#include "platform/win32/WindowBase.h"

namespace rs::platform::win32 {

class FindDialog;

class FormWindow final : public NativeWindow, public WindowBase {
 public:
  // Throws std::runtime_error when the system cannot make the window or one of its parts.
  FormWindow(const WindowSpec& spec, WindowEvents& events, FindDialog& find);
  ~FormWindow() override;

  void show() override;
  void hide() override { ::ShowWindow(hwnd(), SW_HIDE); }
  bool visible() const override { return ::IsWindowVisible(hwnd()) != 0; }
  void setCaption(std::string_view text) override;
  std::string caption() const override { return WindowText::Of(hwnd()); }

  TextField& textField(int id) override;
  Label& label(int id) override;
  Button& button(int id) override;
  ListBox& listBox(int id) override;

  void startTimer(std::chrono::milliseconds period) override;
  void openFind(std::string_view text, bool matchCase, bool down) override;
  std::optional<int> popupMenu(std::span<const PopupItem> items) override;
  std::uintptr_t handle() const override { return reinterpret_cast<std::uintptr_t>(hwnd()); }
  bool reset() override;

  bool handleKey(MSG& msg) override { return placedKey(msg) || keys_.handleKey(msg); }
  bool handleShortcut(MSG& msg) override;

 private:
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  WindowText& textOf(int id, ControlKind kind, ControlKind alsoKind);
  void createFrame(const WindowSpec& spec);
  void createShortcuts(const WindowSpec& spec);
  void release();
  LRESULT onCommand(WPARAM wParam, LPARAM lParam);
  LRESULT onContextMenu(HWND from, LPARAM lParam);
  bool placedKey(const MSG& msg);
  LRESULT onEditColour(HDC dc, HWND edit);
  void paintLines();

  WindowEvents& events_;
  FindDialog& find_;
  std::vector<LineSpec> lines_;
  std::wstring caption_;               // the layout's, for reset()
  std::vector<FormControl> controls_;  // in tab order
  std::vector<std::wstring> texts_;    // the layout's text of each, for reset()
  std::vector<OwnerDataList*> lists_;  // those of them that are lists
  FormKeys keys_;
  std::vector<int> menuIds_;
  std::vector<int> shortcutIds_;
  HACCEL shortcuts_ = nullptr;
  // Keys that run their command only with the focus in the right place; the window's key table
  // cannot tell, so the message loop's offer of each key decides.
  struct PlacedKey {
    ACCEL key;
    KeyPlace place;
    int control;
  };
  std::vector<PlacedKey> placedKeys_;
  // Where the context menu being asked for opens.
  POINT menuAt_{};
  bool menuAsked_ = false;
};

}  // namespace rs::platform::win32
