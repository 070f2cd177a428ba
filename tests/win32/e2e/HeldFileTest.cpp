// The hosts file beside other programs, on the real program: another process holds it without
// sharing for a moment (waited out: no box) or for long (the in-use box, no browse, the file as
// it was); two copies add and save at the same moments for many rounds; and the backup of what
// each save replaced.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <set>
#include <chrono>
#include <cstdio>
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

// Holds the file open without sharing, as a virus scanner does with a file just written; lets go
// after `hold`, or at the end of the scope. With `bytes`, the holder first writes them as the file's
// new content, so the change and the hold begin together.
class Hold {
 public:
  Hold(const std::string& path, Millis hold, std::optional<std::string> bytes = std::nullopt)
      : h_(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr)),
        stop_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    if (h_ == INVALID_HANDLE_VALUE) throw Failure("cannot hold " + path);
    DWORD written = 0;
    if (bytes && (!WriteFile(h_, bytes->data(), static_cast<DWORD>(bytes->size()), &written, nullptr) ||
                  !SetEndOfFile(h_) || !FlushFileBuffers(h_)))
      throw Failure("cannot write " + path);
    timer_ = std::thread([this, hold] {
      WaitForSingleObject(stop_, static_cast<DWORD>(hold.count()));
      CloseHandle(h_);
    });
  }
  ~Hold() {
    SetEvent(stop_);
    timer_.join();
    CloseHandle(stop_);
  }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;

 private:
  HANDLE h_, stop_;
  std::thread timer_;
};

// A program's box that is up now and not yet answered: its title and text.
std::optional<MessageBoxView> BoxUp(const Program& program, std::set<HWND>& answered, HWND& box) {
  for (HWND top : program.VisibleWindows()) {
    if (ClassName(top) != "#32770" || answered.contains(top)) continue;
    box = top;
    answered.insert(top);  // a box that is closing may linger a moment; it is not read again
    return ReadMessageBox(top);
  }
  return std::nullopt;
}

class HeldFile : public ProgramOnHostsFile {
 protected:
  HWND OpenEditor() {
    PostClick(Item(main, ids::EditFile));
    return program->EditorWindow();
  }
  void ChangeFirstLine(HWND editor, const std::string& text) {
    SelectItem(editor, edit_ids::List1, 0);
    SetText(Item(editor, edit_ids::Text1), text);
    Click(Item(editor, edit_ids::Enter));
  }
  // The in-use box, checked and answered.
  void ExpectInUse() {
    HWND box = program->Dialog(test::kAppTitle, Millis(15000));
    EXPECT_EQ(ReadMessageBox(box).text, test::kHostsInUse);
    Answer(box, IDOK);
  }
};

constexpr Millis kShortHold{600};

TEST_F(HeldFile, AHoldOfAMomentDuringAddOrSaveIsWaitedOut) {
  Start();
  SetText(Item(main, ids::SiteAddressT), "server1");
  SetText(Item(main, ids::IPnumberT), "10.0.0.1");
  {
    Hold hold(hosts, kShortHold);
    PostClick(Item(main, ids::ActionButton));
    HWND box = program->Dialog(test::kSiteAddedTitle);
    EXPECT_EQ(ReadMessageBox(box).text, test::kSiteAdded);
    Answer(box, IDOK);
  }
  EXPECT_TRUE(WaitUntil([&] { return program->VisibleWindows() == std::vector<HWND>{main}; }));
  const std::string added = std::string(kLocalhostHosts) + "10.0.0.1 server1\r\n";
  EXPECT_EQ(Bytes(hosts), added);

  HWND editor = OpenEditor();
  ChangeFirstLine(editor, "127.0.0.1 localhost.held");
  {
    Hold hold(hosts, kShortHold);
    SlowClick(Item(editor, edit_ids::SaveChange), Millis(10000));  // returns once the save is done
  }
  EXPECT_EQ(program->VisibleWindows(), std::vector<HWND>{editor}) << "no box";
  EXPECT_EQ(Bytes(hosts), "127.0.0.1 localhost.held\r\n10.0.0.1 server1\r\n");
}

// Held past the program's wait (about 2 s): each command says the file is in use, browses for
// nothing, and changes nothing.
TEST_F(HeldFile, AHoldPastTheWaitSaysTheFileIsInUseAndChangesNothing) {
  Start();
  constexpr Millis kLongHold{8000};  // beyond the wait of each command here
  SetText(Item(main, ids::SiteAddressT), "server1");
  SetText(Item(main, ids::IPnumberT), "10.0.0.1");
  HWND editor = nullptr;
  {
    Hold hold(hosts, kLongHold);
    PostClick(Item(main, ids::ActionButton));
    ExpectInUse();
    EXPECT_TRUE(WaitUntil([&] { return program->VisibleWindows() == std::vector<HWND>{main}; }))
        << "no open-file dialog";
    EXPECT_EQ(Text(Item(main, ids::IPnumberT)), "10.0.0.1") << "the fields keep their text";

    PostClick(Item(main, ids::EditFile));
    ExpectInUse();
    editor = program->EditorWindow();
    EXPECT_EQ(ItemCount(Item(editor, edit_ids::List1)), 0u);
  }
  EXPECT_EQ(Bytes(hosts), kLocalhostHosts);

  // A list read whole, then saved while the file is held.
  Click(Item(editor, edit_ids::Command1));
  ASSERT_EQ(ItemCount(Item(editor, edit_ids::List1)), 1u);
  ChangeFirstLine(editor, "127.0.0.1 changed");
  {
    Hold hold(hosts, kLongHold);
    PostClick(Item(editor, edit_ids::SaveChange));
    ExpectInUse();
    EXPECT_TRUE(WaitUntil([&] { return program->VisibleWindows() == std::vector<HWND>{editor}; }));
  }
  EXPECT_EQ(Bytes(hosts), kLocalhostHosts);
  EXPECT_EQ(FolderNames(dir.path()), Names{"hosts"});
}

// Another program changes the file and holds it: each look of the editor's (about one a second)
// finds it held and waits for nothing, so every click is answered at once, with the goal of 100 ms;
// the change shows at the first look after the hold.
TEST_F(HeldFile, WhileAnotherProgramHoldsTheFileTheEditorAnswersEveryClickAtOnce) {
  using Clock = std::chrono::steady_clock;
  Start();
  HWND editor = OpenEditor();
  ASSERT_EQ(ItemCount(Item(editor, edit_ids::List1)), 1u);
  Millis longest{0};
  int clicks = 0, unanswered = 0;
  {
    Hold hold(hosts, Millis(10000), std::string(kLocalhostHosts) + "10.0.0.9 new.test\r\n");
    for (const auto end = Clock::now() + Millis(6000); Clock::now() < end; ++clicks) {
      const auto start = Clock::now();
      try {
        SelectItem(editor, edit_ids::List1, 0, Millis(1000));
      } catch (const Failure&) {
        ++unanswered;
      }
      longest = std::max(longest, std::chrono::duration_cast<Millis>(Clock::now() - start));
      Sleep(50);
    }
    EXPECT_EQ(ItemCount(Item(editor, edit_ids::List1)), 1u) << "the held file was read";
  }
  std::printf("%d clicks on the list while another program held the file: the longest answer took %lld ms "
              "(the goal: under 100 ms; each look used to wait the hold out for about 2 s)\n",
              clicks, static_cast<long long>(longest.count()));
  EXPECT_EQ(unanswered, 0) << "clicks left unanswered for a second";
  EXPECT_LT(longest, Millis(500));
  EXPECT_TRUE(WaitUntil([&] { return ItemCount(Item(editor, edit_ids::List1)) == 2u; }));
  EXPECT_EQ(program->VisibleWindows(), std::vector<HWND>{editor}) << "no box";
}

// A block list of `lines` lines.
std::string BlockList(std::size_t lines) {
  std::string file;
  char line[64];
  for (std::size_t i = 0; i < lines; ++i)
    file.append(line, static_cast<std::size_t>(std::snprintf(line, sizeof line, "0.0.0.0 ads%07zu.example\r\n", i)));
  return file;
}

// One copy lists the file and saves it after a Refresh; the other adds an entry at the same moment.
// No box may come but the other's "Site added", and every entry it reported added is in the file.
TEST_F(HeldFile, TwoCopiesAddingAndSavingAtTheSameMomentsLoseNoEntry) {
  Start(BlockList(60000));
  HWND editor = OpenEditor();
  Program other(dir.path());
  HWND otherMain = other.MainWindow();
  constexpr int kRounds = 20;
  int questions = 0;
  std::vector<std::string> added, unexpected;
  for (int round = 0; round < kRounds; ++round) {
    Click(Item(editor, edit_ids::Command1));  // Refresh: the list is the file as it is
    char text[64];
    std::snprintf(text, sizeof text, "0.0.0.0 round%d.example", round);
    ChangeFirstLine(editor, text);
    std::snprintf(text, sizeof text, "10.9.0.%d", round);
    const std::string ip = text;
    std::snprintf(text, sizeof text, "copy%d.example", round);
    const std::string site = text;
    SetText(Item(otherMain, ids::SiteAddressT), site);
    SetText(Item(otherMain, ids::IPnumberT), ip);

    std::atomic<bool> saved{false};
    std::thread save([&] {
      SlowClick(Item(editor, edit_ids::SaveChange), Millis(30000));
      saved = true;
    });
    PostClick(Item(otherMain, ids::ActionButton));
    bool addDone = false;
    std::set<HWND> answered;
    const bool settled = WaitUntil(
        [&] {
          HWND box = nullptr;
          if (auto view = BoxUp(*program, answered, box)) {
            // The other copy's line is merged in: the saving copy has nothing to ask.
            unexpected.push_back("saving copy: " + view->text);
            ++questions;
            Answer(box, IDCANCEL);
          }
          if (auto view = BoxUp(other, answered, box)) {
            if (view->text == test::kSiteAdded) added.push_back("\r\n" + ip + " " + site + "\r\n");
            else unexpected.push_back("adding copy: " + view->text);
            Answer(box, IDOK);
            addDone = true;
          }
          return saved && addDone;
        },
        Millis(30000));
    save.join();
    ASSERT_TRUE(settled) << "round " << round;
    EXPECT_TRUE(WaitUntil([&] { return other.VisibleWindows() == std::vector<HWND>{otherMain}; }));
  }
  EXPECT_TRUE(unexpected.empty()) << unexpected.front();
  EXPECT_EQ(added.size(), static_cast<std::size_t>(kRounds));
  const std::string file = Bytes(hosts);
  for (const std::string& line : added) EXPECT_NE(file.find(line), std::string::npos) << line << " was reported added";
  EXPECT_EQ(questions, 0);
}

// Three copies each add 100 entries while a fourth changes line 1 and saves, over and over; the
// copies name the one file by two spellings, C: and Wine's Z: path to the prefix's drive_c. Every
// entry reported added is in the file exactly once, and so is every other line it held.
TEST_F(HeldFile, ThreeCopiesAddingBesideOneSavingInALoopLoseNothingWhateverTheSpelling) {
  constexpr int kCopies = 3, kAdds = 100;
  const std::string original = BlockList(100000);
  Start(original);
  const std::string spelled = WinePath(UnixPath(hosts));
  ASSERT_NE(spelled, hosts);
  HWND editor = OpenEditor();
  std::vector<std::unique_ptr<Program>> adders;
  std::vector<HWND> windows;
  for (int copy = 0; copy < kCopies; ++copy) {
    setting::Write(copy == 0 ? hosts : spelled);
    adders.push_back(std::make_unique<Program>(dir.path()));
    windows.push_back(adders.back()->MainWindow());
  }
  setting::Write(hosts);

  std::atomic<int> adding{kCopies};
  std::vector<std::vector<std::string>> reported(kCopies), unexpected(kCopies + 1);
  std::vector<std::thread> threads;
  for (int copy = 0; copy < kCopies; ++copy) {
    threads.emplace_back([&, copy] {
      const Program& program = *adders[copy];
      HWND window = windows[copy];
      try {
        for (int i = 0; i < kAdds; ++i) {
          char ip[32], site[64];
          std::snprintf(ip, sizeof ip, "10.%d.%d.%d", copy + 1, i / 250, i % 250 + 1);
          std::snprintf(site, sizeof site, "copy%d-%d.test", copy, i);
          SetText(Item(window, ids::SiteAddressT), site);
          SetText(Item(window, ids::IPnumberT), ip);
          PostClick(Item(window, ids::ActionButton));
          // No gtest assertion off the test's own thread: what goes wrong is noted and checked after.
          HWND box = nullptr;
          if (!WaitUntil([&] {
                for (HWND top : program.VisibleWindows())
                  if (ClassName(top) == "#32770") return (box = top) != nullptr;
                return false;
              }, Millis(30000)))
            throw Failure("no box after Add " + std::to_string(i));
          const MessageBoxView view = ReadMessageBox(box);
          if (view.text == test::kSiteAdded) reported[copy].push_back(std::string(ip) + " " + site);
          else unexpected[copy].push_back(view.text);
          Answer(box, IDOK);
          if (!WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); })) throw Failure("the box stayed");
        }
      } catch (const Failure& f) {
        unexpected[copy].push_back(f.what());
      }
      --adding;
    });
  }
  int saves = 0;
  try {
    while (adding > 0) {
      char line[64];
      std::snprintf(line, sizeof line, "0.0.0.0 round%d.example", saves);
      ChangeFirstLine(editor, line);
      PostClick(Item(editor, edit_ids::SaveChange));
      HWND box = nullptr;
      ASSERT_TRUE(WaitUntil([&] {
        for (HWND top : program->VisibleWindows())
          if (ClassName(top) == "#32770") return (box = top) != nullptr;
        return Bytes(hosts).starts_with(std::string(line) + "\r\n");
      }, Millis(30000)));
      if (box) {
        unexpected[kCopies].push_back(ReadMessageBox(box).text);
        Answer(box, IDCANCEL);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }));
      }
      ++saves;
    }
  } catch (const Failure& f) {
    unexpected[kCopies].push_back(f.what());
  }
  for (auto& t : threads) t.join();

  for (int copy = 0; copy <= kCopies; ++copy)
    EXPECT_TRUE(unexpected[copy].empty()) << "copy " << copy << ": " << unexpected[copy].front();
  const std::string file = Bytes(hosts);
  std::multiset<std::string> lines;
  for (std::size_t at = 0; at < file.size();) {
    const std::size_t end = file.find("\r\n", at);
    lines.insert(file.substr(at, end - at));
    at = end == std::string::npos ? file.size() : end + 2;
  }
  std::size_t entries = 0;
  for (int copy = 0; copy < kCopies; ++copy) {
    EXPECT_EQ(reported[copy].size(), static_cast<std::size_t>(kAdds)) << "copy " << copy;
    for (const auto& entry : reported[copy]) {
      EXPECT_EQ(lines.count(entry), 1u) << entry << " was reported added";
      ++entries;
    }
  }
  // Every line of the block list but the first, which the saving copy changes, once.
  std::size_t kept = 0;
  for (std::size_t at = original.find("\r\n") + 2; at < original.size();) {
    const std::size_t end = original.find("\r\n", at);
    kept += lines.count(original.substr(at, end - at)) == 1;
    at = end + 2;
  }
  EXPECT_EQ(kept, 100000u - 1);
  EXPECT_EQ(lines.size(), 100000u + entries);
  std::printf("%d saves beside %zu adds\n", saves, entries);
}

TEST_F(HeldFile, EachSaveKeepsWhatItReplacedAsHostsRavelstoneBak) {
  Start();
  const std::string backup = hosts + ".ravelstone.bak";
  HWND editor = OpenEditor();
  ChangeFirstLine(editor, "127.0.0.1 first");
  Click(Item(editor, edit_ids::SaveChange));
  EXPECT_EQ(Bytes(hosts), "127.0.0.1 first\r\n");
  EXPECT_EQ(Bytes(backup), kLocalhostHosts);
  ChangeFirstLine(editor, "127.0.0.1 second");
  Click(Item(editor, edit_ids::SaveChange));
  EXPECT_EQ(Bytes(hosts), "127.0.0.1 second\r\n");
  EXPECT_EQ(Bytes(backup), "127.0.0.1 first\r\n") << "one generation: what the second save replaced";
  EXPECT_EQ(FolderNames(dir.path()), (Names{"hosts", "hosts.ravelstone.bak"}));
}

}  // namespace
}  // namespace rs::e2e
