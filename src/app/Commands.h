// A command bound in one place: the row that puts it on its window (a control, a menu entry, a key
// or an entry of a context menu) beside the handler it runs, so a new command touches one table.
#pragma once

#include <array>
#include <cstddef>

#include "platform/Window.h"

namespace rs::app {

template <class Window>
using Handler = void (Window::*)();

// A row and what it runs; a row that runs nothing (a label, a field) has no handler.
template <class Row, class Window>
struct Bound {
  Row row;
  Handler<Window> handler = nullptr;
};

// The rows alone, in their order, for the window's layout.
template <class Row, class Window, std::size_t N>
constexpr std::array<Row, N> RowsOf(const std::array<Bound<Row, Window>, N>& bound) {
  std::array<Row, N> rows{};
  for (std::size_t i = 0; i < N; ++i) rows[i] = bound[i].row;
  return rows;
}

// Runs the handler bound to `id` in the first table that binds one; false when none does.
template <class Window, class... Tables>
bool RunCommand(Window& window, int id, const Tables&... tables) {
  Handler<Window> handler = nullptr;
  const auto find = [&](const auto& table) {
    for (const auto& bound : table)
      if (!handler && bound.row.id == id) handler = bound.handler;
  };
  (find(tables), ...);
  if (!handler) return false;
  (window.*handler)();
  return true;
}

}  // namespace rs::app
