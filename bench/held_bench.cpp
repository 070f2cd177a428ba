// What waiting out a held file and keeping a backup cost when nothing is held, on a block list of a
// million lines (36 MB), each against its baseline in the same run:
// - Save to file with its backup (a link, or a copy where there are no links) against the same save
//   with the backup step failing, so none is made;
// - Add's scan and the editor's load and save through the retrying file system against the same
//   straight through the file system below it.
// Rounds of a figure and its baseline alternate, so a busy spell on the machine hits both alike.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "hosts/entry/AddScan.h"
#include "hosts/file/Backup.h"
#include "hosts/file/LinesFile.h"
#include "hosts/lines/HostsLines.h"
#include "platform/Retry.h"
#include "support/Files.h"

namespace {

using namespace rs;
using Op = test::FaultyFiles::Op;

constexpr long kLines = 1'000'000;
constexpr int kRounds = 21;

using bench::Milliseconds;

// The fastest round of each, taken in turns.
std::pair<double, double> Fastest(const std::function<void()>& figure, const std::function<void()>& baseline) {
  double a = 1e300, b = 1e300;
  for (int round = 0; round < kRounds; ++round) {
    a = std::min(a, Milliseconds(figure));
    b = std::min(b, Milliseconds(baseline));
  }
  return {a, b};
}

using bench::Expect;
using bench::gFailed;

// Never sleeps: nothing is held here, so a wait would be a fault.
class NoSleep final : public platform::Sleeper {
 public:
  void sleep(std::chrono::milliseconds) override { ++waits; }
  int waits = 0;
};

// A file system the saves go through: links, or copies only. With copies only and the copy's
// new file refused (NoBackup), a save makes no backup and goes on without one.
struct Disk {
  explicit Disk(bool links) { real.noLinks = !links; }
  test::RealFiles real;
  test::FaultyFiles faulty{real};
};

// Makes every later save of `path` on `disk` fail to create its backup, and only that: a save
// with every step recorded tells which of its steps creates the backup's file, and that step
// fails from then on (each save starts its count of steps afresh). The backup it made goes.
void NoBackup(Disk& disk, const std::string& path, hosts::HostsLines& lines) {
  std::vector<test::FaultyFiles::Step> steps;
  disk.faulty.alsoLogTo = &steps;
  disk.faulty.log.clear();
  Expect(hosts::SaveLines(lines, disk.faulty, path) == hosts::ReplaceResult::Replaced, "a save went through");
  disk.faulty.alsoLogTo = nullptr;
  const std::string backup = hosts::BackupName(path);
  const auto made = std::find_if(steps.begin(), steps.end(), [&](const test::FaultyFiles::Step& s) {
    return s.op == Op::CreateNew && s.path == backup;
  });
  Expect(made != steps.end(), "the save creates its backup's file");
  disk.faulty.failAt = static_cast<int>(made - steps.begin());
  std::remove(backup.c_str());
}

}  // namespace

int main() {
  test::TempDir dir;
  const std::string text = bench::BlockList(kLines, "\r\n");
  std::printf("held_bench: block list of %ld lines, %.1f MB, fastest of %d rounds each\n", kLines,
              static_cast<double>(text.size()) / 1e6, kRounds);

  // The backup: the same load and save into three folders' files.
  const auto saveOn = [&](Disk& disk, const std::string& path, hosts::HostsLines& lines) {
    return [&disk, &path, &lines] {
      disk.faulty.log.clear();
      Expect(hosts::SaveLines(lines, disk.faulty, path) == hosts::ReplaceResult::Replaced, "a save went through");
    };
  };
  Disk linked(true), copied(false), none(false);
  const std::string linkPath = dir.file("linked"), copyPath = dir.file("copied"), nonePath = dir.file("none");
  for (const auto* p : {&linkPath, &copyPath, &nonePath}) test::WriteBytes(*p, text);
  hosts::HostsLines linkLines, copyLines, noneLines;
  Expect(hosts::LoadLines(linkLines, linked.faulty, linkPath) == hosts::LoadResult::Read, "loaded");
  Expect(hosts::LoadLines(copyLines, copied.faulty, copyPath) == hosts::LoadResult::Read, "loaded");
  Expect(hosts::LoadLines(noneLines, none.faulty, nonePath) == hosts::LoadResult::Read, "loaded");
  NoBackup(none, nonePath, noneLines);
  const auto [withLink, withoutA] = Fastest(saveOn(linked, linkPath, linkLines), saveOn(none, nonePath, noneLines));
  const auto [withCopy, withoutB] = Fastest(saveOn(copied, copyPath, copyLines), saveOn(none, nonePath, noneLines));
  Expect(test::ReadBytes(linkPath + ".ravelstone.bak") == text, "the linked backup holds the file");
  Expect(test::ReadBytes(copyPath + ".ravelstone.bak") == text, "the copied backup holds the file");
  Expect(!test::Exists(nonePath + ".ravelstone.bak"), "no backup where its step fails");
  std::printf("save with its backup by a link: %.1f ms, without a backup %.1f ms: %.3fx\n", withLink, withoutA,
              withLink / withoutA);
  std::printf("save with its backup by a copy: %.1f ms, without a backup %.1f ms: %.3fx\n", withCopy, withoutB,
              withCopy / withoutB);

  // The retries when nothing is held: the same steps with and without the retrying layer.
  test::RealFiles real;
  NoSleep sleeper;
  platform::RetryingFileSystem retrying(real, sleeper);
  const std::string path = dir.file("hosts");
  test::WriteBytes(path, text);
  const auto scanOn = [&](platform::FileSystem& files) {
    return [&files, &path] {
      auto opened = files.openRead(path);
      const auto scan = hosts::ScanForFirstField(*opened.file, "0.0.0.1");
      Expect(!scan.found && !scan.readFailed, "the scan reached the end");
    };
  };
  const auto [scanRetrying, scanStraight] = Fastest(scanOn(retrying), scanOn(real));
  std::printf("add scan through the retries: %.2f ms, straight %.2f ms: %.3fx\n", scanRetrying, scanStraight,
              scanRetrying / scanStraight);
  const auto loadSaveOn = [&](platform::FileSystem& files) {
    return [&files, &path] {
      hosts::HostsLines lines;
      Expect(hosts::LoadLines(lines, files, path) == hosts::LoadResult::Read, "loaded");
      Expect(hosts::SaveLines(lines, files, path) == hosts::ReplaceResult::Replaced, "saved");
    };
  };
  const auto [editRetrying, editStraight] = Fastest(loadSaveOn(retrying), loadSaveOn(real));
  std::printf("editor load then save through the retries: %.1f ms, straight %.1f ms: %.3fx\n", editRetrying,
              editStraight, editRetrying / editStraight);
  Expect(sleeper.waits == 0, "nothing held, nothing waited");
  bench::GoalRatio("Save with a backup by a link, 1M lines, vs none", withLink, withoutA, 1.05);
  return gFailed || bench::gMissed ? 1 : 0;
}
