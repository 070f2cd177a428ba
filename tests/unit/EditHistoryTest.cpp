// The edits as one history with a save point: the list is modified exactly when the history is
// not where the lines were read or last saved, so a change taken back leaves the list following the
// file, and taking back a change made before a save leaves it modified.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "hosts/file/HostsDocument.h"
#include "support/FakeHostsLock.h"
#include "support/Files.h"

namespace rs {
namespace {

using Texts = std::vector<std::string>;

std::string Join(const Texts& lines) {
  std::string bytes;
  for (const auto& line : lines) bytes += line + "\r\n";
  return bytes;
}

Texts Listed(const hosts::HostsDocument& document) {
  Texts texts;
  for (std::size_t i = 0; i < document.Lines().Size(); ++i) texts.emplace_back(document.Lines().Line(i));
  return texts;
}

// The plainest history: the lines as a vector, each step's undo as the vector before it, and the
// save point as an index that Undo past it loses.
struct Model {
  Texts lines, saved;
  std::vector<Texts> before;
  std::optional<std::size_t> savePoint = 0;

  void Start(Texts now) {
    lines = saved = std::move(now);
    before.clear();
    savePoint = 0;
  }
  bool Modified() const { return savePoint != before.size(); }
  void Step(Texts next) {
    before.push_back(lines);
    lines = std::move(next);
  }
  void Undo() {
    lines = before.back();
    before.pop_back();
    if (savePoint && *savePoint > before.size()) savePoint.reset();
  }
  void Save() {
    saved = lines;
    savePoint = before.size();
  }
};

struct Opened {
  test::RealFiles files;
  test::FakeHostsLock lock;
  test::TempDir dir;
  std::string path = dir.file("hosts");
  hosts::HostsDocument document{files, lock};
};

void Append(const std::string& path, const std::string& line) {
  std::FILE* f = std::fopen(path.c_str(), "ab");
  ASSERT_TRUE(f);
  std::fputs(line.c_str(), f);
  std::fclose(f);
}

const auto kNo = [] { return false; };
const auto kNeither = [](std::span<const hosts::MergeConflict>) { return hosts::HostsDocument::Side::Neither; };

TEST(EditHistory, ModifiedExactlyOffTheSavePointAsTheModelOnRandomSteps) {
  std::mt19937 rng(2828);
  const char* const texts[] = {"10.0.0.1 a.test", "10.0.0.2 b.test", "# off", ""};
  for (int run = 0; run < 40; ++run) {
    Opened o;
    Model model;
    Texts first;
    for (int i = 0, n = 1 + static_cast<int>(rng() % 5); i < n; ++i) first.emplace_back(texts[rng() % 4]);
    test::WriteBytes(o.path, Join(first));
    o.document.SetPath(o.path);
    ASSERT_EQ(o.document.Load(), hosts::LoadResult::Read);
    model.Start(first);
    std::string steps;
    for (int step = 0; step < 30; ++step) {
      const std::size_t at = model.lines.empty() ? 0 : rng() % model.lines.size();
      switch (rng() % 6) {
        case 0:
        case 1: {
          const std::string text = texts[rng() % 4];
          steps += 'C';
          if (model.lines.empty()) break;
          ASSERT_EQ(o.document.Replace(at, text), (hosts::LineChange{at, hosts::LineChangeKind::Text}));
          Texts next = model.lines;
          next[at] = text;
          model.Step(next);
          break;
        }
        case 2:
          steps += 'R';
          if (model.lines.empty()) break;
          ASSERT_EQ(o.document.Remove(at), (hosts::LineChange{at, hosts::LineChangeKind::Removed}));
          {
            Texts next = model.lines;
            next.erase(next.begin() + static_cast<std::ptrdiff_t>(at));
            model.Step(next);
          }
          break;
        case 3:
          steps += 'U';
          ASSERT_EQ(o.document.Undo().has_value(), !model.before.empty());
          if (!model.before.empty()) model.Undo();
          break;
        case 4:
          steps += 'S';
          ASSERT_EQ(o.document.Save(kNo, kNeither), hosts::SaveOutcome::Saved);
          model.Save();
          EXPECT_EQ(test::ReadBytes(o.path), Join(model.lines));
          break;
        case 5: {
          // Another program appends a line: followed while nothing is unsaved, and then there is
          // nothing to undo; kept otherwise, and the other program takes its line back.
          steps += 'F';
          const std::string listedFile = test::ReadBytes(o.path);
          ASSERT_NO_FATAL_FAILURE(Append(o.path, "10.9.9.9 outside.test\r\n"));
          if (model.Modified()) {
            EXPECT_EQ(o.document.Follow(), hosts::HostsDocument::Followed::Kept) << steps;
            test::WriteBytes(o.path, listedFile);
          } else {
            EXPECT_EQ(o.document.Follow(), hosts::HostsDocument::Followed::Reloaded) << steps;
            Texts now = model.saved;
            now.emplace_back("10.9.9.9 outside.test");
            model.Start(now);
          }
          break;
        }
      }
      ASSERT_EQ(Listed(o.document), model.lines) << steps;
      ASSERT_EQ(o.document.Modified(), model.Modified()) << steps;
      ASSERT_EQ(o.document.CanUndo(), !model.before.empty()) << steps;
      if (!model.Modified()) {
        ASSERT_EQ(model.lines, model.saved) << "unmodified is the file: " << steps;
      }
    }
  }
}

}  // namespace
}  // namespace rs
