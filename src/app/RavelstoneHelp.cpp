// Help: the installed help file in the system's viewer when there is one, else the program's own
// help window, since current Windows has no viewer for the old help files and none is shipped.
#include "app/RavelstoneHelp.h"

#include "app/Ravelstone.h"

namespace rs::app {

namespace {
constexpr std::string_view kHelpPath = "c:\\program files\\ravelstone\\Ravelstone.hlp";

// One line a paragraph: the help window wraps them at its width. The keys' table is a tab between
// a key and what it does, which the window lines up in a column.
constexpr std::string_view kHelpText =
    "Ravelstone writes site addresses into the hosts file, so that this computer finds those sites by "
    "itself instead of asking a name server each time.\r\n"
    "\r\n"
    "THE MAIN WINDOW\r\n"
    "\r\n"
    "Site address: the site's host name, for example example.com.\r\n"
    "IP number: the site's IP number, typed or found by Find IP.\r\n"
    "\r\n"
    "Find IP looks the site address up and puts its IP number into IP number (0.0.0.0 when the name is not "
    "found), then sends the site five short echo requests. With Site address empty it fills in this "
    "computer's own name first.\r\n"
    "\r\n"
    "Add writes the IP number, a space and the site address as a new line at the end of the hosts file. When "
    "a line already begins with that IP number, nothing is written and Ravelstone offers to open the editor, "
    "where you can change that line.\r\n"
    "\r\n"
    "Clear empties Site address and IP number. Exit ends Ravelstone. Help shows this help.\r\n"
    "\r\n"
    "Edit file, or Options > Manual edit, opens the editor on the hosts file.\r\n"
    "\r\n"
    "Options > Find host file lets you choose the hosts file that Ravelstone uses; the choice is remembered "
    "for the next start.\r\n"
    "\r\n"
    "Options > Latest program release opens the program's release page in your web browser.\r\n"
    "\r\n"
    "THE EDITOR (DIRECT EDIT)\r\n"
    "\r\n"
    "The list shows the lines of the hosts file. Click a line to copy it into Edit Entry; change it there "
    "and press Enter to put it back, or press Delete to remove the line. Save to file writes the list into "
    "the hosts file. Refresh reads the file again and drops the changes not saved. Exit goes back to the "
    "main window without saving.\r\n"
    "\r\n"
    "When another program (or another copy of Ravelstone) changes the hosts file while it is listed, the "
    "list shows the change as long as it holds none of yours. Save to file keeps both your changes and the "
    "other program's, and asks only about a line that both changed: Yes keeps yours, No keeps the file's, "
    "Cancel saves nothing.\r\n"
    "\r\n"
    "Keys in the editor:\r\n"
    "Ctrl+F\tfind a line that holds a text\r\n"
    "F3\tfind the next such line\r\n"
    // The list's own menu and its keys.
    "Ctrl+Z\tundo the last change to the list\r\n"
    "Ctrl+C\tcopy the selected line\r\n"
    "Shift+F10\topen the list's menu, as a right-click on the list does\r\n"
    "\r\n"
    "In the list's menu, Disable line puts # in front of the line and Enable line takes the # away again; "
    "Undo, Copy and Find... do what their keys do.\r\n"
    "\r\n"
    "WHERE THE HOSTS FILE IS\r\n"
    "\r\n"
    "On Windows: C:\\Windows\\System32\\drivers\\etc\\hosts\r\n"
    "Under Wine on Linux: Z:\\etc\\hosts, which is /etc/hosts.\r\n"
    "At its first start Ravelstone asks you to find the file; you can choose another one at any time with "
    "Find host file.\r\n"
    "\r\n"
    "ADMINISTRATOR RIGHTS\r\n"
    "\r\n"
    "Every program on the computer looks names up through the hosts file, so Windows lets only "
    "administrators change it: a line written there could send you to another site than the one you asked "
    "for. To add or save, start Ravelstone with Run as administrator. When Add finds that it may not write "
    "the file, it offers to start Ravelstone again that way. Under Wine the file's own rights on Linux "
    "decide: only root may write /etc/hosts, unless you change its mode.\r\n";
}  // namespace

std::string_view RavelstoneHelpText() { return kHelpText; }

void Ravelstone::Help_Click() {
  // Only a file, not a folder of that name, is something the viewer can open.
  const auto attributes = services_.files.attributes(std::string(kHelpPath));
  if (!attributes || (*attributes & platform::attr::kDirectory)) {
    services_.help.show(kHelpTitle, kHelpText, Window().handle());
    return;
  }
  CommonDialog1.HelpFile = std::string(kHelpPath);
  CommonDialog1.HelpCommand = platform::kHelpContents;
  services_.dialogs.ShowHelp(CommonDialog1, Window().handle());
}

}  // namespace rs::app
