#pragma once
// Agreeing on a match before tick 0, over the link's reliable channel:
//   joiner: hello (protocol, game version, name)
//   host:   welcome (versions, name, level name, hash and size, seed, start tick) - or bye
//   joiner: level request, when it lacks the level or has another under that name
//   host:   level file
//   joiner: ready            host: start
// Different protocol or game versions, and a name that shows nothing, are refused with a bye
// that says why. The level name
// from the host is made a safe file name before anyone sees it, and a level file that does not
// match the announced size and hash is refused.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "net/link.h"
#include "net/messages.h"

namespace bb::net {

// Silence that ends a handshake once connected: as long as ENet goes on resending (its resends
// back off to 8 s and more at first), so that a lossy network can still agree on a match.
constexpr uint32_t kHandshakeTimeoutMs = 20000;

struct TMatchOffer {
  std::string HostName;
  std::string GameVersion;
  std::string LevelName;
  std::vector<uint8_t> LevelBytes;
  uint64_t Seed = 0;
  uint32_t StartTick = 0;
};

struct TMatchAgreement {
  std::string HostName;
  std::string JoinName;
  // On the joiner: a safe file name (no folders, no "..").
  std::string LevelName;
  std::vector<uint8_t> LevelBytes;
  uint64_t LevelHash = 0;
  // The joiner received the level from the host (and may keep it).
  bool LevelReceived = false;
  uint64_t Seed = 0;
  uint32_t StartTick = 0;
};

// The joiner's own copy of a level: its bytes, if it has a file of that (safe) name.
using TLevelLookup =
    std::function<std::optional<std::vector<uint8_t>>(const std::string& safeName)>;
// Where dropped packets are told about.
using TWarningSink = std::function<void(const std::string&)>;
// Dropped packets told to the warning sink by a handshake or a session; the rest are only
// counted, so a flood of them stays small.
constexpr uint64_t kMaxDropWarnings = 10;

class THandshake {
 public:
  // The host's side: waits for a joiner, then offers the match.
  static THandshake Host(INetLink& link, TMatchOffer offer, TWarningSink warn = {});
  // The joiner's side: connects, greets, fetches the level when needed.
  static THandshake Join(INetLink& link, std::string name, std::string gameVersion,
                         TLevelLookup lookup, TWarningSink warn = {});

  // Sends and reads what is due. True once the match starts (the host sent start, the joiner
  // received it); later packets stay in the link for the session, which pumps it from then on.
  // Throws ENetError when refused, when the other side leaves or says nothing for
  // kHandshakeTimeoutMs.
  bool Service(uint32_t nowMs);
  const TMatchAgreement& Agreement() const { return agreement_; }

 private:
  enum class TStep {
    Connecting,
    AwaitHello,
    AwaitReply,
    AwaitWelcome,
    AwaitLevel,
    AwaitStart,
    Done
  };
  THandshake(INetLink& link, bool hosting, TWarningSink warn);
  void Handle(const TMessage& message);
  void OnHello(const THelloMessage& hello);
  void OnWelcome(const TWelcomeMessage& welcome);
  void OnLevel(const TLevelDataMessage& level);
  void Send(const TMessage& message);
  // A dropped packet told to the sink, the first few only.
  void Warn(const std::string& text);
  [[noreturn]] void Refuse(const std::string& toPeer, const std::string& here);

  INetLink& link_;
  bool hosting_;
  TWarningSink warn_;
  uint64_t warnings_ = 0;
  TStep step_ = TStep::Connecting;
  uint32_t lastHeardMs_ = 0;
  uint32_t nowMs_ = 0;
  TMatchOffer offer_;
  std::string gameVersion_;
  TLevelLookup lookup_;
  uint32_t expectedSize_ = 0;
  TMatchAgreement agreement_;
};

}  // namespace bb::net
