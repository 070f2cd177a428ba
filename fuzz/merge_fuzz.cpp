// Save's merge, end to end through the document: a file of distinct lines, the list's changes
// (replaced and removed lines), another program's changes to the file (lines replaced, removed,
// put in, appended, line ends changed; now and then a BOM of UTF-16 or a NUL) and an answer. Then:
// - a file in UTF-16, or with a NUL the listed one had none of, is not merged and stays as it is;
// - a line changed by one side only is in the result as that side has it, a line neither changed
//   stays, and every line of the result is one that a side had, once;
// - a conflict only where both sides changed the same lines (or put lines in where the other
//   changed them);
// - Yes keeps every change of the list, No every change of the file; Cancel writes nothing;
// - the list then shows the file as saved.
#include <algorithm>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "MemoryFiles.h"
#include "hosts/file/HostsDocument.h"
#include "support/Lines.h"

namespace rs::fuzz {
namespace {

const std::string kHosts = "C:\\WINDOWS\\system32\\drivers\\etc\\hosts";

class FreeTurns final : public platform::HostsLock {
 public:
  std::unique_ptr<platform::HostsTurn> take(const std::string&, const std::optional<platform::FileId>&) override {
    return std::make_unique<platform::HostsTurn>();
  }
};

enum class Edit { Keep, Ends, Replace, Remove };

const char* EndOf(Choices& choices) {
  const char* const ends[] = {"\r\n", "\n", "\r"};
  return ends[choices.between(0, 2)];
}

void CheckMerge(std::string_view data) {
  Choices choices(data);
  const std::size_t n = choices.between(0, 10);
  std::vector<std::string> baseText(n);
  std::vector<const char*> baseEnd(n);
  std::string base;
  for (std::size_t i = 0; i < n; ++i) {
    baseText[i] = "b" + std::to_string(i);
    baseEnd[i] = i + 1 == n && choices.next() % 4 == 0 ? "" : EndOf(choices);
    base += baseText[i] + baseEnd[i];
  }
  // The list's changes, one a line, and the file's, with lines put in before each line and at the end.
  std::vector<Edit> ours(n), theirs(n);
  std::vector<std::vector<std::string>> inserted(n + 1);
  for (std::size_t i = 0; i < n; ++i) {
    const auto pick = choices.next() % 8;
    ours[i] = pick < 5 ? Edit::Keep : pick < 7 ? Edit::Replace : Edit::Remove;
    const auto other = choices.next() % 10;
    theirs[i] = other < 5 ? Edit::Keep : other < 6 ? Edit::Ends : other < 8 ? Edit::Replace : Edit::Remove;
  }
  std::size_t fresh = 0;
  for (auto& lines : inserted)
    while (choices.next() % 6 == 0) lines.push_back("i" + std::to_string(fresh++));
  std::string now;
  std::vector<std::string> theirsTexts;
  const auto put = [&](const std::string& text, const char* end) {
    // A line that another line follows needs its end.
    now += text + end;
    theirsTexts.push_back(text);
  };
  for (std::size_t i = 0; i <= n; ++i) {
    for (const auto& line : inserted[i]) put(line, "\r\n");
    if (i == n) break;
    const bool last = i + 1 == n && inserted[n].empty();
    const char* end = last ? baseEnd[i] : *baseEnd[i] ? baseEnd[i] : "\r\n";
    switch (theirs[i]) {
      case Edit::Keep: put(baseText[i], end); break;
      case Edit::Ends: put(baseText[i], std::string_view(end) == "\r\n" ? "\n" : "\r\n"); break;
      case Edit::Replace: put("t" + std::to_string(i), end); break;
      case Edit::Remove: break;
    }
  }
  // Now and then a file no line merge may touch.
  const auto twist = choices.next() % 16;
  if (twist == 0) now = std::string("\xff\xfe", 2) + now;
  if (twist == 1) now += std::string("x\0y\r\n", 5);

  MemoryFiles files;
  FreeTurns lock;
  files.put(kHosts, base);
  hosts::HostsDocument document(files, lock);
  document.SetPath(kHosts);
  RS_FUZZ_CHECK(document.Load() == hosts::LoadResult::Read);
  std::vector<std::string> oursTexts;
  // From the last line up, so the indices still name the lines as read.
  for (std::size_t k = n; k-- > 0;) {
    if (ours[k] == Edit::Replace) RS_FUZZ_CHECK(document.Replace(k, "o" + std::to_string(k)).has_value());
    if (ours[k] == Edit::Remove) RS_FUZZ_CHECK(document.Remove(k).has_value());
  }
  for (std::size_t i = 0; i < document.Lines().Size(); ++i) oursTexts.emplace_back(document.Lines().Line(i));
  files.put(kHosts, now);

  const auto answerPick = choices.next() % 8;
  const auto answer = answerPick == 0   ? hosts::HostsDocument::Side::Neither
                      : answerPick < 5 ? hosts::HostsDocument::Side::List
                                       : hosts::HostsDocument::Side::File;
  std::size_t conflicts = 0, keptAtTheEnd = 0;
  const auto outcome = document.Save([] { return false; },
                                     [&](std::span<const hosts::MergeConflict> asked) {
                                       RS_FUZZ_CHECK(!asked.empty());
                                       conflicts = asked.size();
                                       for (const auto& c : asked) keptAtTheEnd += c.appended;
                                       return answer;
                                     });
  const std::string saved(files.get(kHosts)->bytes);
  if (twist <= 1) {
    RS_FUZZ_CHECK(outcome == hosts::SaveOutcome::Unicode);
    RS_FUZZ_CHECK(saved == now);
    return;
  }
  if (conflicts > 0 && answer == hosts::HostsDocument::Side::Neither) {
    RS_FUZZ_CHECK(outcome == hosts::SaveOutcome::Kept);
    RS_FUZZ_CHECK(saved == now);
    return;
  }
  RS_FUZZ_CHECK(outcome == hosts::SaveOutcome::Merged || outcome == hosts::SaveOutcome::Saved);

  std::multiset<std::string> result;
  const auto lines = test::ModelLines(saved);
  for (const auto& line : lines) result.insert(line.text);
  const auto has = [&](const std::string& text) { return result.count(text) > 0; };
  // Nothing that neither side had, and nothing twice: every line of either side is distinct.
  for (const auto& text : result) {
    RS_FUZZ_CHECK(result.count(text) == 1);
    RS_FUZZ_CHECK(std::find(oursTexts.begin(), oursTexts.end(), text) != oursTexts.end() ||
                  std::find(theirsTexts.begin(), theirsTexts.end(), text) != theirsTexts.end());
  }
  // Where the two sides' changes meet: a line the list changed that the file changed too (its ends
  // alone count), or lines the file put in between two lines the list changed. Lines stand for
  // themselves, so each side's diff is its changed runs; which line of a run the file changed into
  // which is not known, so a run that meets one of the list's changes anywhere may be asked about.
  bool meet = false;
  for (std::size_t i = 0; i < n; ++i) {
    if (ours[i] == Edit::Keep) continue;
    if (theirs[i] != Edit::Keep) meet = true;
    if (i + 1 < n && ours[i + 1] != Edit::Keep && !inserted[i + 1].empty()) meet = true;
  }
  if (!meet) RS_FUZZ_CHECK(conflicts == 0);
  const bool yes = answer == hosts::HostsDocument::Side::List;
  for (std::size_t i = 0; i < n; ++i) {
    const std::string o = "o" + std::to_string(i), t = "t" + std::to_string(i);
    // A line neither side changed stays, in either side's version of any conflict.
    if (ours[i] == Edit::Keep && (theirs[i] == Edit::Keep || theirs[i] == Edit::Ends)) RS_FUZZ_CHECK(has(baseText[i]));
    // Without a conflict, one side's change alone is in the result as that side has it.
    if (conflicts == 0 && (theirs[i] == Edit::Keep || theirs[i] == Edit::Ends)) {
      if (ours[i] == Edit::Replace) RS_FUZZ_CHECK(has(o) && !has(baseText[i]));
      if (ours[i] == Edit::Remove) RS_FUZZ_CHECK(!has(baseText[i]));
    }
    if (conflicts == 0 && ours[i] == Edit::Keep) {
      if (theirs[i] == Edit::Replace) RS_FUZZ_CHECK(has(t) && !has(baseText[i]));
      if (theirs[i] == Edit::Remove) RS_FUZZ_CHECK(!has(baseText[i]));
    }
    // Yes keeps every change of the list's, No every change of the file's; lines added at the end
    // that the box said stay either way may come back.
    if (yes && ours[i] == Edit::Replace) RS_FUZZ_CHECK(has(o));
    if (yes && ours[i] != Edit::Keep && keptAtTheEnd == 0) RS_FUZZ_CHECK(!has(baseText[i]));
    if (!yes && theirs[i] == Edit::Replace) RS_FUZZ_CHECK(has(t));
    if (!yes && theirs[i] == Edit::Remove) RS_FUZZ_CHECK(!has(baseText[i]));
  }
  if (!yes || conflicts == 0)
    for (const auto& before : inserted)
      for (const auto& line : before) RS_FUZZ_CHECK(has(line));
  // The list shows the file as saved.
  RS_FUZZ_CHECK(document.Lines().Size() == lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) RS_FUZZ_CHECK(document.Lines().Line(i) == lines[i].text);
  RS_FUZZ_CHECK(!document.Modified());
}

}  // namespace
}  // namespace rs::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rs::fuzz::CheckMerge(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
