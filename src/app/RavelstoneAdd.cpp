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

enum class AddOutcome { Added, Duplicate, InUse, NotFound, ReadFailed, CannotWrite, NotAdded };

// The file's part of Add, within this copy's turn on it: the scan, then the append unless a line
// starts with the IP number. Every file is closed and the turn given back before any box is up.
AddOutcome AppendUnlessThere(platform::Services& services, const std::string& path, const std::string& ip,
                             const std::string& site) {
  const auto turn = services.hostsLock.take(path);
  if (!turn) return AddOutcome::InUse;
  auto reading = services.files.openRead(path);
  // A file held by another program is there: browsing for it would only mislead.
  if (!reading.file) return reading.error == FileError::SharingViolation ? AddOutcome::InUse : AddOutcome::NotFound;
  const auto scan = hosts::ScanForFirstField(*reading.file, ip);
  const bool readHeld = reading.file->lastError() == FileError::SharingViolation;
  reading.file->close();
  reading.file.reset();
  // Lines never read may hold the IP number already.
  if (!scan.found && scan.readFailed) return readHeld ? AddOutcome::InUse : AddOutcome::ReadFailed;

  auto appending = services.files.openAppend(path);
  if (scan.found) {
    // Nothing is written on either answer, so a failed open for appending makes no difference.
    if (appending.file) appending.file->close();
    return AddOutcome::Duplicate;
  }
  if (!appending.file) {
    switch (appending.error) {
      case FileError::NotFound:
      case FileError::PathNotFound: return AddOutcome::NotFound;
      case FileError::SharingViolation: return AddOutcome::InUse;
      default: return AddOutcome::CannotWrite;
    }
  }
  auto& file = *appending.file;
  if (!hosts::AppendEntry(file, hosts::EntryLine(scan, ip, site))) {
    const bool writeHeld = file.lastError() == FileError::SharingViolation;
    file.close();
    return writeHeld ? AddOutcome::InUse : AddOutcome::NotAdded;
  }
  // The line is flushed; closed before the confirmation, which may wait on the user for long.
  file.close();
  return AddOutcome::Added;
}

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

  switch (AppendUnlessThere(services_, HostFile, ip, site)) {
    case AddOutcome::Added:
      services_.messageBox.show("Site added successfully", mb::kOkOnly, "Site added");
      SetText(id::SiteAddressT, "");
      SetText(id::IPnumberT, "");
      return;
    case AddOutcome::Duplicate:
      if (services_.messageBox.show(kEntryExists, mb::kStopYesNoDefaultNo, "Entry Exist") == mb::kYes) {
        // Only hidden: the fields keep what was typed, and coming back runs no start-up again.
        directEdit_->Show();
        Hide();
      }
      return;
    case AddOutcome::InUse: services_.messageBox.show(kHostsInUse, mb::kStopOk); return;
    case AddOutcome::NotFound: FileNotFound(); return;
    case AddOutcome::ReadFailed: services_.messageBox.show(kReadFailed, mb::kStopOk); return;
    case AddOutcome::CannotWrite: services_.messageBox.show(kCannotWrite, mb::kStopOk); return;
    case AddOutcome::NotAdded: services_.messageBox.show(kNotAdded, mb::kStopOk); return;
  }
}

}  // namespace rs::app
