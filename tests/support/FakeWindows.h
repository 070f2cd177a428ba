// A scripted stand-in for the window system: controls are plain strings and vectors, and a test
// presses buttons and picks list items by id as a person would.
#pragma once

#include <functional>
#include <map>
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
  void listClear(int id) override;
  void listAppend(int id, std::string_view item) override;
  void listAssign(int id, const std::vector<std::string>& items) override;
  std::size_t listCount(int id) const override;
  std::string listItem(int id, std::size_t index) const override;
  void listReplace(int id, std::size_t index, std::string_view item) override;
  void listRemove(int id, std::size_t index) override;
  bool listIsSelected(int id, std::size_t index) const override;
  std::optional<std::size_t> listSelection(int id) const override;
  std::uintptr_t handle() const override { return handle_; }

  // What a person does.
  void click(int id) { events_.onCommand(id); }
  void type(int id, std::string_view text) { setText(id, text); }
  void select(int listId, std::size_t index);  // selects, then reports the click
  void close() { events_.onClose(); }

  const std::vector<std::string>& items(int listId) const;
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
  std::map<int, std::vector<std::string>> lists_;
  std::map<int, std::optional<std::size_t>> selections_;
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

 private:
  friend class FakeWindow;
  std::vector<FakeWindow*> live_;
  std::uintptr_t nextHandle_ = 0x1000;
};

}  // namespace rs::test
