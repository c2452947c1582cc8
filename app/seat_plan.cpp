/*
 * Translates a seat's choice between the forms the program uses: the list to step through, the
 * label shown, the player kind a match is started with and the title screen's choice index.
 * PlanMatch joins these into a match, dropping free seats past the first two and numbering the
 * rest anew. Indexes of seats and key sets start at 0, while controllers and the numbers in labels
 * and kinds start at 1.
 */
#include "app/seat_plan.h"

#include "settings/player_names.h"
#include "texts/texts.h"

namespace bb {

namespace {

constexpr TTextId kNumberWords[] = {TTextId::NumberOne, TTextId::NumberTwo, TTextId::NumberThree,
                                    TTextId::NumberFour};

// Takes an index from 0: 2 gives the word for three, and past the four words plain digits follow,
// so 4 gives "5".
std::string NumberWord(size_t index) {
  return index < std::size(kNumberWords) ? std::string(Text(kNumberWords[index]))
                                         : std::to_string(index + 1);
}

}  // namespace

std::vector<TSeatOption> SeatOptions(size_t seat, size_t keySets) {
  using TWho = TSeatOption::TWho;
  std::vector<TSeatOption> options;
  for (size_t set = 0; set < keySets; ++set) options.push_back({TWho::Keys, int32_t(set)});
  for (int32_t pad = 1; pad <= kSeatControllers; ++pad) options.push_back({TWho::Controller, pad});
  for (const bot::TStrengthRow& row : bot::kStrengths)
    options.push_back({TWho::Computer, int32_t(row.Strength)});
  // The first two seats are never offered Nobody, which keeps them taken as PlanMatch expects.
  if (seat >= 2) options.push_back({TWho::Nobody, 0});
  return options;
}

std::string SeatOptionLabel(const TSeatOption& option) {
  switch (option.Who) {
    case TSeatOption::TWho::Keys:
      return Text(TTextId::SeatOnKeys, {NumberWord(size_t(option.Number))});
    case TSeatOption::TWho::Controller:
      return Text(TTextId::SeatOnController, {std::to_string(option.Number)});
    case TSeatOption::TWho::Computer:
      return Text(TTextId::ChoiceComputer,
                  {Text(bot::StrengthRow(bot::TStrength(option.Number)).Label)});
    case TSeatOption::TWho::Nobody:
      break;
  }
  return std::string(Text(TTextId::SeatNobody));
}

// Key set 0 gives "" on seat 0 but "keys:1" on seat 1. Nobody also gives "", the same as a person
// on the seat's own keys, so free seats must be dropped before this is asked.
std::string SeatKind(size_t seat, const TSeatOption& option) {
  switch (option.Who) {
    case TSeatOption::TWho::Keys:
      return size_t(option.Number) == seat ? "" : "keys:" + std::to_string(option.Number + 1);
    case TSeatOption::TWho::Controller:
      return "pad:" + std::to_string(option.Number);
    case TSeatOption::TWho::Computer:
      return bot::ComputerKind(bot::TStrength(option.Number));
    case TSeatOption::TWho::Nobody:
      break;
  }
  return "";
}

std::string SeatName(size_t seat) { return Text(TTextId::SeatName, {NumberWord(seat)}); }

// Choice 2 takes the second row of kStrengths. Zero or a number outside the table means a person,
// who keeps the planned device; a planned computer or nobody falls back to the seat's own key set.
TSeatOption SeatFromTitleChoice(int32_t choice, const TSeatOption& planned, size_t seat) {
  if (choice > 0 && size_t(choice) <= bot::kStrengths.size())
    return {TSeatOption::TWho::Computer, int32_t(bot::kStrengths[size_t(choice) - 1].Strength)};
  if (planned.Person()) return planned;
  return {TSeatOption::TWho::Keys, int32_t(seat)};
}

// Undoes SeatFromTitleChoice only while the strengths' values count up from 0 in the order of
// kStrengths. The person's device is lost in the 0, so it has to be kept elsewhere.
int32_t TitleChoiceOf(const TSeatOption& option) {
  return option.Who == TSeatOption::TWho::Computer ? option.Number + 1 : 0;
}

TSeatPlan::TSeatPlan() {
  for (size_t seat = 0; seat < Seats.size(); ++seat)
    Seats[seat].Option = seat < 2 ? TSeatOption{TSeatOption::TWho::Keys, int32_t(seat)}
                                  : TSeatOption{TSeatOption::TWho::Nobody, 0};
}

TPlannedMatch PlanMatch(const TSeatPlan& plan, const std::vector<TPoint>& starts) {
  TPlannedMatch match;
  // Stops at the shorter of the two lists, so planned seats the level has no start for are left
  // out.
  for (size_t seat = 0; seat < plan.Seats.size() && seat < starts.size(); ++seat) {
    const TPlannedSeat& planned = plan.Seats[seat];
    if (seat >= 2 && planned.Option.Who == TSeatOption::TWho::Nobody) continue;
    // The seat takes the next place among those taken: its kind speaks of that place.
    const size_t place = match.Kinds.size();
    // With seat three free, seat four becomes place 2: key set 2 there gives "", its own key set 3
    // gives "keys:4", and its start is still starts[3].
    match.Kinds.push_back(SeatKind(place, planned.Option));
    match.Names.push_back(ClipName(planned.Name));
    if (place >= 2) match.MoreStarts.push_back(starts[seat]);
  }
  return match;
}

}  // namespace bb
