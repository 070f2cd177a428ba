// Listing a block list of 10M lines as text, against listing its bytes as they are, in the same
// run: the load, then the rows of a first screen and of a last one as the list draws them. A file
// with a comment in UTF-8, one with a comment in code page 1252 and one of ASCII alone, so the
// encoding is told (a pass over the whole buffer) in the first two. Goal: within 1.05x.
#include <cstdio>
#include <string>

#include "BenchSupport.h"
#include "hosts/file/LinesFile.h"
#include "hosts/lines/HostsLines.h"
#include "hosts/lines/LinesText.h"
#include "support/FakeCodePage.h"
#include "support/Files.h"

namespace {

using namespace rs;
using bench::Expect;
using bench::Milliseconds;
using bench::Times;

constexpr long kLines = 10'000'000;
constexpr int kRounds = 9;
constexpr std::size_t kScreen = 40;

// The rows a list shows first and after a jump to its end, each as `row` gives it.
template <class Row>
std::size_t DrawScreens(const hosts::HostsLines& lines, Row&& row) {
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < kScreen; ++i) bytes += row(i).size();
  for (std::size_t i = lines.Size() - kScreen; i < lines.Size(); ++i) bytes += row(i).size();
  return bytes;
}

void Listing(test::TempDir& dir, const char* what, const std::string& comment) {
  const std::string path = dir.file("hosts-10m");
  test::WriteBytes(path, comment + "\r\n" + bench::BlockList(kLines, "\r\n"));
  test::RealFiles files;
  test::FakeCodePage codePage;
  Times bytes, text;
  for (int round = 0; round < kRounds; ++round) {
    bytes.ms.push_back(Milliseconds([&] {
      hosts::HostsLines lines;
      Expect(hosts::LoadLines(lines, files, path) == hosts::LoadResult::Read, "load");
      Expect(DrawScreens(lines, [&](std::size_t i) { return lines.Line(i); }) > 0, "rows");
    }));
    text.ms.push_back(Milliseconds([&] {
      hosts::HostsLines lines;
      Expect(hosts::LoadLines(lines, files, path) == hosts::LoadResult::Read, "load");
      hosts::LinesText shown(lines, codePage);
      Expect(DrawScreens(lines, [&](std::size_t i) { return shown.Shown(i); }) > 0, "rows");
    }));
  }
  std::printf("listing %ld lines, %s: %.0f ms as text, %.0f ms as bytes\n", kLines, what, text.Fastest(),
              bytes.Fastest());
  bench::GoalRatio(std::string("Listing 10M lines as text, ") + what + ", vs as bytes", text.Fastest(),
                   bytes.Fastest(), 1.05);
}

}  // namespace

int main() {
  test::TempDir dir;
  Listing(dir, "a comment in UTF-8", "# Привет, сервер");
  Listing(dir, "a comment in code page 1252", "# caf\xe9");
  Listing(dir, "ASCII alone", "# block list");
  return bench::gFailed || bench::gMissed ? 1 : 0;
}
