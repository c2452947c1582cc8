#include "game/game_hub.h"

#include "game/player.h"
#include "platform/errors.h"

namespace bb {

TPoint TGameHub::GetStartPos(int32_t index) const {
  // One start position per seat; anything else is a caller's fault, not a read past the table.
  if (index < 0 || index >= int32_t(FStartPos.size())) throw ERangeError("Range check error");
  return FStartPos[size_t(index)];
}

int32_t TGameHub::SeatOf(const TSprite* player) const {
  if (player == nullptr) return -1;
  for (size_t i = 0; i < FPlayers.size(); ++i)
    if (FPlayers[i] == player) return int32_t(i);
  return -1;
}

}  // namespace bb
