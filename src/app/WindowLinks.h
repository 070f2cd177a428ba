// What each of the two windows needs of the other, so that neither includes the other's class:
// the editor reaches the main window's start-up and its browse, the main window opens the editor.
#pragma once

#include <cstdint>
#include <string>

namespace rs::app {

class MainWindowLink {
 public:
  // The hidden HostsFile field: reading it loads the main window when needed, running its start-up.
  virtual std::string HostsFileField() = 0;
  // Says the hosts file cannot be found, lets the user browse for it and keeps the choice.
  virtual void FileNotFound() = 0;
  virtual void ShowMain() = 0;

 protected:
  ~MainWindowLink() = default;
};

class EditorLink {
 public:
  virtual void ShowEditor() = 0;
  // Shows the editor with the line selected, in view and in the edit field, as a click leaves it.
  virtual void ShowEditorAt(std::uint64_t line) = 0;

 protected:
  ~EditorLink() = default;
};

}  // namespace rs::app
