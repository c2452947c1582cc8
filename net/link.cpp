/*
 * Words the message for a lost connection, rounding to the nearest second: 1499 ms gives 1, 1500
 * gives 2.
 */
#include "net/link.h"

namespace bb::net {

uint32_t SilentSeconds(uint32_t silentMs) { return (silentMs + 500) / 1000; }

std::string LostConnectionText(const std::string& peerName, uint32_t silentMs) {
  return "the connection to " + peerName + " was lost: nothing heard from it for " +
         std::to_string(SilentSeconds(silentMs)) + " s";
}

}  // namespace bb::net
