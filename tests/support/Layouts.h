// What any window's layout table must hold, whatever its numbers, and what the tests compare with
// the lists they spell out: the tab order and the access keys that controls share.
#pragma once

#include <map>
#include <string_view>
#include <vector>

#include "platform/Window.h"

namespace rs::test {

// Every id (controls, menu entries, key commands) is used once; the controls are listed in tab
// order, numbered from 0; each control lies wholly inside the client area; no two entries of a menu
// mark the same key, and no control carries a menu's own key, which must reach the menu bar.
void ExpectSoundLayout(const platform::WindowSpec& spec);

// The controls' ids in tab order, and those of them that Tab stops at.
std::vector<int> TabOrder(const platform::WindowSpec& spec);
std::vector<int> FocusOrder(const platform::WindowSpec& spec);

// Each access key that more than one control carries, with those controls' ids in tab order.
std::map<char32_t, std::vector<int>> SharedAccessKeys(const platform::WindowSpec& spec);

// The caption of the control `id`; the test fails when there is no such control.
std::string_view CaptionOf(const platform::WindowSpec& spec, int id);

}  // namespace rs::test
