#include "app/Ravelstone.h"

namespace rs::app {

void Ravelstone::ActionButton_Click() {}

}  // namespace rs::app
