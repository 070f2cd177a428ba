// The window lifetime rules both windows share: a form object lives for the whole run, its
// window is created on first use (or when one of its controls is read), unloading destroys the
// window but keeps the form's members, and the program ends once no window is loaded.
#pragma once

#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/Window.h"

namespace rs::app {

class Form;

class Application {
 public:
  Application(platform::WindowSystem& windows, platform::MessageBox& messageBox);

  // Runs one event handler. No exception leaves it; when the outermost handler returns and no
  // window is loaded any more, the program ends.
  void dispatch(const std::function<void()>& handler, const Form* source = nullptr);
  // What a box or dialog is shown above: the window whose event is being handled, while it is on
  // the screen; none before any window has been shown (the start-up's boxes stand on their own).
  std::uintptr_t BoxOwner() const;
  // A message box above BoxOwner().
  int Box(std::string_view text, int code, std::optional<std::string_view> title = std::nullopt);
  void endProgram();
  bool ended() const { return ended_; }
  // A handler is running.
  bool busy() const { return depth_ > 0; }
  platform::WindowSystem& windows() { return windows_; }

 private:
  friend class Form;
  void noteLoaded() { ++loaded_; }
  void noteUnloaded(const Form& form, std::unique_ptr<platform::NativeWindow> window);
  // The form's window unloaded in the handler still running, made as new; none when there is none
  // or it cannot be.
  std::unique_ptr<platform::NativeWindow> takeBack(const Form& form);

  platform::WindowSystem& windows_;
  platform::MessageBox& messageBox_;
  int loaded_ = 0;
  int depth_ = 0;
  const Form* source_ = nullptr;  // the form whose event the outermost handler serves
  bool ended_ = false;
  // Windows unloaded inside a handler are freed once the handler is done: the handler may be
  // running inside that very window's procedure. Until then, their form may take them back.
  struct Retired {
    const Form* form;
    std::unique_ptr<platform::NativeWindow> window;
  };
  std::vector<Retired> retired_;
};

class Form : private platform::WindowEvents {
 public:
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  bool Loaded() const { return window_ != nullptr; }
  // Creates the window hidden and runs Form_Load; nothing when already loaded.
  void Load();
  // Loads when needed, then makes the window visible; no load handler runs when already loaded.
  void Show();
  void Hide();
  void Unload();
  bool Visible() const;
  // The window's handle, 0 while it is not loaded.
  std::uintptr_t Handle() const { return window_ ? window_->handle() : 0; }

  // Caption and control access load the window, as reading a control of an unloaded window does.
  std::string Caption();
  void SetCaption(std::string_view text);
  platform::NativeWindow& Window();

 protected:
  Form(Application& app, const platform::WindowSpec& spec);
  ~Form();

  virtual void Form_Load() {}
  // The window was just made, before Form_Load; and it is about to go. A form takes its controls
  // from the window in the first and lets go of them in the second.
  virtual void BindControls(platform::NativeWindow& /*window*/) {}
  virtual void UnbindControls() {}
  virtual void OnCommand(int id) = 0;
  // The title bar's close box. A window with no handler of its own simply unloads.
  virtual void OnClose() { Unload(); }
  // Find next in the window's Find dialog.
  virtual void OnFind(std::string_view /*text*/, bool /*matchCase*/, bool /*down*/) {}
  // A control's context menu was asked for.
  virtual void OnContextMenu(int /*id*/) {}
  // The window became the active one, or its timer ran out; neither reaches a window while a
  // command is running (a box of its own may be up), since they come in no person's name.
  virtual void OnActivate() {}
  virtual void OnTimer() {}

  Application& app() { return app_; }
  int Box(std::string_view text, int code, std::optional<std::string_view> title = std::nullopt) {
    return app_.Box(text, code, title);
  }

 private:
  void onCommand(int id) final;
  void onClose() final;
  void onFind(std::string_view text, bool matchCase, bool down) final;
  void onContextMenu(int id) final;
  void onActivate() final;
  void onTimer() final;

  Application& app_;
  const platform::WindowSpec& spec_;
  std::unique_ptr<platform::NativeWindow> window_;
  bool loading_ = false;
};

// A form whose handlers reach its controls as typed objects. `ControlSet` is made from the window
// as it is made (`ControlSet(platform::NativeWindow&)`, taking each control by id and kind) and
// goes with it.
template <class ControlSet>
class FormWith : public Form {
 protected:
  using Form::Form;
  // Loads the window when needed, as reading a control of an unloaded window does.
  ControlSet& Controls() {
    Window();
    return *controls_;
  }

 private:
  void BindControls(platform::NativeWindow& window) final { controls_.emplace(window); }
  void UnbindControls() final { controls_.reset(); }

  std::optional<ControlSet> controls_;
};

}  // namespace rs::app
