// The window lifetime rules both windows share: a form object lives for the whole run, its
// window is created on first use (or when one of its controls is read), unloading destroys the
// window but keeps the form's members, and the program ends once no window is loaded.
#pragma once

#include <functional>
#include <memory>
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
  void dispatch(const std::function<void()>& handler);
  void endProgram();
  bool ended() const { return ended_; }
  int loadedCount() const { return loaded_; }
  platform::WindowSystem& windows() { return windows_; }

 private:
  friend class Form;
  void noteLoaded() { ++loaded_; }
  void noteUnloaded(std::unique_ptr<platform::NativeWindow> window);

  platform::WindowSystem& windows_;
  platform::MessageBox& messageBox_;
  int loaded_ = 0;
  int depth_ = 0;
  bool ended_ = false;
  // Windows unloaded inside a handler are freed once the handler is done: the handler may be
  // running inside that very window's procedure.
  std::vector<std::unique_ptr<platform::NativeWindow>> retired_;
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

  // Control access loads the window, as reading a control of an unloaded window does.
  std::string Text(int id);
  void SetText(int id, std::string_view text);
  std::string Caption();
  void SetCaption(std::string_view text);
  platform::NativeWindow& Window();

 protected:
  Form(Application& app, const platform::WindowSpec& spec);
  ~Form();

  virtual void Form_Load() {}
  virtual void OnCommand(int id) = 0;
  // The title bar's close box. A window with no handler of its own simply unloads.
  virtual void OnClose() { Unload(); }
  // Find next in the window's Find dialog.
  virtual void OnFind(std::string_view /*text*/, bool /*matchCase*/, bool /*down*/) {}
  // A control's context menu was asked for.
  virtual void OnContextMenu(int /*id*/) {}

  Application& app() { return app_; }

 private:
  void onCommand(int id) final;
  void onClose() final;
  void onFind(std::string_view text, bool matchCase, bool down) final;
  void onContextMenu(int id) final;

  Application& app_;
  const platform::WindowSpec& spec_;
  std::unique_ptr<platform::NativeWindow> window_;
  bool loading_ = false;
};

}  // namespace rs::app
