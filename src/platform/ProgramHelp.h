// Port for the program's own help window: its text travels inside the program, so help shows even
// where no help file or viewer is installed.
#pragma once

#include <string_view>

namespace rs::platform {

class ProgramHelp {
 public:
  virtual ~ProgramHelp() = default;
  // Opens a modeless window with this title and a read-only, scrollable text that can be selected
  // and copied, and returns at once; when it is already open, brings it to the front instead.
  // It has no owner, so it takes nothing from the program's other windows.
  virtual void show(std::string_view title, std::string_view text) = 0;
};

}  // namespace rs::platform
