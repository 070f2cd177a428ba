// The open hosts file's document on block lists, each figure against a baseline taken in the same
// run:
// - the look the editor takes at the file each second and at each activation, on 10M lines with
//   nothing changed, against reading the file whole (what the look spares): goal under 5 ms;
// - Save of a list with one line changed after another program appended a line to 5M lines (read,
//   merge, write, list the merged file), against a plain Save of the same list: goal within 1.3x.
// Rounds of a figure and its baseline alternate, so a busy spell on the machine hits both alike.
#include <cstdio>
#include <span>
#include <string>

#include "BenchSupport.h"
#include "hosts/file/HostsDocument.h"
#include "support/FakeHostsLock.h"
#include "support/Files.h"

namespace {

using namespace rs;
using bench::Expect;
using bench::gFailed;
using bench::gMissed;
using bench::Milliseconds;
using bench::Times;

constexpr int kRounds = 5;
constexpr int kLooks = 1000;

void Append(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "ab");
  Expect(f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size(), "appended");
  if (f) std::fclose(f);
}

void LookWithNothingChanged(test::TempDir& dir) {
  const std::string path = dir.file("hosts-10m");
  test::WriteBytes(path, bench::BlockList(10'000'000, "\r\n"));
  test::RealFiles files;
  test::FakeHostsLock lock;
  hosts::HostsDocument document(files, lock);
  document.SetPath(path);
  Expect(document.Load() == hosts::LoadResult::Read, "10M lines listed");
  Times look, read;
  for (int round = 0; round < kRounds; ++round) {
    look.ms.push_back(Milliseconds([&] {
                        for (int i = 0; i < kLooks; ++i)
                          Expect(document.Follow() == hosts::HostsDocument::Followed::Same, "nothing to follow");
                      }) /
                      kLooks);
    read.ms.push_back(Milliseconds([&] { Expect(hosts::ReadWhole(files, path).size > 0, "read whole"); }));
  }
  std::printf("\nThe editor's look at the listed file, 10M lines (%.0f MB), nothing changed, fastest (median) of %d:\n",
              static_cast<double>(document.Lines().Size()) * 36 / 1e6, kRounds);
  std::printf("  one look (a stat)                        %8.4f ms (%.4f)\n", look.Fastest(), look.Median());
  std::printf("  reading the file whole                   %8.1f ms (%.1f)  the look: %.5fx of it\n",
              read.Fastest(), read.Median(), look.Fastest() / read.Fastest());
  bench::GoalAtMost("the editor's look at 10M unchanged lines", look.Fastest(), 5.0, "ms",
                    "reading them " + bench::Figure(read.Fastest(), "ms"));
}

void SaveAfterAnAppend(test::TempDir& dir) {
  const std::string file = bench::BlockList(5'000'000, "\r\n");
  const std::string path = dir.file("hosts-5m");
  test::RealFiles files;
  test::FakeHostsLock lock;
  Times merged, plain;
  const auto save = [&](bool appended) {
    test::WriteBytes(path, file);
    hosts::HostsDocument document(files, lock);
    document.SetPath(path);
    Expect(document.Load() == hosts::LoadResult::Read, "5M lines listed");
    const std::size_t middle = document.Lines().Size() / 2;
    document.Replace(middle, "10.0.0.1 typed.example");
    if (appended) Append(path, "10.0.0.2 added.example\r\n");
    const auto asked = [] { return false; };
    const auto which = [](std::span<const hosts::MergeConflict>) { return hosts::HostsDocument::Side::Neither; };
    hosts::SaveOutcome outcome{};
    const double ms = Milliseconds([&] { outcome = document.Save(asked, which); });
    Expect(outcome == (appended ? hosts::SaveOutcome::Merged : hosts::SaveOutcome::Saved), "saved");
    Expect(document.Lines().Size() == 5'000'002 + (appended ? 1 : 0), "the list holds the file as saved");
    return ms;
  };
  for (int round = 0; round < kRounds; ++round) {
    plain.ms.push_back(save(false));
    merged.ms.push_back(save(true));
  }
  const double ratio = merged.Fastest() / plain.Fastest();
  std::printf("\nSave of 5M lines (180 MB) with one line changed, fastest (median) of %d:\n", kRounds);
  std::printf("  plain: the file as listed                %8.1f ms (%.1f)\n", plain.Fastest(), plain.Median());
  std::printf("  another program appended a line: merged  %8.1f ms (%.1f)  %.2fx\n", merged.Fastest(),
              merged.Median(), ratio);
  bench::GoalRatio("Save of 5M lines merging an append, vs plain", merged.Fastest(), plain.Fastest(), 1.3);
}

}  // namespace

int main() {
  test::TempDir dir;
  LookWithNothingChanged(dir);
  SaveAfterAnAppend(dir);
  return gFailed || gMissed ? 1 : 0;
}
