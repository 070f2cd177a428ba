// The real file backend: which FileError each failure becomes, and the moves and marks the
// hosts-file handling depends on.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/win32/Files.h"
#include "support/Files.h"

namespace rs {
namespace {

using platform::FileError;
using platform::win32::Win32FileSystem;

std::string Describe(FileError e) {
  switch (e) {
    case FileError::None:
      return "None";
    case FileError::NotFound:
      return "NotFound";
    case FileError::PathNotFound:
      return "PathNotFound";
    case FileError::AccessDenied:
      return "AccessDenied";
    case FileError::SharingViolation:
      return "SharingViolation";
    case FileError::Exists:
      return "Exists";
    case FileError::NotReplaceable:
      return "NotReplaceable";
    case FileError::Other:
      return "Other";
  }
  return "?";
}

// A fresh folder under %TEMP%, removed with everything in it, marks and all.
class ScratchFolder {
 public:
  ScratchFolder() {
    char temp[MAX_PATH];
    const DWORD n = GetTempPathA(MAX_PATH, temp);
    EXPECT_GT(n, 0u);
    for (unsigned i = 0;; ++i) {
      path_ =
          std::string(temp) + "rs-backend-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(i);
      if (CreateDirectoryA(path_.c_str(), nullptr)) break;
      if (GetLastError() != ERROR_ALREADY_EXISTS) ADD_FAILURE() << "cannot create " << path_;
    }
  }
  ~ScratchFolder() {
    std::error_code ec;
    for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ec))
      SetFileAttributesA(entry.path().string().c_str(), FILE_ATTRIBUTE_NORMAL);
    std::filesystem::remove_all(path_, ec);
  }
  std::string operator/(const std::string& name) const { return path_ + "\\" + name; }
  const std::string& path() const { return path_; }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (auto& entry : std::filesystem::directory_iterator(path_))
      out.push_back(entry.path().filename().string());
    return out;
  }

 private:
  std::string path_;
};

void Write(const std::string& path, const std::string& bytes) {
  HANDLE h =
      CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
  DWORD written = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
  ASSERT_EQ(written, bytes.size());
}

std::string Read(const std::string& path) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "<cannot open>";
  std::string out;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) out.append(buffer, got);
  CloseHandle(h);
  return out;
}

// Holds a file open without sharing, as another program may.
struct Held {
  explicit Held(const std::string& path)
      : handle(
            CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr)) {
    EXPECT_NE(handle, INVALID_HANDLE_VALUE) << path;
  }
  ~Held() { CloseHandle(handle); }
  HANDLE handle;
};

class FilesBackend : public ::testing::Test {
 protected:
  ScratchFolder dir;
  Win32FileSystem files;
};

TEST_F(FilesBackend, EachFailedOpenReportsWhatWentWrong) {
  Write(dir / "present", "x");
  Write(dir / "readonly", "x");
  SetFileAttributesA((dir / "readonly").c_str(), FILE_ATTRIBUTE_READONLY);
  CreateDirectoryA((dir / "folder").c_str(), nullptr);
  using Open = std::function<platform::Opened(Win32FileSystem&, const std::string&)>;
  const Open read = [](Win32FileSystem& f, const std::string& p) { return f.openRead(p); };
  const Open append = [](Win32FileSystem& f, const std::string& p) { return f.openAppend(p); };
  const Open create = [](Win32FileSystem& f, const std::string& p) { return f.createNew(p); };
  const Open over = [](Win32FileSystem& f, const std::string& p) { return f.openWrite(p); };
  const struct {
    const char* what;
    Open open;
    std::string path;
    FileError expected;
  } cases[] = {
      {"read a missing file", read, dir / "missing", FileError::NotFound},
      {"read in a missing folder", read, dir / "nofolder\\hosts", FileError::PathNotFound},
      {"read an empty path", read, "", FileError::PathNotFound},
      {"read a folder", read, dir / "folder", FileError::AccessDenied},
      {"append in a missing folder", append, dir / "nofolder\\hosts", FileError::PathNotFound},
      {"append to a read-only file", append, dir / "readonly", FileError::AccessDenied},
      {"append to a folder", append, dir / "folder", FileError::AccessDenied},
      {"append to an empty path", append, "", FileError::PathNotFound},
      {"create a name that is taken", create, dir / "present", FileError::Exists},
      {"write over a missing file", over, dir / "missing", FileError::NotFound},
      {"write over a read-only file", over, dir / "readonly", FileError::AccessDenied},
      {"write over a folder", over, dir / "folder", FileError::AccessDenied},
  };
  for (const auto& c : cases) {
    auto opened = c.open(files, c.path);
    EXPECT_EQ(opened.file, nullptr) << c.what;
    EXPECT_EQ(Describe(opened.error), Describe(c.expected)) << c.what;
  }
  EXPECT_EQ(Read(dir / "present"), "x") << "a failed createNew must not touch the file";
}

TEST_F(FilesBackend, AFileHeldWithoutSharingIsASharingViolation) {
  const std::string path = dir / "hosts";
  Write(path, "127.0.0.1 localhost\r\n");
  {
    Held held(path);
    EXPECT_EQ(Describe(files.openRead(path).error), "SharingViolation");
    EXPECT_EQ(Describe(files.openAppend(path).error), "SharingViolation");
    EXPECT_EQ(Describe(files.remove(path)), "SharingViolation");
  }
  EXPECT_EQ(Read(path), "127.0.0.1 localhost\r\n");
  EXPECT_NE(files.openRead(path).file, nullptr) << "once released the file opens again";
}

TEST_F(FilesBackend, ReadersShareWithWritersButNotTheOtherWayRound) {
  const std::string path = dir / "hosts";
  Write(path, "abc");
  auto reader = files.openRead(path);
  ASSERT_NE(reader.file, nullptr);
  // The program reads and appends in turn, never both at once; another reader may look on.
  auto second = files.openRead(path);
  EXPECT_NE(second.file, nullptr);
  auto writer = files.openAppend(path);
  EXPECT_NE(writer.file, nullptr) << Describe(writer.error);
}

TEST_F(FilesBackend, AppendWritesAtTheEndAndCreatesAMissingFile) {
  const std::string path = dir / "hosts";
  Write(path, "127.0.0.1 localhost\r\n");
  {
    auto opened = files.openAppend(path);
    ASSERT_NE(opened.file, nullptr);
    ASSERT_TRUE(opened.file->write("10.0.0.1 a.example\r\n", 20));
    EXPECT_TRUE(opened.file->flush());
    EXPECT_TRUE(opened.file->close());
  }
  EXPECT_EQ(Read(path), "127.0.0.1 localhost\r\n10.0.0.1 a.example\r\n");

  auto fresh = files.openAppend(dir / "new");
  ASSERT_NE(fresh.file, nullptr);
  ASSERT_TRUE(fresh.file->write("x", 1));
  fresh.file.reset();
  EXPECT_EQ(Read(dir / "new"), "x");
}

TEST_F(FilesBackend, ReadsToTheEndThenReportsZero) {
  Write(dir / "f", "hello");
  auto opened = files.openRead(dir / "f");
  ASSERT_NE(opened.file, nullptr);
  EXPECT_EQ(opened.file->size(), 5u);
  char buffer[16];
  EXPECT_EQ(opened.file->read(buffer, sizeof buffer), 5u);
  EXPECT_EQ(std::string(buffer, 5), "hello");
  EXPECT_EQ(opened.file->read(buffer, sizeof buffer), 0u);
}

TEST_F(FilesBackend, TruncateCutsTheFileAndWritingGoesOnFromThere) {
  const std::string path = dir / "f";
  auto opened = files.createNew(path);
  ASSERT_NE(opened.file, nullptr);
  ASSERT_TRUE(opened.file->write("0123456789", 10));
  ASSERT_TRUE(opened.file->truncate(4));
  EXPECT_EQ(opened.file->size(), 4u);
  ASSERT_TRUE(opened.file->write("ab", 2));
  opened.file.reset();
  EXPECT_EQ(Read(path), "0123ab");
}

TEST_F(FilesBackend, StatTellsOneFileWhateverItsSpellingAndNoticesAWrite) {
  const std::string path = dir / "hosts";
  Write(path, "127.0.0.1 localhost\r\n");
  const auto first = files.stat(path, nullptr);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->size, 21u);
  EXPECT_EQ(first->links, 1u);
  EXPECT_FALSE(first->isLink);
  EXPECT_FALSE(first->isDirectory);
  // Other names of the same file: the long-path prefix, another case, a detour through "..".
  std::string upper = path;
  for (auto& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  const std::string folder = dir.path().substr(dir.path().rfind('\\') + 1);
  for (const std::string& other : {"\\\\?\\" + path, upper, dir / ("..\\" + folder + "\\hosts")}) {
    const auto again = files.stat(other, nullptr);
    ASSERT_TRUE(again.has_value()) << other;
    EXPECT_TRUE(again->id == first->id) << other;
  }
  Write(dir / "other", "127.0.0.1 localhost\r\n");
  EXPECT_FALSE(files.stat(dir / "other", nullptr)->id == first->id);
  ASSERT_TRUE(CreateHardLinkA((dir / "second").c_str(), path.c_str(), nullptr));
  EXPECT_EQ(files.stat(path, nullptr)->links, 2u);
  EXPECT_TRUE(files.stat(dir / "second", nullptr)->id == first->id);

  Sleep(20);
  Write(path, "127.0.0.1 localhost\r\n10.0.0.1 a\r\n");
  EXPECT_FALSE(files.stat(path, nullptr)->SameStamp(*first));
  EXPECT_TRUE(files.stat(dir.path(), nullptr)->isDirectory);
  FileError why = FileError::None;
  EXPECT_FALSE(files.stat(dir / "missing", &why).has_value());
  EXPECT_EQ(Describe(why), "NotFound");
}

// Under Wine the prefix's C: is a folder on the Unix drive Z:, so one file has two drive letters.
TEST_F(FilesBackend, StatTellsOneFileByItsDriveLetterAndByWinesUnixDrive) {
  using UnixName = char*(CDECL*)(LPCWSTR);
  const auto unixName =
      reinterpret_cast<UnixName>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!unixName) GTEST_SKIP() << "not under Wine";
  const std::string path = dir / "hosts";
  Write(path, "127.0.0.1 localhost\r\n");
  const std::wstring wide(path.begin(), path.end());
  char* unix = unixName(wide.c_str());
  ASSERT_NE(unix, nullptr);
  std::string z = std::string("Z:") + unix;
  HeapFree(GetProcessHeap(), 0, unix);
  for (auto& c : z)
    if (c == '/') c = '\\';
  const auto byDrive = files.stat(path, nullptr), byUnix = files.stat(z, nullptr);
  ASSERT_TRUE(byDrive.has_value());
  ASSERT_TRUE(byUnix.has_value()) << z;
  EXPECT_TRUE(byDrive->id == byUnix->id) << path << " " << byDrive->id.volumeSerial << ":" << byDrive->id.fileIndex
                                         << " against " << z << " " << byUnix->id.volumeSerial << ":"
                                         << byUnix->id.fileIndex;
}

// Under Wine a Unix link to a file shows no reparse mark, and one to nowhere shows nothing at all:
// stat tells the first by where its handle leads, and createNew and link find the second taken.
TEST_F(FilesBackend, StatTellsLinksDevicesAndPipesFromFiles) {
  Write(dir / "target", "theirs");
  CreateDirectoryA((dir / "folder").c_str(), nullptr);
  test::MakeLink(dir / "target", dir / "to-file");
  test::MakeLink(dir / "folder", dir / "to-folder");
  test::MakeLink(dir / "missing", dir / "to-nowhere");
  const auto file = files.stat(dir / "to-file", nullptr);
  ASSERT_TRUE(file.has_value());
  EXPECT_TRUE(file->isLink);
  EXPECT_FALSE(file->PlainFile());
  EXPECT_TRUE(file->id == files.stat(dir / "target", nullptr)->id) << "it describes the target";
  EXPECT_EQ(files.finalPath(dir / "to-file"), std::optional<std::string>(dir / "target"));
  EXPECT_EQ(files.finalPath(dir / "target"), std::optional<std::string>(dir / "target"));
  const auto folder = files.stat(dir / "to-folder", nullptr);
  ASSERT_TRUE(folder.has_value());
  EXPECT_TRUE(folder->isLink);
  EXPECT_TRUE(folder->isDirectory);
  EXPECT_TRUE(files.stat(dir / "target", nullptr)->PlainFile());
  // Through a linked folder: the file is no link itself, but its final path is the folder's target.
  Write(dir / "folder\\inside", "x");
  const auto through = files.stat(dir / "to-folder\\inside", nullptr);
  ASSERT_TRUE(through.has_value());
  EXPECT_FALSE(through->isLink);
  EXPECT_EQ(files.finalPath(dir / "to-folder\\inside"), std::optional<std::string>(dir / "folder\\inside"));
  // A link to nowhere: a stat finds nothing, but the name is taken to createNew and link alike.
  if (!files.stat(dir / "to-nowhere", nullptr)) {
    EXPECT_EQ(Describe(files.createNew(dir / "to-nowhere").error), "Exists");
    EXPECT_EQ(Describe(files.link(dir / "target", dir / "to-nowhere")), "Exists");
  } else {
    EXPECT_TRUE(files.stat(dir / "to-nowhere", nullptr)->dangling);
  }
  EXPECT_FALSE(test::Exists(dir / "missing")) << "nothing made where it leads";
  EXPECT_EQ(Read(dir / "target"), "theirs");
  for (const std::string device : {"Z:\\dev\\zero", "Z:\\dev\\null"}) {
    const auto there = files.stat(device, nullptr);
    ASSERT_TRUE(there.has_value()) << device;
    EXPECT_TRUE(there->isDevice) << device;
    EXPECT_FALSE(there->DiskFile()) << device;
  }
  for (const char* link : {"to-file", "to-folder", "to-nowhere"}) test::RemoveLink(dir / link);
}

TEST_F(FilesBackend, WriteOverKeepsWhatIsNotWrittenUntilTruncated) {
  Write(dir / "hosts", "old old old");
  for (const bool cut : {false, true}) {
    auto opened = files.openWrite(dir / "hosts");
    ASSERT_NE(opened.file, nullptr);
    ASSERT_TRUE(opened.file->write("new", 3));
    if (cut) {
      ASSERT_TRUE(opened.file->truncate(3));
    }
    ASSERT_TRUE(opened.file->flush());
    ASSERT_TRUE(opened.file->close());
    EXPECT_EQ(Read(dir / "hosts"), cut ? "new" : "new old old");
  }
}

TEST_F(FilesBackend, ReplaceLeavesOneFileWithTheNewBytes) {
  Write(dir / "hosts", "old\r\n");
  Write(dir / "hosts.tmp", "new\r\n");
  EXPECT_EQ(Describe(files.replace(dir / "hosts.tmp", dir / "hosts")), "None");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"hosts"});
  EXPECT_EQ(Read(dir / "hosts"), "new\r\n");
}

TEST_F(FilesBackend, RenameRefusesATakenNameAndKeepsBothFiles) {
  Write(dir / "hosts.sam", "sample");
  Write(dir / "hosts", "mine");
  EXPECT_NE(Describe(files.rename(dir / "hosts.sam", dir / "hosts")), "None");
  EXPECT_EQ(Read(dir / "hosts"), "mine");
  EXPECT_EQ(Read(dir / "hosts.sam"), "sample");

  EXPECT_EQ(Describe(files.rename(dir / "hosts.sam", dir / "other")), "None");
  EXPECT_EQ(Read(dir / "other"), "sample");
  EXPECT_EQ(Describe(files.rename(dir / "hosts.sam", dir / "again")), "NotFound");
}

TEST_F(FilesBackend, AReadOnlyFileCannotBeReplacedOrRemoved) {
  Write(dir / "hosts", "kept");
  Write(dir / "hosts.tmp", "new");
  SetFileAttributesA((dir / "hosts").c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(Describe(files.replace(dir / "hosts.tmp", dir / "hosts")), "AccessDenied");
  EXPECT_EQ(Describe(files.remove(dir / "hosts")), "AccessDenied");
  EXPECT_EQ(Read(dir / "hosts"), "kept");
  EXPECT_NE(files.openRead(dir / "hosts").file, nullptr) << "reading is fine";
}

TEST_F(FilesBackend, RemoveDeletesAndReportsAMissingFile) {
  Write(dir / "f", "x");
  EXPECT_EQ(Describe(files.remove(dir / "f")), "None");
  EXPECT_TRUE(dir.names().empty());
  EXPECT_EQ(Describe(files.remove(dir / "f")), "NotFound");
  EXPECT_EQ(Describe(files.remove(dir / "nofolder\\f")), "PathNotFound");
}

TEST_F(FilesBackend, AttributesReportTheMarksAndNothingForAMissingPath) {
  const std::string path = dir / "hosts";
  Write(path, "x");
  using namespace platform::attr;
  const struct {
    std::uint32_t set;
    std::uint32_t expected;
  } cases[] = {
      {kHidden, kHidden},     {kSystem, kSystem}, {kHidden | kSystem, kHidden | kSystem},
      {kReadOnly, kReadOnly}, {kNormal, 0},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Describe(files.setAttributes(path, c.set)), "None");
    const auto a = files.attributes(path);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(*a & (kHidden | kSystem | kReadOnly | kDirectory), c.expected) << "set " << c.set;
  }
  CreateDirectoryA((dir / "folder").c_str(), nullptr);
  ASSERT_TRUE(files.attributes(dir / "folder").has_value());
  EXPECT_TRUE(*files.attributes(dir / "folder") & kDirectory);
  EXPECT_FALSE(files.attributes(dir / "missing").has_value());
  EXPECT_FALSE(files.attributes("").has_value());
  EXPECT_EQ(Describe(files.setAttributes(dir / "missing", kHidden)), "NotFound");
}

}  // namespace
}  // namespace rs
