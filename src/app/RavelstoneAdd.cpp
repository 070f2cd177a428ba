// Add: checks the two fields, looks for a line that already starts with the IP number, and
// appends the entry line when none does.
#include <string>

#include "app/DirectEdit.h"
#include "app/HostsInUse.h"
#include "app/Ravelstone.h"
#include "app/RavelstoneLayout.h"
#include "hosts/AddEntry.h"
#include "hosts/LineReader.h"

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
constexpr std::string_view kCannotWrite =
    "The hosts file cannot be written, so the entry was not added. It may be read-only or in use by another "
    "program, or changing it may need administrator rights: try running Ravelstone as administrator.";
constexpr std::string_view kNotAdded = "Writing to the hosts file failed, so the entry was not added.";
constexpr std::string_view kReadFailed =
    "The hosts file could not be read to its end, so the entry was not added.";
}  // namespace

void Ravelstone::ActionButton_Click() {
  const std::string site(hosts::TrimSpaces(Text(id::SiteAddressT)));
  const std::string ip(hosts::TrimSpaces(Text(id::IPnumberT)));
  if (site.empty() || ip.empty()) {
    services_.messageBox.show(kFieldsEmpty, mb::kStopOk);
    return;
  }
  // A line break would put a second, unasked entry into the file.
  if (!hosts::IsSingleLine(site) || !hosts::IsSingleLine(ip)) {
    services_.messageBox.show(kNotSingleLine, mb::kStopOk);
    return;
  }

  // Our turn on the file from the scan to the closed append, so no other copy's save lands between.
  auto turn = services_.hostsLock.take(HostFile);
  const auto inUse = [&] { services_.messageBox.show(kHostsInUse, mb::kStopOk); };
  if (!turn) {
    inUse();
    return;
  }
  auto reading = services_.files.openRead(HostFile);
  if (!reading.file) {
    // A file held by another program is there: browsing for it would only mislead.
    if (reading.error == FileError::SharingViolation) inUse();
    else FileNotFound();
    return;
  }
  const auto scan = hosts::ScanForFirstField(*reading.file, ip);
  const bool readHeld = reading.file->lastError() == FileError::SharingViolation;
  reading.file->close();
  reading.file.reset();
  if (!scan.found && scan.readFailed) {
    // Lines never read may hold the IP number already.
    if (readHeld) inUse();
    else services_.messageBox.show(kReadFailed, mb::kStopOk);
    return;
  }

  auto appending = services_.files.openAppend(HostFile);
  if (scan.found) {
    // Nothing is written on either answer, so a failed open for appending makes no difference;
    // the turn is given back before the question, which may wait on the user for long.
    if (appending.file) appending.file->close();
    turn.reset();
    const int answer = services_.messageBox.show(kEntryExists, mb::kStopYesNoDefaultNo, "Entry Exist");
    if (answer == mb::kYes) {
      // Only hidden: the fields keep what was typed, and coming back runs no start-up again.
      directEdit_->Show();
      Hide();
    }
    return;
  }
  if (!appending.file) {
    if (appending.error == FileError::NotFound || appending.error == FileError::PathNotFound) {
      FileNotFound();
    } else if (appending.error == FileError::SharingViolation) {
      inUse();
    } else {
      services_.messageBox.show(kCannotWrite, mb::kStopOk);
    }
    return;
  }
  auto& file = *appending.file;
  if (!hosts::AppendEntry(file, hosts::EntryLine(scan, ip, site))) {
    const bool writeHeld = file.lastError() == FileError::SharingViolation;
    file.close();
    turn.reset();
    if (writeHeld) inUse();
    else services_.messageBox.show(kNotAdded, mb::kStopOk);
    return;
  }
  // The line is flushed: closed, and the turn given back, before the box waits on the user.
  file.close();
  turn.reset();
  services_.messageBox.show("Site added successfully", mb::kOkOnly, "Site added");
  SetText(id::SiteAddressT, "");
  SetText(id::IPnumberT, "");
}

}  // namespace rs::app
