// A scripted stand-in for the window system: controls are plain strings and vectors, and a test
// presses buttons and picks list items by id as a person would.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <string>
#include <vector>

#include "platform/Window.h"

namespace rs::test {

class FakeWindowSystem;

// A field's, label's or button's text, as plain string.
class FakeText final : public platform::TextField, public platform::Label, public platform::Button {
 public:
  explicit FakeText(std::string_view text) : text_(text) {}
  std::string text() const override { return text_; }
  // A real control takes its text as a C string: it ends at the first NUL.
  void setText(std::string_view text) override { text_ = std::string(text.substr(0, text.find('\0'))); }

 private:
  std::string text_;
};

// A list's rows as a count and the source it reads them from.
class FakeList final : public platform::ListBox {
 public:
  explicit FakeList(const FakeWindowSystem& system) : system_(system) {}
  bool setSource(std::size_t count, platform::ListRows rows) override;
  void clear() override;
  void widen(std::span<const std::string_view> rows) override;
  void invalidate(std::size_t index) override;
  void remove(std::size_t index) override;
  bool insert(std::size_t index) override;
  void select(std::size_t index) override;
  std::size_t count() const override { return count_; }
  bool isSelected(std::size_t index) const override { return selection_ == index; }
  std::optional<std::size_t> selection() const override { return selection_; }
  std::size_t topIndex() const override { return top_; }
  void setTopIndex(std::size_t index) override;

  // The row as the list shows it, read through its source.
  std::string row(std::size_t index) const;
  // A person's click on the row: it is selected, nothing reported yet.
  void pick(std::size_t index) { selection_ = index; }
  // The room to scroll sideways, in characters: the longest row (to its NUL, as shown, a tab up
  // to the next stop of 8) the list was widened for since its last source. And how many rows it
  // measured for that.
  std::size_t width() const { return width_; }
  std::size_t measured() const { return measured_; }

 private:
  const FakeWindowSystem& system_;
  std::size_t count_ = 0;
  platform::ListRows rows_;
  std::optional<std::size_t> selection_;
  std::size_t top_ = 0;
  std::size_t width_ = 0, measured_ = 0;
};

class FakeWindow final : public platform::NativeWindow {
 public:
  FakeWindow(FakeWindowSystem& system, const platform::WindowSpec& spec, platform::WindowEvents& events);
  ~FakeWindow() override;

  void show() override { visible_ = true; }
  void hide() override { visible_ = false; }
  bool visible() const override { return visible_; }
  void setCaption(std::string_view text) override { caption_ = text; }
  std::string caption() const override { return caption_; }
  platform::TextField& textField(int id) override;
  platform::Label& label(int id) override;
  platform::Button& button(int id) override;
  platform::ListBox& listBox(int id) override { return fakeList(id); }
  void startTimer(std::chrono::milliseconds period) override { timer = period; }
  void openFind(std::string_view text, bool matchCase, bool down) override;
  std::optional<int> popupMenu(std::span<const platform::PopupItem> items) override;
  std::uintptr_t handle() const override { return handle_; }
  bool reset() override;

  // What a person sees of a control, by its id: a field's, label's or button's text.
  std::string text(int id) const;
  // The list's count, selection and top row as it shows them.
  std::size_t listCount(int id) const { return fakeList(id).count(); }
  std::optional<std::size_t> listSelection(int id) const { return fakeList(id).selection(); }
  bool listIsSelected(int id, std::size_t index) const { return fakeList(id).isSelected(index); }
  std::size_t listTopIndex(int id) const { return fakeList(id).topIndex(); }
  void listSetTopIndex(int id, std::size_t index) { fakeList(id).setTopIndex(index); }

  // What a person does.
  void click(int id) { events_.onCommand(id); }
  void type(int id, std::string_view text) { textOf(id).setText(text); }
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
  std::string item(int listId, std::size_t index) const { return fakeList(listId).row(index); }
  // The list's room to scroll sideways, as FakeList::width and measured count it.
  std::size_t listWidth(int listId) const { return fakeList(listId).width(); }
  std::size_t listMeasured(int listId) const { return fakeList(listId).measured(); }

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
  // The control by id and kind; a throw, as the real window's, for an id of no such control.
  FakeText& textOf(int id) const;
  FakeList& fakeList(int id) const;

  FakeWindowSystem& system_;
  const platform::WindowSpec& spec_;
  platform::WindowEvents& events_;
  std::uintptr_t handle_;
  bool visible_ = false;
  std::string caption_;
  // Made from the layout with the window, as the real one makes its controls.
  std::map<int, std::unique_ptr<FakeText>> texts_;
  std::map<int, std::unique_ptr<FakeList>> lists_;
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
