#pragma once
// Who plays every seat of a match hosted from the window, as the host chooses it on the network
// seats screen: the first seat is the host's own; each other seat goes to a joiner (by the order
// the joiners come in, one or two seats each), to the computer at a strength, to a second person
// at the host's machine (a key set or a game controller), or, past the first two, to nobody (the
// seats after it move up, as at one screen). What the offer and the host's own match are made of.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/seat_plan.h"
#include "platform/geometry.h"
#include "texts/texts.h"

namespace bb {

struct TNetSeatChoice {
  enum class TWho : uint8_t { Joiner, Computer, Local, Nobody };
  TWho Who = TWho::Joiner;
  // The joiner's place (1 the first to join) or the computer's strength (bot::TStrength).
  int32_t Number = 1;
  // A second person at the host's machine: the key set or the controller (Keys or Controller).
  TSeatOption Device;
  bool operator==(const TNetSeatChoice&) const = default;
};

// The joiners a match can have, and so the places a seat can be given to.
inline constexpr int32_t kNetJoinerPlaces = 3;

struct TNetSeatPlan {
  // Seat two to the first joiner, seats three and four to nobody: the match of two machines.
  TNetSeatPlan();
  // Seats[0] is the host's own (its choice is not read).
  std::array<TNetSeatChoice, kMaxPlanSeats> Seats;
};

// The choices of seat (1 the second) in the order they are stepped through, on a machine with
// keySets key sets: the joiners, the computer's strengths, a second person on every key set but
// the first (the host's) and on every controller, and nobody for the seats past the first two.
std::vector<TNetSeatChoice> NetSeatChoices(size_t seat, size_t keySets);
// Whether seat may take choice beside what the others of the first `seats` have: a machine
// plays at most two seats, the host has one second person at most, and a joiner's place follows
// those already given (no joiner two before a joiner one).
bool NetSeatChoiceFits(const TNetSeatPlan& plan, size_t seats, size_t seat,
                       const TNetSeatChoice& choice);
// The choice as the screen shows it: "第一位加入者", "电脑 困难", "本机 按键二", "无人".
std::string NetSeatChoiceLabel(const TNetSeatChoice& choice);

// A plan made into the match of a level whose `starts` are the seats' (in seat order): each taken
// seat's owner (net::kHostOwner, a joiner's place or net::kComputerOwner), the computer's kinds
// on the wire, the kinds the host plays its own seats by (see MakePlayerInput) and the starts of
// the seats past the first two. Error: why the plan makes no match (none when it does).
struct TNetPlannedMatch {
  std::vector<uint8_t> Owners;
  std::vector<std::string> Kinds;
  std::vector<std::string> HostKinds;
  std::vector<TPoint> MoreStarts;
  std::optional<TTextId> Error;
};
TNetPlannedMatch PlanNetMatch(const TNetSeatPlan& plan, const std::vector<TPoint>& starts);

// The kinds a side plays its own seats by: one seat at either key set (the kind ""), two at key
// sets one and two, or as the host chose them (hostKinds, one per seat of the match).
std::vector<std::string> LocalSeatKinds(const std::vector<int>& localSeats, size_t seats,
                                        const std::vector<std::string>& hostKinds);

}  // namespace bb
