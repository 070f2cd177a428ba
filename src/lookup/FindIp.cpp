#include "app/Ravelstone.h"

namespace rs::lookup {

std::int32_t LoByte(std::int16_t w) { return w & 255; }
std::int32_t HiByte(std::int16_t w) { return (w / 256) & 255; }

}  // namespace rs::lookup

namespace rs::app {

void Ravelstone::RodeVu_Click() {}
bool Ravelstone::vbWSAStartup() { return true; }
void Ravelstone::vbGetHostName() {}
void Ravelstone::vbGetHostByName() {}
bool Ravelstone::vbWSACleanup() { return true; }
void Ravelstone::vbIcmpCreateFile() {}
void Ravelstone::vbIcmpSendEcho() {}
void Ravelstone::vbIcmpCloseHandle() {}

}  // namespace rs::app
