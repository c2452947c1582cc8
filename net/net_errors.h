#pragma once
// The errors of network play. A bad packet is dropped with its ENetPacketError message; the
// others end the match with theirs.
#include <cstdint>
#include <string>

#include "platform/errors.h"

namespace bb {

// No connection could be made, or it was lost or refused: "<what happened>".
BB_DECLARE_ERROR(ENetError, Exception)
// A packet that breaks the protocol (too short, too long, a value out of range).
BB_DECLARE_ERROR(ENetPacketError, ENetError)
// The other player ended the match on purpose (quit, closed the window) before its end.
BB_DECLARE_ERROR(ENetLeftError, ENetError)
// Nothing came from the other side for too long: "the connection to <peer> was lost: ...".
class ENetLostError : public ENetError {
 public:
  ENetLostError(const std::string& message, uint32_t silentSeconds)
      : ENetError(message), SilentSeconds(silentSeconds) {}
  const char* ClassName() const noexcept override { return "ENetLostError"; }
  // How long nothing new came, in whole seconds.
  uint32_t SilentSeconds;
};
// The two sides' states differ at a tick both have confirmed.
BB_DECLARE_ERROR(EDesyncError, Exception)

}  // namespace bb
