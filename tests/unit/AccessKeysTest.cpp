// Which control an access key reaches, from each control of both windows: a key that one control
// carries presses that button; a key several controls share moves the focus to the next of them
// in tab order and presses nothing; a label hands its key to the control after it.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/DirectEditLayout.h"
#include "app/RavelstoneLayout.h"
#include "platform/AccessKeys.h"

namespace rs {
namespace {

using platform::AccessKeyOf;
using platform::ControlKind;
using platform::DecideAccessKey;
using platform::KeyAction;
using platform::KeyOutcome;
namespace main_id = app::ravelstone_ids;
namespace edit_id = app::direct_edit_ids;

KeyOutcome Press(int id) { return {KeyAction::Press, id}; }
KeyOutcome Focus(int id) { return {KeyAction::Focus, id}; }
const KeyOutcome kNothing{};

}  // namespace
}  // namespace rs

namespace rs::platform {
void PrintTo(const KeyOutcome& o, std::ostream* os) {
  static const char* const kNames[] = {"None", "Press", "Focus"};
  *os << kNames[static_cast<int>(o.action)] << "(" << o.id << ")";
}
}  // namespace rs::platform

namespace rs {
namespace {

std::string Describe(std::optional<int> from, char32_t key) {
  return "key U+" + std::to_string(static_cast<unsigned>(key)) + " from " +
         (from ? std::to_string(*from) : std::string("no focus"));
}

TEST(AccessKeyOf, IsTheLetterAfterTheFirstSingleAmpersand) {
  const struct {
    const char* caption;
    std::optional<char32_t> key;
  } cases[] = {
      {"&Exit", 'E'},
      {"&Delete ", 'D'},
      {"&Save to file", 'S'},
      {"Edit  Entry", std::nullopt},
      {"", std::nullopt},
      {"&e", 'E'},
      {"Salt && &Pepper", 'P'},
      {"Rock && Roll", std::nullopt},
      {"a&&&b", 'B'},
      {"trailing&", std::nullopt},
      {"&1st", '1'},
      // Any script: the character after the ampersand, upper-cased where its script has cases.
      {"&\xc3\xa9tat", U'\u00c9'},        // "&état"
      {"&\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb", U'\u0424'},  // "&файл"
      {"\xd0\x9f&\xd1\x80\xd0\xb0\xd0\xb2\xd0\xba\xd0\xb0", U'\u0420'},  // "П&равка"
      {"&\xcf\x89", U'\u03a9'},          // "&ω"
      {"&\xe7\xb7\xa8\xe9\x9b\x86", U'\u7de8'},  // "&編集": no cases
      {"&\x80x", U'\u0080'},              // a byte that is no UTF-8 stands for itself
  };
  for (const auto& c : cases) EXPECT_EQ(AccessKeyOf(c.caption), c.key) << c.caption;
}

// One window's whole table: for every control that can have the focus (and for none), what each
// key does. Keys no control carries (the menu's O, M, L, and others) do nothing here.
struct WindowTable {
  const char* name;
  const platform::WindowSpec& spec;
  std::vector<std::pair<char, int>> unique;              // key, the button it presses from anywhere
  char shared;                                           // the key two buttons share
  std::vector<std::pair<std::optional<int>, int>> next;  // focus before, focus after the shared key
  std::string unused;
};

class AccessKeys : public ::testing::TestWithParam<WindowTable> {};

TEST_P(AccessKeys, FromEachControl) {
  const WindowTable& t = GetParam();
  std::vector<std::optional<int>> from{std::nullopt};
  for (const auto& c : t.spec.controls) from.push_back(c.id);
  ASSERT_EQ(t.next.size(), from.size()) << "the shared key's row lists every control";

  for (std::size_t i = 0; i < from.size(); ++i) {
    for (const auto& [key, button] : t.unique) {
      EXPECT_EQ(DecideAccessKey(t.spec.controls, from[i], key), Press(button)) << Describe(from[i], key);
      const char lower = static_cast<char>(key - 'A' + 'a');
      EXPECT_EQ(DecideAccessKey(t.spec.controls, from[i], lower), Press(button)) << Describe(from[i], lower);
    }
    ASSERT_EQ(t.next[i].first, from[i]);
    EXPECT_EQ(DecideAccessKey(t.spec.controls, from[i], t.shared), Focus(t.next[i].second))
        << Describe(from[i], t.shared);
    for (char key : t.unused)
      EXPECT_EQ(DecideAccessKey(t.spec.controls, from[i], key), kNothing) << Describe(from[i], key);
  }
}

INSTANTIATE_TEST_SUITE_P(BothWindows, AccessKeys,
                         ::testing::Values(WindowTable{"MainWindow",
                                                       app::RavelstoneLayout(),
                                                       {{'F', main_id::RodeVU},
                                                        {'A', main_id::ActionButton},
                                                        {'C', main_id::Clear},
                                                        {'H', main_id::Help}},
                                                       'E',
                                                       // "&Exit" (tab 6) and "&Edit file" (tab 8) share E.
                                                       {{std::nullopt, main_id::Exit},
                                                        {main_id::SiteAddressT, main_id::Exit},
                                                        {main_id::RodeVU, main_id::Exit},
                                                        {main_id::ActionButton, main_id::Exit},
                                                        {main_id::SiteAddressL, main_id::Exit},
                                                        {main_id::IPnumberL, main_id::Exit},
                                                        {main_id::Clear, main_id::Exit},
                                                        {main_id::Exit, main_id::EditFile},
                                                        {main_id::Help, main_id::EditFile},
                                                        {main_id::EditFile, main_id::Exit},
                                                        {main_id::IPnumberT, main_id::Exit},
                                                        {main_id::HostsFile, main_id::Exit},
                                                        {main_id::Text1, main_id::Exit}},
                                                       "OMLBIPSXZ019o"},
                                           WindowTable{"DirectEdit",
                                                       app::DirectEditLayout(),
                                                       {{'D', edit_id::Delete},
                                                        {'S', edit_id::SaveChange},
                                                        {'R', edit_id::Command1}},
                                                       'E',
                                                       // "&Exit" (tab 0) and "&Enter" (tab 5) share E; with
                                                       // no focus the search starts at the first control.
                                                       {{std::nullopt, edit_id::Exit},
                                                        {edit_id::Exit, edit_id::Enter},
                                                        {edit_id::List1, edit_id::Enter},
                                                        {edit_id::Text1, edit_id::Enter},
                                                        {edit_id::Label1, edit_id::Enter},
                                                        {edit_id::Delete, edit_id::Enter},
                                                        {edit_id::Enter, edit_id::Exit},
                                                        {edit_id::SaveChange, edit_id::Exit},
                                                        {edit_id::Command1, edit_id::Exit}},
                                                       "FACHOTXZ0"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Labels, doubled ampersands and hidden fields, on a small window of their own.
TEST(AccessKeyLabels, HandTheirKeyOnAndOnlyRealKeysCount) {
  const std::array<platform::ControlSpec, 11> controls{{
      {1, ControlKind::Label, "&Name", 0, 0, 0, 0, 0},
      {2, ControlKind::TextField, "", 0, 0, 0, 0, 1},
      {3, ControlKind::Button, "&Save", 0, 0, 0, 0, 2},
      {4, ControlKind::Label, "&Size", 0, 0, 0, 0, 3},
      {5, ControlKind::ListBox, "", 0, 0, 0, 0, 4},
      {6, ControlKind::Button, "Salt && &Pepper", 0, 0, 0, 0, 5},
      {7, ControlKind::Button, "Rock && Roll", 0, 0, 0, 0, 6},
      {8, ControlKind::HiddenTextField, "&Hidden", 0, 0, 0, 0, 7},
      {10, ControlKind::Button, "&\xd0\xa4\xd0\xb0\xd0\xb9\xd0\xbb", 0, 0, 0, 0, 8},  // "&Файл"
      {11, ControlKind::Button, "&\xc3\x89tat", 0, 0, 0, 0, 9},                      // "&État"
      {9, ControlKind::Label, "&Wrap", 0, 0, 0, 0, 10},
  }};
  const struct {
    std::optional<int> from;
    char32_t key;
    KeyOutcome outcome;
  } cases[] = {
      {std::nullopt, 'N', Focus(2)},  // a label's unique key focuses the field after it
      {5, 'n', Focus(2)},
      {std::nullopt, 'S', Focus(3)},  // the button shares S with a label: focus only
      {3, 'S', Focus(5)},             // then the label's turn: the list after it
      {5, 'S', Focus(3)},             // and round again
      {2, 'P', Press(6)},             // "&&" marks nothing, so P is the button's own
      {2, 'R', kNothing},
      {2, 'H', kNothing},  // a hidden field carries nothing
      {5, 'W', Focus(2)},  // the last label hands its key round to the first field
      {2, U'\u0444', Press(10)},  // Alt+ф presses "&Файл", either case
      {2, U'\u0424', Press(10)},
      {2, U'\u00e9', Press(11)},  // Alt+é presses "&État"
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecideAccessKey(controls, c.from, c.key), c.outcome) << Describe(c.from, c.key);
}

}  // namespace
}  // namespace rs
