// Port for the program's own help window: its text travels inside the program, so help shows even
// where no help file or viewer is installed.
#pragma once

#include <cstdint>
#include <string_view>

namespace rs::platform {

class ProgramHelp {
 public:
  virtual ~ProgramHelp() = default;
  // Opens a modeless window with this title and a read-only, scrollable text that can be selected
  // and copied, and returns at once; when it is already open, brings it to the front instead
  // (restored, if it was minimised). It opens beside the window `beside` (0: none), or cascaded
  // from it, so that that window's title bar stays in sight. It has no owner, so it takes nothing
  // from the program's other windows.
  // The text is UTF-8, a paragraph to a line (CR LF), wrapped at the window's width; a tab in a
  // line puts what follows it in a column of its own.
  virtual void show(std::string_view title, std::string_view text, std::uintptr_t beside) = 0;
};

}  // namespace rs::platform
