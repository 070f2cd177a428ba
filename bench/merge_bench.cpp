// The three-way merge Save runs when the file changed since it was listed, on block lists, each
// figure against a baseline taken in the same run:
// - 5M lines, the list changed one line in the middle and another program appended one: index the
//   file as it is now, merge and save the result, against a plain save of the same bytes (write,
//   fsync, rename); the same without the fsync and the rename, where only the page cache is written;
// - 10M lines alike on all three sides (only the common head to match): the same;
// - both into memory, against one copy of the bytes, which shows the merge's own cost;
// - indexing the file as it is now into lines, alone and against the file as listed, against
//   counting its line ends;
// - a merge whose diff passes its bound, against the plain save.
// Rounds of a figure and its baseline alternate, so a busy spell on the machine hits both alike.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "BenchSupport.h"
#include "hosts/lines/Merge.h"
#include "support/Files.h"

namespace {

using namespace rs;

constexpr int kRounds = 7;

using bench::Expect;
using bench::gFailed;
using bench::gMissed;
using bench::Milliseconds;
using bench::Times;

// The list as the editor holds it: views of the bytes it read, one line replaced beside them. Its
// lines lie back to back in the bytes read except the replaced one.
class EditedList final : public hosts::MergeSide {
 public:
  EditedList(const hosts::BufferLines& read, std::size_t at, std::string text)
      : read_(read), at_(at), text_(text) {}
  std::size_t size() const override { return read_.size(); }
  hosts::MergeLine line(std::size_t index) const override {
    return index == at_ ? hosts::MergeLine{text_, read_.line(index).end} : read_.line(index);
  }
  hosts::LineRange run(std::size_t index) const override {
    if (index == at_) return {index, 0};
    return index < at_ ? hosts::LineRange{0, std::min(at_, size())}
                       : hosts::LineRange{at_ + 1, size() - at_ - 1};
  }

 private:
  const hosts::BufferLines& read_;
  std::size_t at_;
  std::string text_;
};

// Writes everything handed to it into a new file.
class FileSink {
 public:
  explicit FileSink(const std::string& path)
      : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644)) {}
  ~FileSink() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool put(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t wrote = fd_ < 0 ? -1 : ::write(fd_, bytes.data(), bytes.size());
      if (wrote <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
  }
  bool sync() { return fd_ >= 0 && ::fsync(fd_) == 0; }

 private:
  int fd_;
};

// The steps of a save: a new file beside the old one, its bytes pushed to the disk, then moved over
// the old one. Unsynced, the bytes only reach the page cache, and nothing is moved. Each round writes
// a file of its own, removed before the timing: writing over the last one would time the kernel's
// freeing of its pages too.
double TimedSave(const std::string& path, bool synced, const std::function<bool(FileSink&)>& write) {
  const std::string temp = path + ".new";
  ::unlink(path.c_str());
  ::unlink(temp.c_str());
  return Milliseconds([&] {
    FileSink sink(synced ? temp : path);
    Expect(write(sink), "written");
    if (!synced) return;
    Expect(sink.sync(), "pushed to the disk");
    Expect(std::rename(temp.c_str(), path.c_str()) == 0, "moved over the file");
  });
}

struct Case {
  const char* what;
  std::string listed, now;  // the file as listed and as it is now
  std::size_t edited;       // the list's replaced line, or past the end for none
  std::string expected;     // the merged file
};

void Figures(test::TempDir& dir, const Case& c) {
  const hosts::BufferLines base(c.listed);
  const EditedList ours(base, c.edited, "10.0.0.1 typed.example");
  const std::string out = dir.file("merged"), plainOut = dir.file("plain");
  // The file as it is now is read fresh for each Save, so its index is part of the merge.
  const auto merged = [&](FileSink& sink) {
    const hosts::BufferLines theirs(c.now, base);
    const auto result = hosts::Merge(base, ours, theirs);
    Expect(result.conflicts.empty(), "no conflict");
    return hosts::WriteMerged(result.pieces, ours, theirs,
                              [&](std::string_view bytes) { return sink.put(bytes); });
  };
  const auto plain = [&](FileSink& sink) { return sink.put(c.expected); };
  Times save, plainSave, write, plainWrite, mergeMemory, copyMemory, index, indexLike, count;
  std::string memory;
  memory.reserve(c.expected.size() + 64);
  for (int round = 0; round < kRounds; ++round) {
    plainSave.ms.push_back(TimedSave(plainOut, true, plain));
    save.ms.push_back(TimedSave(out, true, merged));
    Expect(round > 0 || test::ReadBytes(out) == c.expected, "the merged file holds the expected bytes");
    plainWrite.ms.push_back(TimedSave(plainOut, false, plain));
    write.ms.push_back(TimedSave(out, false, merged));
    copyMemory.ms.push_back(Milliseconds([&] {
      memory.clear();
      memory.append(c.expected);
    }));
    mergeMemory.ms.push_back(Milliseconds([&] {
      const hosts::BufferLines theirs(c.now, base);
      const auto result = hosts::Merge(base, ours, theirs);
      memory.clear();
      hosts::WriteMerged(result.pieces, ours, theirs, [&](std::string_view bytes) {
        memory.append(bytes);
        return true;
      });
    }));
    count.ms.push_back(
        Milliseconds([&] { Expect(std::count(c.now.begin(), c.now.end(), '\n') > 0, "line ends counted"); }));
    index.ms.push_back(Milliseconds([&] { Expect(hosts::BufferLines(c.now).size() > 0, "indexed"); }));
    indexLike.ms.push_back(
        Milliseconds([&] { Expect(hosts::BufferLines(c.now, base).size() > 0, "indexed"); }));
  }
  Expect(memory == c.expected, "the merge in memory gives the expected bytes");
  Expect(test::ReadBytes(out) == c.expected, "the merged file holds the expected bytes");
  const auto row = [](const char* what, const Times& t, const Times* against) {
    std::printf("  %-40s %8.1f ms (%.1f)", what, t.Fastest(), t.Median());
    if (against) std::printf("  %.2fx", t.Fastest() / against->Fastest());
    std::printf("\n");
  };
  std::printf("\n%s (%.1f MB), fastest (median) of %d rounds:\n", c.what,
              static_cast<double>(c.now.size()) / 1e6, kRounds);
  row("plain save: write, fsync, rename", plainSave, nullptr);
  row("index + merge + save", save, &plainSave);
  row("plain write to the page cache", plainWrite, nullptr);
  row("index + merge + write to the page cache", write, &plainWrite);
  row("one copy in memory", copyMemory, nullptr);
  row("index + merge + write in memory", mergeMemory, &copyMemory);
  row("line ends counted", count, nullptr);
  row("index of the file as it is now", index, &count);
  row("the same against the file as listed", indexLike, &count);
  bench::GoalRatio("index + merge + save, " + std::to_string(base.size() / 1'000'000) + "M lines, vs plain save",
                   save.Fastest(), plainSave.Fastest(), 1.3);
}

// Another program changed every 1000th of 5M lines, the list one line among them: more edits than
// the diff may follow, so that stretch is one question. Timed against the plain save of as many
// bytes, to show it is asked at once.
void PastTheBound(test::TempDir& dir) {
  const std::string listed = bench::BlockList(5'000'000, "\r\n");
  std::string now = listed;
  const hosts::BufferLines base(listed);
  for (std::size_t i = 1000; i < base.size(); i += 1000)
    now[static_cast<std::size_t>(base.line(i).text.data() - listed.data())] = '1';
  const EditedList ours(base, base.size() / 2 + 1, "10.0.0.1 typed.example");
  Times merge, plainSave;
  std::size_t conflicts = 0, first = 0, lines = 0;
  for (int round = 0; round < 3; ++round) {
    plainSave.ms.push_back(TimedSave(dir.file("plain"), true, [&](FileSink& sink) { return sink.put(now); }));
    merge.ms.push_back(Milliseconds([&] {
      const hosts::BufferLines theirs(now, base);
      const auto merged = hosts::Merge(base, ours, theirs);
      conflicts = merged.conflicts.size();
      first = merged.conflicts.empty() ? 0 : merged.conflicts[0].line;
      lines = merged.conflicts.empty() ? 0 : merged.conflicts[0].base.count;
    }));
  }
  Expect(conflicts == 1, "one conflict");
  std::printf(
      "\nThe file changed at every 1000th of %zu lines, the list at one of them, fastest of 3 rounds:\n",
      base.size());
  std::printf("  plain save: write, fsync, rename         %8.1f ms\n", plainSave.Fastest());
  std::printf(
      "  index + merge, to the question           %8.1f ms  %.2fx: %zu conflict from line %zu, %zu lines\n",
      merge.Fastest(), merge.Fastest() / plainSave.Fastest(), conflicts, first, lines);
}

}  // namespace

int main() {
  test::TempDir dir;
  {
    Case c{"5M lines: one line changed in the list, one appended to the file",
           bench::BlockList(5'000'000, "\r\n"),
           {},
           0,
           {}};
    const hosts::BufferLines lines(c.listed);
    c.edited = lines.size() / 2;
    c.now = c.listed + "10.0.0.2 added.example\r\n";
    const hosts::MergeLine old = lines.line(c.edited);
    c.expected = c.now;
    c.expected.replace(static_cast<std::size_t>(old.text.data() - c.listed.data()), old.text.size(),
                       "10.0.0.1 typed.example");
    Figures(dir, c);
  }
  {
    Case c{
        "10M lines alike on all three sides", bench::BlockList(10'000'000, "\r\n"), {}, std::size_t(-1), {}};
    c.now = c.listed;  // a copy: the file read again lies in a buffer of its own
    c.expected = c.listed;
    Figures(dir, c);
  }
  PastTheBound(dir);
  return gFailed || gMissed ? 1 : 0;
}
