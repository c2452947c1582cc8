#pragma once
// Who sits in every seat a level offers, as the seat setup screen chooses it, and what the
// session makes of it: the player kinds of the seats taken, their names and the starts of the
// seats past the first two. Seats one and two are always taken (the title screen's two players);
// three and four are free by default and may be left free. A seat left free gives its start to
// no one: the seats after it move up.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "bot/strength.h"
#include "platform/geometry.h"

namespace bb {

inline constexpr size_t kMaxPlanSeats = 4;
// Game controllers a person's seat can be played on alone.
inline constexpr int32_t kSeatControllers = 4;

// What plays a seat: a person on a key set (0 the first) or on a game controller (1 the first),
// the computer at a strength, or nobody.
struct TSeatOption {
  enum class TWho : uint8_t { Keys, Controller, Computer, Nobody };
  TWho Who = TWho::Keys;
  // The key set, the controller or the strength (as bot::TStrength).
  int32_t Number = 0;
  bool operator==(const TSeatOption&) const = default;

  bool Person() const { return Who == TWho::Keys || Who == TWho::Controller; }
};

// The choices of seat (0 the first) in the order they are stepped through: every key set, the
// controllers, the computer's strengths, and nobody for the seats past the first two.
std::vector<TSeatOption> SeatOptions(size_t seat, size_t keySets);
// The choice as the seat screen shows it: "人 按键一", "人 手柄 2", "电脑 困难", "无人".
std::string SeatOptionLabel(const TSeatOption& option);
// The player kind of a seat (see MakePlayerInput): "" for a person on the seat's own key set, as
// the title screen's people are; "keys:N", "pad:N", "computer:STRENGTH" else.
std::string SeatKind(size_t seat, const TSeatOption& option);
// A seat's name as "玩家三".
std::string SeatName(size_t seat);

// The title's choice of a player (0 a person, 1.. the strengths in their order) as a seat's
// choice, a person on the device planned keeps (the seat's own key set when it keeps none); and
// the title's choice of a seat's.
TSeatOption SeatFromTitleChoice(int32_t choice, const TSeatOption& planned, size_t seat);
int32_t TitleChoiceOf(const TSeatOption& option);

struct TPlannedSeat {
  TSeatOption Option;
  // Seats past the first two keep their names here; the first two are the title's name boxes.
  std::string Name;
};

struct TSeatPlan {
  // Two people on their own key sets, seats three and four free.
  TSeatPlan();
  std::array<TPlannedSeat, kMaxPlanSeats> Seats;
};

// A plan made into a match's seats on a level whose seats start at starts (in seat order): the
// kinds and names (held to kMaxNameLength, however they were filled in) of the seats taken, and
// the starts of those past the first two.
struct TPlannedMatch {
  std::vector<std::string> Kinds, Names;
  std::vector<TPoint> MoreStarts;
};
TPlannedMatch PlanMatch(const TSeatPlan& plan, const std::vector<TPoint>& starts);

}  // namespace bb
