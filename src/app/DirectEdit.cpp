#include "app/DirectEdit.h"

#include <algorithm>
#include <chrono>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/DirectEditLayout.h"
#include "app/HostsInUse.h"
#include "hosts/entry/SwitchLine.h"
#include "hosts/entry/Text.h"
#include "hosts/lines/FindText.h"

namespace rs::app {

namespace id = direct_edit_ids;

namespace {
constexpr std::string_view kNotOneLine =
    "The edit field must hold a single line of text, without line breaks. The line was not changed.";
constexpr std::string_view kCannotWrite =
    "The hosts file cannot be written, so the changes were not saved. It may be read-only or in use by another "
    "program, or changing it may need administrator rights: try running Ravelstone as administrator.";
constexpr std::string_view kNotSaved =
    "Writing the hosts file failed, so the changes were not saved. The hosts file is as it was.";
constexpr std::string_view kNotRead =
    "The hosts file could not be read when the list was loaded, so saving the list would lose its lines. "
    "Nothing was saved: press Refresh to read the file again.";
constexpr std::string_view kTooLarge =
    "The hosts file is too large to list in the editor. Nothing was changed: the file is as it was.";
constexpr std::string_view kNotInCodePage =
    "The hosts file is not in UTF-8 but in the system's ANSI code page, which has no place for some characters "
    "of the edit field, so the line was not changed. Type the line without them, or save the file in UTF-8 "
    "with another editor first.";
// Both the list and another program changed the same lines: which version stays. Bounded, so the box
// fits the screen whatever the lines: each text cut to about 100 characters, the first three places,
// and how many more.
constexpr std::size_t kShownText = 100;
constexpr std::size_t kShownConflicts = 3;
std::string BothChanged(std::span<const hosts::MergeConflict> conflicts, hosts::LinesText& lines) {
  const auto shown = [&](const std::optional<std::string_view>& text) {
    if (!text) return std::string("(removed)");
    return lines.Quote(text->substr(0, text->find('\0')), kShownText);
  };
  const auto sides = [&](const hosts::MergeConflict& conflict) {
    return "In the list: " + shown(conflict.ours) + "\r\nIn the file: " + shown(conflict.theirs);
  };
  std::string text =
      "The hosts file was changed by another program since it was listed, and both it and the list changed "
      "line " +
      std::to_string(conflicts.front().line) + ".\r\n\r\n" + sides(conflicts.front());
  std::size_t appended = conflicts.front().appended;
  for (std::size_t i = 1; i < conflicts.size() && i < kShownConflicts; ++i) {
    text += "\r\n\r\nAnd line " + std::to_string(conflicts[i].line) + ":\r\n" + sides(conflicts[i]);
    appended += conflicts[i].appended;
  }
  if (conflicts.size() > kShownConflicts) {
    const std::size_t more = conflicts.size() - kShownConflicts;
    text += "\r\n\r\nAnd " + std::to_string(more) + (more == 1 ? " more place" : " more places") +
            " that both changed.";
    for (std::size_t i = kShownConflicts; i < conflicts.size(); ++i) appended += conflicts[i].appended;
  }
  if (appended > 0)
    text += "\r\n\r\nEither way, the " + (appended == 1 ? std::string("line") : std::to_string(appended) + " lines") +
            " added at the end of the file " + (appended == 1 ? "is" : "are") + " kept.";
  return text +
         "\r\n\r\nYes keeps the list's version of every line that both changed, No keeps the file's; every other "
         "change of either is kept. Cancel saves nothing.";
}
constexpr std::string_view kChangedOutside =
    "The hosts file was changed by another program since it was listed. Do you want to replace it with the list? "
    "No keeps the file as it is; Refresh reads it again.";
}  // namespace

DirectEdit::DirectEdit(Application& app, platform::Services& services, hosts::HostsDocument& document,
                       MainWindowLink& main)
    : FormWith(app, DirectEditLayout()),
      services_(services),
      document_(document),
      main_(main),
      lines_(document.Lines()),
      text_(lines_, services.codePage) {}

void DirectEdit::Form_Load() {
  // Reading the field runs the main window's start-up when it is not loaded; it shows the path of
  // the file chosen last, start-up or browse.
  document_.SetPath(main_.HostsFileField());
  shownInField_.reset();
  LoadList();
  // How soon another program's change shows in the list; a look is a stat, not a read.
  Window().startTimer(std::chrono::milliseconds(1000));
}

void DirectEdit::FollowFile() {
  const std::size_t top = Controls().List1.topIndex();
  if (document_.Follow() == hosts::HostsDocument::Followed::Reloaded) ShowListAgain(top);
}

void DirectEdit::ShowListAgain(std::size_t top) {
  // The selected line and the top line move with their lines. A selected line that is gone, or
  // that the other side changed, leaves nothing selected and the field empty, so Enter and Delete
  // do nothing until the user picks a line.
  const auto selected = document_.MovedTo(SelectedIndex);
  const auto topNow = document_.MovedTo(top);
  Controls().List1.clear();
  text_.Reset();
  ShowAllLines();
  if (selected) {
    SelectedIndex = *selected;
  } else {
    SelectedIndex = kNoLine;
    Controls().Text1.setText("");
    shownInField_.reset();
  }
  ShowSelected();
  Controls().List1.setTopIndex(topNow.value_or(top));
}

void DirectEdit::Command1_Click() { LoadList(); }

void DirectEdit::LoadList() {
  // The field keeps its text and the line it was put there from: Enter on it untyped does nothing,
  // so it never writes that text over whatever line the index names now.
  Controls().List1.clear();
  text_.Reset();
  // A file that is there but cannot be read, or fails on the way, leaves the list empty without a
  // word, as any other open failure does; Save then refuses to put the empty list in its place.
  switch (document_.Load()) {
    case hosts::LoadResult::NotFound: main_.FileNotFound(); return;
    case hosts::LoadResult::TooLarge: TooLargeToList(); return;
    case hosts::LoadResult::InUse: Box(kHostsInUse, platform::mb::kStopOk); return;
    case hosts::LoadResult::NotAFile: Box(NotAFileText(document_.Path()), platform::mb::kStopOk); return;
    case hosts::LoadResult::Unicode: Box(kUnicodeHosts, platform::mb::kStopOk); return;
    default: break;
  }
  ShowAllLines();
  ShowSelected();
}

void DirectEdit::ShowAllLines() {
  // A row is decoded as it is drawn, never all of them at the load.
  if (!Controls().List1.setSource(lines_.Size(), [this](std::size_t i) { return text_.Shown(i); })) {
    // The list could not take that many rows.
    TooLargeToList();
    return;
  }
  // Room to scroll sideways to the end of the longest lines, measured in place of all of them.
  std::vector<std::string> shown;
  for (const std::size_t i : lines_.Longest()) shown.emplace_back(text_.Shown(i));
  Controls().List1.widen(std::vector<std::string_view>(shown.begin(), shown.end()));
}

void DirectEdit::ShowSelected() { Controls().List1.select(SelectedIndex); }

void DirectEdit::TooLargeToList() {
  document_.Close();
  Box(kTooLarge, platform::mb::kStopOk);
}

void DirectEdit::List1_Click() {
  const auto selected = Controls().List1.selection();
  if (!selected || *selected >= lines_.Size()) return;
  SelectedIndex = *selected;
  Controls().Text1.setText(text_.Shown(SelectedIndex));
  shownInField_ = Controls().Text1.text();
}

void DirectEdit::Enter_Click() {
  const auto text = Controls().Text1.text();
  if (text.empty() || text == shownInField_) return;  // nothing typed: the item stays whole
  // One item is one line of the file: a break would split it into two at the next load.
  if (hosts::HasLineBreak(text)) {
    Box(kNotOneLine, platform::mb::kStopOk);
    return;
  }
  // In the file's own encoding; an ANSI file that cannot hold the text keeps its line.
  auto bytes = SelectedIndex < lines_.Size() ? text_.ForLine(SelectedIndex, text) : std::optional<std::string>(text);
  if (!bytes) {
    Box(kNotInCodePage, platform::mb::kStopOk);
    return;
  }
  if (const auto change = document_.Replace(SelectedIndex, std::move(*bytes))) {
    ListChanged(*change);
    shownInField_.reset();
    ShowSelected();
  }
}

void DirectEdit::Delete_Click() {
  // Only text other than spaces counts: a blank item put into the field does not arm Delete.
  if (hosts::TrimSpaces(Controls().Text1.text()).empty()) return;
  const auto change = document_.Remove(SelectedIndex);
  if (!change) return;
  ListChanged(*change);
  Controls().Text1.setText("");
  shownInField_.reset();
  // SelectedIndex now names the line that moved into the gap: the one the next Enter or Delete takes.
  ShowSelected();
}

void DirectEdit::exit_Click() {
  Unload();
  document_.Close();  // the list is gone with the window; a block list's lines need not stay in memory
  main_.ShowMain();
}

void DirectEdit::SaveChange_Click() {
  using Side = hosts::HostsDocument::Side;
  const std::size_t top = Controls().List1.topIndex();
  const auto saved = document_.Save(
      [&] { return Box(kChangedOutside, platform::mb::kExclamationYesNoDefaultNo) == platform::mb::kYes; },
      [&](std::span<const hosts::MergeConflict> conflicts) {
        switch (Box(BothChanged(conflicts, text_), platform::mb::kExclamationYesNoCancelDefaultCancel)) {
          case platform::mb::kYes: return Side::List;
          case platform::mb::kNo: return Side::File;
          default: return Side::Neither;
        }
      });
  switch (saved) {
    case hosts::SaveOutcome::Saved: SavedWithoutBackup(); break;
    case hosts::SaveOutcome::Kept: break;
    // The list shows the file as saved, other program's lines and all, at the same place.
    case hosts::SaveOutcome::Merged:
      ShowListAgain(top);
      SavedWithoutBackup();
      break;
    case hosts::SaveOutcome::NotAFile: Box(NotAFileText(document_.Path()), platform::mb::kStopOk); break;
    case hosts::SaveOutcome::Unicode: Box(kUnicodeHosts, platform::mb::kStopOk); break;
    case hosts::SaveOutcome::CutOff:
      Box("Writing the hosts file failed part way, so it may hold only part of the list. The file as it was "
          "before this save is in " +
              document_.LastSave().backup + ": copy it back over the hosts file.",
          platform::mb::kStopOk);
      break;
    case hosts::SaveOutcome::FolderMissing:
    case hosts::SaveOutcome::NotFound: main_.FileNotFound(); break;
    case hosts::SaveOutcome::CannotWrite: Box(kCannotWrite, platform::mb::kStopOk); break;
    case hosts::SaveOutcome::InUse: Box(kHostsInUse, platform::mb::kStopOk); break;
    // The file is there, but these lines were never read from it.
    case hosts::SaveOutcome::NotRead: Box(kNotRead, platform::mb::kStopOk); break;
    case hosts::SaveOutcome::Failed: Box(kNotSaved, platform::mb::kStopOk); break;
  }
}

void DirectEdit::SavedWithoutBackup() {
  const auto& save = document_.LastSave();
  if (save.backupResult != hosts::BackupResult::Taken) return;
  Box("The hosts file was saved, but without a backup: " + hosts::BackupName(save.target) +
          " is a link, a junction or a folder, not a backup of Ravelstone's, so it was left as it is.",
      platform::mb::kExclamationOk);
}

void DirectEdit::Find_Click() { Window().openFind(findText_, findMatchCase_, findDown_); }

void DirectEdit::FindNext_Click() {
  if (findText_.empty()) Find_Click();
  else FindLine();
}

void DirectEdit::OnFind(std::string_view text, bool matchCase, bool down) {
  findText_ = text;
  findMatchCase_ = matchCase;
  findDown_ = down;
  if (!findText_.empty()) FindLine();
}

void DirectEdit::FindLine() {
  // With no line selected, the whole list from the top (or, searching up, from the bottom).
  const auto selected = Controls().List1.selection();
  const std::size_t from = selected ? *selected : lines_.Size();
  const auto found = hosts::FindText(lines_, text_, services_.codePage, findText_, from, findMatchCase_, findDown_);
  if (!found) {
    Box("Cannot find \"" + findText_ + "\".", platform::mb::kInformationOk);
    return;
  }
  ShowLine(*found);
}

void DirectEdit::ShowLine(std::uint64_t index) {
  if (index >= lines_.Size()) return;
  // Exactly what a click on the line does.
  Controls().List1.select(static_cast<std::size_t>(index));
  List1_Click();
}

void DirectEdit::ListChanged(const hosts::LineChange& change) {
  const std::size_t index = change.index;
  // Room to scroll sideways to the end of a line that is now wider than any before.
  const auto widen = [&] {
    const std::string_view line = text_.Shown(index);
    Controls().List1.widen(std::span(&line, 1));
  };
  switch (change.kind) {
    case hosts::LineChangeKind::Text:
      Controls().List1.invalidate(index);
      widen();
      break;
    case hosts::LineChangeKind::Removed: Controls().List1.remove(index); break;
    case hosts::LineChangeKind::Inserted:
      // A list short of room for one more row takes them all anew, or says the file is too large.
      if (!Controls().List1.insert(index)) ShowAllLines();
      else widen();
      break;
  }
}

std::optional<std::size_t> DirectEdit::MenuLine() {
  const auto selected = Controls().List1.selection();
  if (!selected || *selected >= lines_.Size()) return std::nullopt;
  return selected;
}

void DirectEdit::List1_ContextMenu() {
  const auto line = MenuLine();
  const auto text = line ? lines_.Line(*line).substr(hosts::BomOf(lines_, *line).size()) : std::string_view();
  std::vector<platform::PopupItem> items(DirectEditListMenu().begin(), DirectEditListMenu().end());
  for (auto& item : items) {
    switch (item.id) {
      case id::mnuDisable: item.enabled = line && hosts::DisabledLine(text); break;
      case id::mnuEnable: item.enabled = line && hosts::EnabledLine(text); break;
      case id::mnuUndo: item.enabled = document_.CanUndo(); break;
      case id::mnuCopy: item.enabled = line.has_value(); break;
      default: break;
    }
  }
  if (const auto chosen = Window().popupMenu(items)) {
    // Only an entry that could act; the menu does not offer the others.
    const auto it = std::find_if(items.begin(), items.end(), [&](const auto& item) { return item.id == *chosen; });
    if (it != items.end() && it->id != 0 && it->enabled) OnCommand(*chosen);
  }
}

void DirectEdit::SwitchedLine(const std::optional<hosts::LineChange>& change) {
  if (!change) return;
  ListChanged(*change);
  SelectedIndex = change->index;
  Controls().Text1.setText(text_.Shown(change->index));
  shownInField_ = Controls().Text1.text();
}

void DirectEdit::mnuDisable_Click() {
  if (const auto line = MenuLine()) SwitchedLine(document_.Disable(*line));
}

void DirectEdit::mnuEnable_Click() {
  if (const auto line = MenuLine()) SwitchedLine(document_.Enable(*line));
}

void DirectEdit::mnuUndo_Click() {
  const auto undone = document_.Undo();
  if (!undone) return;
  ListChanged(*undone);
  ShowLine(undone->index);
}

void DirectEdit::mnuCopy_Click() {
  if (const auto line = MenuLine()) services_.clipboard.setText(Window().handle(), text_.Shown(*line));
}

void DirectEdit::OnContextMenu(int control) {
  if (control == id::List1) List1_ContextMenu();
}

void DirectEdit::OnCommand(int command) { RunDirectEditCommand(*this, command); }

}  // namespace rs::app
