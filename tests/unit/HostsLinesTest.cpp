// The editor's line model on its own: lines read into one buffer as the plain model of line
// splitting says, replaced and deleted in place, written back byte for byte, and the file compared
// with what was read or last saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "hosts/file/LinesFile.h"
#include "hosts/lines/HostsLines.h"
#include "hosts/lines/Merge.h"
#include "support/Files.h"
#include "support/Lines.h"

namespace rs {
namespace {

using hosts::FileCheck;
using hosts::LoadResult;
using hosts::ReplaceResult;
using Texts = std::vector<std::string>;

struct Edit {
  enum { Replace, Remove } kind;
  std::size_t index;
  std::string text;
};

Texts LinesOf(const hosts::HostsLines& lines) {
  Texts out;
  for (std::size_t i = 0; i < lines.Size(); ++i) out.emplace_back(lines.Line(i));
  return out;
}

Texts ModelTexts(const std::string& file) {
  Texts out;
  for (const auto& line : test::ModelLines(file)) out.push_back(line.text);
  return out;
}

struct Folder {
  test::RealFiles files;
  test::TempDir dir;
  std::string hosts = dir.file("hosts");
};

// Loads `text` from a real file and saves it straight back: the lines are the model's, and the
// save gives each its own end, a last line without one the file's.
void ExpectModel(const std::string& text) {
  Folder f;
  test::WriteBytes(f.hosts, text);
  hosts::HostsLines lines;
  ASSERT_EQ(hosts::LoadLines(lines, f.files, f.hosts), LoadResult::Read);
  EXPECT_EQ(LinesOf(lines), ModelTexts(text)) << testing::PrintToString(text);
  ASSERT_EQ(hosts::SaveLines(lines, f.files, f.hosts), ReplaceResult::Replaced);
  const auto model = test::ModelLines(text);
  EXPECT_EQ(test::ReadBytes(f.hosts), test::ModelJoin(model, test::ModelEntryLineEnd(model)))
      << testing::PrintToString(text);
}

TEST(HostsLines, SplitsAndSavesAsTheModel) {
  const std::string texts[] = {
      "", "\r", "\n", "\r\n", "\n\r", "\r\r\n\n", "a", "a\r", "a\r\n", "ab\r\ncd\ref\ngh",
      "  # old, 10.0.0.5 intranet\r\n\r\n" + std::string(40, 'x') + "\r" + std::string(17, 'y') + "\r\n",
  };
  for (const auto& text : texts) ExpectModel(text);
}

TEST(HostsLines, SplitsAndSavesAsTheModelOnRandomText) {
  std::mt19937 rng(11);
  const char alphabet[] = {'a', ' ', '\r', '\r', '\n', '\n', '\0', '\xff'};
  for (int round = 0; round < 500; ++round) {
    std::string text(rng() % 200, ' ');
    for (auto& c : text) c = alphabet[rng() % sizeof alphabet];
    ExpectModel(text);
  }
}

TEST(HostsLines, EditsThenSaveWriteExactlyTheListWithEachLinesOwnEnd) {
  const std::string nul("a\0b\r\nc\0\r\n", 9);
  const struct {
    const char* name;
    std::string file;
    std::vector<Edit> edits;
    Texts lines;  // after the edits
    std::string saved;
  } cases[] = {
      {"CR LF untouched", "a\r\nb\r\n", {}, {"a", "b"}, "a\r\nb\r\n"},
      {"LF, a longer line", "a\nb\nc\n", {{Edit::Replace, 1, "longer b"}}, {"a", "longer b", "c"}, "a\nlonger b\nc\n"},
      {"CR, a shorter line", "aaa\rbbb\rccc\r", {{Edit::Replace, 0, "x"}}, {"x", "bbb", "ccc"}, "x\rbbb\rccc\r"},
      {"CR, unterminated last line gets CR", "a\rb", {}, {"a", "b"}, "a\rb\r"},
      {"CR, replaced unterminated last line", "a\rb", {{Edit::Replace, 1, "B"}}, {"a", "B"}, "a\rB\r"},
      {"mixed ends stay each line's own", "a\r\nb\nc\rd\r\n", {{Edit::Replace, 2, "C"}}, {"a", "b", "C", "d"},
       "a\r\nb\nC\rd\r\n"},
      {"blank lines", "\r\n\r\na\r\n\r\n", {{Edit::Remove, 1, ""}}, {"", "a", ""}, "\r\na\r\n\r\n"},
      {"unterminated last line gets the file's end", "a\nb\nc", {}, {"a", "b", "c"}, "a\nb\nc\n"},
      {"replaced unterminated last line", "a\r\nb", {{Edit::Replace, 1, "B"}}, {"a", "B"}, "a\r\nB\r\n"},
      {"NUL bytes", nul, {{Edit::Replace, 1, std::string("d\0", 2)}}, {std::string("a\0b", 3), std::string("d\0", 2)},
       std::string("a\0b\r\nd\0\r\n", 9)},
      {"replaced then deleted", "a\nb\nc\n", {{Edit::Replace, 1, "B"}, {Edit::Remove, 1, ""}}, {"a", "c"}, "a\nc\n"},
      {"first and last deleted", "a\r\nb\r\nc\r\nd", {{Edit::Remove, 0, ""}, {Edit::Remove, 2, ""}}, {"b", "c"},
       "b\r\nc\r\n"},
      {"every line deleted", "a\nb\n", {{Edit::Remove, 0, ""}, {Edit::Remove, 0, ""}}, {}, ""},
      {"replaced twice, then its neighbours deleted", "a\nb\nc\n",
       {{Edit::Replace, 1, "x"}, {Edit::Replace, 1, "yy"}, {Edit::Remove, 0, ""}, {Edit::Remove, 1, ""}}, {"yy"},
       "yy\n"},
      {"out of range does nothing", "a\n", {{Edit::Replace, 1, "x"}, {Edit::Remove, 5, ""}}, {"a"}, "a\n"},
      {"grown, deleted and shrunk in turn", "aa\nbbbb\ncc\ndddd\nee\n",
       {{Edit::Replace, 0, "AAAAAA"}, {Edit::Remove, 2, ""}, {Edit::Replace, 2, "D"}}, {"AAAAAA", "bbbb", "D", "ee"},
       "AAAAAA\nbbbb\nD\nee\n"},
      {"grown by more than the buffer has room for", "a\nb\n", {{Edit::Replace, 0, std::string(100'000, 'x')}},
       {std::string(100'000, 'x'), "b"}, std::string(100'000, 'x') + "\nb\n"},
      {"empty file", "", {}, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Folder f;
    test::WriteBytes(f.hosts, c.file);
    hosts::HostsLines lines;
    ASSERT_EQ(hosts::LoadLines(lines, f.files, f.hosts), LoadResult::Read);
    for (const auto& e : c.edits) {
      const bool inRange = e.index < lines.Size();
      EXPECT_EQ((e.kind == Edit::Replace ? lines.Replace(e.index, e.text) : lines.Remove(e.index)).has_value(), inRange);
    }
    EXPECT_EQ(LinesOf(lines), c.lines);
    ASSERT_EQ(hosts::SaveLines(lines, f.files, f.hosts), ReplaceResult::Replaced);
    EXPECT_EQ(test::ReadBytes(f.hosts), c.saved);
    // The lines go on as they were, now over what was written: the file is as they hold it.
    EXPECT_EQ(LinesOf(lines), c.lines);
    EXPECT_EQ(hosts::CheckLines(lines, f.files, f.hosts), FileCheck::Unchanged);

    // A further edit on top of the saved lines, saved again, matches a fresh load of the file.
    hosts::HostsLines reread;
    ASSERT_EQ(hosts::LoadLines(reread, f.files, f.hosts), LoadResult::Read);
    lines.Replace(0, "again");
    reread.Replace(0, "again");
    ASSERT_EQ(hosts::SaveLines(lines, f.files, f.hosts), ReplaceResult::Replaced);
    const std::string twice = test::ReadBytes(f.hosts);
    ASSERT_EQ(hosts::SaveLines(reread, f.files, f.hosts), ReplaceResult::Replaced);
    EXPECT_EQ(test::ReadBytes(f.hosts), twice);
    EXPECT_EQ(hosts::CheckLines(lines, f.files, f.hosts), FileCheck::Unchanged);
  }
}

// Steps of an undo sequence: Replace, Remove, Undo, Save.
struct Step {
  char op;  // 'R', 'D', 'U', 'S'
  std::size_t index = 0;
  std::string text = {};
};

// Runs the steps on the real lines and on the model side by side: after each the lines are the
// model's, Undo names the line the model's does, and each save writes exactly the model.
void ExpectUndoAsTheModel(const std::string& file, const std::vector<Step>& steps) {
  Folder f;
  test::WriteBytes(f.hosts, file);
  hosts::HostsLines lines;
  ASSERT_EQ(hosts::LoadLines(lines, f.files, f.hosts), LoadResult::Read);
  test::ModelList model{test::ModelLines(file), {}};
  const std::string fileEnd(test::ModelEntryLineEnd(model.lines));
  for (std::size_t k = 0; k < steps.size(); ++k) {
    const Step& step = steps[k];
    SCOPED_TRACE(testing::Message() << "step " << k << " " << step.op << step.index);
    switch (step.op) {
      case 'R':
        ASSERT_TRUE(lines.Replace(step.index, step.text));
        model.Replace(step.index, step.text);
        break;
      case 'D':
        ASSERT_TRUE(lines.Remove(step.index));
        model.Remove(step.index);
        break;
      case 'U': {
        EXPECT_EQ(lines.CanUndo(), !model.before.empty());
        const auto undone = lines.Undo();
        const auto expected = model.Undo();
        ASSERT_EQ(undone.has_value(), expected.has_value());
        if (undone) {
          EXPECT_EQ(undone->index, expected->index);
          EXPECT_EQ(undone->kind == hosts::LineChangeKind::Inserted, expected->removed);
        }
        break;
      }
      case 'S':
        ASSERT_EQ(hosts::SaveLines(lines, f.files, f.hosts), ReplaceResult::Replaced);
        EXPECT_EQ(test::ReadBytes(f.hosts), test::ModelJoin(model.lines, fileEnd));
        EXPECT_EQ(hosts::CheckLines(lines, f.files, f.hosts), FileCheck::Unchanged);
        break;
    }
    Texts expected;
    for (const auto& line : model.lines) expected.push_back(line.text);
    ASSERT_EQ(LinesOf(lines), expected);
    // The merge's base, taken from the index, is the listed bytes split anew.
    std::string scratch;
    const auto listed = lines.ListedLines(scratch);
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->Bytes(), test::ReadBytes(f.hosts));
    const hosts::BufferLines split(listed->Bytes());
    ASSERT_EQ(listed->size(), split.size());
    for (std::size_t i = 0; i < split.size(); ++i) {
      ASSERT_EQ(listed->line(i).text, split.line(i).text) << "line " << i;
      ASSERT_EQ(listed->line(i).end, split.line(i).end) << "line " << i;
    }
    EXPECT_EQ(listed->newEnd(), split.newEnd());
  }
  ASSERT_EQ(hosts::SaveLines(lines, f.files, f.hosts), ReplaceResult::Replaced);
  EXPECT_EQ(test::ReadBytes(f.hosts), test::ModelJoin(model.lines, fileEnd));
  EXPECT_EQ(hosts::CheckLines(lines, f.files, f.hosts), FileCheck::Unchanged);
}

TEST(HostsLines, UndoTakesBackEachChangeNewestFirstWithTheLinesOwnEnd) {
  const std::string ends = "a\r\nb\nc\rd";  // CR LF, LF, CR, and none
  const std::string big(100'000, 'x');
  const struct {
    const char* name;
    std::string file;
    std::vector<Step> steps;
  } cases[] = {
      {"a deleted line comes back at its place", ends, {{'D', 1}, {'U'}}},
      {"each line end, deleted and back", ends, {{'D', 3}, {'D', 2}, {'D', 0}, {'D', 0}, {'U'}, {'U'}, {'U'}, {'U'}}},
      {"a replaced line gets its old text", ends, {{'R', 2, "C"}, {'U'}}},
      {"newest first", ends, {{'R', 0, "x"}, {'D', 1}, {'R', 1, "y"}, {'U'}, {'U'}, {'U'}}},
      {"nothing more to undo", ends, {{'R', 0, "x"}, {'U'}, {'U'}, {'U'}}},
      {"replaced, then deleted, both undone", ends, {{'R', 1, "B"}, {'D', 1}, {'U'}, {'U'}}},
      {"replaced twice", ends, {{'R', 1, "B"}, {'R', 1, "BB"}, {'U'}, {'U'}}},
      {"a save keeps the changes to take back", ends,
       {{'D', 0}, {'R', 0, "Q"}, {'S'}, {'U'}, {'S'}, {'U'}, {'S'}}},
      {"the last line, without an end, back after a save", ends, {{'D', 3}, {'S'}, {'U'}, {'S'}}},
      {"every line deleted, saved, and all back", ends,
       {{'D', 0}, {'D', 0}, {'D', 0}, {'D', 0}, {'S'}, {'U'}, {'U'}, {'S'}, {'U'}, {'U'}, {'S'}}},
      {"neighbours deleted between saves", "1\n2\n3\n4\n5\n",
       {{'D', 1}, {'D', 1}, {'S'}, {'D', 0}, {'R', 1, "four"}, {'S'}, {'U'}, {'S'}, {'U'}, {'U'}, {'S'}, {'U'}}},
      {"grown past the buffer's room, saved, undone", ends, {{'R', 0, big}, {'D', 1}, {'S'}, {'U'}, {'U'}, {'S'}}},
      {"a CR line before an empty LF line", "a\rb\nc\n", {{'R', 1, ""}, {'S'}, {'U'}, {'S'}}},
      {"blank lines", "\r\n\r\n\r\n", {{'D', 1}, {'R', 1, "x"}, {'S'}, {'U'}, {'U'}, {'S'}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectUndoAsTheModel(c.file, c.steps);
  }
}

TEST(HostsLines, UndoAsTheModelOnRandomSteps) {
  std::mt19937 rng(17);
  const char alphabet[] = {'a', ' ', '\r', '\n', '\n'};
  for (int round = 0; round < 300; ++round) {
    std::string file(rng() % 60, ' ');
    for (auto& c : file) c = alphabet[rng() % sizeof alphabet];
    std::vector<Step> steps;
    // The list's size as the steps so far leave it, for the indexes of the next.
    test::ModelList sizes{test::ModelLines(file), {}};
    for (int k = 0; k < 20; ++k) {
      const unsigned pick = rng() % 8;
      const std::size_t size = sizes.lines.size();
      if (pick < 3 && size > 0) {
        steps.push_back({'R', rng() % size, std::string(rng() % 12, 'y')});
        sizes.Replace(steps.back().index, steps.back().text);
      } else if (pick < 5 && size > 0) {
        steps.push_back({'D', rng() % size});
        sizes.Remove(steps.back().index);
      } else if (pick < 7) {
        steps.push_back({'U'});
        sizes.Undo();
      } else {
        steps.push_back({'S'});
      }
    }
    SCOPED_TRACE(testing::PrintToString(file));
    ExpectUndoAsTheModel(file, steps);
    if (HasFatalFailure()) return;
  }
}

TEST(HostsLines, ALoadOrClearLeavesNothingToUndo) {
  Folder f;
  test::WriteBytes(f.hosts, "a\nb\n");
  hosts::HostsLines lines;
  ASSERT_EQ(hosts::LoadLines(lines, f.files, f.hosts), LoadResult::Read);
  EXPECT_FALSE(lines.CanUndo());
  lines.Remove(0);
  lines.Replace(0, "x");
  EXPECT_TRUE(lines.CanUndo());
  ASSERT_EQ(hosts::LoadLines(lines, f.files, f.hosts), LoadResult::Read);
  EXPECT_FALSE(lines.Undo());
  EXPECT_EQ(LinesOf(lines), (Texts{"a", "b"}));
  lines.Remove(0);
  lines.Clear();
  EXPECT_FALSE(lines.CanUndo());
}

TEST(HostsLines, ALineEndingInCrBeforeAnEmptyLfLineKeepsItsOwnEndAfterASave) {
  // Written out, the CR and the LF that follow each other read as one CR LF; the lines still hold
  // two lines, and a later save must write each with its own end.
  Folder f;
  test::WriteBytes(f.hosts, "a\rb\nc\n");
  hosts::HostsLines lines;
  ASSERT_EQ(hosts::LoadLines(lines, f.files, f.hosts), LoadResult::Read);
  lines.Replace(1, "");
  ASSERT_EQ(hosts::SaveLines(lines, f.files, f.hosts), ReplaceResult::Replaced);
  EXPECT_EQ(test::ReadBytes(f.hosts), "a\r\nc\n");
  EXPECT_EQ(LinesOf(lines), (Texts{"a", "", "c"}));
  lines.Replace(1, "b");
  ASSERT_EQ(hosts::SaveLines(lines, f.files, f.hosts), ReplaceResult::Replaced);
  EXPECT_EQ(test::ReadBytes(f.hosts), "a\rb\nc\n");
  EXPECT_EQ(hosts::CheckLines(lines, f.files, f.hosts), FileCheck::Unchanged);
}

TEST(HostsLines, CheckFileComparesEveryByte) {
  const std::string file = "127.0.0.1 localhost\r\n10.0.0.1 server1\r\n";
  const struct {
    const char* name;
    std::string now;  // "" with gone for a removed file
    bool gone;
    FileCheck expected;
  } cases[] = {
      {"unchanged", file, false, FileCheck::Unchanged},
      {"a byte changed", "127.0.0.1 localhost\r\n10.0.0.2 server1\r\n", false, FileCheck::Changed},
      {"same size, other bytes", "10.0.0.1 server1\r\n127.0.0.1 localhost\r\n", false, FileCheck::Changed},
      {"a line appended", file + "10.0.0.9 new\r\n", false, FileCheck::Changed},
      {"cut short", file.substr(0, file.size() - 2), false, FileCheck::Changed},
      {"emptied", "", false, FileCheck::Changed},
      {"gone", "", true, FileCheck::Changed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Folder f;
    test::WriteBytes(f.hosts, file);
    hosts::HostsLines lines;
    ASSERT_EQ(hosts::LoadLines(lines, f.files, f.hosts), LoadResult::Read);
    lines.Replace(1, "edited, not saved");  // edits alone are no change of the file
    if (c.gone) std::remove(f.hosts.c_str());
    else test::WriteBytes(f.hosts, c.now);
    EXPECT_EQ(hosts::CheckLines(lines, f.files, f.hosts), c.expected);
  }
  // Lines never read from the file cannot vouch for it.
  Folder f;
  test::WriteBytes(f.hosts, file);
  hosts::HostsLines lines;
  EXPECT_EQ(hosts::CheckLines(lines, f.files, f.hosts), FileCheck::Changed);
}

TEST(HostsLines, ReadsToTheEndWhateverTheSizeSaysAndRefusesAFileTooLargeToHold) {
  std::string grown;
  for (int i = 0; grown.size() < 200'000; ++i) grown += "10.0.0." + std::to_string(i % 250) + " host\n";
  for (const std::uint64_t said : {std::uint64_t{0}, std::uint64_t{10}, std::uint64_t{150'000}}) {
    SCOPED_TRACE(said);
    Folder f;
    test::WriteBytes(f.hosts, grown);
    test::FaultyFiles files(f.files);
    files.reportedSize = said;
    hosts::HostsLines lines;
    ASSERT_EQ(hosts::LoadLines(lines, files, f.hosts), LoadResult::Read);
    EXPECT_EQ(LinesOf(lines), ModelTexts(grown));
    EXPECT_EQ(hosts::CheckLines(lines, files, f.hosts), FileCheck::Unchanged);
  }
  // A terabyte does not fit in any memory this program has: nothing is kept, and a save refuses.
  Folder f;
  test::WriteBytes(f.hosts, "a\r\n");
  test::FaultyFiles huge(f.files);
  huge.reportedSize = std::uint64_t{1} << 40;
  hosts::HostsLines lines;
  hosts::LoadLines(lines, f.files, f.hosts);
  EXPECT_EQ(hosts::LoadLines(lines, huge, f.hosts), LoadResult::TooLarge);
  EXPECT_EQ(lines.Size(), 0u);
  EXPECT_FALSE(lines.FromFile());
  EXPECT_EQ(hosts::SaveLines(lines, f.files, f.hosts), ReplaceResult::Declined);
  EXPECT_EQ(test::ReadBytes(f.hosts), "a\r\n");
}

// The index takes its size from a guess at a few samples of the file: where the samples hold
// far fewer lines than the rest, or far more, every line is still there, once and in order.
TEST(HostsLines, IndexesEveryLineWhereTheFileIsUnlikeItsSamples) {
  // Samples of 16 KB at each 32nd of the file: here the first half of each 32nd.
  constexpr std::size_t kPart = std::size_t{32} << 10, kHalf = kPart / 2;
  const std::string longLine = std::string(kHalf - 2, 'x') + "\r\n";
  for (const bool samplesSparse : {true, false}) {
    std::string text;
    for (int part = 0; part < 32; ++part) {
      text += samplesSparse ? longLine : std::string(kHalf, '\n');
      text += samplesSparse ? std::string(kHalf, '\n') : longLine;
    }
    text += "last";
    Folder f;
    test::WriteBytes(f.hosts, text);
    hosts::HostsLines lines;
    ASSERT_EQ(hosts::LoadLines(lines, f.files, f.hosts), LoadResult::Read);
    const Texts model = ModelTexts(text);
    ASSERT_EQ(lines.Size(), model.size());
    for (std::size_t i = 0; i < model.size(); ++i) ASSERT_EQ(lines.Line(i), model[i]) << "line " << i;
  }
}

TEST(HostsLines, NotesTheLongestLinesAsReadAndFollowsThemThroughDeletes) {
  // The model: lines by length, longest first, the earlier of equal ones first; empty lines never.
  const auto longest = [](const Texts& texts) {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < texts.size(); ++i)
      if (!texts[i].empty()) order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return texts[a].size() > texts[b].size(); });
    if (order.size() > hosts::HostsLines::kLongestKept) order.resize(hosts::HostsLines::kLongestKept);
    Texts out;
    for (const auto i : order) out.push_back(texts[i]);
    return out;
  };
  const auto noted = [](const hosts::HostsLines& lines) {
    Texts out;
    for (const auto i : lines.Longest()) out.emplace_back(lines.Line(i));
    return out;
  };
  std::mt19937 rng(19);
  const char alphabet[] = {'a', 'b', ' ', '\t', '\r', '\n', '\n', '\0'};
  for (int round = 0; round < 300; ++round) {
    // From a few short lines to many lines of close lengths, where the order of equal ones tells.
    std::string text(rng() % (round < 100 ? 40 : 3000), ' ');
    for (auto& c : text) c = alphabet[rng() % sizeof alphabet];
    Folder f;
    test::WriteBytes(f.hosts, text);
    hosts::HostsLines lines;
    ASSERT_EQ(hosts::LoadLines(lines, f.files, f.hosts), LoadResult::Read);
    const Texts now = ModelTexts(text);
    ASSERT_EQ(noted(lines), longest(now)) << testing::PrintToString(text);
    // Deleting lines keeps the others named, in their order; the deleted ones are gone. The
    // lines are followed by where they were in the file, as equal texts look alike.
    std::vector<std::size_t> place(now.size());  // each line's place in the file
    for (std::size_t i = 0; i < place.size(); ++i) place[i] = i;
    std::vector<std::size_t> named;
    for (const auto i : lines.Longest()) named.push_back(i);
    for (int k = 0; k < 3 && lines.Size() > 0; ++k) {
      const std::size_t gone = rng() % lines.Size();
      std::erase(named, place[gone]);
      place.erase(place.begin() + static_cast<std::ptrdiff_t>(gone));
      lines.Remove(gone);
      std::vector<std::size_t> nowNamed;
      for (const auto i : lines.Longest()) nowNamed.push_back(place[i]);
      EXPECT_EQ(nowNamed, named) << testing::PrintToString(text);
    }
  }
  // A file read anew starts over; none without lines.
  Folder f;
  test::WriteBytes(f.hosts, "a\r\n");
  hosts::HostsLines lines;
  ASSERT_EQ(hosts::LoadLines(lines, f.files, f.hosts), LoadResult::Read);
  EXPECT_EQ(noted(lines), Texts{"a"});
  lines.Clear();
  EXPECT_TRUE(lines.Longest().empty());
}

}  // namespace
}  // namespace rs
