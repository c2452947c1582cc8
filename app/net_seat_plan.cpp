/*
 * Lists and tests the choices of each seat and turns a finished plan into the parallel lists the
 * offer and the host's match need. NetSeatChoiceFits judges one seat against the others as they
 * stand, so changing an earlier seat can still leave a gap in the joiners' places; PlanNetMatch
 * therefore checks the whole plan again and reports an error.
 */
#include "app/net_seat_plan.h"

#include <algorithm>

#include "app/player_input.h"
#include "bot/strength.h"
#include "net/messages.h"

namespace bb {

namespace {

using TWho = TNetSeatChoice::TWho;

constexpr TTextId kPlaceWords[] = {TTextId::NumberOne, TTextId::NumberTwo, TTextId::NumberThree};

}  // namespace

TNetSeatPlan::TNetSeatPlan() {
  for (size_t seat = 2; seat < Seats.size(); ++seat) Seats[seat] = {TWho::Nobody, 0, {}};
}

std::vector<TNetSeatChoice> NetSeatChoices(size_t seat, size_t keySets) {
  std::vector<TNetSeatChoice> choices;
  for (int32_t place = 1; place <= kNetJoinerPlaces; ++place)
    choices.push_back({TWho::Joiner, place, {}});
  for (const bot::TStrengthRow& row : bot::kStrengths)
    choices.push_back({TWho::Computer, int32_t(row.Strength), {}});
  // Key sets are counted from 0 here and set 0 is the host's, so a machine with one key set adds
  // no choice in this loop.
  for (size_t set = 1; set < keySets; ++set)
    choices.push_back({TWho::Local, 0, {TSeatOption::TWho::Keys, int32_t(set)}});
  for (int32_t pad = 1; pad <= kSeatControllers; ++pad)
    choices.push_back({TWho::Local, 0, {TSeatOption::TWho::Controller, pad}});
  if (seat >= 2) choices.push_back({TWho::Nobody, 0, {}});
  return choices;
}

bool NetSeatChoiceFits(const TNetSeatPlan& plan, size_t seats, size_t seat,
                       const TNetSeatChoice& choice) {
  int32_t sameMachine = 0, highestPlace = 0;
  for (size_t other = 1; other < seats && other < plan.Seats.size(); ++other) {
    // The seat's own present choice is about to be replaced, so it must not count against the new
    // one.
    if (other == seat) continue;
    const TNetSeatChoice& taken = plan.Seats[other];
    if (taken.Who == TWho::Joiner) highestPlace = std::max(highestPlace, taken.Number);
    if (choice.Who == TWho::Local && taken.Who == TWho::Local) return false;
    if (choice.Who == TWho::Joiner && taken.Who == TWho::Joiner && taken.Number == choice.Number)
      ++sameMachine;
  }
  if (choice.Who != TWho::Joiner) return true;
  // Two other seats at the same place rule out a third. With joiner 1 as the highest place
  // elsewhere, joiner 2 fits and joiner 3 does not; with no other joiner, only joiner 1 does.
  return sameMachine < 2 && choice.Number <= highestPlace + 1;
}

std::string NetSeatChoiceLabel(const TNetSeatChoice& choice) {
  switch (choice.Who) {
    case TWho::Joiner:
      // The clamp keeps the index within kPlaceWords for a number outside 1 to 3.
      return Text(TTextId::NetSeatJoiner,
                  {std::string(Text(
                      kPlaceWords[size_t(std::clamp(choice.Number, 1, kNetJoinerPlaces)) - 1]))});
    case TWho::Computer:
      return SeatOptionLabel({TSeatOption::TWho::Computer, choice.Number});
    case TWho::Local:
      return Text(TTextId::NetSeatLocal, {SeatOptionLabel(choice.Device)});
    case TWho::Nobody:
      break;
  }
  return std::string(Text(TTextId::SeatNobody));
}

TNetPlannedMatch PlanNetMatch(const TNetSeatPlan& plan, const std::vector<TPoint>& starts) {
  TNetPlannedMatch match;
  int32_t highestPlace = 0;
  // Indexed by the joiner's place itself, so slot 0 stays unused.
  std::array<int32_t, kNetJoinerPlaces + 1> perPlace{};
  for (size_t seat = 0; seat < plan.Seats.size() && seat < starts.size(); ++seat) {
    const TNetSeatChoice& choice = plan.Seats[seat];
    if (seat >= 2 && choice.Who == TWho::Nobody) continue;
    // The seat's number in the match once empty seats are dropped. With plan seat 2 empty, plan
    // seat 3 becomes match seat 2, yet it keeps its own start, starts[3].
    const size_t place = match.Owners.size();
    if (seat == 0) {
      match.Owners.push_back(net::kHostOwner);
      match.Kinds.push_back("");
      match.HostKinds.push_back("");
    } else if (choice.Who == TWho::Joiner) {
      const int32_t joiner = std::clamp(choice.Number, 1, kNetJoinerPlaces);
      match.Owners.push_back(uint8_t(joiner));
      match.Kinds.push_back("");
      match.HostKinds.push_back(kRemoteSeat);
      highestPlace = std::max(highestPlace, joiner);
      ++perPlace[size_t(joiner)];
    } else if (choice.Who == TWho::Computer) {
      match.Owners.push_back(net::kComputerOwner);
      match.Kinds.push_back(bot::ComputerKind(bot::TStrength(choice.Number)));
      // The host reads no device for a computer's seat, so it is marked as a joiner's is.
      match.HostKinds.push_back(kRemoteSeat);
    } else {
      match.Owners.push_back(net::kHostOwner);
      match.Kinds.push_back("");
      match.HostKinds.push_back(SeatKind(place, choice.Device));
    }
    if (place >= 2) match.MoreStarts.push_back(starts[seat]);
  }
  // The host's own seat plays key set one beside a second person.
  if (std::count(match.Owners.begin(), match.Owners.end(), net::kHostOwner) > 1)
    match.HostKinds[0] = "keys:1";
  if (highestPlace == 0) {
    match.Error = TTextId::NetSeatsNoJoiner;
  } else {
    // Every place up to the highest must hold one or two seats. Joiners 1 and 3 without a 2 give
    // perPlace[2] == 0 and so the error, as do three seats at one place.
    for (int32_t place = 1; place <= highestPlace; ++place)
      if (perPlace[size_t(place)] == 0 || perPlace[size_t(place)] > 2)
        match.Error = TTextId::NetSeatsJoinerGap;
  }
  return match;
}

std::vector<std::string> LocalSeatKinds(const std::vector<int>& localSeats, size_t seats,
                                        const std::vector<std::string>& hostKinds) {
  std::vector<std::string> kinds(seats, kRemoteSeat);
  for (size_t i = 0; i < localSeats.size(); ++i) {
    const size_t seat = size_t(localSeats[i]);
    // A negative seat turns into a huge size_t and is skipped here too.
    if (seat >= seats) continue;
    // hostKinds counts only when it has one entry per seat; any other size, such as an empty list,
    // gives the default key sets.
    if (hostKinds.size() == seats)
      kinds[seat] = hostKinds[seat];
    else
      kinds[seat] = localSeats.size() == 1 ? "" : "keys:" + std::to_string(i + 1);
  }
  return kinds;
}

}  // namespace bb
