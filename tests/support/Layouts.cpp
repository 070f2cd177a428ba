#include "support/Layouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/AccessKeys.h"

namespace rs::test {

using platform::AccessKeyOf;

void ExpectSoundLayout(const platform::WindowSpec& spec) {
  std::set<int> ids;
  const auto unique = [&](int id) { EXPECT_TRUE(ids.insert(id).second) << "id " << id << " is used twice"; };
  for (std::size_t i = 0; i < spec.controls.size(); ++i) {
    const auto& c = spec.controls[i];
    SCOPED_TRACE("control " + std::to_string(c.id));
    unique(c.id);
    EXPECT_EQ(c.tabIndex, static_cast<int>(i)) << "controls are listed in tab order";
    EXPECT_GT(c.width, 0);
    EXPECT_GT(c.height, 0);
    EXPECT_GE(c.left, 0);
    EXPECT_GE(c.top, 0);
    EXPECT_LE(c.left + c.width, spec.clientWidth);
    EXPECT_LE(c.top + c.height, spec.clientHeight);
  }
  for (const auto& menu : spec.menus) {
    SCOPED_TRACE(std::string(menu.caption));
    std::set<char32_t> keys;
    for (const auto& item : menu.items) {
      unique(item.id);
      const auto key = AccessKeyOf(item.caption);
      ASSERT_TRUE(key) << item.caption;
      EXPECT_TRUE(keys.insert(*key).second) << item.caption;
    }
    const auto menuKey = AccessKeyOf(menu.caption);
    ASSERT_TRUE(menuKey);
    for (const auto& c : spec.controls) EXPECT_NE(AccessKeyOf(c.caption), menuKey) << c.caption;
  }
  for (const auto& shortcut : spec.shortcuts) unique(shortcut.id);
}

std::vector<int> TabOrder(const platform::WindowSpec& spec) {
  std::vector<const platform::ControlSpec*> sorted;
  for (const auto& c : spec.controls) sorted.push_back(&c);
  std::stable_sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->tabIndex < b->tabIndex; });
  std::vector<int> order;
  for (const auto* c : sorted) order.push_back(c->id);
  return order;
}

std::vector<int> FocusOrder(const platform::WindowSpec& spec) {
  std::vector<int> order;
  for (const int id : TabOrder(spec)) {
    for (const auto& c : spec.controls)
      if (c.id == id && platform::TakesFocus(c.kind)) order.push_back(id);
  }
  return order;
}

std::map<char32_t, std::vector<int>> SharedAccessKeys(const platform::WindowSpec& spec) {
  std::map<char32_t, std::vector<int>> carriers;
  for (const int id : TabOrder(spec)) {
    if (const auto key = AccessKeyOf(CaptionOf(spec, id))) carriers[*key].push_back(id);
  }
  std::erase_if(carriers, [](const auto& entry) { return entry.second.size() < 2; });
  return carriers;
}

std::string_view CaptionOf(const platform::WindowSpec& spec, int id) {
  for (const auto& c : spec.controls)
    if (c.id == id) return c.caption;
  ADD_FAILURE() << "no control " << id;
  return {};
}

}  // namespace rs::test
