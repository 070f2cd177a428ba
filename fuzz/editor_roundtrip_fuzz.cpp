// The editor's load then save gives back the file's bytes (a last line without its end gets the
// file's line end), keeps its hidden and system marks and leaves no temporary file. Then the same
// with one change and one failing file step: the file holds either its old bytes or exactly the
// new ones, the result says which, and still no temporary file stays. And Disable, Enable and
// Undo among the edits and saves, against the model of the list.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "MemoryFiles.h"
#include "hosts/lines/FindLine.h"
#include "hosts/file/LinesFile.h"
#include "hosts/lines/HostsLines.h"
#include "hosts/entry/SwitchLine.h"
#include "support/Files.h"
#include "support/Lines.h"

namespace rs::fuzz {
namespace {

using hosts::FileCheck;
using hosts::LoadResult;
using hosts::ReplaceResult;
using test::ModelEnd;
using test::ModelEntryLineEnd;
using test::ModelJoin;
using test::ModelLine;
namespace attr = platform::attr;

const std::string kHosts = "C:\\WINDOWS\\system32\\drivers\\etc\\hosts";

std::uint32_t Marks(Choices& choices) {
  const std::uint32_t pick[] = {attr::kArchive, attr::kHidden, attr::kSystem, attr::kHidden | attr::kSystem};
  return pick[choices.between(0, 3)];
}

// The hosts file, and beside it at most its backup, a copy here as memory has no links: no
// temporary file stays.
void CheckOnlyHosts(const MemoryFiles& files) {
  const auto names = files.names();
  RS_FUZZ_CHECK(!names.empty() && names[0] == kHosts);
  RS_FUZZ_CHECK(names.size() == 1 || (names.size() == 2 && names[1] == kHosts + ".ravelstone.bak"));
}

void CheckRoundTrip(std::string_view data, const std::vector<ModelLine>& model, Choices& choices) {
  MemoryFiles files;
  files.readLimit = choices.next() % 4 == 0 ? choices.between(1, 7) : static_cast<std::size_t>(-1);
  files.put(kHosts, std::string(data));
  const std::uint32_t marks = Marks(choices);
  files.setAttributes(kHosts, marks);

  hosts::HostsLines lines;
  RS_FUZZ_CHECK(hosts::LoadLines(lines, files, kHosts) == LoadResult::Read);
  RS_FUZZ_CHECK(lines.Size() == model.size());
  for (std::size_t i = 0; i < model.size(); ++i) RS_FUZZ_CHECK(lines.Line(i) == model[i].text);

  RS_FUZZ_CHECK(hosts::SaveLines(lines, files, kHosts) == ReplaceResult::Replaced);
  RS_FUZZ_CHECK(files.get(kHosts)->bytes == ModelJoin(model, ModelEntryLineEnd(model)));
  RS_FUZZ_CHECK(files.get(kHosts)->attributes == marks);
  CheckOnlyHosts(files);
  // What was saved is what the file is compared with; any byte changed outside shows.
  RS_FUZZ_CHECK(hosts::CheckLines(lines, files, kHosts) == FileCheck::Unchanged);
  std::string changed = files.get(kHosts)->bytes;
  if (changed.empty()) changed = "x";
  else changed[choices.between(0, changed.size() - 1)] ^= static_cast<char>(choices.between(1, 255));
  files.put(kHosts, changed);
  RS_FUZZ_CHECK(hosts::CheckLines(lines, files, kHosts) == FileCheck::Changed);
}

// One change the user might make, applied to both the editor's lines and the model.
void Edit(hosts::HostsLines& lines, std::vector<ModelLine>& model, Choices& choices) {
  if (model.empty()) return;
  const std::size_t at = choices.between(0, model.size() - 1);
  if (choices.next() % 2) {
    lines.Remove(at);
    model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
  } else {
    std::string typed = "10.0.0.1 changed.example";
    lines.Replace(at, typed);
    model[at].text = typed;
  }
}

// Find against a line-by-line search of the model, the lines edited a few times first.
void CheckFind(std::string_view data, std::vector<ModelLine> model, Choices& choices) {
  MemoryFiles files;
  files.put(kHosts, std::string(data));
  hosts::HostsLines lines;
  RS_FUZZ_CHECK(hosts::LoadLines(lines, files, kHosts) == LoadResult::Read);
  for (std::size_t edits = choices.between(0, 3); edits > 0; --edits) Edit(lines, model, choices);
  const std::size_t from = data.empty() ? 0 : choices.between(0, data.size() - 1);
  const std::string needle(data.substr(from, choices.between(1, 4)));
  const std::size_t n = model.size();
  const std::size_t selected = choices.between(0, n);
  const bool down = choices.next() % 2, matchCase = choices.next() % 2;
  // Folding beyond ASCII is the unit tests' to check; here the text and the lines are ASCII.
  bool ascii = true;
  for (const unsigned char c : needle) ascii = ascii && c < 0x80;
  for (const auto& line : model)
    for (const unsigned char c : line.text) ascii = ascii && c < 0x80;
  if (!ascii) return;
  const auto fold = [&](std::string s) {
    if (!matchCase)
      for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
  };
  // The lines in the order the search takes them: after the selected one, round, the selected last.
  std::vector<std::size_t> order;
  for (std::size_t step = 1; step <= n; ++step) {
    if (selected >= n) order.push_back(down ? step - 1 : n - step);
    else order.push_back(down ? (selected + step) % n : (selected + n - step) % n);
  }
  std::optional<std::size_t> expected;
  for (const std::size_t i : order) {
    if (fold(model[i].text).find(fold(needle)) != std::string::npos) {
      expected = i;
      break;
    }
  }
  RS_FUZZ_CHECK(hosts::FindLine(lines, needle, selected, matchCase, down) == expected);
}

// A few edits, then a save: the file holds the list, and the lines, now over what was written,
// read as before and match the file byte for byte.
void CheckEditsThenSave(std::string_view data, std::vector<ModelLine> model, Choices& choices) {
  MemoryFiles files;
  files.put(kHosts, std::string(data));
  hosts::HostsLines lines;
  RS_FUZZ_CHECK(hosts::LoadLines(lines, files, kHosts) == LoadResult::Read);
  const std::string fileEnd(ModelEntryLineEnd(model));
  for (int save = 0; save < 2; ++save) {
    for (std::size_t edits = choices.between(0, 4); edits > 0; --edits) {
      if (model.empty()) break;
      const std::size_t at = choices.between(0, model.size() - 1);
      if (choices.next() % 3 == 0) {
        lines.Remove(at);
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
      } else {
        // Longer and shorter than the line, now and then by more than the buffer has room for.
        std::string typed(choices.next() % 16 == 0 ? choices.between(60'000, 70'000) : choices.between(0, 40), 'x');
        lines.Replace(at, typed);
        model[at].text = typed;
      }
    }
    RS_FUZZ_CHECK(hosts::SaveLines(lines, files, kHosts) == ReplaceResult::Replaced);
    RS_FUZZ_CHECK(files.get(kHosts)->bytes == ModelJoin(model, fileEnd));
    RS_FUZZ_CHECK(lines.Size() == model.size());
    for (std::size_t i = 0; i < model.size(); ++i) RS_FUZZ_CHECK(lines.Line(i) == model[i].text);
    RS_FUZZ_CHECK(hosts::CheckLines(lines, files, kHosts) == FileCheck::Unchanged);
    for (auto& line : model)
      if (line.end == ModelEnd::None)
        line.end = fileEnd == "\n" ? ModelEnd::Lf : fileEnd == "\r" ? ModelEnd::Cr : ModelEnd::CrLf;
  }
}

// Enter, Delete, Disable, Enable and Undo in any order against the model of the list, with saves
// between them: each save writes exactly the model, and Undo names the line the model's does.
void CheckSwitchAndUndo(std::string_view data, const std::vector<ModelLine>& original, Choices& choices) {
  MemoryFiles files;
  files.put(kHosts, std::string(data));
  hosts::HostsLines lines;
  RS_FUZZ_CHECK(hosts::LoadLines(lines, files, kHosts) == LoadResult::Read);
  test::ModelList model{original, {}};
  const std::string fileEnd(ModelEntryLineEnd(original));
  for (std::size_t steps = choices.between(1, 24); steps > 0; --steps) {
    const std::size_t at = model.lines.empty() ? 0 : choices.between(0, model.lines.size() - 1);
    switch (choices.between(0, 5)) {
      case 0:
        if (model.lines.empty()) break;
        lines.Remove(at);
        model.Remove(at);
        break;
      case 1: {
        if (model.lines.empty()) break;
        std::string typed(choices.between(0, 12), 'e');
        lines.Replace(at, typed);
        model.Replace(at, typed);
        break;
      }
      case 2:
        // Disable, and Enable of what it gave, are each other's way back for an entry.
        if (model.lines.empty()) break;
        if (const auto disabled = hosts::DisabledLine(model.lines[at].text)) {
          RS_FUZZ_CHECK(!hosts::DisabledLine(*disabled));
          lines.Replace(at, *disabled);
          model.Replace(at, *disabled);
        }
        break;
      case 3:
        if (model.lines.empty()) break;
        if (const auto enabled = hosts::EnabledLine(model.lines[at].text)) {
          const std::string text(*enabled);
          RS_FUZZ_CHECK(hosts::EnabledLine(*hosts::DisabledLine(text)) == text);
          lines.Replace(at, text);
          model.Replace(at, text);
        }
        break;
      case 4: {
        RS_FUZZ_CHECK(lines.CanUndo() == !model.before.empty());
        const auto undone = lines.Undo();
        const auto expected = model.Undo();
        RS_FUZZ_CHECK(undone.has_value() == expected.has_value());
        if (undone) RS_FUZZ_CHECK(undone->index == expected->index && (undone->kind == hosts::LineChangeKind::Inserted) == expected->removed);
        break;
      }
      default:
        RS_FUZZ_CHECK(hosts::SaveLines(lines, files, kHosts) == ReplaceResult::Replaced);
        RS_FUZZ_CHECK(files.get(kHosts)->bytes == ModelJoin(model.lines, fileEnd));
        RS_FUZZ_CHECK(hosts::CheckLines(lines, files, kHosts) == FileCheck::Unchanged);
        break;
    }
    RS_FUZZ_CHECK(lines.Size() == model.lines.size());
    for (std::size_t i = 0; i < model.lines.size(); ++i) RS_FUZZ_CHECK(lines.Line(i) == model.lines[i].text);
  }
  RS_FUZZ_CHECK(hosts::SaveLines(lines, files, kHosts) == ReplaceResult::Replaced);
  RS_FUZZ_CHECK(files.get(kHosts)->bytes == ModelJoin(model.lines, fileEnd));
  RS_FUZZ_CHECK(hosts::CheckLines(lines, files, kHosts) == FileCheck::Unchanged);
}

void CheckOneFault(std::string_view data, const std::vector<ModelLine>& original, Choices& choices) {
  const std::string fileEnd(ModelEntryLineEnd(original));
  const bool duringLoad = choices.next() % 4 == 0;
  const std::uint32_t marks = Marks(choices);
  const Choices editChoices = choices;  // both passes make the same change

  // Once without a fault, to learn the steps; then with the chosen step failing.
  std::size_t loadSteps = 0, allSteps = 0;
  for (int pass = 0; pass < 2; ++pass) {
    MemoryFiles memory;
    memory.put(kHosts, std::string(data));
    memory.setAttributes(kHosts, marks);
    test::FaultyFiles files(memory);
    if (pass == 1) {
      files.failAt = static_cast<int>(duringLoad ? choices.between(0, loadSteps - 1)
                                                 : choices.between(loadSteps, allSteps - 1));
    }
    auto model = original;
    Choices edits = editChoices;
    hosts::HostsLines lines;
    const auto loaded = hosts::LoadLines(lines, files, kHosts);
    loadSteps = files.log.size();
    if (loaded != LoadResult::Read) {
      RS_FUZZ_CHECK(pass == 1 && duringLoad);
      RS_FUZZ_CHECK(lines.Size() == 0);
      // Saving lines that were never read must not put them in the file's place.
      RS_FUZZ_CHECK(hosts::SaveLines(lines, files, kHosts) != ReplaceResult::Replaced);
      RS_FUZZ_CHECK(memory.get(kHosts)->bytes == data);
      CheckOnlyHosts(memory);
      return;
    }
    Edit(lines, model, edits);
    const auto saved = hosts::SaveLines(lines, files, kHosts);
    allSteps = files.log.size();
    const std::string& now = memory.get(kHosts)->bytes;
    if (saved == ReplaceResult::Replaced) {
      RS_FUZZ_CHECK(now == ModelJoin(model, fileEnd));
      RS_FUZZ_CHECK(memory.get(kHosts)->attributes == marks);
    } else {
      RS_FUZZ_CHECK(pass == 1);
      RS_FUZZ_CHECK(saved == ReplaceResult::Failed || saved == ReplaceResult::CannotWrite);
      RS_FUZZ_CHECK(now == data);
    }
    // Saved or not, the lines know what the file holds.
    RS_FUZZ_CHECK(hosts::CheckLines(lines, memory, kHosts) == FileCheck::Unchanged);
    CheckOnlyHosts(memory);
    if (pass == 0 && allSteps == loadSteps) return;
  }
}

}  // namespace
}  // namespace rs::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view data(reinterpret_cast<const char*>(bytes), size);
  rs::fuzz::Choices choices(data);
  const auto model = rs::test::ModelLines(data);
  rs::fuzz::CheckRoundTrip(data, model, choices);
  rs::fuzz::CheckFind(data, model, choices);
  rs::fuzz::CheckEditsThenSave(data, model, choices);
  rs::fuzz::CheckSwitchAndUndo(data, model, choices);
  rs::fuzz::CheckOneFault(data, model, choices);
  return 0;
}
