// Control and menu ids of the main window; the end-to-end tests drive the window by them.
#pragma once

#include "platform/Window.h"

namespace rs::app {

namespace ravelstone_ids {
inline constexpr int SiteAddressT = 101;
inline constexpr int RodeVU = 102;
inline constexpr int ActionButton = 103;
inline constexpr int SiteAddressL = 104;
inline constexpr int IPnumberL = 105;
inline constexpr int Clear = 106;
inline constexpr int Exit = 107;
inline constexpr int Help = 108;
inline constexpr int EditFile = 109;
inline constexpr int IPnumberT = 110;
inline constexpr int HostsFile = 111;
inline constexpr int Text1 = 112;
inline constexpr int OptMenu1 = 201;
inline constexpr int OptMenu2 = 202;
inline constexpr int FindFileOpt = 203;
}  // namespace ravelstone_ids

const platform::WindowSpec& RavelstoneLayout();

// The main window's controls that its handlers reach, taken from the window as it is made.
struct RavelstoneControls {
  explicit RavelstoneControls(platform::NativeWindow& window);
  platform::TextField& SiteAddressT;
  platform::TextField& IPnumberT;
  // Hidden: the hosts file's path, and the Windows directory.
  platform::TextField& HostsFile;
  platform::TextField& Text1;
};

class Ravelstone;
// Runs the handler bound to the control or menu entry `id`; false when none is.
bool RunRavelstoneCommand(Ravelstone& window, int id);

}  // namespace rs::app
