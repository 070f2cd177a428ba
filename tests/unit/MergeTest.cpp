// The three-way line merge Save runs when the file changed since it was listed: what each answer
// writes, which changes touch, and that every line keeps its bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/lines/Merge.h"

namespace rs {
namespace {

using hosts::BufferLines;
using hosts::Merge;
using hosts::MergeLine;
using hosts::MergeTake;

struct Outcome {
  std::string yes, no;  // what the file holds after each answer
  std::size_t conflicts;
  std::optional<hosts::MergeConflict> first;
};

Outcome MergeAll(std::string_view base, std::string_view ours, std::string_view theirs,
                 hosts::MergeLimits limits = {}) {
  const BufferLines b(base), o(ours), t(theirs);
  const auto merged = Merge(b, o, t, limits);
  Outcome out;
  out.yes = hosts::MergedText(hosts::Resolve(merged, MergeTake::Ours), o, t);
  out.no = hosts::MergedText(hosts::Resolve(merged, MergeTake::Theirs), o, t);
  out.conflicts = merged.conflicts.size();
  if (!merged.conflicts.empty()) out.first = merged.conflicts.front();
  // The file as it is now indexed against the file as listed merges alike.
  const BufferLines like(theirs, b);
  const auto again = Merge(b, o, like, limits);
  EXPECT_EQ(again.pieces, merged.pieces);
  EXPECT_EQ(hosts::MergedText(hosts::Resolve(again, MergeTake::Theirs), o, like), out.no);
  return out;
}

// A merge that asks nothing, whatever the answer would have been.
struct Unasked {
  const char* what;
  const char *base, *ours, *theirs, *merged;
};

void ExpectUnasked(std::span<const Unasked> cases) {
  for (const auto& c : cases) {
    const Outcome out = MergeAll(c.base, c.ours, c.theirs);
    EXPECT_EQ(out.conflicts, 0u) << c.what;
    EXPECT_EQ(out.yes, c.merged) << c.what;
    EXPECT_EQ(out.no, c.merged) << c.what;
  }
}

TEST(Merge, ChangesOfOneSideTakeThatSide) {
  const Unasked cases[] = {
      {"an append on the other side", "a\r\nb\r\nc\r\n", "A\r\nb\r\nc\r\n", "a\r\nb\r\nc\r\nd\r\n",
       "A\r\nb\r\nc\r\nd\r\n"},
      {"the list's last line changed, the other side appended", "a\r\nb\r\n", "a\r\nB\r\n", "a\r\nb\r\nc\r\n",
       "a\r\nB\r\nc\r\n"},
      {"the list removed its last line, the other side appended", "a\r\nb\r\n", "a\r\n", "a\r\nb\r\nc\r\n",
       "a\r\nc\r\n"},
      {"a change elsewhere", "a\r\nb\r\nc\r\nd\r\n", "a\r\nB\r\nc\r\nd\r\n", "a\r\nb\r\nc\r\nD\r\n",
       "a\r\nB\r\nc\r\nD\r\n"},
      {"a delete elsewhere", "a\r\nb\r\nc\r\nd\r\n", "A\r\nb\r\nc\r\nd\r\n", "a\r\nb\r\nc\r\n",
       "A\r\nb\r\nc\r\n"},
      {"an insert elsewhere", "a\r\nb\r\nc\r\nd\r\n", "a\r\nb\r\nc\r\nD\r\n", "a\r\nx\r\nb\r\nc\r\nd\r\n",
       "a\r\nx\r\nb\r\nc\r\nD\r\n"},
      {"an insert at the top, the list's first line changed", "a\r\nb\r\n", "A\r\nb\r\n", "x\r\na\r\nb\r\n",
       "x\r\nA\r\nb\r\n"},
      {"the list removed lines the other side left", "a\r\nb\r\nc\r\nd\r\n", "a\r\nd\r\n",
       "a\r\nb\r\nc\r\nd\r\ne\r\n", "a\r\nd\r\ne\r\n"},
      {"only the list changed", "a\r\nb\r\n", "a\r\nB\r\n", "a\r\nb\r\n", "a\r\nB\r\n"},
      {"only the file changed", "a\r\nb\r\n", "a\r\nb\r\n", "a\r\nB\r\nc\r\n", "a\r\nB\r\nc\r\n"},
      {"both appended the same lines", "a\r\n", "a\r\nx\r\ny\r\n", "a\r\nx\r\ny\r\n", "a\r\nx\r\ny\r\n"},
      {"both made the same change", "a\r\nb\r\nc\r\n", "a\r\nB\r\nc\r\n", "a\r\nB\r\nc\r\n",
       "a\r\nB\r\nc\r\n"},
      {"both removed the same line", "a\r\nb\r\nc\r\n", "a\r\nc\r\n", "a\r\nc\r\n", "a\r\nc\r\n"},
      {"an empty base, the file gained lines", "", "", "x\r\ny\r\n", "x\r\ny\r\n"},
      {"an empty base, the list gained lines", "", "x\r\n", "", "x\r\n"},
      {"all emptied on the other side", "a\r\nb\r\n", "a\r\nb\r\n", "", ""},
      {"nothing at all", "", "", "", ""},
      // Different lines, even right next to each other: each side's change stays.
      {"lines next to each other changed", "1 a\n2 b\n3 c\n4 d\n", "1 a\n2 b\n3 c\n4 D\n", "1 a\n2 b\n3 C\n4 d\n",
       "1 a\n2 b\n3 C\n4 D\n"},
      {"a line changed next to one removed", "a\nb\nc\n", "a\nB\nc\n", "a\nb\n", "a\nB\n"},
      // A change of line ends alone is taken without a question.
      {"the file turned LF into CR LF where the list changed", "a\nb\n", "a\nB\n", "a\r\nb\r\n", "a\r\nB\n"},
      {"the list's line ends alone changed where the file changed", "a\nb\n", "a\r\nb\r\n", "a\nB\n", "a\r\nB\n"},
  };
  ExpectUnasked(cases);
}

TEST(Merge, ChangesOfBothSidesThatTouchAreAskedAbout) {
  const struct {
    const char* what;
    const char *base, *ours, *theirs;
    std::size_t line;  // in the list, 1-based
    std::optional<std::string_view> oursText, theirsText;
    const char *yes, *no;
  } cases[] = {
      {"the same line changed", "a\r\nb\r\nc\r\n", "a\r\nB\r\nc\r\n", "a\r\nb2\r\nc\r\n", 2, "B", "b2",
       "a\r\nB\r\nc\r\n", "a\r\nb2\r\nc\r\n"},
      {"line 1 changed on both", "a\r\nb\r\n", "A\r\nb\r\nc\r\n", "a1\r\nb\r\n", 1, "A", "a1",
       "A\r\nb\r\nc\r\n", "a1\r\nb\r\nc\r\n"},
      {"both appended different lines", "a\r\n", "a\r\nx\r\n", "a\r\ny\r\n", 2, "x", "y", "a\r\nx\r\n",
       "a\r\ny\r\n"},
      {"both appended, one more than the other", "a\r\n", "a\r\nx\r\n", "a\r\nx\r\ny\r\n", 3, std::nullopt,
       "y", "a\r\nx\r\n", "a\r\nx\r\ny\r\n"},
      {"the list removed the line the file changed", "a\r\nb\r\nc\r\n", "a\r\nc\r\n", "a\r\nB\r\nc\r\n", 2,
       std::nullopt, "B", "a\r\nc\r\n", "a\r\nB\r\nc\r\n"},
      {"the file inserted inside the lines the list changed", "a\r\nb\r\nc\r\nd\r\n", "a\r\nB\r\nC\r\nd\r\n",
       "a\r\nb\r\nx\r\nc\r\nd\r\n", 2, "B", "b", "a\r\nB\r\nC\r\nd\r\n", "a\r\nb\r\nx\r\nc\r\nd\r\n"},
      {"line 2 changed alike, line 3 not: the box names line 3", "a\r\nb\r\nc\r\nd\r\n",
       "a\r\nX\r\nY\r\nd\r\n", "a\r\nX\r\nZ\r\nd\r\n", 3, "Y", "Z", "a\r\nX\r\nY\r\nd\r\n",
       "a\r\nX\r\nZ\r\nd\r\n"},
      {"both inserted at one place", "a\r\nb\r\n", "a\r\nx\r\nb\r\n", "a\r\ny\r\nb\r\n", 2, "x", "y",
       "a\r\nx\r\nb\r\n", "a\r\ny\r\nb\r\n"},
      {"an empty base, both gained lines", "", "x\r\n", "y\r\n", 1, "x", "y", "x\r\n", "y\r\n"},
  };
  for (const auto& c : cases) {
    const Outcome out = MergeAll(c.base, c.ours, c.theirs);
    ASSERT_EQ(out.conflicts, 1u) << c.what;
    EXPECT_EQ(out.first->line, c.line) << c.what;
    EXPECT_EQ(out.first->ours, c.oursText) << c.what;
    EXPECT_EQ(out.first->theirs, c.theirsText) << c.what;
    EXPECT_EQ(out.yes, c.yes) << c.what;
    EXPECT_EQ(out.no, c.no) << c.what;
  }
}

TEST(Merge, ConflictsComeInOrderAndTheOtherChangesStay) {
  // Lines 2 and 5 changed on both sides; line 7 only in the file, line 9 only in the list.
  const char *base = "1\n2\n3\n4\n5\n6\n7\n8\n9\n", *ours = "1\nB\n3\n4\nE\n6\n7\n8\nI\n",
             *theirs = "1\nb\n3\n4\ne\n6\nG\n8\n9\n";
  const Outcome out = MergeAll(base, ours, theirs);
  ASSERT_EQ(out.conflicts, 2u);
  EXPECT_EQ(out.yes, "1\nB\n3\n4\nE\n6\nG\n8\nI\n");
  EXPECT_EQ(out.no, "1\nb\n3\n4\ne\n6\nG\n8\nI\n");
  const BufferLines b(base), o(ours), t(theirs);
  const auto merged = Merge(b, o, t);
  EXPECT_EQ(merged.conflicts[0].line, 2u);
  EXPECT_EQ(merged.conflicts[1].line, 5u);
  EXPECT_EQ(merged.conflicts[1].base, (hosts::LineRange{4, 1}));
}

TEST(Merge, EachLineKeepsItsOwnEnd) {
  const Unasked cases[] = {
      {"mixed ends on both sides", "a\nb\r\nc\rd\r\n", "a\nB\r\nc\rd\r\n", "a\nb\r\nc\rd\r\ne\n",
       "a\nB\r\nc\rd\r\ne\n"},
      {"the file's changed line keeps the file's end", "a\r\nb\r\nc\r\n", "A\r\nb\r\nc\r\n", "a\r\nb\r\nC\n",
       "A\r\nb\r\nC\n"},
      {"an empty line ending in CR alone", "a\r\r\nb\r\n", "a\r\r\nB\r\n", "a\r\r\nb\r\nc\r",
       "a\r\r\nB\r\nc\r"},
      {"the old last line got its end when the file grew", "a\r\nb", "A\r\nb", "a\r\nb\r\nc\r\n",
       "A\r\nb\r\nc\r\n"},
      {"the list's changed last line stays without an end", "a\r\nb\r\nc", "a\r\nb\r\nC", "A\r\nb\r\nc",
       "A\r\nb\r\nC"},
      {"the file's last line without an end stays so", "a\nb\n", "A\nb\n", "a\nb\nc", "A\nb\nc"},
      // A last line without an end that other lines follow takes its side's line end.
      {"LF file", "a\nb", "a\nb\nc", "a\nB", "a\nB\nc"},
      {"CR file", "a\rb", "a\rb\rc", "a\rB", "a\rB\rc"},
      {"mixed file", "a\nb\r\nc", "a\nb\r\nc\nd", "a\nb\r\nC", "a\nb\r\nC\r\nd"},
      {"a file of one line without an end", "b", "b\nc\n", "B", "B\r\nc\n"},
  };
  ExpectUnasked(cases);
}

TEST(Merge, IndexingAgainstTheFileAsListedGivesTheSameLines) {
  // Bytes rich in line ends, so the common head and tail often end inside a CR LF or after a CR.
  std::mt19937 random(7);
  const auto text = [&](std::size_t most) {
    std::string s;
    for (std::size_t i = 0, n = random() % most; i < n; ++i) s += "ab\r\n"[random() % 4];
    return s;
  };
  const auto lines = [](const hosts::MergeSide& side) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < side.size(); ++i)
      out.push_back(std::string(side.line(i).text) + "|" + std::string(side.line(i).end));
    return out;
  };
  for (int round = 0; round < 5000; ++round) {
    const std::string listed = text(12);
    std::string now = listed;
    // An edit somewhere: bytes put in, taken out or both.
    const std::size_t at = random() % (now.size() + 1);
    now.replace(at, std::min<std::size_t>(random() % 3, now.size() - at), text(4));
    const BufferLines old(listed), plain(now), like(now, old);
    ASSERT_EQ(lines(like), lines(plain))
        << testing::PrintToString(listed) << " -> " << testing::PrintToString(now);
    ASSERT_EQ(like.newEnd(), plain.newEnd());
    ASSERT_LE(like.sharedHead() + like.sharedTail(), std::min(old.size(), like.size()));
    for (std::size_t i = 0; i < like.sharedHead(); ++i) ASSERT_EQ(old.line(i).text, like.line(i).text);
    for (std::size_t i = 1; i <= like.sharedTail(); ++i) {
      ASSERT_EQ(old.line(old.size() - i).text, like.line(like.size() - i).text);
      ASSERT_EQ(old.line(old.size() - i).end, like.line(like.size() - i).end);
    }
  }
}

// The list as the editor holds it: its untouched lines are views of the bytes it read and lie back
// to back there, an edited line lives beside them.
class ListSide final : public hosts::MergeSide {
 public:
  std::size_t size() const override { return lines.size(); }
  MergeLine line(std::size_t index) const override {
    ++reads;
    return lines[index];
  }
  hosts::LineRange run(std::size_t index) const override {
    if (index == edited) return {index, 0};
    return index < edited ? hosts::LineRange{0, edited} : hosts::LineRange{edited + 1, size() - edited - 1};
  }
  std::vector<MergeLine> lines;
  std::size_t edited = 0;
  mutable std::size_t reads = 0;
};

TEST(Merge, TheListsUntouchedLinesAreNeitherReadNorWrittenOneByOne) {
  std::string base;
  for (int i = 0; i < 100'000; ++i) base += "0.0.0.0 ads" + std::to_string(i) + ".test\r\n";
  const BufferLines listed(base);
  ListSide list;
  for (std::size_t i = 0; i < listed.size(); ++i) list.lines.push_back(listed.line(i));
  const std::string edited = "10.0.0.1 typed.test";
  list.edited = 50'000;
  list.lines[list.edited].text = edited;
  const std::string now = base + "10.0.0.2 added.test\r\n";
  const BufferLines theirs(now, listed);

  const auto merged = Merge(listed, list, theirs);
  ASSERT_TRUE(merged.conflicts.empty());
  EXPECT_EQ(merged.pieces, (std::vector<hosts::MergePiece>{{hosts::MergeSource::Theirs, 0, 50'000},
                                                           {hosts::MergeSource::Ours, 50'000, 1},
                                                           {hosts::MergeSource::Theirs, 50'001, 50'000}}));
  EXPECT_LT(list.reads, 1000u);  // a batch around the edited line, not the 100,000
  std::vector<std::string> runs;
  ASSERT_TRUE(hosts::WriteMerged(merged.pieces, list, theirs, [&](std::string_view bytes) {
    runs.emplace_back(bytes);
    return true;
  }));
  std::string expected = now;
  const std::size_t at = expected.find("0.0.0.0 ads50000.test");
  expected.replace(at, std::string_view("0.0.0.0 ads50000.test").size(), edited);
  EXPECT_EQ(std::accumulate(runs.begin(), runs.end(), std::string()), expected);
  EXPECT_LE(runs.size(), 4u);  // a run, the edited line and its end, a run

  // A refused write stops the rest.
  int calls = 0;
  EXPECT_FALSE(
      hosts::WriteMerged(merged.pieces, list, theirs, [&](std::string_view) { return ++calls < 2; }));
  EXPECT_EQ(calls, 2);
}

TEST(Merge, AStretchPastTheBoundIsOneChange) {
  // The list changed lines 1 and 5: telling them apart takes 4 edits, one more than allowed, so the
  // list changed lines 1 to 5 as a whole, and the file's change of line 3 falls in it.
  const char *base = "a\nb\nc\nd\ne\nf\n", *ours = "A\nb\nc\nd\nE\nf\n", *theirs = "a\nb\nC\nd\ne\nf\n";
  const Outcome tight = MergeAll(base, ours, theirs, {.maxEdits = 3});
  ASSERT_EQ(tight.conflicts, 1u);
  EXPECT_EQ(tight.first->base, (hosts::LineRange{0, 5}));
  EXPECT_EQ(tight.first->line, 1u);
  EXPECT_EQ(tight.yes, ours);
  EXPECT_EQ(tight.no, theirs);
  EXPECT_EQ(MergeAll(base, ours, theirs, {.maxWork = 5}).conflicts, 1u);

  const Outcome roomy = MergeAll(base, ours, theirs);
  EXPECT_EQ(roomy.conflicts, 0u);
  EXPECT_EQ(roomy.yes, "A\nb\nC\nd\nE\nf\n");

  // Past the bound, but the file changed nothing there: the list's lines, unasked.
  const Outcome alone = MergeAll(base, ours, "a\nb\nc\nd\ne\nf\ng\n", {.maxEdits = 3});
  EXPECT_EQ(alone.conflicts, 0u);
  EXPECT_EQ(alone.yes, "A\nb\nc\nd\nE\nf\ng\n");
}

TEST(Merge, AFileRewrittenWholeIsOneQuestionAndNoWait) {
  // Another program turned every one of 200,000 lines into a comment while the list changed one.
  std::string listed, now, list;
  for (int i = 0; i < 200'000; ++i) {
    const std::string line = "0.0.0.0 ads" + std::to_string(i) + ".test\r\n";
    listed += line;
    now += "# " + line;
    list += i == 100'000 ? "10.0.0.1 typed.test\r\n" : line;
  }
  const Outcome out = MergeAll(listed, list, now);
  ASSERT_EQ(out.conflicts, 1u);
  EXPECT_EQ(out.first->line, 1u);
  EXPECT_EQ(out.first->ours, "0.0.0.0 ads0.test");
  EXPECT_EQ(out.first->theirs, "# 0.0.0.0 ads0.test");
  EXPECT_EQ(out.yes, list);
  EXPECT_EQ(out.no, now);
}

// ---- against a plain diff3: an LCS table per side, hunks joined pairwise, versions walked ----

using Lines = std::vector<std::string>;

struct RefHunk {
  std::size_t b0, b1;
  Lines lines;  // the side's lines in place of base [b0, b1)
  int side;     // 0 the list, 1 the file
};

std::vector<RefHunk> RefDiff(const Lines& base, const Lines& side, int which) {
  const std::size_t n = base.size(), m = side.size();
  std::vector<std::vector<int>> lcs(n + 1, std::vector<int>(m + 1, 0));
  for (std::size_t i = n; i-- > 0;)
    for (std::size_t j = m; j-- > 0;)
      lcs[i][j] = base[i] == side[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
  std::vector<RefHunk> hunks;
  std::size_t i = 0, j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && base[i] == side[j]) {
      ++i, ++j;
      continue;
    }
    RefHunk h{i, i, {}, which};
    while ((i < n || j < m) && !(i < n && j < m && base[i] == side[j])) {
      if (j == m || (i < n && lcs[i + 1][j] >= lcs[i][j + 1]))
        ++i;
      else
        h.lines.push_back(side[j++]);
    }
    h.b1 = i;
    hunks.push_back(h);
  }
  return hunks;
}

bool RefTouch(const RefHunk& a, const RefHunk& b) {
  const bool ae = a.b0 == a.b1, be = b.b0 == b.b1;
  if (ae && be) return a.b0 == b.b0;
  if (ae) return b.b0 < a.b0 && a.b0 < b.b1;
  if (be) return a.b0 < b.b0 && b.b0 < a.b1;
  return a.b0 < b.b1 && b.b0 < a.b1;
}

// The merged lines for each answer, and how many regions were asked about.
std::tuple<Lines, Lines, std::size_t> RefMerge(const Lines& base, const Lines& ours, const Lines& theirs) {
  std::vector<RefHunk> all = RefDiff(base, ours, 0);
  for (auto& h : RefDiff(base, theirs, 1)) all.push_back(h);
  std::vector<std::size_t> group(all.size());
  std::iota(group.begin(), group.end(), 0);
  const auto find = [&](std::size_t x) {
    while (group[x] != x) x = group[x];
    return x;
  };
  for (std::size_t a = 0; a < all.size(); ++a)
    for (std::size_t b = 0; b < all.size(); ++b)
      if (all[a].side != all[b].side && RefTouch(all[a], all[b])) group[find(a)] = find(b);
  struct Region {
    std::size_t lo, hi;
    std::vector<const RefHunk*> hunks;
  };
  std::vector<Region> regions;
  for (std::size_t a = 0; a < all.size(); ++a) {
    auto it = std::find_if(regions.begin(), regions.end(), [&](const Region& r) {
      return find(static_cast<std::size_t>(r.hunks[0] - all.data())) == find(a);
    });
    if (it == regions.end())
      regions.push_back({all[a].b0, all[a].b1, {&all[a]}});
    else
      it->lo = std::min(it->lo, all[a].b0), it->hi = std::max(it->hi, all[a].b1),
      it->hunks.push_back(&all[a]);
  }
  std::sort(regions.begin(), regions.end(),
            [](const Region& x, const Region& y) { return x.lo < y.lo || (x.lo == y.lo && x.hi < y.hi); });
  // A side's version of a region: base lines there, with that side's hunks of the region in place.
  const auto version = [&](const Region& r, int side) {
    Lines out;
    std::size_t b = r.lo;
    std::vector<const RefHunk*> mine;
    for (const auto* h : r.hunks)
      if (h->side == side) mine.push_back(h);
    std::sort(mine.begin(), mine.end(), [](const RefHunk* x, const RefHunk* y) { return x->b0 < y->b0; });
    for (const auto* h : mine) {
      for (; b < h->b0; ++b) out.push_back(base[b]);
      out.insert(out.end(), h->lines.begin(), h->lines.end());
      b = h->b1;
    }
    for (; b < r.hi; ++b) out.push_back(base[b]);
    return out;
  };
  Lines yes, no;
  std::size_t asked = 0, b = 0;
  for (const Region& r : regions) {
    for (; b < r.lo; ++b) yes.push_back(base[b]), no.push_back(base[b]);
    Lines o = version(r, 0), t = version(r, 1);
    const bool both = std::any_of(r.hunks.begin(), r.hunks.end(), [](auto* h) { return h->side == 0; }) &&
                      std::any_of(r.hunks.begin(), r.hunks.end(), [](auto* h) { return h->side == 1; });
    // At the end of the file, a side's lines past the base lines its version stands for are its
    // appends, kept whichever version stays, when the other side's version is no longer.
    Lines appended;
    const std::size_t stood = r.hi - r.lo;
    // Only lines new there: one that reads as a base line of the region is that line moved.
    const auto fresh = [&](const Lines& v) {
      return std::none_of(v.begin() + static_cast<std::ptrdiff_t>(stood), v.end(), [&](const std::string& l) {
        return std::find(base.begin() + static_cast<std::ptrdiff_t>(r.lo), base.begin() + static_cast<std::ptrdiff_t>(r.hi),
                         l) != base.begin() + static_cast<std::ptrdiff_t>(r.hi);
      });
    };
    if (both && r.hi == base.size()) {
      if (t.size() > stood && o.size() <= stood && fresh(t)) appended.assign(t.begin() + stood, t.end()), t.resize(stood);
      else if (o.size() > stood && t.size() <= stood && fresh(o))
        appended.assign(o.begin() + stood, o.end()), o.resize(stood);
    }
    if (both && o != t) ++asked;
    const Lines& y = both || r.hunks[0]->side == 0 ? o : t;
    const Lines& n = both ? t : y;
    yes.insert(yes.end(), y.begin(), y.end());
    no.insert(no.end(), n.begin(), n.end());
    yes.insert(yes.end(), appended.begin(), appended.end());
    no.insert(no.end(), appended.begin(), appended.end());
    b = r.hi;
  }
  for (; b < base.size(); ++b) yes.push_back(base[b]), no.push_back(base[b]);
  return {yes, no, asked};
}

std::string Text(const Lines& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  return text;
}

// A line of its own: the letter, then the number.
std::string Named(char letter, std::size_t number) {
  std::string name(1, letter);
  return name.append(std::to_string(number));
}

TEST(Merge, AgreesWithAPlainDiff3OnSmallRandomEdits) {
  std::mt19937 random(23);
  std::size_t fresh = 0;
  // A side is the base with lines removed and new ones put in. Base lines are all different and
  // no new line is one of them, so each side lines up with the base in one way only, whatever the
  // diff; new lines are sometimes shared, so both sides can make the same change.
  const auto edit = [&](const Lines& base, const std::vector<std::string>& shared) {
    Lines side;
    for (std::size_t i = 0; i <= base.size(); ++i) {
      while (random() % 4 == 0)
        side.push_back(random() % 2 ? shared[random() % shared.size()] : Named('n', fresh++));
      if (i < base.size() && random() % 3 != 0) side.push_back(base[i]);
    }
    return side;
  };
  for (int round = 0; round < 3000; ++round) {
    Lines base;
    for (std::size_t i = 0, n = random() % 9; i < n; ++i) base.push_back(Named('b', i));
    const std::vector<std::string> shared = {"s1", "s2"};
    const Lines ours = random() % 5 == 0 ? base : edit(base, shared);
    const Lines theirs = random() % 5 == 0 ? base : edit(base, shared);
    const auto [yes, no, asked] = RefMerge(base, ours, theirs);
    const std::string b = Text(base), o = Text(ours), t = Text(theirs);
    const Outcome out = MergeAll(b, o, t);
    ASSERT_EQ(out.conflicts, asked) << b << "--\n" << o << "--\n" << t;
    ASSERT_EQ(out.yes, Text(yes)) << b << "--\n" << o << "--\n" << t;
    ASSERT_EQ(out.no, Text(no)) << b << "--\n" << o << "--\n" << t;
  }
}

TEST(Merge, OneSideAsTheBaseGivesTheOtherOnAnyLines) {
  // Few distinct lines, so the diffs have many equally short ways to line up.
  std::mt19937 random(5);
  const char* const ends[] = {"\r\n", "\n", "\r"};
  const auto text = [&] {
    std::string s;
    for (std::size_t i = 0, n = random() % 10; i < n; ++i)
      s += std::string(1, "abc"[random() % 3]) + ends[random() % 3];
    return s;
  };
  for (int round = 0; round < 3000; ++round) {
    const std::string base = text(), other = text();
    const Outcome a = MergeAll(base, base, other), b = MergeAll(base, other, base),
                  c = MergeAll(base, other, other);
    ASSERT_EQ(a.conflicts + b.conflicts + c.conflicts, 0u) << base << "|" << other;
    EXPECT_EQ(a.yes, other);
    EXPECT_EQ(b.yes, other);
    EXPECT_EQ(c.yes, other);
  }
}

}  // namespace
}  // namespace rs
