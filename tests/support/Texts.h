// The program's texts as a person reads them: its boxes and their titles, the open-file filters, the
// captions. Spelled out here rather than taken from src/, so that a changed text fails the tests.
// Plain constants, so the unit tests and the end-to-end tests under Wine share them.
#pragma once

#include <string>
#include <string_view>

namespace rs::test {

// The application title: the main window's caption until the start-up sets the version, and the
// title of every box that has none of its own.
inline constexpr const char* kAppTitle = "Ravelstone";
inline constexpr const char* kVersionCaption = "Ravelstone Beta V3.0.11";
inline constexpr const char* kEditorCaption = "Direct edit";

// Start-up and the browses for the hosts file.
inline constexpr const char* kStartupText =
    "Can not locate 'Hosts' file you will have to find it manually. The file should be in your windows "
    "directory. If you find a file named 'hosts.sam' you must rename it 'hosts' (no extension)";
inline constexpr const char* kNotFoundText =
    "Can not locate 'Hosts' file you will have to find it manually. The file must be in your windows directory.";
inline constexpr const char* kStartupFilter =
    "Host file (hosts)|hosts*|Programs (*.exe)|*.exe|All files (*.*)|*.*";
inline constexpr const char* kExactFilter = "Host file (hosts)|hosts|Programs (*.exe)|*.exe|All files (*.*)|*.*";
inline constexpr const char* kShortFilter = "Host file (hosts)|hosts*|All files (*.*)|*.*";
// Entries of those filters, as the dialog's "Files of type" shows them.
inline constexpr const char* kHostFileType = "Host file (hosts)";
inline constexpr const char* kAllFilesType = "All files (*.*)";

// Add.
inline constexpr const char* kFieldsEmpty =
    "You must enter a site address and ip number before you can add to the hosts file";
inline constexpr const char* kSiteAddedTitle = "Site added";
inline constexpr const char* kSiteAdded = "Site added successfully";
inline constexpr const char* kEntryExistsTitle = "Entry Exist";
inline constexpr const char* kEntryExists =
    "Site has already been entered before if you wish to change the entry click on Yes, if you do not wish to "
    "continue press No.";
inline constexpr const char* kNotSingleLine =
    "The site address and the IP number must each be a single line of text, without line breaks or control "
    "characters. Nothing was added.";
inline constexpr const char* kAddCannotWrite =
    "The hosts file cannot be written, so the entry was not added. It may be read-only or in use by another "
    "program, or changing it may need administrator rights: try running Ravelstone as administrator.";
inline constexpr const char* kNotAdded = "Writing to the hosts file failed, so the entry was not added.";
inline constexpr const char* kReadFailed = "The hosts file could not be read to its end, so the entry was not added.";
inline constexpr const char* kNotIpNumber =
    "The IP number is not an IPv4 address such as 127.0.0.1 or an IPv6 address such as ::1, so nothing was added.";
inline constexpr const char* kCommentSign =
    "The site address holds a #, which starts a comment in the hosts file, so nothing was added.";
// Add, for a site address that holds no host name, or a name that is none.
inline constexpr const char* kNoName =
    "The site address holds no host name, only spaces and tabs, so nothing was added.";
inline std::string WebAddressText(const std::string& name, const std::string& host) {
  return "\"" + name +
         "\" in the site address is a web address, not a host name. Type the host name alone, such as " +
         host + ". Nothing was added.";
}
inline std::string NotHostNameText(const std::string& name, const std::string& why) {
  return "\"" + name + "\" in the site address is not a host name: " + why + ". Nothing was added.";
}
inline constexpr const char* kCharacterWhy =
    "a host name holds only letters, digits, hyphens, underscores and dots";
inline constexpr const char* kEmptyLabelWhy = "it begins with a dot or has two dots in a row";
inline constexpr const char* kLongLabelWhy =
    "each of its labels, the parts between the dots, may have at most 63 characters";
inline constexpr const char* kHyphenWhy =
    "no label, the parts between the dots, may begin or end with a hyphen";
inline constexpr const char* kLongNameWhy = "a host name may have at most 253 characters, besides one dot at its end";
inline std::string IpNumberAsNameText(const std::string& name) {
  return "\"" + name +
         "\" in the site address is an IP number, not a host name: resolvers never look an IP number up in the "
         "hosts file. Type the site's host name, such as www.example.com. Nothing was added.";
}
inline std::string NoAsciiFormText(const std::string& name) {
  return "\"" + name +
         "\" in the site address has letters that have no ASCII form as an international name, so it could "
         "never be "
         "looked up. Nothing was added.";
}
// Add, when a line before the new one gives one of its names another IP number; `number` counts from 1.
inline std::string EarlierLineText(std::size_t number, const std::string& line, const std::string& name) {
  const std::string n = std::to_string(number);
  return "Site added, but line " + n + " of the hosts file comes before it and gives " + name +
         " another IP number:\n\n" + line + "\n\nThat earlier line is the one answered for " + name +
         ", so the new entry has no effect while it stays. Do you want to open the editor on line " + n + "?";
}

// Add refused as access denied in a process without its user's administrator rights.
inline constexpr const char* kRestartAsAdministrator =
    "The hosts file cannot be written without administrator rights, so the entry was not added: do you want to "
    "start Ravelstone again as administrator?";

// Add, the editor's load and Save to file, when another program held the hosts file for longer than
// the program waits.
inline constexpr const char* kHostsInUse = "The hosts file is in use by another program, so nothing was changed.";
// The same three, for a hosts file in UTF-16.
inline constexpr const char* kUnicodeHosts =
    "The hosts file is saved as Unicode (UTF-16), which the system's name resolver does not read, so nothing "
    "was changed. Save it as ANSI (in Notepad: Save As, Encoding ANSI), then try again.";
// Enter in the editor, on text that an ANSI hosts file's code page cannot hold.
inline constexpr const char* kNotInCodePage =
    "The hosts file is not in UTF-8 but in the system's ANSI code page, which has no place for some characters "
    "of the edit field, so the line was not changed. Type the line without them, or save the file in UTF-8 "
    "with another editor first.";
// The same three, when the path leads to no file on disk.
inline std::string NotAFile(std::string_view path) {
  return std::string(path) +
         " is not a file on disk but a device, a pipe or a folder, so it cannot be the hosts file. Nothing was "
         "changed.";
}

// The editor's Enter.
// The editor list's context menu, each entry with the keys shown beside it; "" a separator.
inline constexpr const char* kListMenu[] = {"&Disable line", "&Enable line", "", "&Undo\tCtrl+Z", "&Copy\tCtrl+C",
                                            "", "&Find...\tCtrl+F"};
inline constexpr const char* kEditNotOneLine =
    "The edit field must hold a single line of text, without line breaks. The line was not changed.";

// Save to file.
inline constexpr const char* kSaveCannotWrite =
    "The hosts file cannot be written, so the changes were not saved. It may be read-only or in use by another "
    "program, or changing it may need administrator rights: try running Ravelstone as administrator.";
inline constexpr const char* kNotSaved =
    "Writing the hosts file failed, so the changes were not saved. The hosts file is as it was.";
inline constexpr const char* kNotRead =
    "The hosts file could not be read when the list was loaded, so saving the list would lose its lines. "
    "Nothing was saved: press Refresh to read the file again.";
inline constexpr const char* kChangedOutside =
    "The hosts file was changed by another program since it was listed. Do you want to replace it with the list? "
    "No keeps the file as it is; Refresh reads it again.";
// Save, when the list and another program changed the same lines: the first such line, each side's
// text of it, and the lines added at the end that either answer keeps. Yes, No and Cancel, Cancel
// the default.
inline std::string BothChanged(std::size_t line, std::string_view list, std::string_view file,
                               std::string_view keptAtTheEnd = "") {
  return "The hosts file was changed by another program since it was listed, and both it and the list changed "
         "line " +
         std::to_string(line) + ".\r\n\r\nIn the list: " + std::string(list) + "\r\nIn the file: " +
         std::string(file) +
         (keptAtTheEnd.empty() ? std::string()
                               : "\r\n\r\nEither way, the " + std::string(keptAtTheEnd) + " added at the end of the file " +
                                     (keptAtTheEnd == "line" ? "is" : "are") + " kept.") +
         "\r\n\r\nYes keeps the list's version of every line that both changed, No keeps the file's; every other "
         "change of either is kept. Cancel saves nothing.";
}
inline constexpr int kBothChangedCode = 563;
// After a save, when the backup's name holds what is not the program's.
inline std::string NoBackup(std::string_view backup) {
  return "The hosts file was saved, but without a backup: " + std::string(backup) +
         " is a link, a junction or a folder, not a backup of Ravelstone's, so it was left as it is.";
}
// A save in place cut off part way.
inline std::string CutOff(std::string_view backup) {
  return "Writing the hosts file failed part way, so it may hold only part of the list. The file as it was before "
         "this save is in " +
         std::string(backup) + ": copy it back over the hosts file.";
}
// Edit file on a file too large to list.
inline constexpr const char* kTooLarge =
    "The hosts file is too large to list in the editor. Nothing was changed: the file is as it was.";

// The editor's Find, when no line holds the text.
inline std::string CannotFind(std::string_view text) { return "Cannot find \"" + std::string(text) + "\"."; }

// Help, when no help file is installed: the program's own help window.
inline constexpr const char* kHelpTitle = "Ravelstone Help";
inline constexpr const char* kHelpFile = "c:\\program files\\ravelstone\\Ravelstone.hlp";
// What the help must explain, each as its text says it.
inline constexpr const char* kHelpWords[] = {
    "Find IP", "Add", "Clear", "Edit file", "Manual edit", "Find host file", "Latest program release",
    "Ctrl+F", "F3", "C:\\Windows\\System32\\drivers\\etc\\hosts", "Z:\\etc\\hosts", "administrator",
};

// Find IP: the box for a name that does not resolve, and the data of each echo request.
inline constexpr const char* kInvalidTitle = "Invalid";
inline constexpr const char* kInvalidText =
    "You need to enter a valid site address or you are not connected to the internet";
inline constexpr const char* kEchoPayload = "abcdefghijklmnopqrstuvwabcdefghi";

}  // namespace rs::test
