/*
 * Splits what the player typed at its colon and turns the port part into a number, refusing
 * malformed text with an error that quotes it.
 */
#include "net/endpoint.h"

#include <charconv>

#include "net/net_errors.h"

namespace bb::net {

uint16_t ParsePort(std::string_view text) {
  unsigned port = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
  // from_chars stops at the first non-digit, so "80x" yields 80 but leaves end short of the text's
  // end.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || port < 1 ||
      port > 65535)
    throw ENetError("\"" + std::string(text) + "\" is not a port (1 to 65535)");
  return uint16_t(port);
}

TEndpoint ParseEndpoint(std::string_view text, uint16_t defaultPort) {
  const size_t colon = text.find(':');
  if (colon != std::string_view::npos && text.find(':', colon + 1) != std::string_view::npos)
    throw ENetError("\"" + std::string(text) +
                    "\": IPv6 addresses are not supported, give HOST[:PORT]");
  // Without a colon, substr(0, npos) takes the whole text as the host.
  TEndpoint endpoint{std::string(text.substr(0, colon)), defaultPort};
  if (endpoint.Host.empty())
    throw ENetError("\"" + std::string(text) + "\" names no host: HOST[:PORT]");
  if (colon != std::string_view::npos) endpoint.Port = ParsePort(text.substr(colon + 1));
  return endpoint;
}

}  // namespace bb::net
