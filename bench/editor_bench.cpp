// The editor's line model on block-list sized hosts files, each figure against a baseline taken in
// the same run:
// - load then save of 1M lines against an fsync'd read, write and rename of the same bytes;
// - load of 5M lines against reading them whole and counting their line ends;
// - Find of a text on the last of 5M lines against memmem and std::search over the same buffer;
// - Delete and Enter on 5M lines, against the 50 ms a person would notice;
// - Delete then Undo on 5M lines, against a plain vector's erase and insert, and the same 50 ms;
// - the model's peak heap for 5M lines against the file's size.
// Rounds of a figure and its baseline alternate, so a busy spell on the machine hits both alike.
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "hosts/lines/FindLine.h"
#include "hosts/file/LinesFile.h"
#include "hosts/lines/HostsLines.h"
#include "support/Files.h"

// ---- heap accounting: operator new and delete, counted only while a figure is being taken ----

namespace {
bool gCounting = false;
std::int64_t gDelta = 0;  // bytes taken less bytes given back since counting began
std::int64_t gPeak = 0;

void* Take(std::size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  if (gCounting) {
    gDelta += static_cast<std::int64_t>(malloc_usable_size(p));
    gPeak = std::max(gPeak, gDelta);
  }
  return p;
}

void Give(void* p) noexcept {
  if (p && gCounting) gDelta -= static_cast<std::int64_t>(malloc_usable_size(p));
  std::free(p);
}
}  // namespace

void* operator new(std::size_t size) { return Take(size); }
void* operator new[](std::size_t size) { return Take(size); }
void operator delete(void* p) noexcept { Give(p); }
void operator delete[](void* p) noexcept { Give(p); }
void operator delete(void* p, std::size_t) noexcept { Give(p); }
void operator delete[](void* p, std::size_t) noexcept { Give(p); }

namespace {

using namespace rs;

constexpr long kLoadSaveLines = 1'000'000;
constexpr long kBigLines = 5'000'000;
constexpr int kRounds = 7;

using bench::Milliseconds;
using bench::Times;

// How far the heap rose above where it stood when `work` began, in bytes.
std::size_t PeakOf(const std::function<void()>& work) {
  gDelta = gPeak = 0;
  gCounting = true;
  work();
  gCounting = false;
  return static_cast<std::size_t>(gPeak);
}

using bench::Expect;
using bench::gFailed;
using bench::gMissed;

// What a save must at least do: read the file whole, write its bytes to a new file beside it,
// push that to the disk, move it over the file and make the move last.
bool ReadWriteRename(const std::string& path, std::size_t bytes) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return false;
  const auto buffer = std::make_unique_for_overwrite<char[]>(bytes + 1);
  const std::size_t got = std::fread(buffer.get(), 1, bytes + 1, in);
  std::fclose(in);
  const std::string temp = path + ".copy";
  const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (out < 0) return false;
  bool ok = ::write(out, buffer.get(), got) == static_cast<ssize_t>(got) && ::fsync(out) == 0;
  ok = ::close(out) == 0 && ok && std::rename(temp.c_str(), path.c_str()) == 0;
  const std::string folder = path.substr(0, path.rfind('/'));
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return ok && got == bytes;
}

// What a load must at least do: read the file whole through the same port into one buffer, and
// find its line ends.
std::size_t ReadAndCountLines(platform::FileSystem& files, const std::string& path, std::size_t bytes) {
  auto opened = files.openRead(path);
  if (!opened.file) return 0;
  const auto buffer = std::make_unique_for_overwrite<char[]>(bytes + 1);
  std::size_t have = 0;
  while (have <= bytes) {
    const auto got = opened.file->read(buffer.get() + have, std::min<std::size_t>(64 << 10, bytes + 1 - have));
    if (!got || *got == 0) break;
    have += *got;
  }
  std::size_t count = 0;
  for (const char *p = buffer.get(), *end = p + have; (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))));
       ++p)
    ++count;
  return count;
}

void LoadAndSave(test::TempDir& dir) {
  const std::string path = dir.file("hosts-1m");
  const std::string text = bench::BlockList(kLoadSaveLines, "\r\n");
  test::WriteBytes(path, text);
  test::RealFiles files;
  Times model, edited, plain;
  for (int round = 0; round < kRounds; ++round) {
    plain.ms.push_back(Milliseconds([&] { Expect(ReadWriteRename(path, text.size()), "read, write, rename"); }));
    model.ms.push_back(Milliseconds([&] {
      hosts::HostsLines lines;
      Expect(hosts::LoadLines(lines, files, path) == hosts::LoadResult::Read, "load");
      Expect(hosts::SaveLines(lines, files, path) == hosts::ReplaceResult::Replaced, "save");
    }));
    // With a line replaced in the middle: two runs from the buffer and the buffer built anew.
    edited.ms.push_back(Milliseconds([&] {
      hosts::HostsLines lines;
      Expect(hosts::LoadLines(lines, files, path) == hosts::LoadResult::Read, "load");
      const std::size_t middle = lines.Size() / 2;
      lines.Replace(middle, std::string(lines.Line(middle)));
      Expect(hosts::SaveLines(lines, files, path) == hosts::ReplaceResult::Replaced, "save");
    }));
  }
  Expect(test::ReadBytes(path) == text, "the file kept its bytes");
  const double ratio = model.Fastest() / plain.Fastest();
  std::printf("\nLoad then save, %ld lines (%.1f MB), fastest (median) of %d rounds:\n", kLoadSaveLines,
              static_cast<double>(text.size()) / 1e6, kRounds);
  std::printf("  fsync'd read, write, rename  %8.1f ms (%.1f)\n", plain.Fastest(), plain.Median());
  std::printf("  load + save                  %8.1f ms (%.1f)  %.2fx\n", model.Fastest(), model.Median(), ratio);
  std::printf("  load + one line + save       %8.1f ms (%.1f)  %.2fx\n", edited.Fastest(), edited.Median(),
              edited.Fastest() / plain.Fastest());
  bench::GoalRatio("load + save, 1M lines, vs read, write, rename", model.Fastest(), plain.Fastest(), 1.5);
}

void FindDeleteEnterMemory(test::TempDir& dir) {
  const std::string path = dir.file("hosts-5m");
  std::size_t fileBytes = 0;
  {
    const std::string text = bench::BlockList(kBigLines, "\r\n");
    fileBytes = text.size();
    test::WriteBytes(path, text);
  }
  test::RealFiles files;
  // The load alone (the buffer, its index and the longest lines noted) against the plain read.
  Times load, read;
  for (int round = 0; round < kRounds; ++round) {
    read.ms.push_back(Milliseconds(
        [&] { Expect(ReadAndCountLines(files, path, fileBytes) == kBigLines + 2, "read and count the lines"); }));
    load.ms.push_back(Milliseconds([&] {
      hosts::HostsLines once;
      Expect(hosts::LoadLines(once, files, path) == hosts::LoadResult::Read, "load of 5M lines");
    }));
  }
  std::printf("\nLoad of %ld lines (%.1f MB), fastest (median) of %d rounds:\n", kBigLines + 2,
              static_cast<double>(fileBytes) / 1e6, kRounds);
  std::printf("  read whole, line ends counted %7.1f ms (%.1f)\n", read.Fastest(), read.Median());
  std::printf("  load                          %7.1f ms (%.1f)  %.2fx\n", load.Fastest(), load.Median(),
              load.Fastest() / read.Fastest());
  bench::GoalRatio("load of 5M lines, vs reading them whole and counting their line ends", load.Fastest(),
                   read.Fastest(), 1.2);

  hosts::HostsLines lines;
  const std::size_t loadPeak =
      PeakOf([&] { Expect(hosts::LoadLines(lines, files, path) == hosts::LoadResult::Read, "load of 5M lines"); });
  const std::size_t held = static_cast<std::size_t>(gDelta);
  Expect(lines.Size() == kBigLines + 2, "5M lines and the two of the head");

  // Find: the last line's name, from the first line down, so the whole buffer is searched.
  const std::string last(lines.Line(lines.Size() - 1));
  const std::string text = last.substr(last.find(' ') + 1);
  Times find, findAnyCase, viaMemmem, viaSearch;
  {
    // The baselines search the file's bytes as read, which is what the lines' buffer holds.
    const std::string read = test::ReadBytes(path);
    const std::string_view bytes = read;
    for (int round = 0; round < kRounds; ++round) {
      viaMemmem.ms.push_back(Milliseconds([&] {
        Expect(memmem(bytes.data(), bytes.size(), text.data(), text.size()) != nullptr, "memmem");
      }));
      viaSearch.ms.push_back(Milliseconds([&] {
        Expect(std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end(), "std::search");
      }));
      find.ms.push_back(Milliseconds(
          [&] { Expect(hosts::FindLine(lines, text, 0, true, true) == lines.Size() - 1, "Find, match case"); }));
      findAnyCase.ms.push_back(Milliseconds(
          [&] { Expect(hosts::FindLine(lines, text, 0, false, true) == lines.Size() - 1, "Find, any case"); }));
    }
  }
  const double findRatio = find.Fastest() / viaMemmem.Fastest();
  std::printf("\nFind \"%s\" on the last of %zu lines (%.1f MB), fastest (median) of %d rounds:\n", text.c_str(),
              lines.Size(), static_cast<double>(fileBytes) / 1e6, kRounds);
  std::printf("  memmem over the buffer       %8.1f ms (%.1f)\n", viaMemmem.Fastest(), viaMemmem.Median());
  std::printf("  std::search over the buffer  %8.1f ms (%.1f)\n", viaSearch.Fastest(), viaSearch.Median());
  std::printf("  Find, match case             %8.1f ms (%.1f)  %.2fx memmem, %.2fx std::search\n", find.Fastest(),
              find.Median(), findRatio, find.Fastest() / viaSearch.Fastest());
  std::printf("  Find, any case               %8.1f ms (%.1f)  %.2fx memmem\n", findAnyCase.Fastest(),
              findAnyCase.Median(), findAnyCase.Fastest() / viaMemmem.Fastest());
  bench::GoalRatio("Find on the last of 5M lines, vs memmem", find.Fastest(), viaMemmem.Fastest(), 3);

  // Delete of the first line moves the whole index; Enter of lines spread over the file.
  Times remove, replace;
  for (int round = 0; round < 3 * kRounds; ++round) {
    remove.ms.push_back(Milliseconds([&] { Expect(lines.Remove(0).has_value(), "Delete"); }));
    const std::size_t at = lines.Size() / (3 * kRounds) * static_cast<std::size_t>(round);
    replace.ms.push_back(Milliseconds([&] { Expect(lines.Replace(at, "0.0.0.0 typed.example").has_value(), "Enter"); }));
  }
  const double slowest = std::max(*std::max_element(remove.ms.begin(), remove.ms.end()),
                                  *std::max_element(replace.ms.begin(), replace.ms.end()));
  std::printf("\nDelete and Enter on %zu lines, median (slowest) of %d each:\n", lines.Size(), 3 * kRounds);
  std::printf("  Delete of the first line     %8.3f ms (%.3f)\n", remove.Median(),
              *std::max_element(remove.ms.begin(), remove.ms.end()));
  std::printf("  Enter                        %8.3f ms (%.3f)\n", replace.Median(),
              *std::max_element(replace.ms.begin(), replace.ms.end()));
  bench::GoalAtMost("Delete and Enter on 5M lines, slowest", slowest, 50);
  bench::GoalAtMost("Delete on 5M lines, slowest", *std::max_element(remove.ms.begin(), remove.ms.end()), 10);

  // Delete then Undo of the first line: the index moves whole both ways, against the same two moves
  // of a plain vector of as many 8-byte entries.
  Times undo, plainMoves;
  std::vector<std::uint64_t> entries(lines.Size());
  for (int round = 0; round < 3 * kRounds; ++round) {
    plainMoves.ms.push_back(Milliseconds([&] {
      const std::uint64_t first = entries.front();
      entries.erase(entries.begin());
      entries.insert(entries.begin(), first);
    }));
    const std::string first(lines.Line(0));
    undo.ms.push_back(Milliseconds([&] {
      Expect(lines.Remove(0).has_value(), "Delete");
      const auto undone = lines.Undo();
      Expect(undone && undone->index == 0 && undone->kind == hosts::LineChangeKind::Inserted, "Undo");
    }));
    Expect(lines.Line(0) == first, "the line is back");
  }
  const double undoSlowest = *std::max_element(undo.ms.begin(), undo.ms.end());
  std::printf("\nDelete then Undo of the first of %zu lines, median (slowest) of %d:\n", lines.Size(), 3 * kRounds);
  std::printf("  vector erase + insert        %8.3f ms (%.3f)\n", plainMoves.Median(),
              *std::max_element(plainMoves.ms.begin(), plainMoves.ms.end()));
  std::printf("  Delete + Undo                %8.3f ms (%.3f)  %.2fx\n", undo.Median(), undoSlowest,
              undo.Median() / plainMoves.Median());
  bench::GoalAtMost("Delete then Undo on 5M lines, slowest", undoSlowest, 50);
  bench::GoalAtMost("Delete then Undo on 5M lines, slowest, the line model's own goal", undoSlowest, 10);

  // The save after those edits rebuilds the buffer from what it wrote, in place when it has room.
  const std::string copy = dir.file("hosts-5m-saved");
  test::WriteBytes(copy, "");
  const std::size_t savePeak =
      PeakOf([&] { Expect(hosts::SaveLines(lines, files, copy) == hosts::ReplaceResult::Replaced, "save of 5M lines"); });
  Expect(hosts::CheckLines(lines, files, copy) == hosts::FileCheck::Unchanged, "the saved file is what the lines hold");

  const double mb = 1e6, size = static_cast<double>(fileBytes);
  const double goal = 1.5 * size + 40 * mb;
  std::printf("\nHeap of the line model, %zu lines, file %.1f MB:\n", lines.Size(), size / mb);
  std::printf("  held once loaded             %8.1f MB  %.2fx the file (%.1f bytes a line beside the bytes)\n",
              static_cast<double>(held) / mb, static_cast<double>(held) / size,
              (static_cast<double>(held) - size) / static_cast<double>(kBigLines));
  std::printf("  peak while loading           %8.1f MB  %.2fx the file\n", static_cast<double>(loadPeak) / mb,
              static_cast<double>(loadPeak) / size);
  std::printf("  peak while saving, edited    %8.1f MB  %.2fx the file (%.1f MB above the lines held)\n",
              static_cast<double>(held + savePeak) / mb, static_cast<double>(held + savePeak) / size,
              static_cast<double>(savePeak) / mb);
  bench::GoalAtMost("line model's heap, 5M lines, peak", static_cast<double>(loadPeak) / mb, goal / mb, "MB",
                    "1.5x the file + 40 MB");
  bench::GoalRatio("line model's heap held, 5M lines, vs the file", static_cast<double>(held) / mb, size / mb, 1.25,
                   "MB");
}

}  // namespace

int main() {
  test::TempDir dir;
  LoadAndSave(dir);
  FindDeleteEnterMemory(dir);
  return gFailed || gMissed ? 1 : 0;
}
