#include "app/DirectEdit.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/DirectEditLayout.h"
#include "app/HostsInUse.h"
#include "app/Ravelstone.h"
#include "app/RavelstoneLayout.h"
#include "hosts/FindLine.h"
#include "hosts/Fingerprint.h"
#include "hosts/SwitchLine.h"
#include "hosts/Text.h"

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
constexpr std::string_view kChangedOutside =
    "The hosts file was changed by another program since it was listed. Do you want to replace it with the list? "
    "No keeps the file as it is; Refresh reads it again.";
}  // namespace

DirectEdit::DirectEdit(Application& app, platform::Services& services, Ravelstone& main)
    : Form(app, DirectEditLayout()), services_(services), main_(main) {}

void DirectEdit::Form_Load() {
  FilePath = main_.Text(ravelstone_ids::HostsFile);
  LoadList();
}

void DirectEdit::Command1_Click() { LoadList(); }

void DirectEdit::LoadList() {
  Window().listClear(id::List1);
  LineCount = 0;
  shownInField_.reset();
  // A file that is there but cannot be read, or fails on the way, leaves the list empty without a
  // word, as any other open failure does; Save then refuses to put the empty list in its place.
  const auto inUse = [&] { services_.messageBox.show(kHostsInUse, platform::mb::kStopOk); };
  auto turn = services_.hostsLock.take(FilePath);
  if (!turn) {
    lines_.Clear();  // as a load that fails does: the list is empty, so Save must have nothing to write
    inUse();
    return;
  }
  const auto loaded = lines_.Load(services_.files, FilePath);
  turn.reset();
  switch (loaded) {
    case hosts::LoadResult::NotFound: main_.FileNotFound(); return;
    case hosts::LoadResult::TooLarge: TooLargeToList(); return;
    case hosts::LoadResult::InUse: inUse(); return;
    default: break;
  }
  ShowAllLines();
}

void DirectEdit::ShowAllLines() {
  if (!Window().listSetSource(id::List1, lines_.Size(), [this](std::size_t i) { return lines_.Line(i); })) {
    // The list could not take that many rows.
    TooLargeToList();
    return;
  }
  LineCount = lines_.Size();
  // Room to scroll sideways to the end of the longest lines, measured in place of all of them.
  std::vector<std::string_view> longest;
  for (const std::size_t i : lines_.Longest()) longest.push_back(lines_.Line(i));
  Window().listWiden(id::List1, longest);
}

void DirectEdit::TooLargeToList() {
  lines_.Clear();
  LineCount = 0;
  services_.messageBox.show(kTooLarge, platform::mb::kStopOk);
}

void DirectEdit::List1_Click() {
  const auto selected = Window().listSelection(id::List1);
  if (!selected || *selected >= lines_.Size()) return;
  SelectedIndex = *selected;
  SetText(id::Text1, lines_.Line(SelectedIndex));
  shownInField_ = Text(id::Text1);
}

void DirectEdit::Enter_Click() {
  const auto text = Text(id::Text1);
  if (text.empty() || text == shownInField_) return;  // nothing typed: the item stays whole
  // One item is one line of the file: a break would split it into two at the next load.
  if (hosts::HasLineBreak(text)) {
    services_.messageBox.show(kNotOneLine, platform::mb::kStopOk);
    return;
  }
  if (lines_.Replace(SelectedIndex, text)) {
    ListChanged(SelectedIndex, ListChange::Text);
    shownInField_.reset();
  }
}

void DirectEdit::Delete_Click() {
  // Only text other than spaces counts: a blank item put into the field does not arm Delete.
  if (hosts::TrimSpaces(Text(id::Text1)).empty()) return;
  if (!lines_.Remove(SelectedIndex)) return;
  ListChanged(SelectedIndex, ListChange::Removed);
  SetText(id::Text1, "");
  shownInField_.reset();
}

void DirectEdit::exit_Click() {
  Unload();
  lines_.Clear();  // the list is gone with the window; a block list's lines need not stay in memory
  main_.Show();
}

void DirectEdit::SaveChange_Click() {
  const auto inUse = [&] { services_.messageBox.show(kHostsInUse, platform::mb::kStopOk); };
  // Our turn on the file from the check to the replace, so no other copy's append lands between.
  auto turn = services_.hostsLock.take(FilePath);
  if (!turn) {
    inUse();
    return;
  }
  // Lines read from the file must not silently replace what another program wrote there since.
  if (lines_.FromFile()) {
    const auto check = lines_.CheckFile(services_.files, FilePath);
    if (check == hosts::FileCheck::InUse) {
      turn.reset();
      inUse();
      return;
    }
    if (check == hosts::FileCheck::Changed) {
      // Yes replaces the file as it was when asked: a line another copy added while the question
      // was up, the turn given back, would be lost after that copy said it was added. Ask again.
      for (auto asked = hosts::ReadFingerprint(services_.files, FilePath);;) {
        // No box may keep the turn from other copies while it waits on the user.
        turn.reset();
        if (services_.messageBox.show(kChangedOutside, platform::mb::kExclamationYesNoDefaultNo) !=
            platform::mb::kYes)
          return;
        turn = services_.hostsLock.take(FilePath);
        if (!turn) {
          inUse();
          return;
        }
        auto now = hosts::ReadFingerprint(services_.files, FilePath);
        if (now == asked) break;
        asked = std::move(now);
      }
    }
  }
  const auto saved = lines_.Save(services_.files, FilePath);
  turn.reset();
  switch (saved) {
    case hosts::ReplaceResult::Replaced: break;
    case hosts::ReplaceResult::FolderMissing: main_.FileNotFound(); break;
    case hosts::ReplaceResult::CannotWrite: services_.messageBox.show(kCannotWrite, platform::mb::kStopOk); break;
    case hosts::ReplaceResult::InUse: inUse(); break;
    // The file is there, but these lines were never read from it.
    case hosts::ReplaceResult::Declined: services_.messageBox.show(kNotRead, platform::mb::kStopOk); break;
    case hosts::ReplaceResult::Failed: services_.messageBox.show(kNotSaved, platform::mb::kStopOk); break;
  }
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
  const auto selected = Window().listSelection(id::List1);
  const std::size_t from = selected ? *selected : lines_.Size();
  const auto found = hosts::FindLine(lines_, findText_, from, findMatchCase_, findDown_);
  if (!found) {
    services_.messageBox.show("Cannot find \"" + findText_ + "\".", platform::mb::kInformationOk);
    return;
  }
  ShowLine(*found);
}

void DirectEdit::ShowLine(std::uint64_t index) {
  if (index >= lines_.Size()) return;
  // Exactly what a click on the line does.
  Window().listSelect(id::List1, static_cast<std::size_t>(index));
  List1_Click();
}

void DirectEdit::ListChanged(std::size_t index, ListChange change) {
  // Room to scroll sideways to the end of a line that is now wider than any before.
  const auto widen = [&] {
    const std::string_view line = lines_.Line(index);
    Window().listWiden(id::List1, std::span(&line, 1));
  };
  switch (change) {
    case ListChange::Text:
      Window().listInvalidate(id::List1, index);
      widen();
      break;
    case ListChange::Removed:
      Window().listRemove(id::List1, index);
      --LineCount;
      break;
    case ListChange::Inserted:
      ++LineCount;
      // A list short of room for one more row takes them all anew, or says the file is too large.
      if (!Window().listInsert(id::List1, index)) ShowAllLines();
      else widen();
      break;
  }
}

std::optional<std::size_t> DirectEdit::MenuLine() {
  const auto selected = Window().listSelection(id::List1);
  if (!selected || *selected >= lines_.Size()) return std::nullopt;
  return selected;
}

void DirectEdit::List1_ContextMenu() {
  const auto line = MenuLine();
  const auto text = line ? lines_.Line(*line) : std::string_view();
  std::vector<platform::PopupItem> items(DirectEditListMenu().begin(), DirectEditListMenu().end());
  for (auto& item : items) {
    switch (item.id) {
      case id::mnuDisable: item.enabled = line && hosts::DisabledLine(text); break;
      case id::mnuEnable: item.enabled = line && hosts::EnabledLine(text); break;
      case id::mnuUndo: item.enabled = lines_.CanUndo(); break;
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

void DirectEdit::SetLine(std::size_t index, std::string text) {
  if (!lines_.Replace(index, std::move(text))) return;
  ListChanged(index, ListChange::Text);
  SelectedIndex = index;
  SetText(id::Text1, lines_.Line(index));
  shownInField_ = Text(id::Text1);
}

void DirectEdit::mnuDisable_Click() {
  const auto line = MenuLine();
  if (!line) return;
  if (auto disabled = hosts::DisabledLine(lines_.Line(*line))) SetLine(*line, std::move(*disabled));
}

void DirectEdit::mnuEnable_Click() {
  const auto line = MenuLine();
  if (!line) return;
  if (const auto enabled = hosts::EnabledLine(lines_.Line(*line))) SetLine(*line, std::string(*enabled));
}

void DirectEdit::mnuUndo_Click() {
  const auto undone = lines_.Undo();
  if (!undone) return;
  ListChanged(undone->index, undone->inserted ? ListChange::Inserted : ListChange::Text);
  ShowLine(undone->index);
}

void DirectEdit::mnuCopy_Click() {
  if (const auto line = MenuLine()) services_.clipboard.setText(Window().handle(), lines_.Line(*line));
}

void DirectEdit::OnContextMenu(int control) {
  if (control == id::List1) List1_ContextMenu();
}

void DirectEdit::OnCommand(int command) {
  switch (command) {
    case id::Exit: exit_Click(); break;
    case id::List1: List1_Click(); break;
    case id::Enter: Enter_Click(); break;
    case id::Delete: Delete_Click(); break;
    case id::SaveChange: SaveChange_Click(); break;
    case id::Command1: Command1_Click(); break;
    case id::Find: Find_Click(); break;
    case id::FindNext: FindNext_Click(); break;
    case id::mnuDisable: mnuDisable_Click(); break;
    case id::mnuEnable: mnuEnable_Click(); break;
    case id::mnuUndo: mnuUndo_Click(); break;
    case id::mnuCopy: mnuCopy_Click(); break;
    default: break;
  }
}

}  // namespace rs::app
