#include "editor/DirectEdit.h"

#include "app/Ravelstone.h"
#include "app/RavelstoneLayout.h"
#include "editor/DirectEditLayout.h"

namespace rs::editor {

namespace id = direct_edit_ids;

DirectEdit::DirectEdit(app::Application& app, platform::Services& services, app::Ravelstone& main)
    : Form(app, DirectEditLayout()), services_(services), main_(main) {}

void DirectEdit::Form_Load() { FilePath = main_.Text(app::ravelstone_ids::HostsFile); }

void DirectEdit::exit_Click() {
  Unload();
  main_.Show();
}

void DirectEdit::OnCommand(int command) {
  if (command == id::Exit) exit_Click();
}

}  // namespace rs::editor
