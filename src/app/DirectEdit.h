// The direct edit window: lists the hosts file's lines so they can be changed, deleted and saved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/DirectEditLayout.h"
#include "app/Form.h"
#include "app/WindowLinks.h"
#include "hosts/file/HostsDocument.h"
#include "hosts/lines/LinesText.h"
#include "platform/Services.h"

namespace rs::app {

class DirectEdit : public FormWith<DirectEditControls>, public EditorLink {
 public:
  DirectEdit(Application& app, platform::Services& services, hosts::HostsDocument& document,
             MainWindowLink& main);

  void ShowEditor() override { Show(); }
  void ShowEditorAt(std::uint64_t line) override { ShowLine(line); }

  void Form_Load() override;
  void Command1_Click();
  void List1_Click();
  void Enter_Click();
  void Delete_Click();
  void exit_Click();
  void SaveChange_Click();
  // Ctrl+F opens the Find dialog; its Find next and F3 select the next line holding the text.
  void Find_Click();
  void FindNext_Click();
  // Selects the line, scrolled into view and in the edit field, as a click on it would; a line
  // the list does not hold changes nothing.
  void ShowLine(std::uint64_t index);
  // The list's context menu, and its entries. Each acts on the selected line, as Enter does: the
  // list and the edit field show the new text, and Save writes it.
  void List1_ContextMenu();
  void mnuDisable_Click();
  void mnuEnable_Click();
  // Also Ctrl+Z outside the edit field: takes back the last Enter, Delete, Disable or Enable, and
  // selects the line it put back.
  void mnuUndo_Click();
  // Also Ctrl+C on the list: the selected line's text to the clipboard.
  void mnuCopy_Click();

  // The path of the file listed: the document's.
  const std::string& FilePath() const { return document_.Path(); }
  // Items in List1: the lines of the document. No 16-bit limit, so a block list of millions fits.
  std::size_t LineCount() const { return lines_.Size(); }
  // The item Enter replaces and Delete removes; kept while the window is unloaded. The list shows
  // it selected after every change the window makes; when it names no item, nothing is.
  std::size_t SelectedIndex = 0;
  // A SelectedIndex that names no line.
  static constexpr std::size_t kNoLine = static_cast<std::size_t>(-1);

 protected:
  void OnCommand(int id) override;
  void OnClose() override { exit_Click(); }
  void OnFind(std::string_view text, bool matchCase, bool down) override;
  void OnContextMenu(int id) override;
  // Both bring the list up to the file when another program changed it (see FollowFile).
  void OnActivate() override { FollowFile(); }
  void OnTimer() override { FollowFile(); }

 private:
  void LoadList();
  // The list follows the file while it holds no unsaved change: read again, with the selected line
  // and the top line in view moved with their lines, and no box.
  void FollowFile();
  // The lines read anew by a follow or a merged save: the list shows them with the selected line
  // and `top` moved with their lines (see the .cpp).
  void ShowListAgain(std::size_t top);
  // Shows item SelectedIndex selected and in view, or nothing selected when there is no such item;
  // the edit field stays as it is (only a click puts the line there).
  void ShowSelected();
  void FindLine();
  // Shows every line; on a list that cannot hold them, empties the lines and says so.
  void ShowAllLines();
  // No lines, and the box that says the file is too large to list.
  void TooLargeToList();
  // After a save: the box that says no backup was made, when its name holds what is not ours.
  void SavedWithoutBackup();
  // The selected line, when the list has one.
  std::optional<std::size_t> MenuLine();
  // A line switched off or on by the menu, then shown in the list and the edit field.
  void SwitchedLine(const std::optional<hosts::LineChange>& change);
  // Every change the document made to the lines passes here: the list redraws or takes the row,
  // and makes room to scroll sideways to a line now wider than any before.
  void ListChanged(const hosts::LineChange& change);

  platform::Services& services_;
  hosts::HostsDocument& document_;
  MainWindowLink& main_;
  // What List1 shows: the document's lines, so a save needs no round trip through the list box.
  // Read only: every change goes through the document.
  const hosts::HostsLines& lines_;
  // The lines as text: decoded for the list, the field, Copy, Find and the boxes; edits encoded back.
  hosts::LinesText text_;
  // The selected item's text as the edit field took it. A field holds no NUL, so for a line with
  // one this is only its start: Enter on an untouched field must not cut the line down to it.
  std::optional<std::string> shownInField_;
  // The last search, which F3 repeats and the Find dialog starts from.
  std::string findText_;
  bool findMatchCase_ = false;
  bool findDown_ = true;
};

}  // namespace rs::app
