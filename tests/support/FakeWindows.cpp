#include "support/FakeWindows.h"

#include <algorithm>
#include <stdexcept>

#include <gtest/gtest.h>

namespace rs::test {

FakeWindow::FakeWindow(FakeWindowSystem& system, const platform::WindowSpec& spec, platform::WindowEvents& events)
    : system_(system), spec_(spec), events_(events), handle_(system.nextHandle_ += 0x10), caption_(spec.caption) {
  for (const auto& c : spec.controls) texts_[c.id] = std::string(c.caption);
  system_.live_.push_back(this);
}

FakeWindow::~FakeWindow() { std::erase(system_.live_, this); }

const platform::ControlSpec& FakeWindow::control(int id) const {
  for (const auto& c : spec_.controls)
    if (c.id == id) return c;
  throw std::invalid_argument("no control " + std::to_string(id) + " in window " + std::string(spec_.caption));
}

std::string FakeWindow::text(int id) const {
  control(id);
  return texts_.at(id);
}

void FakeWindow::setText(int id, std::string_view text) {
  control(id);
  // A real control takes its text as a C string: it ends at the first NUL.
  texts_[id] = std::string(text.substr(0, text.find('\0')));
}

const FakeWindow::List* FakeWindow::list(int id) const {
  auto it = lists_.find(id);
  return it == lists_.end() ? nullptr : &it->second;
}

bool FakeWindow::listSetSource(int id, std::size_t count, platform::ListRows rows) {
  control(id);
  if (count > system_.listCapacity) {
    lists_[id] = {};
    return false;
  }
  lists_[id] = {count, std::move(rows), std::nullopt};
  return true;
}

void FakeWindow::listClear(int id) { lists_[id] = {}; }

void FakeWindow::listInvalidate(int id, std::size_t index) {
  EXPECT_LT(index, listCount(id)) << "invalidating a row that is not in the list";
}

void FakeWindow::listWiden(int id, std::span<const std::string_view> rows) {
  control(id);
  auto& l = lists_[id];
  for (const auto row : rows) {
    l.width = std::max(l.width, row.substr(0, row.find('\0')).size());
    ++l.measured;
  }
}

std::size_t FakeWindow::listWidth(int listId) const {
  const List* l = list(listId);
  return l ? l->width : 0;
}

std::size_t FakeWindow::listMeasured(int listId) const {
  const List* l = list(listId);
  return l ? l->measured : 0;
}

std::size_t FakeWindow::listCount(int id) const {
  const List* l = list(id);
  return l ? l->count : 0;
}

std::vector<std::string> FakeWindow::items(int listId) const {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < listCount(listId); ++i) out.push_back(item(listId, i));
  return out;
}

std::string FakeWindow::item(int listId, std::size_t index) const {
  const List* l = list(listId);
  // The real list asks only for rows it has.
  if (!l || index >= l->count || !l->rows) return {};
  return std::string(l->rows(index));
}

void FakeWindow::listRemove(int id, std::size_t index) {
  auto& l = lists_[id];
  if (index >= l.count) return;
  --l.count;
  auto& sel = l.selection;
  if (sel && *sel == index) sel.reset();
  else if (sel && *sel > index) --*sel;
}

bool FakeWindow::listInsert(int id, std::size_t index) {
  auto& l = lists_[id];
  EXPECT_LE(index, l.count) << "inserting a row past the end of the list";
  if (l.count + 1 > system_.listCapacity) return false;
  ++l.count;
  if (l.selection && *l.selection >= index) ++*l.selection;
  return true;
}

void FakeWindow::listSelect(int id, std::size_t index) {
  auto& l = lists_[id];
  if (index < l.count) l.selection = index;
  else l.selection.reset();
  // Into view, as a list box of ten rows scrolls it.
  if (l.selection && (*l.selection < l.top || *l.selection >= l.top + 10)) l.top = *l.selection;
}

std::size_t FakeWindow::listTopIndex(int id) const {
  const List* l = list(id);
  return l ? l->top : 0;
}

void FakeWindow::listSetTopIndex(int id, std::size_t index) {
  auto& l = lists_[id];
  if (index < l.count) l.top = index;
}

bool FakeWindow::listIsSelected(int id, std::size_t index) const {
  const List* l = list(id);
  return l && l->selection == index;
}

std::optional<std::size_t> FakeWindow::listSelection(int id) const {
  const List* l = list(id);
  return l ? l->selection : std::nullopt;
}

void FakeWindow::select(int listId, std::size_t index) {
  ASSERT_LT(index, listCount(listId)) << "selecting an item that is not in the list";
  lists_[listId].selection = index;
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
  if (lists_[listId].selection != index) select(listId, index);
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
