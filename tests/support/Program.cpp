#include "support/Program.h"

namespace rs::test {

Program::Program(platform::FileSystem* files)
    : windowsDir(dir.file("WINDOWS")),
      retryingFiles(files ? *files : realFiles, sleeper),
      services{windows, messageBox, dialogs, registry,  retryingFiles, system,    shell,
               winsock, icmp,       help,    elevation, hostsLock,     clipboard, idna,   codePage},
      application(windows, messageBox),
      settings(registry),
      document(retryingFiles, hostsLock),
      main(application, services, settings, document),
      directEdit(application, services, document, main) {
  MakeDir(windowsDir);
  system.windowsDir = windowsDir;
  main.SetEditor(directEdit);
}

void Program::Start() {
  application.dispatch([&] { main.Show(); });
}

FakeWindow& Program::OpenEditor(const std::string& hostsPath) {
  Remember(hostsPath);
  Start();
  MainWindow().click(app::ravelstone_ids::EditFile);
  return EditorWindow();
}

std::string Program::StoredText() const {
  const auto* v = Stored();
  return v ? std::string(v->bytes.begin(), v->bytes.end()) : std::string("<absent>");
}

}  // namespace rs::test
