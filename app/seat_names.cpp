#include "app/seat_names.h"

#include "texts/texts.h"

namespace bb {

std::vector<std::string> SeatNames(const TScreenParts& parts, const TMatchPlan& plan) {
  const size_t seats = plan.Players.size();
  // The names the seats were given at the start of the match, when it has them.
  if (plan.Names.size() == seats) return plan.Names;
  std::vector<std::string> names;
  names.reserve(seats);
  for (size_t seat = 0; seat < seats; ++seat) {
    if (seat == 0)
      names.push_back(parts.Edit1.Text);
    else if (seat == 1)
      names.push_back(parts.Edit2.Text);
    else
      names.push_back(Text(TTextId::SeatName, {std::to_string(seat + 1)}));
  }
  return names;
}

}  // namespace bb
