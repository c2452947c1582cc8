#include "app/seat_names.h"

#include "texts/texts.h"

namespace bb {

std::vector<std::string> SeatNames(const TScreenParts& parts, size_t seats) {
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
