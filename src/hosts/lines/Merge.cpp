#include "hosts/lines/Merge.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <unordered_set>

#include "hosts/lines/LineEnds.h"
#include "hosts/lines/LineSplit.h"

namespace rs::hosts {

namespace {

// Lines are fetched and compared this many at a time: one call per batch, not per line.
constexpr std::size_t kBatch = 256;

bool Same(const MergeLine& a, const MergeLine& b) {
  if (a.text.size() != b.text.size()) return false;
  if (a.end != b.end && !a.end.empty() && !b.end.empty()) return false;
  // The list's untouched lines are views of the very bytes the file was read into.
  return a.text.data() == b.text.data() || std::memcmp(a.text.data(), b.text.data(), a.text.size()) == 0;
}

const char* StartOf(const MergeLine& line) { return line.text.data(); }
const char* StopOf(const MergeLine& line) {
  return line.end.empty() ? line.text.data() + line.text.size() : line.end.data() + line.end.size();
}

// How many lines from a's line `ai` and b's line `bi` on (with `fromEnd`, back from them), at most
// `most`, are views of one piece of memory on both sides: the same lines, without reading them.
std::size_t SameMemory(const MergeSide& a, std::size_t ai, const MergeSide& b, std::size_t bi,
                       std::size_t most, bool fromEnd) {
  const LineRange ra = a.run(ai), rb = b.run(bi);
  const auto holds = [](const LineRange& r, std::size_t at) {
    return r.first <= at && at - r.first < r.count;
  };
  if (!holds(ra, ai) || !holds(rb, bi)) return 0;
  const std::size_t n = fromEnd ? std::min({ai - ra.first + 1, bi - rb.first + 1, most})
                                : std::min({ra.first + ra.count - ai, rb.first + rb.count - bi, most});
  const std::size_t a0 = fromEnd ? ai + 1 - n : ai, b0 = fromEnd ? bi + 1 - n : bi;
  if (StartOf(a.line(a0)) != StartOf(b.line(b0)) || StopOf(a.line(a0 + n - 1)) != StopOf(b.line(b0 + n - 1)))
    return 0;
  return n;
}

// How many first (or last) lines of a and b one of them already knows to be the other's.
std::size_t Known(const MergeSide& a, const MergeSide& b, bool fromEnd) {
  for (const auto& [x, y] : {std::pair{&a, &b}, std::pair{&b, &a}})
    if (const auto* lines = dynamic_cast<const BufferLines*>(x); lines && lines->like() == y)
      return fromEnd ? lines->sharedTail() : lines->sharedHead();
  return 0;
}

// How many lines from the start (or, with `fromEnd`, from the end) of a and b are the same, at most
// `most`.
std::size_t Common(const MergeSide& a, const MergeSide& b, std::size_t most, bool fromEnd) {
  std::array<MergeLine, kBatch> as, bs;
  std::size_t done = std::min(most, Known(a, b, fromEnd));
  while (done < most) {
    const std::size_t ai = fromEnd ? a.size() - 1 - done : done, bi = fromEnd ? b.size() - 1 - done : done;
    if (const std::size_t n = SameMemory(a, ai, b, bi, most - done, fromEnd)) {
      done += n;
      continue;
    }
    const std::size_t n = std::min(kBatch, most - done);
    const std::span<MergeLine> aBatch(as.data(), n), bBatch(bs.data(), n);
    a.lines(fromEnd ? a.size() - done - n : done, aBatch);
    b.lines(fromEnd ? b.size() - done - n : done, bBatch);
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t at = fromEnd ? n - 1 - i : i;
      if (!Same(aBatch[at], bBatch[at])) return done + i;
    }
    done += n;
  }
  return done;
}

// How many bytes a and b share from the start, or with `fromEnd` from the end, at most `most`.
std::size_t CommonBytes(std::string_view a, std::string_view b, std::size_t most, bool fromEnd) {
  constexpr std::size_t kChunk = std::size_t{64} << 10;
  std::size_t done = 0;
  const auto at = [&](std::string_view s, std::size_t n) {
    return fromEnd ? s.data() + s.size() - done - n : s.data() + done;
  };
  while (done < most) {
    const std::size_t n = std::min(kChunk, most - done);
    if (std::memcmp(at(a, n), at(b, n), n) != 0) {
      for (std::size_t i = 0; i < n; ++i) {
        const std::size_t k = fromEnd ? n - 1 - i : i;
        if (at(a, n)[k] != at(b, n)[k]) return done + i;
      }
    }
    done += n;
  }
  return done;
}

using Hunk = LineMoves::Hunk;
bool Empty(const Hunk& h) { return h.b0 == h.b1; }
std::ptrdiff_t Delta(const Hunk& h) {
  return static_cast<std::ptrdiff_t>(h.s1 - h.s0) - static_cast<std::ptrdiff_t>(h.b1 - h.b0);
}

// Myers' diff of base lines [b0, b0 + n) against the side's [s0, s0 + m), both n and m above 0.
// Empty when it would pass a limit. It keeps each round's furthest points to walk the path back:
// about maxEdits² / 2 numbers at most.
std::optional<std::vector<Hunk>> Myers(const MergeSide& base, std::size_t b0, std::size_t n,
                                       const MergeSide& side, std::size_t s0, std::size_t m,
                                       const MergeLimits& limits) {
  using Int = std::int32_t;
  if (n > static_cast<std::size_t>(std::numeric_limits<Int>::max() / 2) ||
      m > static_cast<std::size_t>(std::numeric_limits<Int>::max() / 2))
    return std::nullopt;
  const auto N = static_cast<Int>(n), M = static_cast<Int>(m);
  const Int most = static_cast<Int>(std::min<std::size_t>(limits.maxEdits, n + m));
  std::vector<Int> v(2 * static_cast<std::size_t>(most) + 3, 0);
  const Int mid = most + 1;
  std::vector<Int> trace;  // round d's v[-d], v[-d + 2], ..., v[d], rounds one after another
  std::size_t work = 0;
  Int found = -1;
  for (Int d = 0; d <= most && found < 0; ++d) {
    for (Int k = -d; k <= d; k += 2) {
      Int x = (k == -d || (k != d && v[mid + k - 1] < v[mid + k + 1])) ? v[mid + k + 1] : v[mid + k - 1] + 1;
      Int y = x - k;
      const Int from = x;
      while (x < N && y < M && Same(base.line(b0 + x), side.line(s0 + y))) ++x, ++y;
      work += static_cast<std::size_t>(x - from) + 1;
      if (work > limits.maxWork) return std::nullopt;
      v[mid + k] = x;
      if (x >= N && y >= M) found = d;
    }
    for (Int k = -d; k <= d; k += 2) trace.push_back(v[mid + k]);
  }
  if (found < 0) return std::nullopt;

  const auto at = [&](Int d, Int k) {
    return trace[static_cast<std::size_t>(d) * (d + 1) / 2 + (k + d) / 2];
  };
  // Back from the end: each round's one edit, as the point it starts at and whether it removes a
  // base line (else it adds a side line).
  struct Edit {
    Int x, y;
    bool removes;
  };
  std::vector<Edit> edits;
  edits.reserve(static_cast<std::size_t>(found));
  Int x = N, y = M;
  for (Int d = found; d > 0; --d) {
    const Int k = x - y;
    const bool adds = k == -d || (k != d && at(d - 1, k - 1) < at(d - 1, k + 1));
    const Int px = at(d - 1, adds ? k + 1 : k - 1);
    const Int py = px - (adds ? k + 1 : k - 1);
    edits.push_back({px, py, !adds});
    x = px, y = py;
  }
  std::vector<Hunk> hunks;
  for (auto e = edits.rbegin(); e != edits.rend(); ++e) {
    const auto ex = static_cast<std::size_t>(e->x) + b0, ey = static_cast<std::size_t>(e->y) + s0;
    if (hunks.empty() || hunks.back().b1 != ex || hunks.back().s1 != ey) hunks.push_back({ex, ex, ey, ey});
    ++(e->removes ? hunks.back().b1 : hunks.back().s1);
  }
  return hunks;
}

// Where the side differs from base, in order; hunks are kept apart by at least one line both share.
std::vector<Hunk> Diff(const MergeSide& base, const MergeSide& side, const MergeLimits& limits) {
  const std::size_t n = base.size(), m = side.size();
  const std::size_t head = Common(base, side, std::min(n, m), false);
  const std::size_t tail = Common(base, side, std::min(n, m) - head, true);
  const std::size_t b1 = n - tail, s1 = m - tail;
  if (head == b1 && head == s1) return {};
  if (head == b1 || head == s1) return {{head, b1, head, s1}};
  if (auto hunks = Myers(base, head, b1 - head, side, head, s1 - head, limits)) return std::move(*hunks);
  // Too costly to tell apart: the whole stretch is one change of this side.
  return {{head, b1, head, s1}};
}

// Whether two hunks of different sides touch: they share a base line, or both put lines in at one
// place, whose order nothing tells. Changes to different lines do not, even right next to each
// other; nor does an insertion next to the other side's changed lines: it goes before or after
// them, where it was made.
bool Touch(const Hunk& a, const Hunk& b) {
  if (Empty(a) && Empty(b)) return a.b0 == b.b0;
  if (Empty(a)) return b.b0 < a.b0 && a.b0 < b.b1;
  if (Empty(b)) return a.b0 < b.b0 && b.b0 < a.b1;
  return a.b0 < b.b1 && b.b0 < a.b1;
}

// Whether a side's lines [first, first + count) read as the base's lines [lo, hi) but for their
// ends: only line ends changed there.
bool SameTexts(const MergeSide& a, std::size_t first, std::size_t count, const MergeSide& b, std::size_t lo,
               std::size_t hi) {
  if (count != hi - lo) return false;
  for (std::size_t i = 0; i < count; ++i)
    if (a.line(first + i).text != b.line(lo + i).text) return false;
  return true;
}

// Appends a piece, joining it to the last one when it goes on where that one ends.
void Put(std::vector<MergePiece>& pieces, MergeSource source, std::size_t first, std::size_t count) {
  if (count == 0) return;
  if (!pieces.empty() && pieces.back().source == source &&
      pieces.back().first + pieces.back().count == first) {
    pieces.back().count += count;
    return;
  }
  pieces.push_back({source, first, count});
}

std::size_t Shift(std::size_t at, std::ptrdiff_t delta) {
  return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(at) + delta);
}

// Where the text of the line in bytes [start, stop) ends: before its CR LF, LF or CR, if any.
std::size_t TextEnd(std::string_view bytes, std::size_t start, std::size_t stop) {
  if (stop == start) return stop;
  if (bytes[stop - 1] == '\n') return stop - (stop - start >= 2 && bytes[stop - 2] == '\r' ? 2 : 1);
  return bytes[stop - 1] == '\r' ? stop - 1 : stop;
}

}  // namespace

void MergeSide::lines(std::size_t first, std::span<MergeLine> out) const {
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = line(first + i);
}

bool MergeSide::write(std::size_t first, std::size_t count, const MergeSink& sink) const {
  const std::size_t last = first + count;
  for (std::size_t at = first; at < last;) {
    if (const LineRange r = run(at); r.count > 0 && r.first <= at && at - r.first < r.count) {
      const std::size_t to = std::min(last, r.first + r.count);
      const char* const start = StartOf(line(at));
      if (!sink({start, static_cast<std::size_t>(StopOf(line(to - 1)) - start)})) return false;
      at = to;
      continue;
    }
    const MergeLine l = line(at++);
    if ((!l.text.empty() && !sink(l.text)) || (!l.end.empty() && !sink(l.end))) return false;
  }
  return true;
}

BufferLines::BufferLines(std::string_view bytes) : bytes_(bytes) {
  if (bytes.size() >= std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("buffer too large to index");
  // Counting first lets the index take its exact size at once; growing it by doubling would
  // cost up to twice the memory it needs.
  starts_.reserve(CountLines(bytes) + 1);
  Split(0, bytes.size());
  starts_.push_back(static_cast<std::uint32_t>(bytes.size()));
}

std::size_t BufferLines::HeadLines(std::size_t head, std::size_t otherSize) const {
  // The lines that end inside the common head are lines there too; so is one that ends right at
  // its end in LF. One ending there in CR alone, or without an end, may go on there.
  if (head >= bytes_.size() && head >= otherSize) return size();
  auto k = static_cast<std::size_t>(std::upper_bound(starts_.begin() + 1, starts_.end(), head) - (starts_.begin() + 1));
  if (k > 0 && starts_[k] == head && bytes_[head - 1] != '\n') --k;
  return k;
}

BufferLines::BufferLines(std::string_view bytes, const BufferLines& like) : bytes_(bytes), like_(&like) {
  if (bytes.size() >= std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("buffer too large to index");
  const std::string_view old = like.bytes_;
  const std::size_t head = CommonBytes(old, bytes, std::min(old.size(), bytes.size()), false);
  IndexAgainst(like, like.HeadLines(head, bytes.size()), bytes.size());
}

BufferLines::BufferLines(const BufferLines& like, std::size_t headLines, std::string_view rest)
    : bytes_(rest), like_(&like), head_(headLines), at_(like.starts_[headLines]) {
  if (at_ + rest.size() >= std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("buffer too large to index");
  IndexAgainst(like, headLines, at_ + rest.size());
}

void BufferLines::IndexAgainst(const BufferLines& like, std::size_t k, std::size_t size) {
  const std::string_view old = like.bytes_;
  const std::size_t lines = like.size();
  const std::size_t headBytes = like.starts_[k];
  const std::string_view after = bytes_.substr(headBytes - at_);  // the file from line k on
  const std::size_t tail = CommonBytes(old, after, std::min(old.size() - headBytes, after.size()), true);
  // A line of `like` that starts past the common tail's first byte is one here: where a line
  // starts depends only on the byte before it and the byte at it.
  const auto j =
      static_cast<std::size_t>(std::lower_bound(like.starts_.begin() + static_cast<std::ptrdiff_t>(k),
                                                like.starts_.end() - 1, old.size() - tail + 1) -
                               like.starts_.begin());
  const auto delta = static_cast<std::int64_t>(size) - static_cast<std::int64_t>(old.size());
  const std::size_t join = j < lines ? static_cast<std::size_t>(like.starts_[j] + delta) : size;

  // The head's lines are copied, unless they are taken as like's.
  const std::size_t copied = head_ == 0 ? k : 0;
  starts_.reserve(copied + CountLines(after.data(), after.data() + (join - headBytes)) + (lines - j) + 1);
  starts_.assign(like.starts_.begin(), like.starts_.begin() + static_cast<std::ptrdiff_t>(copied));
  const LineEnds gone = like.EndsOf(k, j);
  ends_ = {like.ends_.crlf - gone.crlf, like.ends_.lf - gone.lf, like.ends_.cr - gone.cr};
  Split(headBytes, join);
  for (std::size_t i = j; i < lines; ++i)
    starts_.push_back(static_cast<std::uint32_t>(like.starts_[i] + delta));
  starts_.push_back(static_cast<std::uint32_t>(size));
  sharedHead_ = k;
  sharedTail_ = lines - j;
}

void BufferLines::Split(std::size_t from, std::size_t to) {
  const char* const begin = bytes_.data();
  SplitLines(begin + (from - at_), begin + (to - at_), [&](const char* start, const char*, LineEnd end) {
    starts_.push_back(static_cast<std::uint32_t>(static_cast<std::size_t>(start - begin) + at_));
    Tally(ends_, end);
  });
}

LineEnds BufferLines::EndsOf(std::size_t first, std::size_t last) const {
  LineEnds ends;
  for (std::size_t i = first; i < last; ++i) {
    const std::string_view end = line(i).end;
    if (end.size() == 2)
      ++ends.crlf;
    else if (end.size() == 1)
      ++(end[0] == '\r' ? ends.cr : ends.lf);
  }
  return ends;
}

std::string_view BufferLines::newEnd() const { return EntryLineEnd(ends_); }

MergeLine BufferLines::line(std::size_t index) const {
  if (index < head_) return like_->line(index);
  const std::size_t start = starts_[index - head_] - at_, stop = starts_[index - head_ + 1] - at_;
  const std::size_t textEnd = TextEnd(bytes_, start, stop);
  const char* const p = bytes_.data();
  return {{p + start, textEnd - start}, {p + textEnd, stop - textEnd}};
}

void BufferLines::lines(std::size_t first, std::span<MergeLine> out) const {
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = BufferLines::line(first + i);
}

bool BufferLines::write(std::size_t first, std::size_t count, const MergeSink& sink) const {
  if (first < head_ && count > 0) {
    const std::size_t theirs = std::min(count, head_ - first);
    if (!like_->write(first, theirs, sink)) return false;
    first += theirs;
    count -= theirs;
  }
  if (count == 0) return true;
  const std::size_t start = starts_[first - head_] - at_;
  return sink(bytes_.substr(start, starts_[first - head_ + count] - at_ - start));
}

Merged Merge(const MergeSide& base, const MergeSide& ours, const MergeSide& theirs,
             const MergeLimits& limits) {
  const std::vector<Hunk> mine = Diff(base, ours, limits);
  const std::vector<Hunk> other = Diff(base, theirs, limits);
  Merged merged;
  // Base lines before `done` are written; the deltas map the base lines after it onto each side.
  std::size_t done = 0, i = 0, j = 0;
  std::ptrdiff_t oursDelta = 0, theirsDelta = 0;
  const auto before = [](const Hunk& a, const Hunk& b) {
    return a.b0 < b.b0 || (a.b0 == b.b0 && a.b1 < b.b1);
  };
  while (i < mine.size() || j < other.size()) {
    // One region: the first hunk left, and every hunk of either side that touches one of the
    // other side's hunks in it.
    const std::size_t i0 = i, j0 = j;
    const bool startsMine = j == other.size() || (i < mine.size() && before(mine[i], other[j]));
    std::size_t lo = startsMine ? mine[i].b0 : other[j].b0;
    std::size_t hi = startsMine ? mine[i++].b1 : other[j++].b1;
    for (bool grew = true; grew;) {
      grew = false;
      const auto touches = [](const std::vector<Hunk>& in, std::size_t from, std::size_t to, const Hunk& h) {
        for (std::size_t k = to; k-- > from;) {
          if (Touch(in[k], h)) return true;
          if (in[k].b1 <= h.b0) break;  // the ones before end earlier still
        }
        return false;
      };
      if (i < mine.size() && touches(other, j0, j, mine[i])) grew = true, hi = std::max(hi, mine[i++].b1);
      if (j < other.size() && touches(mine, i0, i, other[j])) grew = true, hi = std::max(hi, other[j++].b1);
    }
    Put(merged.pieces, MergeSource::Theirs, Shift(done, theirsDelta), lo - done);
    const std::size_t oursFirst = Shift(lo, oursDelta), theirsFirst = Shift(lo, theirsDelta);
    for (std::size_t k = i0; k < i; ++k) oursDelta += Delta(mine[k]);
    for (std::size_t k = j0; k < j; ++k) theirsDelta += Delta(other[k]);
    LineRange oursLines{oursFirst, Shift(hi, oursDelta) - oursFirst};
    LineRange theirsLines{theirsFirst, Shift(hi, theirsDelta) - theirsFirst};
    done = hi;
    // At the end of the file, the lines one side's version has beyond the base lines it stands for
    // are that side's appends (another copy's Add after its own change of the last line): they are
    // kept after the region whichever version the user keeps, so no reported Add is lost.
    std::optional<MergePiece> appended;
    // Only lines that are new: one that reads as a line of the base there is the side's version of
    // that line moved, not an append, and keeping it beside the other version would write it twice.
    const auto newLines = [&](const MergeSide& side, std::size_t first, std::size_t count) {
      std::unordered_set<std::string_view> texts;
      for (std::size_t b = lo; b < hi; ++b) texts.insert(base.line(b).text);
      for (std::size_t k = first; k < first + count; ++k)
        if (texts.contains(side.line(k).text)) return false;
      return true;
    };
    if (hi == base.size() && i0 != i && j0 != j) {
      const std::size_t stood = hi - lo;
      const std::size_t theirsAll = Shift(hi, theirsDelta) - theirsFirst, oursAll = Shift(hi, oursDelta) - oursFirst;
      if (theirsLines.count > stood && oursLines.count <= stood &&
          newLines(theirs, theirsLines.first + stood, theirsAll - stood)) {
        theirsLines.count = stood;
        appended = MergePiece{MergeSource::Theirs, theirsLines.first + stood, Shift(hi, theirsDelta) - theirsFirst - stood};
      } else if (oursLines.count > stood && theirsLines.count <= stood &&
                 newLines(ours, oursLines.first + stood, oursAll - stood)) {
        oursLines.count = stood;
        appended = MergePiece{MergeSource::Ours, oursLines.first + stood, Shift(hi, oursDelta) - oursFirst - stood};
      }
    }
    const auto putAppended = [&] {
      if (appended) Put(merged.pieces, appended->source, appended->first, appended->count);
    };
    if (i0 == i) {
      Put(merged.pieces, MergeSource::Theirs, theirsLines.first, theirsLines.count);
      continue;
    }
    if (j0 == j) {
      Put(merged.pieces, MergeSource::Ours, oursLines.first, oursLines.count);
      continue;
    }
    std::size_t same = 0;
    while (same < oursLines.count && same < theirsLines.count &&
           Same(ours.line(oursLines.first + same), theirs.line(theirsLines.first + same)))
      ++same;
    if (same == oursLines.count && same == theirsLines.count) {
      // Both made the same change.
      Put(merged.pieces, MergeSource::Theirs, theirsLines.first, theirsLines.count);
      merged.alike.push_back({oursLines.first, theirsLines.first, oursLines.count});
      putAppended();
      continue;
    }
    // One side changed only line ends there: each line the other side changed is as that side has
    // it, and every other line as the first side has it, its new end and all. No question.
    const bool oursEnds = SameTexts(ours, oursLines.first, oursLines.count, base, lo, hi);
    const bool theirsEnds = SameTexts(theirs, theirsLines.first, theirsLines.count, base, lo, hi);
    if (oursEnds || theirsEnds) {
      const bool fromOurs = theirsEnds && !oursEnds;  // the side whose changes are more than ends
      const MergeSource changed = fromOurs ? MergeSource::Ours : MergeSource::Theirs;
      const MergeSource ends = fromOurs ? MergeSource::Theirs : MergeSource::Ours;
      const std::size_t endsFirst = fromOurs ? theirsLines.first : oursLines.first;
      const std::vector<Hunk>& hunks = fromOurs ? mine : other;
      std::size_t at = lo;
      for (std::size_t k = fromOurs ? i0 : j0, last = fromOurs ? i : j; k < last; ++k) {
        Put(merged.pieces, ends, endsFirst + (at - lo), hunks[k].b0 - at);
        Put(merged.pieces, changed, hunks[k].s0, hunks[k].s1 - hunks[k].s0);
        at = hunks[k].b1;
      }
      Put(merged.pieces, ends, endsFirst + (at - lo), hi - at);
      putAppended();
      continue;
    }
    MergeConflict conflict{
        oursLines.first + same + 1, std::nullopt, std::nullopt, {lo, hi - lo}, oursLines, theirsLines};
    if (same < oursLines.count) conflict.ours = ours.line(oursLines.first + same).text;
    if (same < theirsLines.count) conflict.theirs = theirs.line(theirsLines.first + same).text;
    if (appended) conflict.appended = appended->count;
    merged.pieces.push_back({MergeSource::Conflict, merged.conflicts.size(), 0});
    merged.conflicts.push_back(conflict);
    putAppended();
  }
  Put(merged.pieces, MergeSource::Theirs, Shift(done, theirsDelta), theirs.size() - Shift(done, theirsDelta));
  merged.ours = LineMoves(mine);
  merged.theirs = LineMoves(other);
  return merged;
}

std::optional<std::size_t> LineMoves::Forward(std::size_t base) const {
  // The last hunk that starts at or before the line.
  auto after = std::upper_bound(hunks_.begin(), hunks_.end(), base, [](std::size_t at, const Hunk& h) { return at < h.b0; });
  if (after == hunks_.begin()) return base;
  const Hunk& h = *(after - 1);
  if (base < h.b1) return std::nullopt;
  return base - h.b1 + h.s1;
}

std::optional<std::size_t> LineMoves::Back(std::size_t side) const {
  auto after = std::upper_bound(hunks_.begin(), hunks_.end(), side, [](std::size_t at, const Hunk& h) { return at < h.s0; });
  if (after == hunks_.begin()) return side;
  const Hunk& h = *(after - 1);
  if (side < h.s1) return std::nullopt;
  return side - h.s1 + h.b1;
}

LineMoves Moves(const MergeSide& from, const MergeSide& to, const MergeLimits& limits) {
  return LineMoves(Diff(from, to, limits));
}

std::optional<std::size_t> MergedPlace(const Merged& merged, std::span<const MergePiece> pieces,
                                       std::size_t oursIndex) {
  const auto placeIn = [&](MergeSource source, std::size_t index) -> std::optional<std::size_t> {
    std::size_t at = 0;
    for (const MergePiece& piece : pieces) {
      if (piece.source == source && piece.first <= index && index - piece.first < piece.count)
        return at + index - piece.first;
      at += piece.count;
    }
    return std::nullopt;
  };
  if (const auto place = placeIn(MergeSource::Ours, oursIndex)) return place;
  for (const auto& same : merged.alike)
    if (same.ours <= oursIndex && oursIndex - same.ours < same.count)
      return placeIn(MergeSource::Theirs, same.theirs + oursIndex - same.ours);
  // A line the list did not change, which the file may have moved.
  const auto base = merged.ours.Back(oursIndex);
  if (!base) return std::nullopt;
  const auto file = merged.theirs.Forward(*base);
  return file ? placeIn(MergeSource::Theirs, *file) : std::nullopt;
}

std::vector<MergePiece> Resolve(const Merged& merged, MergeTake take) {
  std::vector<MergePiece> pieces;
  pieces.reserve(merged.pieces.size());
  for (const MergePiece& piece : merged.pieces) {
    if (piece.source != MergeSource::Conflict) {
      Put(pieces, piece.source, piece.first, piece.count);
      continue;
    }
    const MergeConflict& conflict = merged.conflicts[piece.first];
    if (take == MergeTake::Ours)
      Put(pieces, MergeSource::Ours, conflict.oursLines.first, conflict.oursLines.count);
    else
      Put(pieces, MergeSource::Theirs, conflict.theirsLines.first, conflict.theirsLines.count);
  }
  return pieces;
}

bool WriteMerged(std::span<const MergePiece> pieces, const MergeSide& ours, const MergeSide& theirs,
                 const MergeSink& sink) {
  // The last piece that has lines: after it, a line without an end needs none.
  std::size_t last = pieces.size();
  while (last > 0 && pieces[last - 1].count == 0) --last;
  for (std::size_t p = 0; p < last; ++p) {
    const MergePiece& piece = pieces[p];
    if (piece.source == MergeSource::Conflict) return false;
    if (piece.count == 0) continue;
    const MergeSide& side = piece.source == MergeSource::Ours ? ours : theirs;
    if (!side.write(piece.first, piece.count, sink)) return false;
    if (p + 1 < last && piece.first + piece.count == side.size() && side.line(side.size() - 1).end.empty() &&
        !sink(side.newEnd()))
      return false;
  }
  return true;
}

std::string MergedText(std::span<const MergePiece> pieces, const MergeSide& ours, const MergeSide& theirs) {
  std::string text;
  WriteMerged(pieces, ours, theirs, [&](std::string_view bytes) {
    text.append(bytes);
    return true;
  });
  return text;
}

}  // namespace rs::hosts
