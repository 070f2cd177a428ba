#include "support/FakeWindows.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include <gtest/gtest.h>

namespace rs::test {

bool FakeList::setSource(std::size_t count, platform::ListRows rows) {
  clear();
  if (count > system_.listCapacity) return false;
  count_ = count;
  rows_ = std::move(rows);
  return true;
}

void FakeList::clear() {
  count_ = 0;
  rows_ = nullptr;
  selection_.reset();
  top_ = width_ = measured_ = 0;
}

void FakeList::invalidate(std::size_t index) {
  EXPECT_LT(index, count_) << "invalidating a row that is not in the list";
}

void FakeList::widen(std::span<const std::string_view> rows) {
  for (const auto row : rows) {
    // As the real list draws it: to its NUL, a tab on to the next stop of 8 characters.
    std::size_t columns = 0;
    for (const char c : row.substr(0, row.find('\0'))) columns = c == '\t' ? (columns / 8 + 1) * 8 : columns + 1;
    width_ = std::max(width_, columns);
    ++measured_;
  }
}

void FakeList::remove(std::size_t index) {
  if (index >= count_) return;
  --count_;
  if (selection_ && *selection_ == index) selection_.reset();
  else if (selection_ && *selection_ > index) --*selection_;
}

bool FakeList::insert(std::size_t index) {
  EXPECT_LE(index, count_) << "inserting a row past the end of the list";
  if (count_ + 1 > system_.listCapacity) return false;
  ++count_;
  if (selection_ && *selection_ >= index) ++*selection_;
  return true;
}

void FakeList::select(std::size_t index) {
  if (index < count_) selection_ = index;
  else selection_.reset();
  // Into view, as a list box of ten rows scrolls it.
  if (selection_ && (*selection_ < top_ || *selection_ >= top_ + 10)) top_ = *selection_;
}

void FakeList::setTopIndex(std::size_t index) {
  if (index < count_) top_ = index;
}

std::string FakeList::row(std::size_t index) const {
  // The real list asks only for rows it has.
  if (index >= count_ || !rows_) return {};
  return std::string(rows_(index));
}

FakeWindow::FakeWindow(FakeWindowSystem& system, const platform::WindowSpec& spec, platform::WindowEvents& events)
    : system_(system), spec_(spec), events_(events), handle_(system.nextHandle_ += 0x10), caption_(spec.caption) {
  for (const auto& c : spec.controls) {
    if (c.kind == platform::ControlKind::ListBox) lists_[c.id] = std::make_unique<FakeList>(system);
    else texts_[c.id] = std::make_unique<FakeText>(c.caption);
  }
  system_.live_.push_back(this);
}

FakeWindow::~FakeWindow() { std::erase(system_.live_, this); }

bool FakeWindow::reset() {
  visible_ = false;
  caption_ = spec_.caption;
  for (const auto& c : spec_.controls) {
    if (c.kind == platform::ControlKind::ListBox) fakeList(c.id).clear();
    else textOf(c.id).setText(c.caption);
  }
  timer.reset();
  findOpen_ = false;
  focus_ = 0;
  menuChoice_.reset();
  return true;
}

const platform::ControlSpec& FakeWindow::control(int id) const {
  for (const auto& c : spec_.controls)
    if (c.id == id) return c;
  throw std::invalid_argument("no control " + std::to_string(id) + " in window " + std::string(spec_.caption));
}

FakeText& FakeWindow::textOf(int id) const {
  const auto it = texts_.find(id);
  if (it == texts_.end()) throw std::invalid_argument("no text control " + std::to_string(id));
  return *it->second;
}

FakeList& FakeWindow::fakeList(int id) const {
  const auto it = lists_.find(id);
  if (it == lists_.end()) throw std::invalid_argument("no list " + std::to_string(id));
  return *it->second;
}

platform::TextField& FakeWindow::textField(int id) {
  const auto kind = control(id).kind;
  if (kind != platform::ControlKind::TextField && kind != platform::ControlKind::HiddenTextField)
    throw std::invalid_argument("control " + std::to_string(id) + " is no text field");
  return textOf(id);
}

platform::Label& FakeWindow::label(int id) {
  if (control(id).kind != platform::ControlKind::Label)
    throw std::invalid_argument("control " + std::to_string(id) + " is no label");
  return textOf(id);
}

platform::Button& FakeWindow::button(int id) {
  if (control(id).kind != platform::ControlKind::Button)
    throw std::invalid_argument("control " + std::to_string(id) + " is no button");
  return textOf(id);
}

std::string FakeWindow::text(int id) const { return textOf(id).text(); }

std::vector<std::string> FakeWindow::items(int listId) const {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < listCount(listId); ++i) out.push_back(item(listId, i));
  return out;
}

void FakeWindow::select(int listId, std::size_t index) {
  ASSERT_LT(index, listCount(listId)) << "selecting an item that is not in the list";
  fakeList(listId).pick(index);
  events_.onCommand(listId);
}

void FakeWindow::openFind(std::string_view text, bool matchCase, bool down) {
  findOpened.push_back({std::string(text), matchCase, down});
  findOpen_ = true;
}

void FakeWindow::press(platform::Shortcut key) {
  for (const auto& s : spec_.shortcuts)
    if (s.key == key) {
      const bool inTextField = focus_ != 0 && control(focus_).kind == platform::ControlKind::TextField;
      const bool applies = s.place == platform::KeyPlace::Anywhere ||
                           (s.place == platform::KeyPlace::OutsideTextFields && !inTextField) ||
                           (s.place == platform::KeyPlace::OnControl && focus_ == s.control);
      // Elsewhere the key is the focused control's own.
      if (applies) events_.onCommand(s.id);
      return;
    }
  ADD_FAILURE() << "the window " << spec_.caption << " has no such key";
}

void FakeWindow::rightClick(int listId, std::size_t index, std::optional<int> choose) {
  ASSERT_LT(index, listCount(listId)) << "right-clicking a row that is not in the list";
  focus_ = listId;
  // As a click: a row that was not selected yet reports the change.
  if (listSelection(listId) != index) select(listId, index);
  menuKey(listId, choose);
}

void FakeWindow::menuKey(int id, std::optional<int> choose) {
  menuChoice_ = choose;
  events_.onContextMenu(id);
}

std::optional<int> FakeWindow::popupMenu(std::span<const platform::PopupItem> items) {
  Menu menu;
  for (const auto& item : items) {
    menu.ids.push_back(item.id);
    menu.captions.push_back(item.keys.empty() ? std::string(item.caption)
                                              : std::string(item.caption) + "\t" + std::string(item.keys));
    if (item.id != 0 && item.enabled) menu.enabled.push_back(item.id);
  }
  menus.push_back(std::move(menu));
  const auto chosen = menuChoice_;
  menuChoice_.reset();
  // A greyed entry cannot be chosen: the menu stays open and then closes without a choice.
  if (chosen && std::find(menus.back().enabled.begin(), menus.back().enabled.end(), *chosen) ==
                    menus.back().enabled.end())
    return std::nullopt;
  return chosen;
}

void FakeWindow::findNext(std::string_view text, bool matchCase, bool down) {
  ASSERT_TRUE(findOpen_) << "Find next pressed with no Find dialog open";
  events_.onFind(text, matchCase, down);
}

std::unique_ptr<platform::NativeWindow> FakeWindowSystem::create(const platform::WindowSpec& spec,
                                                                 platform::WindowEvents& events) {
  ++created;
  return std::make_unique<FakeWindow>(*this, spec, events);
}

void FakeWindowSystem::processPendingEvents() {
  ++pendingEventCalls;
  auto input = std::move(pendingInput);
  pendingInput.clear();
  for (auto& step : input) step();
}

FakeWindow* FakeWindowSystem::find(const platform::WindowSpec& spec) const {
  for (auto* w : live_)
    if (&w->spec() == &spec) return w;
  return nullptr;
}

FakeWindow& FakeWindowSystem::get(const platform::WindowSpec& spec) const {
  auto* w = find(spec);
  if (!w) throw std::logic_error("window " + std::string(spec.caption) + " is not loaded");
  return *w;
}

}  // namespace rs::test
