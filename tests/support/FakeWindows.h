// A scripted stand-in for the window system: controls are plain strings and vectors, and a test
// presses buttons and picks list items by id as a person would.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <string>
#include <vector>

#include "platform/Window.h"

namespace rs::test {

class FakeWindowSystem;

class FakeWindow final : public platform::NativeWindow {
 public:
  FakeWindow(FakeWindowSystem& system, const platform::WindowSpec& spec, platform::WindowEvents& events);
  ~FakeWindow() override;

  void show() override { visible_ = true; }
  void hide() override { visible_ = false; }
  bool visible() const override { return visible_; }
  void setCaption(std::string_view text) override { caption_ = text; }
  std::string caption() const override { return caption_; }
  std::string text(int id) const override;
  void setText(int id, std::string_view text) override;
  bool listSetSource(int id, std::size_t count, platform::ListRows rows) override;
  void listClear(int id) override;
  void listInvalidate(int id, std::size_t index) override;
  void listWiden(int id, std::span<const std::string_view> rows) override;
  void listRemove(int id, std::size_t index) override;
  bool listInsert(int id, std::size_t index) override;
  void listSelect(int id, std::size_t index) override;
  std::size_t listCount(int id) const override;
  bool listIsSelected(int id, std::size_t index) const override;
  std::optional<std::size_t> listSelection(int id) const override;
  std::size_t listTopIndex(int id) const override;
  void listSetTopIndex(int id, std::size_t index) override;
  void startTimer(std::chrono::milliseconds period) override { timer = period; }
  void openFind(std::string_view text, bool matchCase, bool down) override;
  std::optional<int> popupMenu(std::span<const platform::PopupItem> items) override;
  std::uintptr_t handle() const override { return handle_; }

  // What a person does.
  void click(int id) { events_.onCommand(id); }
  void type(int id, std::string_view text) { setText(id, text); }
  void select(int listId, std::size_t index);  // selects, then reports the click
  void close() { events_.onClose(); }
  // The window comes to the front; its timer runs out.
  void activate() { events_.onActivate(); }
  void tick() {
    if (timer) events_.onTimer();
  }
  std::optional<std::chrono::milliseconds> timer;
  // Runs the key's command where the focus lets it; fails the test when the window has no such key.
  void press(platform::Shortcut key);
  void focus(int id) { focus_ = id; }  // the control keys go to; 0, the window itself
  // A right-click on a list's row: selects it as a click does, then asks for the context menu,
  // which answers with `choose` (none: closed without a choice).
  void rightClick(int listId, std::size_t index, std::optional<int> choose);
  // Shift+F10 or the menu key on the control.
  void menuKey(int id, std::optional<int> choose);
  // Find next in the Find dialog; fails the test when the dialog is not open.
  void findNext(std::string_view text, bool matchCase = false, bool down = true);
  void closeFind() { findOpen_ = false; }

  // The rows as the list shows them, each read through the list's source.
  std::vector<std::string> items(int listId) const;
  std::string item(int listId, std::size_t index) const;
  // The room to scroll sideways, in characters: the longest row (to its NUL, as shown) the list
  // was widened for since its last source. And how many rows it measured for that.
  std::size_t listWidth(int listId) const;
  std::size_t listMeasured(int listId) const;

  // Each opening of the Find dialog, with what it was preset with.
  struct FindDialog {
    std::string text;
    bool matchCase, down;
  };
  std::vector<FindDialog> findOpened;
  // Each context menu shown, as it was offered.
  struct Menu {
    std::vector<int> ids;      // separators as 0
    std::vector<int> enabled;  // the ids that could be chosen
    std::vector<std::string> captions;
  };
  std::vector<Menu> menus;
  bool findOpen() const { return findOpen_; }
  const platform::WindowSpec& spec() const { return spec_; }

 private:
  const platform::ControlSpec& control(int id) const;

  FakeWindowSystem& system_;
  const platform::WindowSpec& spec_;
  platform::WindowEvents& events_;
  std::uintptr_t handle_;
  bool visible_ = false;
  std::string caption_;
  std::map<int, std::string> texts_;
  struct List {
    std::size_t count = 0;
    platform::ListRows rows;
    std::optional<std::size_t> selection;
    std::size_t top = 0;
    std::size_t width = 0, measured = 0;
  };
  const List* list(int id) const;
  std::map<int, List> lists_;
  bool findOpen_ = false;
  int focus_ = 0;
  std::optional<int> menuChoice_;
};

class FakeWindowSystem final : public platform::WindowSystem {
 public:
  std::unique_ptr<platform::NativeWindow> create(const platform::WindowSpec& spec,
                                                 platform::WindowEvents& events) override;
  void processPendingEvents() override;
  void endProgram() override { ended = true; }

  // The live window made from `spec`, or null when none is.
  FakeWindow* find(const platform::WindowSpec& spec) const;
  FakeWindow& get(const platform::WindowSpec& spec) const;  // fails the test when absent

  // Input that arrives while the program lets its window handle pending events.
  std::vector<std::function<void()>> pendingInput;
  int pendingEventCalls = 0;
  bool ended = false;
  int created = 0;
  // The most rows a list takes: more, and it refuses them as a real one short of memory does.
  std::size_t listCapacity = std::numeric_limits<std::size_t>::max();

 private:
  friend class FakeWindow;
  std::vector<FakeWindow*> live_;
  std::uintptr_t nextHandle_ = 0x1000;
};

}  // namespace rs::test
