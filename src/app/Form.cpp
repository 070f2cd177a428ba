#include "app/Form.h"

#include <exception>
#include <new>
#include <string>
#include <utility>

#include "platform/ScopeGuard.h"

namespace rs::app {

Application::Application(platform::WindowSystem& windows, platform::MessageBox& messageBox)
    : windows_(windows), messageBox_(messageBox) {}

void Application::dispatch(const std::function<void()>& handler, const Form* source) {
  if (ended_) return;
  // Events the echo probe lets through while a command runs are that command's: its window owns.
  if (depth_ == 0) source_ = source;
  ++depth_;
  try {
    handler();
  } catch (const std::bad_alloc&) {
    Box("Not enough memory to finish this command. Nothing was written.", platform::mb::kStopOk);
  } catch (const std::exception& e) {
    Box(std::string("Unexpected error: ") + e.what(), platform::mb::kStopOk);
  } catch (...) {
    Box("Unexpected error.", platform::mb::kStopOk);
  }
  --depth_;
  if (depth_ == 0) source_ = nullptr;
  if (depth_ == 0) {
    {
      // Taken out first: a window going may hand the activation on to another, whose event runs a
      // handler of its own, and so this again, before the clearing is done.
      auto retired = std::move(retired_);
      retired_.clear();
      retired.clear();
    }
    if (loaded_ == 0) endProgram();
  }
}

std::uintptr_t Application::BoxOwner() const {
  return source_ && source_->Visible() ? source_->Handle() : 0;
}

int Application::Box(std::string_view text, int code, std::optional<std::string_view> title) {
  return messageBox_.show(text, code, title, BoxOwner());
}

void Application::endProgram() {
  if (ended_) return;
  ended_ = true;
  windows_.endProgram();
}

void Application::noteUnloaded(const Form& form, std::unique_ptr<platform::NativeWindow> window) {
  --loaded_;
  window->hide();
  if (depth_ > 0) {
    retired_.push_back({&form, std::move(window)});
  }
}

std::unique_ptr<platform::NativeWindow> Application::takeBack(const Form& form) {
  for (auto it = retired_.begin(); it != retired_.end(); ++it) {
    if (it->form != &form) continue;
    if (!it->window->reset()) return nullptr;
    auto window = std::move(it->window);
    retired_.erase(it);
    return window;
  }
  return nullptr;
}

Form::Form(Application& app, const platform::WindowSpec& spec) : app_(app), spec_(spec) {}

Form::~Form() = default;

void Form::Load() {
  if (window_ || loading_) return;
  loading_ = true;
  const platform::ScopeGuard reset([this] { loading_ = false; });
  // Edit file unloads the main window and, as the editor loads, loads it again: under Wine,
  // making it anew and destroying the old one took about 20 ms of the switch.
  auto window = app_.takeBack(*this);
  if (!window) window = app_.windows().create(spec_, *this);
  BindControls(*window);
  window_ = std::move(window);
  app_.noteLoaded();
  Form_Load();
}

void Form::Show() {
  Load();
  if (window_) window_->show();
}

void Form::Hide() {
  if (window_) window_->hide();
}

void Form::Unload() {
  if (!window_) return;
  UnbindControls();
  app_.noteUnloaded(*this, std::move(window_));
}

bool Form::Visible() const { return window_ && window_->visible(); }

platform::NativeWindow& Form::Window() {
  Load();
  return *window_;
}

std::string Form::Caption() { return Window().caption(); }

void Form::SetCaption(std::string_view text) { Window().setCaption(text); }

void Form::onCommand(int id) {
  app_.dispatch([&] {
    if (window_) OnCommand(id);
  }, this);
}

void Form::onClose() {
  app_.dispatch([&] {
    if (window_) OnClose();
  }, this);
}

void Form::onFind(std::string_view text, bool matchCase, bool down) {
  // The text lives in the dialog, which the handler may close: keep a copy.
  app_.dispatch([&, copy = std::string(text)] {
    if (window_) OnFind(copy, matchCase, down);
  }, this);
}

void Form::onContextMenu(int id) {
  app_.dispatch([&] {
    if (window_) OnContextMenu(id);
  }, this);
}

void Form::onActivate() {
  if (app_.busy()) return;
  app_.dispatch([&] {
    if (window_) OnActivate();
  }, this);
}

void Form::onTimer() {
  if (app_.busy()) return;
  app_.dispatch([&] {
    if (window_) OnTimer();
  }, this);
}

}  // namespace rs::app
