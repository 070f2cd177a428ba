#include "support/FakeDialogs.h"

#include <gtest/gtest.h>

namespace rs::test {

int ScriptedMessageBox::show(std::string_view text, int code, std::optional<std::string_view> title,
                             std::uintptr_t owner) {
  ShownBox box{std::string(text), code, std::string(title.value_or(platform::kAppTitle)), owner};
  shown.push_back(box);
  if (script_.empty()) {
    if (unscriptedOk) return platform::mb::kOk;
    ADD_FAILURE() << "unexpected message box: \"" << box.text << "\" code " << code << " title \"" << box.title
                  << "\"";
    return platform::mb::kOk;
  }
  // Taken off the queue before whileShown runs, so a box shown from inside that callback meets the
  // next expectation, not this one again.
  auto next = std::move(script_.front());
  script_.pop_front();
  EXPECT_EQ(box.text, next.text);
  EXPECT_EQ(box.code, next.code) << "for box \"" << box.text << "\"";
  EXPECT_EQ(box.title, next.title) << "for box \"" << box.text << "\"";
  if (next.whileShown) next.whileShown();
  return next.answer;
}

ScriptedMessageBox& ScriptedMessageBox::expect(std::string text, int code, std::string title, int answer,
                                               std::function<void()> whileShown) {
  script_.push_back({std::move(text), code, std::move(title), answer, std::move(whileShown)});
  return *this;
}

platform::OpenResult FakeCommonDialogs::ShowOpen(platform::CommonDialog& dialog, std::uintptr_t owner) {
  // Copied before FileName is overwritten below, which keeps the preset name.
  opened.push_back(dialog);
  owners.push_back(owner);
  if (answers.empty()) {
    ADD_FAILURE() << "unexpected open-file dialog with filter \"" << dialog.Filter << "\"";
    return platform::OpenResult::Cancelled;
  }
  auto answer = answers.front();
  answers.pop_front();
  if (answer.result == platform::OpenResult::Chosen) dialog.FileName = answer.path;
  return answer.result;
}

void FakeCommonDialogs::ShowHelp(const platform::CommonDialog& dialog, std::uintptr_t owner) {
  helps.push_back(dialog);
  // ShowOpen adds to the same list, so owners follows the order of both kinds of call.
  owners.push_back(owner);
}

}  // namespace rs::test
