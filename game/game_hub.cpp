#include "game/game_hub.h"

#include "platform/errors.h"

namespace bb {

TPoint TGameHub::GetStartPos(int32_t index) const {
  // A level holds exactly two start positions; anything else is a caller's fault, not a read
  // past the table.
  if (index < 0 || index >= int32_t(FStartPos.size())) throw ERangeError("Range check error");
  return FStartPos[size_t(index)];
}

}  // namespace bb
