// The direct edit window: lists the hosts file's lines so they can be changed, deleted and saved.
#pragma once

#include <string>

#include "app/Form.h"
#include "platform/Services.h"

namespace rs::app {
class Ravelstone;
}

namespace rs::editor {

class DirectEdit : public app::Form {
 public:
  DirectEdit(app::Application& app, platform::Services& services, app::Ravelstone& main);

  void Form_Load() override;
  void exit_Click();

  std::string FilePath;

 protected:
  void OnCommand(int id) override;
  void OnClose() override { exit_Click(); }

 private:
  platform::Services& services_;
  app::Ravelstone& main_;
};

}  // namespace rs::editor
