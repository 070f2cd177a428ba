// Nothing that someone else wrote, and no byte of the old file, is lost: a hosts file changed by
// another copy of the program while the editor lists it, fields that would make more than one line,
// a disk without a free byte, and the temporary file of a save that was killed.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Driver.h"
#include "Fixture.h"
#include "app/DirectEditLayout.h"
#include "app/RavelstoneLayout.h"
#include "support/Texts.h"

namespace rs::e2e {
namespace {

namespace ids = app::ravelstone_ids;
namespace edit_ids = app::direct_edit_ids;
using Names = std::vector<std::string>;

// Presses the button and returns the box it opens, checked against what a person should read.
HWND ExpectBox(const Program& program, HWND button, const char* title, const char* text,
               const std::vector<int>& buttons) {
  PostClick(button);
  HWND box = program.Dialog(title);
  const MessageBoxView view = ReadMessageBox(box);
  EXPECT_EQ(view.text, text);
  EXPECT_EQ(view.buttons, buttons);
  return box;
}

// Presses the button, checks the box with OK alone that it opens, and answers it.
void ExpectOkBox(const Program& program, HWND button, const char* title, const char* text) {
  Answer(ExpectBox(program, button, title, text, {IDOK}), IDOK);
}

class NothingLost : public ProgramOnHostsFile {
 protected:
  HWND OpenEditor(Millis timeout = kWait) {
    PostClick(Item(main, ids::EditFile));
    return program->EditorWindow(timeout);
  }
  // Selects item `index` and changes it to `text` through Enter.
  static void Change(HWND editor, std::size_t index, const std::string& text) {
    SelectItem(editor, edit_ids::List1, index);
    SetText(Item(editor, edit_ids::Text1), text);
    Click(Item(editor, edit_ids::Enter));
  }
};

TEST_F(NothingLost, AddAndEnterRefuseALineBreakThatARealFieldHolds) {
  const std::string file = "127.0.0.1 localhost\r\n";
  Start(file);
  // Another program can put any text into the fields; the real edit controls keep the CR LF.
  const std::string injected = "inj.test\r\n127.6.6.6 evil.test";
  SetText(Item(main, ids::SiteAddressT), injected);
  SetText(Item(main, ids::IPnumberT), "10.0.0.9");
  ASSERT_EQ(Text(Item(main, ids::SiteAddressT)), injected);
  ExpectOkBox(*program, Item(main, ids::ActionButton), test::kAppTitle, test::kNotSingleLine);
  EXPECT_TRUE(WaitUntil([&] { return program->VisibleWindows() == std::vector<HWND>{main}; }));
  EXPECT_EQ(Bytes(hosts), file);
  EXPECT_EQ(Text(Item(main, ids::SiteAddressT)), injected);

  HWND editor = OpenEditor();
  SelectItem(editor, edit_ids::List1, 0);
  SetText(Item(editor, edit_ids::Text1), "10.0.0.9 inj.test\r\n127.6.6.6 evil.test");
  ExpectOkBox(*program, Item(editor, edit_ids::Enter), test::kAppTitle, test::kEditNotOneLine);
  EXPECT_TRUE(WaitUntil([&] { return program->VisibleWindows() == std::vector<HWND>{editor}; }));
  Click(Item(editor, edit_ids::SaveChange));
  EXPECT_EQ(Bytes(hosts), file) << "the line was not changed";
  EXPECT_EQ(ItemCount(Item(editor, edit_ids::List1)), 1u);
}

TEST_F(NothingLost, ALineAnotherCopyAddedWhileTheEditorWasOpenStaysBesideTheListsChange) {
  const std::string file = "127.0.0.1 localhost\r\n10.0.0.1 server1\r\n";
  Start(file);
  HWND editor = OpenEditor();
  Change(editor, 1, "10.0.0.1 changed");

  // A second copy of the program adds an entry to the same hosts file.
  const std::string added = file + "10.0.0.7 other.example\r\n";
  {
    Program other(dir.path());
    HWND otherMain = other.MainWindow();
    SetText(Item(otherMain, ids::SiteAddressT), "other.example");
    SetText(Item(otherMain, ids::IPnumberT), "10.0.0.7");
    ExpectOkBox(other, Item(otherMain, ids::ActionButton), test::kSiteAddedTitle, test::kSiteAdded);
    EXPECT_TRUE(WaitUntil([&] { return Text(Item(otherMain, ids::IPnumberT)).empty(); }));
  }
  ASSERT_EQ(Bytes(hosts), added);

  // Save keeps both: the list's change and the other copy's line, with nothing to ask.
  Click(Item(editor, edit_ids::SaveChange));
  EXPECT_EQ(program->VisibleWindows(), std::vector<HWND>{editor});
  EXPECT_EQ(Bytes(hosts), "127.0.0.1 localhost\r\n10.0.0.1 changed\r\n10.0.0.7 other.example\r\n");
  EXPECT_EQ(ItemCount(Item(editor, edit_ids::List1)), 3u) << "the list shows the file as saved";
  EXPECT_EQ(FolderNames(dir.path()), (Names{"hosts", "hosts.ravelstone.bak"}));
  EXPECT_EQ(Bytes(hosts + ".ravelstone.bak"), added);
}

// A drive of the test's own: a small tmpfs, mounted in the test's own mount namespace, given to the
// prefix as a drive letter, and filled to its last byte.
class FullDisk : public NothingLost {
 protected:
  void SetUp() override {
    // A mount made outside a namespace of the test's own would be the machine's.
    if (RunUnix("test -n \"$RAVELSTONE_OUTER_MNT\" && test \"$(readlink /proc/self/ns/mnt)\" != "
                "\"$RAVELSTONE_OUTER_MNT\"")
            .status != 0)
      GTEST_SKIP()
          << "not in a mount namespace of its own (scripts/test.sh makes one), so no tmpfs is mounted";
    mountPoint_ = UnixPath(dir.path()) + "/disk";
    const UnixResult mounted =
        RunUnix("mkdir -p '" + mountPoint_ + "' && mount -t tmpfs -o size=64k,mode=0777 ravelstone-full '" +
                mountPoint_ + "'");
    if (mounted.status != 0) {
      GTEST_SKIP() << "cannot mount a tmpfs here (" << mounted.output << ")";
    }
    mounted_ = true;
    // The first free letter from R: on; Wine looks each drive up in dosdevices when a path names it.
    const UnixResult letter = RunUnix(
        "cd \"$WINEPREFIX/dosdevices\" && for l in r s t u v w x y; do "
        "if [ ! -e $l: ] && [ ! -L $l: ]; then ln -s '" +
        mountPoint_ +
        "' $l: && echo $l && exit 0; fi; "
        "done; exit 1");
    ASSERT_EQ(letter.status, 0) << "no free drive letter: " << letter.output;
    letter_ = letter.output.substr(0, 1);
    drive_ = std::string(1, static_cast<char>(letter_[0] - 'a' + 'A')) + ":\\";
  }
  void TearDown() override {
    program.reset();
    if (!letter_.empty()) RunUnix("rm -f \"$WINEPREFIX/dosdevices/" + letter_ + ":\"");
    if (mounted_) RunUnix("umount '" + mountPoint_ + "' || umount -l '" + mountPoint_ + "'");
  }
  // Fills the drive: no new block can be had, so neither an append nor a new file's bytes fit.
  void Fill() {
    const UnixResult full =
        RunUnix("cd '" + mountPoint_ +
                "' && { dd if=/dev/zero of=fill bs=4096 2>/dev/null; "
                "! head -c 1 /dev/zero >>fill 2>/dev/null; } && test \"$(stat -f -c %a .)\" = 0");
    ASSERT_EQ(full.status, 0) << "the drive did not fill: " << full.output;
  }
  void Free() { ASSERT_EQ(RunUnix("rm '" + mountPoint_ + "/fill'").status, 0); }

  std::string mountPoint_, letter_, drive_;
  bool mounted_ = false;
};

TEST_F(FullDisk, AddAndSaveSayTheyFailedAndTheHostsFileKeepsEveryByte) {
  // A whole block, so even one more byte needs a block the drive no longer has.
  std::string file = "127.0.0.1 localhost\r\n# ";
  file += std::string(4096 - file.size() - 2, 'x') + "\r\n";
  ASSERT_EQ(file.size(), 4096u);
  const std::string path = drive_ + "hosts";
  {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr) << "the drive " << drive_ << " is not there";
    std::fwrite(file.data(), 1, file.size(), out);
    ASSERT_EQ(std::fclose(out), 0);
  }
  ASSERT_EQ(Bytes(path), file);
  Fill();
  setting::Write(path);
  program.emplace(dir.path());
  main = program->MainWindow();

  SetText(Item(main, ids::SiteAddressT), "server1");
  SetText(Item(main, ids::IPnumberT), "10.0.0.1");
  ExpectOkBox(*program, Item(main, ids::ActionButton), test::kAppTitle, test::kNotAdded);
  EXPECT_TRUE(WaitUntil([&] { return program->VisibleWindows() == std::vector<HWND>{main}; }));
  EXPECT_EQ(Bytes(path), file);
  EXPECT_EQ(Text(Item(main, ids::IPnumberT)), "10.0.0.1") << "the fields keep their text";

  HWND editor = OpenEditor();
  EXPECT_EQ(ItemCount(Item(editor, edit_ids::List1)), 2u);
  Change(editor, 0, "127.0.0.1 localhost changed");
  HWND save = Item(editor, edit_ids::SaveChange);
  ExpectOkBox(*program, save, test::kAppTitle, test::kNotSaved);
  EXPECT_TRUE(WaitUntil([&] { return program->VisibleWindows() == std::vector<HWND>{editor}; }));
  EXPECT_EQ(Bytes(path), file);
  EXPECT_EQ(FolderNames(drive_), (Names{"fill", "hosts"})) << "no temporary file stays";

  // With room again, the same save goes through: it was the disk.
  Free();
  Click(save);
  EXPECT_EQ(Bytes(path), "127.0.0.1 localhost changed\r\n" + file.substr(21));
  EXPECT_EQ(FolderNames(drive_), (Names{"hosts", "hosts.ravelstone.bak"}));
}

// Holds a file open for writing as another copy of the program does while it writes its
// temporary file: others may read it, but not remove it.
struct Writing {
  explicit Writing(const std::string& path)
      : handle(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, 0, nullptr)) {}
  ~Writing() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  HANDLE handle;
};

std::uint64_t FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

TEST_F(NothingLost, TheTemporaryFileOfAKilledSaveIsGoneAfterTheNextSave) {
  // Big enough that writing the temporary file takes a while: the save is killed in the middle.
  std::string file = "127.0.0.1 localhost\r\n";
  for (int i = 1; file.size() < 12 * 1024 * 1024; ++i)
    file += "0.0.0.0 ads" + std::to_string(i) + ".tracker.example\r\n";
  const std::string temp1 = dir.path() + "\\hosts.ravelstone-1.tmp";
  bool killed = false;
  int attempts = 0;
  for (; attempts < 3 && !killed; ++attempts) {
    Start(file);
    HWND editor = OpenEditor(Millis(60000));
    Change(editor, 0, "127.0.0.1 localhost.changed");  // another size, so a finished save shows
    PostClick(Item(editor, edit_ids::SaveChange));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
      if (GetFileAttributesA(temp1.c_str()) != INVALID_FILE_ATTRIBUTES) {
        program->Kill();
        break;
      }
      if (FileSize(hosts) != file.size()) break;  // the save was done before it was seen
    }
    program->Kill();
    killed = GetFileAttributesA(temp1.c_str()) != INVALID_FILE_ATTRIBUTES;
    program.reset();
  }
  ASSERT_TRUE(killed) << "no save could be killed before it was done";
  std::printf("a save of %.1f MB was killed on attempt %d\n", static_cast<double>(file.size()) / 1e6,
              attempts);
  EXPECT_TRUE(Bytes(hosts) == file) << "the killed save left the hosts file as it was";

  // Beside it: one that another copy is still writing, and files that are not the save's own.
  Writing held(dir.path() + "\\hosts.ravelstone-2.tmp");
  ASSERT_NE(held.handle, INVALID_HANDLE_VALUE);
  for (const char* name : {"hosts.bak", "hosts.ravelstone-x.tmp", "other.ravelstone-1.tmp"})
    dir.File(name, name);
  dir.File("hosts.ravelstone-57.tmp", "left by an older save");

  program.emplace(dir.path());
  main = program->MainWindow();
  HWND editor = OpenEditor(Millis(60000));
  Change(editor, 0, "127.0.0.1 saved");
  SlowClick(Item(editor, edit_ids::SaveChange), Millis(60000));
  EXPECT_EQ(program->VisibleWindows(), std::vector<HWND>{editor}) << "no message";
  EXPECT_TRUE(Bytes(hosts) == "127.0.0.1 saved\r\n" + file.substr(21)) << "the save went through";
  EXPECT_EQ(FolderNames(dir.path()), (Names{"hosts", "hosts.bak", "hosts.ravelstone-2.tmp", "hosts.ravelstone-x.tmp",
                                            "hosts.ravelstone.bak", "other.ravelstone-1.tmp"}));
  for (const char* name : {"hosts.bak", "hosts.ravelstone-x.tmp", "other.ravelstone-1.tmp"})
    EXPECT_EQ(Bytes(dir.path() + "\\" + name), name);
}

// Another program appends a line every 3 ms, each time opening the file as most programs do (to
// write at its end, sharing reads and writes), and trying again at the next tick when it is held.
class Appender {
 public:
  explicit Appender(std::string path) : path_(std::move(path)), thread_([this] { Run(); }) {}
  ~Appender() { Stop(); }
  Appender(const Appender&) = delete;
  Appender& operator=(const Appender&) = delete;
  // Stops it and gives the lines it wrote.
  const std::vector<std::string>& Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return written_;
  }

 private:
  void Run() {
    while (!stop_) {
      char line[64];
      const int n = std::snprintf(line, sizeof line, "10.77.%zu.%zu late%zu.test\r\n", written_.size() / 250,
                                  written_.size() % 250, written_.size());
      HANDLE h = CreateFileA(path_.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (h != INVALID_HANDLE_VALUE) {
        DWORD done = 0;
        if (WriteFile(h, line, static_cast<DWORD>(n), &done, nullptr) && done == static_cast<DWORD>(n))
          written_.emplace_back(line, static_cast<std::size_t>(n) - 2);
        CloseHandle(h);
      }
      Sleep(3);
    }
  }

  std::string path_;
  std::vector<std::string> written_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Five saves of a 50,000-line list, each changing one line, while another program appends: each
// save merges, and every line the other program wrote is in the file once, none only in the backup.
TEST_F(NothingLost, LinesAppendedWhileSavesMergeAreAllInTheFileOnce) {
  std::string file;
  char line[64];
  for (int i = 0; i < 50000; ++i)
    file.append(line, static_cast<std::size_t>(std::snprintf(line, sizeof line, "0.0.0.0 ads%07d.example\r\n", i)));
  Start(file);
  HWND editor = OpenEditor(Millis(60000));
  Appender appender(hosts);
  for (int round = 0; round < 5; ++round) {
    Sleep(300);
    std::snprintf(line, sizeof line, "0.0.0.0 round%d.example", round);
    Change(editor, static_cast<std::size_t>(round) * 1000, line);
    Sleep(100);
    // A box would hold the click: one that shows is read, answered and counted as a failure.
    std::atomic<bool> saving{true};
    std::string boxText;
    std::thread watcher([&] {
      while (saving) {
        for (HWND w : program->VisibleWindows())
          if (w != editor && boxText.empty()) {
            boxText = ReadMessageBox(w).text;
            Answer(w, ReadMessageBox(w).buttons.back());
          }
        Sleep(50);
      }
    });
    SlowClick(Item(editor, edit_ids::SaveChange), Millis(60000));
    saving = false;
    watcher.join();
    EXPECT_EQ(boxText, "") << "a box in round " << round;
  }
  Sleep(300);
  const std::vector<std::string>& appended = appender.Stop();
  std::map<std::string, int> seen;
  const std::string now = Bytes(hosts);
  for (std::size_t at = 0; at < now.size();) {
    const std::size_t end = std::min(now.find("\r\n", at), now.size());
    ++seen[now.substr(at, end - at)];
    at = end + 2;
  }
  int lost = 0, twice = 0;
  for (const std::string& l : appended) {
    lost += seen[l] == 0;
    twice += seen[l] > 1;
  }
  std::printf("%zu lines appended during 5 saves: %d lost, %d more than once\n", appended.size(), lost, twice);
  EXPECT_GT(appended.size(), 200u);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(twice, 0);
  for (int round = 0; round < 5; ++round) {
    std::snprintf(line, sizeof line, "0.0.0.0 round%d.example", round);
    EXPECT_EQ(seen[line], 1) << line;
  }
}

}  // namespace
}  // namespace rs::e2e
