#pragma once
// The busy board the benchmarks draw: 14 tubes, pours running in six pairs of
// tubes at once (each pair pours back and forth for ever), taps arriving as a
// fast player makes them.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Input.h"
#include "game/board/Board.h"
#include "game/board/Tube.h"
#include "game/data/PlayerData.h"

namespace bench {

using decant::Board;
using decant::Tube;

// Two mixed tubes keep the board from ever being won; six pairs of one colour
// each pour between themselves.
inline decant::Level BusyLevel() {
  const std::vector<std::vector<int>> columns = {{0, 1}, {1, 0}, {2, 2}, {2},    {3, 3}, {3},    {4, 4},
                                                 {4},    {5, 5}, {5},    {6, 6}, {6},    {7, 7}, {7}};
  auto map = std::make_shared<std::vector<decant::LevelColumn>>();
  for (const auto& c : columns)
    map->push_back(decant::LevelColumn{std::make_shared<const std::vector<std::int32_t>>(c)});
  return decant::Level{7, map};
}

// Feeds the next tap (at most one press a frame): the partner of a lifted tube,
// else the fuller tube of the next pair at rest.
class Player {
 public:
  explicit Player(Board* board) : board_(board) {}

  void PressIfNeeded() {
    const auto& tubes = board_->Tubes();
    for (std::size_t pair = 0; pair < 6; ++pair) {
      Tube* a = tubes[2 + 2 * pair];
      Tube* b = tubes[3 + 2 * pair];
      if (a->IsLifted()) return Press(b);
      if (b->IsLifted()) return Press(a);
    }
    for (std::size_t k = 0; k < 6; ++k) {
      const std::size_t pair = (next_ + k) % 6;
      Tube* a = tubes[2 + 2 * pair];
      Tube* b = tubes[3 + 2 * pair];
      if (a->HoldCount() > 0 || b->HoldCount() > 0) continue;
      next_ = (pair + 1) % 6;
      return Press(a->TotalAmount() >= b->TotalAmount() ? a : b);
    }
  }

  int pours() const {
    int n = 0;
    for (std::size_t i = 0; i < board_->Tubes().size(); ++i) n += board_->Marks(i).pouring ? 1 : 0;
    return n;
  }

 private:
  void Press(Tube* t) {
    const engine::Vec2 w = t->TapPoint();
    const engine::Vec3 s = engine::Camera::main()->WorldToScreenPoint({w.x, w.y, 0.0f});
    engine::Input::FeedPrimary({s.x, s.y}, true);
    engine::Input::FeedPrimary({s.x, s.y}, false);
  }

  Board* board_;
  std::size_t next_ = 0;
};

}  // namespace bench
