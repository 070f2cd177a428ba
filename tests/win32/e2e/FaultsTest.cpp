// Real faults and bad files, end to end on the real program: each hosts file is added to, listed in
// the editor and saved, and each step must end in the box it should, with the file's bytes either
// untouched or exactly what was asked for, and no temporary file left beside it.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Driver.h"
#include "app/DirectEditLayout.h"
#include "app/RavelstoneLayout.h"
#include "support/BadFiles.h"
#include "support/Lines.h"
#include "support/Texts.h"

namespace rs::e2e {
namespace {

namespace ids = app::ravelstone_ids;
namespace edit_ids = app::direct_edit_ids;
namespace fs = std::filesystem;
using test::CountLines;
using test::SavedForm;

// A box a step must show; the two "Can not locate" texts are followed by the open-file dialog,
// which is cancelled.
struct Box {
  const char* title;
  std::string text;
  int answer = IDOK;
};
const Box kNotFound{test::kAppTitle, test::kNotFoundText};
const Box kStartupAsks{test::kAppTitle, test::kStartupText};
const Box kInUse{test::kAppTitle, test::kHostsInUse};

// The program on one hosts file, worked through Add, Edit file, Save to file and Exit.
class Session {
 public:
  explicit Session(const std::string& dir) : program_(dir) {}

  HWND Main() { return program_.MainWindow(); }
  // Answers the boxes `boxes` in order, each checked.
  void Expect(const std::vector<Box>& boxes) {
    for (const Box& b : boxes) {
      HWND box = program_.Dialog(b.title);
      EXPECT_EQ(ReadMessageBox(box).text, b.text);
      Answer(box, b.answer);
      if (b.text == test::kNotFoundText || b.text == test::kStartupText)
        OpenDialog(program_.Dialog("Open")).Cancel();
    }
  }
  void Add(const std::string& site, const std::string& ip, const std::vector<Box>& boxes) {
    HWND main = Main();
    SetText(Item(main, ids::SiteAddressT), site);
    SetText(Item(main, ids::IPnumberT), ip);
    PostClick(Item(main, ids::ActionButton));
    Expect(boxes);
    EXPECT_TRUE(WaitUntil([&] { return program_.VisibleWindows() == std::vector<HWND>{main}; }));
  }
  // Edit file; returns the number of items the editor lists.
  std::size_t Edit(const std::vector<Box>& boxes) {
    PostClick(Item(Main(), ids::EditFile));
    Expect(boxes);
    editor_ = program_.EditorWindow();
    EXPECT_EQ(Text(editor_), test::kEditorCaption);
    return ItemCount(Item(editor_, edit_ids::List1));
  }
  // Selects an item as a person's click would, and returns what the edit field then shows.
  std::string Select(std::size_t index) {
    SelectItem(editor_, edit_ids::List1, index);
    return Text(Item(editor_, edit_ids::Text1));
  }
  // Selects an item and returns the length of what the edit field then holds, waiting as long as a
  // very long item takes; throws when the program stops answering.
  std::size_t SelectedLength(std::size_t index) {
    constexpr Millis kPatience{120000};
    SelectItem(editor_, edit_ids::List1, index, kPatience);
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(Item(editor_, edit_ids::Text1), WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG,
                             static_cast<UINT>(kPatience.count()), &length))
      throw Failure("the editor stopped answering after selecting item " + std::to_string(index));
    return length;
  }
  void Save(const std::vector<Box>& boxes) {
    if (boxes.empty()) {
      Click(Item(editor_, edit_ids::SaveChange));  // returns once the save is done
    } else {
      PostClick(Item(editor_, edit_ids::SaveChange));
      Expect(boxes);
    }
  }
  void ExitEditor() {
    Click(Item(editor_, edit_ids::Exit));
    EXPECT_TRUE(WaitUntil([&] { return program_.VisibleWindows().size() == 1 && IsWindowVisible(Main()); }));
  }
  Program& program() { return program_; }

 private:
  Program program_;
  HWND editor_ = nullptr;
};

// Another program that holds the file open without sharing, as an editor or a virus scanner may.
class Holder {
 public:
  explicit Holder(const std::string& path)
      : h_(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr)) {
    if (h_ == INVALID_HANDLE_VALUE) throw Failure("cannot hold " + path);
  }
  ~Holder() { Release(); }
  void Release() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE h_;
};

struct Fault {
  const char* name;
  // Makes the fault beside the hosts file (which holds kOriginal) and returns the path to remember.
  std::function<std::string(TempDir&, const std::string& hosts)> make;
  std::vector<Box> add;
  std::size_t listed;
  std::vector<Box> save;
  bool hold = false;         // another program holds the hosts file open without sharing
  bool startupAsks = false;  // the remembered path is empty, so every start-up asks
  bool notAFile = false;     // Add, Edit file and Save each say the path leads to no file
};

const std::string kOriginal = "127.0.0.1 localhost\r\n";

class RealFaults : public ::testing::TestWithParam<Fault> {};

TEST_P(RealFaults, EndInTheirBoxAndLoseNoByte) {
  const Fault& f = GetParam();
  TempDir dir;
  const std::string hosts = dir.File("hosts", kOriginal);
  const std::string path = f.make(dir, hosts);
  std::optional<Holder> holder;
  if (f.hold) holder.emplace(hosts);
  setting::Write(path);
  const auto before = FolderNames(dir.path());
  {
    Session s(dir.path());
    if (f.startupAsks) s.Expect({kStartupAsks});
    const Box notAFile{test::kAppTitle, test::NotAFile(path)};
    s.Add("server1", "10.0.0.1", f.notAFile ? std::vector{notAFile} : f.add);
    std::vector<Box> load;
    if (f.startupAsks) load.push_back(kStartupAsks);  // the main window's start-up runs again behind the editor
    if (f.hold) load.push_back(kInUse);
    if (f.notAFile) load.push_back(notAFile);
    EXPECT_EQ(s.Edit(load), f.listed);
    s.Save(f.notAFile ? std::vector{notAFile} : f.save);
    s.ExitEditor();
  }
  holder.reset();
  EXPECT_EQ(FolderNames(dir.path()), before) << "nothing created, nothing left behind";
  if (fs::is_regular_file(hosts)) {
    EXPECT_EQ(Bytes(hosts), kOriginal);
  }
  SetFileAttributesA(hosts.c_str(), FILE_ATTRIBUTE_NORMAL);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RealFaults,
    ::testing::Values(
        Fault{"ReadOnly",
              [](TempDir&, const std::string& hosts) {
                SetFileAttributesA(hosts.c_str(), FILE_ATTRIBUTE_READONLY);
                return hosts;
              },
              {{test::kAppTitle, test::kAddCannotWrite}}, 1, {{test::kAppTitle, test::kSaveCannotWrite}}},
        Fault{"HeldWithoutSharing", [](TempDir&, const std::string& hosts) { return hosts; }, {kInUse}, 0,
              {kInUse}, true},
        Fault{"FolderNamedHosts",
              [](TempDir& dir, const std::string&) {
                const std::string folder = dir.path() + "\\hosts.d\\hosts";
                CreateDirectoryA((dir.path() + "\\hosts.d").c_str(), nullptr);
                CreateDirectoryA(folder.c_str(), nullptr);
                return folder;
              },
              {}, 0, {}, false, false, true},
        Fault{"Device", [](TempDir&, const std::string&) { return std::string("Z:\\dev\\zero"); }, {}, 0, {},
              false, false, true},
        Fault{"MissingFolder",
              [](TempDir& dir, const std::string&) { return dir.path() + "\\no such folder\\hosts"; },
              {kNotFound}, 0, {kNotFound}},
        Fault{"EmptyPath", [](TempDir&, const std::string&) { return std::string(); }, {kNotFound}, 0, {kNotFound},
              false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HiddenAndSystem, AHiddenSystemHostsFileIsAddedToAndSavedWithItsMarks) {
  TempDir dir;
  const std::string hosts = dir.File("hosts", kOriginal);
  const DWORD marks = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  ASSERT_TRUE(SetFileAttributesA(hosts.c_str(), marks));
  setting::Write(hosts);
  {
    Session s(dir.path());
    s.Add("server1", "10.0.0.1", {{test::kSiteAddedTitle, test::kSiteAdded}});
    EXPECT_EQ(s.Edit({}), 2u);
    EXPECT_EQ(s.Select(1), "10.0.0.1 server1");
    s.Save({});
    s.ExitEditor();
  }
  EXPECT_EQ(Bytes(hosts), kOriginal + "10.0.0.1 server1\r\n");
  EXPECT_EQ(GetFileAttributesA(hosts.c_str()) & marks, marks);
  EXPECT_EQ(FolderNames(dir.path()), (std::vector<std::string>{"hosts", "hosts.ravelstone.bak"}));
  SetFileAttributesA(hosts.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The Windows directory's own hosts file, hidden or system: start-up repair counts it as missing,
// but must neither empty it nor move the sample over it.
TEST(HiddenAndSystem, StartUpRepairLeavesAHiddenOrSystemHostsFileAndItsBytesAlone) {
  const std::string windowsHosts = WindowsDirectory() + "\\hosts", sample = WindowsDirectory() + "\\hosts.sam";
  const bool had = fs::exists(windowsHosts);
  const std::string kept = had ? Bytes(windowsHosts) : "";
  const DWORD keptMarks = had ? GetFileAttributesA(windowsHosts.c_str()) : 0;

  TempDir dir;
  setting::Write(dir.File("hosts", kOriginal));
  for (const DWORD mark : {FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM}) {
    SCOPED_TRACE(mark);
    const std::string bytes = "10.0.0.7 keep.example\r\n";
    SetFileAttributesA(windowsHosts.c_str(), FILE_ATTRIBUTE_NORMAL);
    { std::ofstream(windowsHosts, std::ios::binary) << bytes; }
    { std::ofstream(sample, std::ios::binary) << "# sample\r\n"; }
    ASSERT_TRUE(SetFileAttributesA(windowsHosts.c_str(), mark));
    {
      Session s(dir.path());
      s.Main();
      EXPECT_EQ(s.program().VisibleWindows().size(), 1u) << "nothing is asked";
    }
    EXPECT_EQ(Bytes(windowsHosts), bytes);
    EXPECT_EQ(GetFileAttributesA(windowsHosts.c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), mark);
    EXPECT_EQ(Bytes(sample), "# sample\r\n");
  }
  // The repair does run here: with the hosts file gone, the sample takes its place.
  SetFileAttributesA(windowsHosts.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileA(windowsHosts.c_str());
  Session(dir.path()).Main();
  EXPECT_EQ(Bytes(windowsHosts), "# sample\r\n");
  EXPECT_FALSE(fs::exists(sample));
  SetFileAttributesA(windowsHosts.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileA(sample.c_str());
  if (had) {
    std::ofstream(windowsHosts, std::ios::binary) << kept;
    SetFileAttributesA(windowsHosts.c_str(), keptMarks);
  } else {
    DeleteFileA(windowsHosts.c_str());
  }
}

// ---- bad files ----

// The shared table of bad files, and a copy of this program's own executable besides.
std::string ProgramCopy() { return Bytes(WinePath(RAVELSTONE_EXE)); }

std::vector<test::BadFile> BadFilesAndTheProgram() {
  std::vector<test::BadFile> files(test::BadFiles().begin(), test::BadFiles().end());
  files.push_back({"program file", ProgramCopy, "\r\n", false});
  return files;
}

// A case's name from the table's: its words run together, each capitalised.
std::string CaseName(const char* name) {
  std::string out;
  bool word = true;
  for (const char* c = name; *c; ++c) {
    if (!std::isalnum(static_cast<unsigned char>(*c))) {
      word = true;
      continue;
    }
    out += word ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
    word = false;
  }
  return out;
}

class BadFiles : public ::testing::TestWithParam<test::BadFile> {};

TEST_P(BadFiles, AreAddedToListedAndSavedWithoutLosingAByte) {
  const test::BadFile& f = GetParam();
  const std::string original = f.bytes();
  TempDir dir;
  const std::string path = dir.File("picked.exe", original);
  setting::Remove();
  // A file with a line for 10.0.0.1 already is asked about, and No leaves it as it was.
  const std::string added =
      f.duplicateOf10001 ? original : SavedForm(original, f.lineEnd) + "10.0.0.1 server1" + f.lineEnd;
  {
    Session s(dir.path());
    // Chosen at start-up through "All files (*.*)", as a person would pick any file.
    Answer(s.program().Dialog(test::kAppTitle), IDOK);
    OpenDialog open(s.program().Dialog("Open"));
    HWND types = Descendant(open.hwnd(), 0x470, "ComboBox");
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(types, CB_SETCURSEL, 2, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
    SendMessageTimeoutA(GetParent(types), WM_COMMAND, MAKEWPARAM(0x470, CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(types), SMTO_ABORTIFHUNG, 5000, &ignored);
    EXPECT_EQ(open.FileType(), test::kAllFilesType);
    open.SetFileName(path);
    open.Ok();

    if (f.unicode) {
      // Refused by Add, by the editor's load, and by Save: nothing written, no backup.
      const Box unicode{test::kAppTitle, test::kUnicodeHosts};
      s.Add("server1", "10.0.0.1", {unicode});
      EXPECT_EQ(s.Edit({unicode}), 0u);
      s.Save({unicode});
      s.ExitEditor();
      EXPECT_EQ(Bytes(path), original);
      EXPECT_EQ(FolderNames(dir.path()), (std::vector<std::string>{"picked.exe"}));
      return;
    }
    if (f.duplicateOf10001) {
      s.Add("server1", "10.0.0.1", {{test::kEntryExistsTitle, test::kEntryExists, IDNO}});
    } else {
      s.Add("server1", "10.0.0.1", {{test::kSiteAddedTitle, test::kSiteAdded}});
    }
    ASSERT_EQ(Bytes(path), added);
    const std::size_t lines = s.Edit({});
    EXPECT_EQ(lines, CountLines(added));
    if (f.longLine) {
      // Wine's edit field takes its time over a 10 MB text, but it must get there and answer again.
      const DWORD start = GetTickCount();
      EXPECT_EQ(s.SelectedLength(*f.longLine), test::kTenMegabytes);
      std::printf("selecting the %s took %lu ms\n", f.name, static_cast<unsigned long>(GetTickCount() - start));
    }
    if (!f.duplicateOf10001) {
      EXPECT_EQ(s.Select(lines - 1), "10.0.0.1 server1");
    }
    s.Save({});
    EXPECT_EQ(Bytes(path), SavedForm(added, f.lineEnd));
    s.ExitEditor();
  }
  EXPECT_EQ(FolderNames(dir.path()), (std::vector<std::string>{"picked.exe", "picked.exe.ravelstone.bak"}));
}

INSTANTIATE_TEST_SUITE_P(BadInput, BadFiles, ::testing::ValuesIn(BadFilesAndTheProgram()),
                         [](const auto& info) { return CaseName(info.param.name); });

}  // namespace
}  // namespace rs::e2e
