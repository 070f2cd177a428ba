// Scripted message box and common dialog: each expects what the program should show and answers
// as the test's script says.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/Dialogs.h"

namespace rs::test {

struct ShownBox {
  std::string text;
  int code;
  std::string title;  // as the user sees it: the application title when none was passed
  std::uintptr_t owner;
};

class ScriptedMessageBox final : public platform::MessageBox {
 public:
  struct Expectation {
    std::string text;
    int code;
    std::string title;
    int answer;
    std::function<void()> whileShown;  // something that happens while the box is up
  };

  int show(std::string_view text, int code, std::optional<std::string_view> title, std::uintptr_t owner) override;

  // Queues the next box the program must show and what the user answers.
  ScriptedMessageBox& expect(std::string text, int code, std::string title, int answer = platform::mb::kOk,
                             std::function<void()> whileShown = {});
  // True when every queued box was shown; the test fails on any box shown that was not queued.
  bool done() const { return script_.empty(); }

  std::vector<ShownBox> shown;
  // With nothing queued, a box is answered OK and only recorded in `shown`: for a test that
  // checks afterwards which box fits what happened.
  bool unscriptedOk = false;

 private:
  std::deque<Expectation> script_;
};

class FakeCommonDialogs final : public platform::CommonDialogs {
 public:
  struct Answer {
    platform::OpenResult result;
    std::string path;  // for Chosen
  };
  platform::OpenResult ShowOpen(platform::CommonDialog& dialog, std::uintptr_t owner) override;
  void ShowHelp(const platform::CommonDialog& dialog, std::uintptr_t owner) override;

  FakeCommonDialogs& choose(std::string path) {
    answers.push_back({platform::OpenResult::Chosen, std::move(path)});
    return *this;
  }
  FakeCommonDialogs& cancel() {
    answers.push_back({platform::OpenResult::Cancelled, {}});
    return *this;
  }
  FakeCommonDialogs& fail() {
    answers.push_back({platform::OpenResult::Failed, {}});
    return *this;
  }

  std::deque<Answer> answers;
  std::vector<platform::CommonDialog> opened;  // the properties at each ShowOpen, FileName as preset
  std::vector<platform::CommonDialog> helps;
  std::vector<std::uintptr_t> owners;
};

}  // namespace rs::test
