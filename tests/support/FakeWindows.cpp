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
  throw std::logic_error("no control " + std::to_string(id) + " in window " + std::string(spec_.caption));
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

void FakeWindow::listClear(int id) {
  lists_[id].clear();
  selections_[id].reset();
}

void FakeWindow::listAppend(int id, std::string_view item) { lists_[id].emplace_back(item); }

void FakeWindow::listAssign(int id, const std::vector<std::string>& items) {
  lists_[id] = items;
  selections_[id].reset();
}

std::size_t FakeWindow::listCount(int id) const {
  auto it = lists_.find(id);
  return it == lists_.end() ? 0 : it->second.size();
}

const std::vector<std::string>& FakeWindow::items(int listId) const {
  static const std::vector<std::string> kEmpty;
  auto it = lists_.find(listId);
  return it == lists_.end() ? kEmpty : it->second;
}

std::string FakeWindow::listItem(int id, std::size_t index) const {
  const auto& list = items(id);
  // The real list box answers an index out of range with an error, not a crash.
  return index < list.size() ? list[index] : std::string();
}

void FakeWindow::listReplace(int id, std::size_t index, std::string_view item) {
  auto& list = lists_[id];
  if (index < list.size()) list[index] = std::string(item);
}

void FakeWindow::listRemove(int id, std::size_t index) {
  auto& list = lists_[id];
  if (index >= list.size()) return;
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
  auto& sel = selections_[id];
  if (sel && *sel == index) sel.reset();
  else if (sel && *sel > index) --*sel;
}

bool FakeWindow::listIsSelected(int id, std::size_t index) const {
  auto it = selections_.find(id);
  return it != selections_.end() && it->second == index;
}

std::optional<std::size_t> FakeWindow::listSelection(int id) const {
  auto it = selections_.find(id);
  return it == selections_.end() ? std::nullopt : it->second;
}

void FakeWindow::select(int listId, std::size_t index) {
  ASSERT_LT(index, listCount(listId)) << "selecting an item that is not in the list";
  selections_[listId] = index;
  events_.onCommand(listId);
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
