// The program's own help window, recorded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ProgramHelp.h"

namespace rs::test {

class FakeProgramHelp final : public platform::ProgramHelp {
 public:
  struct Shown {
    std::string title, text;
    std::uintptr_t beside;
  };
  void show(std::string_view title, std::string_view text, std::uintptr_t beside) override {
    shown.push_back({std::string(title), std::string(text), beside});
  }
  std::vector<Shown> shown;
};

}  // namespace rs::test
