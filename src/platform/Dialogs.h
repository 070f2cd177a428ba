// Ports for the modal message box and the common dialog (open-file and help).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rs::platform {

inline constexpr std::string_view kAppTitle = "Ravelstone";

// Button-and-icon codes and results of the message box, as the platform numbers them.
namespace mb {
inline constexpr int kOkOnly = 0;
inline constexpr int kStopOk = 16;
inline constexpr int kExclamationOk = 48;
inline constexpr int kInformationOk = 64;
inline constexpr int kStopYesNoDefaultNo = 276;
inline constexpr int kExclamationYesNoDefaultNo = 308;
inline constexpr int kExclamationYesNoCancelDefaultCancel = 563;
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kYes = 6;
inline constexpr int kNo = 7;
}  // namespace mb

class MessageBox {
 public:
  virtual ~MessageBox() = default;
  // Modal, above `owner` (0: no owner, a taskbar button of its own). Without a title the box carries
  // the application title.
  virtual int show(std::string_view text, int code, std::optional<std::string_view> title,
                   std::uintptr_t owner) = 0;
};

// The common dialog control's properties. A plain value: it lives as long as the window owning it
// stays loaded, so FileName presets the next browse.
struct CommonDialog {
  std::string InitDir;
  int Flags = 0;
  bool CancelError = false;
  std::string Filter;  // "description|pattern|description|pattern..."
  std::string FileName;
  std::string HelpFile;
  int HelpCommand = 0;
};

inline constexpr int kOfnHideReadOnly = 4;
inline constexpr int kHelpContents = 3;

enum class OpenResult { Chosen, Cancelled, Failed };

class CommonDialogs {
 public:
  virtual ~CommonDialogs() = default;
  // Modal open-file dialog. On Chosen, dialog.FileName holds the full path; otherwise it is untouched.
  virtual OpenResult ShowOpen(CommonDialog& dialog, std::uintptr_t owner) = 0;
  // Starts the system help viewer on HelpFile with HelpCommand and returns at once.
  virtual void ShowHelp(const CommonDialog& dialog, std::uintptr_t owner) = 0;
};

}  // namespace rs::platform
