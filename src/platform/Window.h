// Ports for windows and controls. Layouts are data; the backend turns them into real windows.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rs::platform {

enum class ControlKind { Label, TextField, HiddenTextField, Button, ListBox };

// System colours the layouts name; the backend maps them to the platform's own.
enum class SysColour { Default, InfoBackground, InactiveCaption, WindowBackground };

// One control of a window. Positions and sizes are twips (1440 to the inch).
struct ControlSpec {
  int id;
  ControlKind kind;
  std::string_view caption;
  int left, top, width, height;
  int tabIndex;
  SysColour background = SysColour::Default;
};

// A line drawn on the client area, from (x1, y1) to (x2, y2) in twips.
struct LineSpec {
  int x1, y1, x2, y2;
  SysColour colour;
};

struct MenuItemSpec {
  int id;
  std::string_view caption;
};

struct MenuSpec {
  std::string_view caption;
  std::span<const MenuItemSpec> items;
};

enum class Placement { CentreScreen, CentreOwner };

// Keys that run a command while their window is the active one, as a menu entry's would.
enum class Shortcut { CtrlF, F3, CtrlZ, CtrlC };

// Where the focus must be for a key to run its command. Elsewhere the key goes on to the focused
// control as any other key does: a text field keeps Ctrl+Z for its own undo.
enum class KeyPlace { Anywhere, OutsideTextFields, OnControl };

struct ShortcutSpec {
  Shortcut key;
  int id;  // the command it runs
  KeyPlace place = KeyPlace::Anywhere;
  int control = 0;  // for KeyPlace::OnControl
};

// One entry of a context menu: id 0 is a separator. `keys` names the shortcut shown beside it.
struct PopupItem {
  int id;
  std::string_view caption;
  std::string_view keys;
  bool enabled;
};

struct WindowSpec {
  std::string_view caption;
  int clientWidth, clientHeight;  // twips
  Placement placement;
  std::span<const ControlSpec> controls;
  std::span<const LineSpec> lines;
  std::span<const MenuSpec> menus;
  std::span<const ShortcutSpec> shortcuts = {};
};

// The text of a list's row, asked for whenever the list shows or reads it; it stays valid until
// the next change to the rows' owner.
using ListRows = std::function<std::string_view(std::size_t index)>;

// What a window reports back to its owner. Buttons, menu entries and a list box's selection
// change all arrive as commands carrying the control's (or entry's) id.
class WindowEvents {
 public:
  virtual void onCommand(int id) = 0;
  virtual void onClose() = 0;  // the title bar's close box or Alt+F4
  // Find next pressed in the window's Find dialog.
  virtual void onFind(std::string_view /*text*/, bool /*matchCase*/, bool /*down*/) {}
  // The control's context menu was asked for: a right-click on it (on a list, after the click
  // has selected the row under the pointer and reported it), Shift+F10 or the menu key.
  virtual void onContextMenu(int /*id*/) {}
  // The window became the active one.
  virtual void onActivate() {}
  // The window's timer ran out again (see NativeWindow::startTimer).
  virtual void onTimer() {}

 protected:
  ~WindowEvents() = default;
};

// A control's text: a field's contents, a label's or a button's caption.
class TextControl {
 public:
  virtual std::string text() const = 0;
  virtual void setText(std::string_view text) = 0;

 protected:
  ~TextControl() = default;
};

// A text field, shown or hidden (storage only).
class TextField : public TextControl {
 protected:
  ~TextField() = default;
};

class Label : public TextControl {
 protected:
  ~Label() = default;
};

// Its presses arrive as WindowEvents::onCommand with its id.
class Button : public TextControl {
 protected:
  ~Button() = default;
};

// Single-selection, unsorted list. It holds no copy of its rows: it asks `rows` for each one it
// shows, so the owner tells it of every change. Its selection changes by the user arrive as
// WindowEvents::onCommand with its id.
class ListBox {
 public:
  // Shows `count` rows from `rows`, none selected, with no room to scroll sideways yet. False when
  // the list cannot hold that many: it is left with no rows and no source, as after clear().
  virtual bool setSource(std::size_t count, ListRows rows) = 0;
  virtual void clear() = 0;  // no rows, no source, no room to scroll sideways
  // The list makes room to scroll sideways far enough that each of `rows` shows whole, in its own
  // font as it draws them; it keeps any wider room it already has.
  virtual void widen(std::span<const std::string_view> rows) = 0;
  // The row's text changed; for a row the list does not have, nothing happens.
  virtual void invalidate(std::size_t index) = 0;
  // Later rows move up by one; for a row the list does not have, nothing happens.
  virtual void remove(std::size_t index) = 0;
  // A row comes in at `index` (at most the count), later rows move down by one. False when the
  // list cannot hold another row; it is left as it was.
  virtual bool insert(std::size_t index) = 0;
  // Selects the row and scrolls it into view; a row the list does not have leaves none selected.
  // Reports no event, as a program's own change.
  virtual void select(std::size_t index) = 0;
  virtual std::size_t count() const = 0;
  virtual bool isSelected(std::size_t index) const = 0;
  // The selected row, if any: the same answer as asking each row in turn, only quicker.
  virtual std::optional<std::size_t> selection() const = 0;
  // The row at the top of the list's view, and scrolling the view to put a row there.
  virtual std::size_t topIndex() const = 0;
  virtual void setTopIndex(std::size_t index) = 0;

 protected:
  ~ListBox() = default;
};

// `id` when the layout's table lays a control of `kind` under it (a hidden field counts as a text
// field); in a constant expression anything else stops the build, so a form's controls are
// checked against its table before the program ever runs.
consteval int Laid(std::span<const ControlSpec> controls, int id, ControlKind kind) {
  for (const ControlSpec& c : controls) {
    const bool field = kind == ControlKind::TextField && c.kind == ControlKind::HiddenTextField;
    if (c.id == id && (c.kind == kind || field)) return id;
  }
  throw "the layout has no control of that kind with that id";
}

// One real window with its controls. Created hidden; destroying the object destroys the window.
class NativeWindow {
 public:
  virtual ~NativeWindow() = default;

  virtual void show() = 0;
  virtual void hide() = 0;
  virtual bool visible() const = 0;
  virtual void setCaption(std::string_view text) = 0;
  virtual std::string caption() const = 0;

  // The controls the window made from its layout, by id and kind; each lives as long as the
  // window. An id that names no control of that kind is a mistake in the program, not a failure
  // of the system: these throw std::invalid_argument. A form takes its controls once, as the
  // window is made, so such a mistake shows there and not at a click.
  virtual TextField& textField(int id) = 0;
  virtual Label& label(int id) = 0;
  virtual Button& button(int id) = 0;
  virtual ListBox& listBox(int id) = 0;

  // Reports WindowEvents::onTimer every `period` from now on, until the window is destroyed.
  virtual void startTimer(std::chrono::milliseconds period) = 0;

  // The system's modeless Find dialog, owned by this window, preset with these choices; brought
  // to the front when it is already open. Its Find next arrives as WindowEvents::onFind. Throws
  // std::runtime_error when the system cannot open it.
  virtual void openFind(std::string_view text, bool matchCase, bool down) = 0;

  // Shows a context menu where the last one was asked for (at the pointer, or by the selected row
  // for the keyboard) and waits until it closes. The chosen entry's id, or none when the menu was
  // closed without a choice or could not be shown.
  virtual std::optional<int> popupMenu(std::span<const PopupItem> items) = 0;

  // Opaque handle that the shell and help ports accept as owner.
  virtual std::uintptr_t handle() const = 0;

  // Makes the window, hidden, as its layout made it: each control's text the layout's, lists
  // empty, no timer, no Find dialog, no focus kept, placed where a new one opens. A form loaded
  // again within the command that unloaded it takes its window back this way, for less than
  // destroying it and making another. False, and nothing promised, when it cannot (a minimised
  // window): the form then makes a new one.
  virtual bool reset() = 0;
};

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;
  // Throws std::runtime_error when the system cannot make the window or one of its controls.
  virtual std::unique_ptr<NativeWindow> create(const WindowSpec& spec, WindowEvents& events) = 0;
  // Handles queued input and repaint messages, then returns.
  virtual void processPendingEvents() = 0;
  // Ends the program at once. The real backend does not return; a fake records it.
  virtual void endProgram() = 0;
};

}  // namespace rs::platform
