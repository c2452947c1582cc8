#pragma once
// Where to connect or listen, as the player types it.
#include <cstdint>
#include <string>
#include <string_view>

namespace bb::net {

struct TEndpoint {
  std::string Host;
  uint16_t Port = 0;
  bool operator==(const TEndpoint&) const = default;
};

// "1..65535". Throws ENetError naming the text.
uint16_t ParsePort(std::string_view text);
// "HOST" or "HOST:PORT" (a name or an IPv4 address). Throws ENetError naming the text.
TEndpoint ParseEndpoint(std::string_view text, uint16_t defaultPort);

}  // namespace bb::net
