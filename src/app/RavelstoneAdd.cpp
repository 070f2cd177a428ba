// Add: checks the two fields, looks for a line that already starts with the IP number, and
// appends the entry line when none does.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/HostsInUse.h"
#include "app/Ravelstone.h"
#include "app/RavelstoneLayout.h"
#include "hosts/entry/AddEntry.h"
#include "hosts/entry/EntryCheck.h"
#include "hosts/entry/HostNames.h"
#include "hosts/entry/Text.h"
#include "hosts/file/HostsDocument.h"
#include "hosts/lines/LinesText.h"

namespace rs::app {

namespace id = ravelstone_ids;
namespace mb = platform::mb;
using platform::FileError;

namespace {
constexpr std::string_view kFieldsEmpty =
    "You must enter a site address and ip number before you can add to the hosts file";
constexpr std::string_view kEntryExists =
    "Site has already been entered before if you wish to change the entry click on Yes, "
    "if you do not wish to continue press No.";
constexpr std::string_view kNotSingleLine =
    "The site address and the IP number must each be a single line of text, without line breaks or control "
    "characters. Nothing was added.";
constexpr std::string_view kNotIpNumber =
    "The IP number is not an IPv4 address such as 127.0.0.1 or an IPv6 address such as ::1, so nothing was "
    "added.";
constexpr std::string_view kCommentSign =
    "The site address holds a #, which starts a comment in the hosts file, so nothing was added.";
constexpr std::string_view kNoName =
    "The site address holds no host name, only spaces and tabs, so nothing was added.";
constexpr std::string_view kCannotWrite =
    "The hosts file cannot be written, so the entry was not added. It may be read-only or in use by another "
    "program, or changing it may need administrator rights: try running Ravelstone as administrator.";
constexpr std::string_view kNotAdded = "Writing to the hosts file failed, so the entry was not added.";
constexpr std::string_view kReadFailed =
    "The hosts file could not be read to its end, so the entry was not added.";
constexpr std::string_view kRestartAsAdministrator =
    "The hosts file cannot be written without administrator rights, so the entry was not added: do you want "
    "to start Ravelstone again as administrator?";

// The box for a name of the site address that is no host name, or has no ASCII form.
std::string NameRefusal(const hosts::SiteNames& names) {
  using hosts::NameFault;
  const std::string name = "\"" + names.refused + "\" in the site address ";
  const std::string notHost = name + "is not a host name: ";
  switch (names.fault) {
    case NameFault::None:
    case NameFault::NoName:
      break;
    case NameFault::WebAddress:
      return name + "is a web address, not a host name. Type the host name alone, such as " +
             std::string(hosts::HostInWebAddress(names.refused).value_or("www.example.com")) +
             ". Nothing was added.";
    case NameFault::Character:
      return notHost +
             "a host name holds only letters, digits, hyphens, underscores and dots. Nothing was added.";
    case NameFault::EmptyLabel:
      return notHost + "it begins with a dot or has two dots in a row. Nothing was added.";
    case NameFault::LongLabel:
      return notHost +
             "each of its labels, the parts between the dots, may have at most 63 characters. Nothing "
             "was added.";
    case NameFault::Hyphen:
      return notHost +
             "no label, the parts between the dots, may begin or end with a hyphen. Nothing was added.";
    case NameFault::LongName:
      return notHost + "a host name may have at most 253 characters, besides one dot at its end. Nothing was added.";
    case NameFault::IpNumber:
      return name +
             "is an IP number, not a host name: resolvers never look an IP number up in the hosts file. Type the "
             "site's host name, such as www.example.com. Nothing was added.";
    case NameFault::NoAsciiForm:
      return name +
             "has letters that have no ASCII form as an international name, so it could never be looked "
             "up. Nothing was added.";
  }
  return std::string(kNoName);
}

std::string EarlierLineText(const hosts::EarlierLine& earlier, platform::CodePage& codePage) {
  const std::string number = std::to_string(earlier.line + 1);
  // The line as the editor would show it; a quote cut at its length ends in "...".
  const std::string quoted =
      earlier.cut
          ? hosts::DecodeQuotedLine(codePage, std::string_view(earlier.text).substr(0, hosts::kShownLine), true) + "..."
          : hosts::DecodeQuotedLine(codePage, earlier.text, false);
  return "Site added, but line " + number + " of the hosts file comes before it and gives " + earlier.name +
         " another IP number:\n\n" + quoted + "\n\nThat earlier line is the one answered for " +
         earlier.name +
         ", so the new entry has no effect while it stays. Do you want to open the editor on line " + number +
         "?";
}

enum class Restart { NotOffered, Declined, Started };

// A refusal that administrator rights would lift: access denied on a file not marked read-only,
// in a process running without the rights its user holds. Then Add asks rather than only tells.
Restart OfferRestartAsAdministrator(platform::Services& services, Application& app, FileError error,
                                    const std::string& path) {
  if (error != FileError::AccessDenied) return Restart::NotOffered;
  if (services.elevation.tokenElevationType() != platform::TokenElevation::Limited) return Restart::NotOffered;
  const auto attributes = services.files.attributes(path);
  if (attributes && (*attributes & platform::attr::kReadOnly)) return Restart::NotOffered;
  if (app.Box(kRestartAsAdministrator, mb::kExclamationYesNoDefaultNo) != mb::kYes) return Restart::NotOffered;
  switch (services.elevation.restartAsAdministrator(app.BoxOwner())) {
    case platform::RunAsResult::Started: return Restart::Started;
    case platform::RunAsResult::Cancelled: return Restart::Declined;
    case platform::RunAsResult::Failed: break;
  }
  return Restart::NotOffered;
}

}  // namespace

void Ravelstone::ActionButton_Click() {
  const std::string site(hosts::TrimSpaces(Controls().SiteAddressT.text()));
  const std::string ip(hosts::TrimSpaces(Controls().IPnumberT.text()));
  if (site.empty() || ip.empty()) {
    Box(kFieldsEmpty, mb::kStopOk);
    return;
  }
  // A line break would put a second, unasked entry into the file.
  if (!hosts::IsSingleLine(site) || !hosts::IsSingleLine(ip)) {
    Box(kNotSingleLine, mb::kStopOk);
    return;
  }
  // A resolver skips a line whose first field is no IP number, and reads nothing after a #.
  if (!hosts::IsIpNumber(ip)) {
    Box(kNotIpNumber, mb::kStopOk);
    return;
  }
  if (hosts::HasCommentSign(site)) {
    Box(kCommentSign, mb::kStopOk);
    return;
  }
  // Resolvers are asked for host names alone, in their ASCII form.
  const auto names = hosts::AsciiSiteNames(services_.idna, site);
  if (names.fault != hosts::NameFault::None) {
    Box(NameRefusal(names), mb::kStopOk);
    return;
  }

  using hosts::AddOutcome;
  const auto added = document_.Add(ip, names.names);
  switch (added.outcome) {
    case AddOutcome::Added:
      // Written, but a resolver answers the name from the earlier line: say so, and offer that line.
      if (added.earlier) {
        const bool open =
            Box(EarlierLineText(*added.earlier, services_.codePage), mb::kExclamationYesNoDefaultNo, "Site added") ==
            mb::kYes;
        Controls().SiteAddressT.setText("");
        Controls().IPnumberT.setText("");
        if (open) {
          editor_->ShowEditor();
          Hide();
          editor_->ShowEditorAt(added.earlier->line);
        }
        return;
      }
      Box("Site added successfully", mb::kOkOnly, "Site added");
      Controls().SiteAddressT.setText("");
      Controls().IPnumberT.setText("");
      return;
    case AddOutcome::Duplicate:
      if (Box(kEntryExists, mb::kStopYesNoDefaultNo, "Entry Exist") == mb::kYes) {
        // Only hidden: the fields keep what was typed, and coming back runs no start-up again.
        editor_->ShowEditor();
        Hide();
        editor_->ShowEditorAt(added.line);
      }
      return;
    case AddOutcome::InUse: Box(kHostsInUse, mb::kStopOk); return;
    case AddOutcome::NotFound: FileNotFound(); return;
    case AddOutcome::ReadFailed: Box(kReadFailed, mb::kStopOk); return;
    case AddOutcome::CannotWrite:
      switch (OfferRestartAsAdministrator(services_, app(), added.error, HostFile())) {
        // The copy with administrator rights takes over; this one has written nothing.
        case Restart::Started: app().endProgram(); return;
        // The user said no to the system's prompt: everything stays as it was.
        case Restart::Declined: return;
        case Restart::NotOffered: break;
      }
      Box(kCannotWrite, mb::kStopOk);
      return;
    case AddOutcome::NotAdded: Box(kNotAdded, mb::kStopOk); return;
    case AddOutcome::NotAFile: Box(NotAFileText(HostFile()), mb::kStopOk); return;
    case AddOutcome::Unicode: Box(kUnicodeHosts, mb::kStopOk); return;
  }
}

}  // namespace rs::app
