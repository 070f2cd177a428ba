// A hosts path that leads to no file on disk: a device such as /dev/zero, whose reads never end, a
// pipe, whose open waits for a writer, or a folder. Add, Edit file and Save to file each refuse it
// with a box and never open it: every open here fails, so one that was tried shows as another box
// instead of a run that never ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "support/Program.h"
#include "support/Texts.h"

namespace rs {
namespace {

namespace main_id = app::ravelstone_ids;
namespace edit_id = app::direct_edit_ids;
namespace mb = platform::mb;
using Op = test::FaultyFiles::Op;

struct Rig : test::ProgramOnFaultyFiles {
  Rig() {
    faulty.failEvery = Op::OpenRead;
    faulty.openError = platform::FileError::AccessDenied;
  }
};

// The paths, each made where it needs making.
std::vector<std::string> NotFiles(Rig& r) {
  const std::string folder = r.p.dir.file("folder");
  test::MakeDir(folder);
#ifdef _WIN32
  return {"Z:\\dev\\zero", folder};
#else
  const std::string pipe = r.p.dir.file("pipe");
  EXPECT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  return {"/dev/zero", pipe, folder};
#endif
}

TEST(NotAFile, AddEditFileAndSaveRefuseWithABoxAndOpenNothing) {
  Rig sizing;
  const std::size_t count = NotFiles(sizing).size();
  for (std::size_t i = 0; i < count; ++i) {
    Rig r;
    const std::string path = NotFiles(r)[i];
    SCOPED_TRACE(path);
    r.p.Remember(path);
    r.p.Start();
    r.faulty.log.clear();
    auto& main = r.p.MainWindow();
    main.type(main_id::SiteAddressT, "server1");
    main.type(main_id::IPnumberT, "10.0.0.1");
    r.p.messageBox.expect(test::NotAFile(path), mb::kStopOk, test::kAppTitle);
    main.click(main_id::ActionButton);
    EXPECT_TRUE(r.p.messageBox.done());
    EXPECT_EQ(main.text(main_id::IPnumberT), "10.0.0.1");

    // The editor lists nothing, and its Save writes nothing there.
    r.p.messageBox.expect(test::NotAFile(path), mb::kStopOk, test::kAppTitle);
    main.click(main_id::EditFile);
    EXPECT_TRUE(r.p.messageBox.done());
    EXPECT_EQ(r.p.directEdit.LineCount(), 0u);
    r.p.messageBox.expect(test::NotAFile(path), mb::kStopOk, test::kAppTitle);
    r.p.EditorWindow().click(edit_id::SaveChange);
    EXPECT_TRUE(r.p.messageBox.done());
    EXPECT_TRUE(r.p.dialogs.opened.empty());
    for (const Op op : r.faulty.log) EXPECT_NE(op, Op::OpenRead);
    for (const auto& name : r.Folder()) EXPECT_EQ(name.find("ravelstone"), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace rs
