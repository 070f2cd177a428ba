// Port for administrator rights: how the process's token stands, and starting the program again
// with the rights the system's prompt grants.
#pragma once

#include <cstdint>

namespace rs::platform {

// A token's elevation type, as the platform names them. Default: no split token (the built-in
// administrator, UAC off, or a standard user); Full: elevated; Limited: an administrator's token
// running without its rights, which the system's prompt can raise.
enum class TokenElevation { Default, Full, Limited };

enum class RunAsResult { Started, Cancelled, Failed };

class Elevation {
 public:
  virtual ~Elevation() = default;
  // The running process's token; Default when the system cannot say.
  virtual TokenElevation tokenElevationType() = 0;
  // Starts the program's own file again with the "runas" verb, in the same working folder, the
  // prompt owned by `owner`. Cancelled when the user declined the prompt.
  virtual RunAsResult restartAsAdministrator(std::uintptr_t owner) = 0;
};

}  // namespace rs::platform
