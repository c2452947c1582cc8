#pragma once
// Agreeing on a match before tick 0, over the link's reliable channel:
//   joiner: hello (protocol, game version, name)
//   host:   welcome (versions, name, level name, hash and size, seed, start tick, seats, and
//           the rules when they are not the game's own) - or bye
//   joiner: level request, when it lacks the level or has another under that name
//   host:   level file
//   joiner: ready
//   host:   start - or, in a match of more than two machines, once every seat is taken: the
//           roster of joiners; the joiners connect to each other (mesh hello both ways) and
//           each says mesh ready; then start
// Different protocol or game versions, a name that shows nothing, and rules the joiner's check
// refuses are refused with a bye that says why. The level name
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
  // Who plays each seat (see TWelcomeMessage): the host, a joiner by join order, the computer.
  std::vector<uint8_t> Owners = {kHostOwner, 1};
  std::vector<std::string> Kinds = {"", ""};
  // Where the seats past the second start (x, y in pixels), one each.
  std::vector<std::pair<int32_t, int32_t>> MoreStarts;
  // The match's rules in their text form; empty: the game's own (welcomed as protocol 3 does).
  std::string Rules;
};

// The machines a seat plan names: the host and every joiner (at least one).
int MachinesOf(const std::vector<uint8_t>& owners);
// The seats an owner plays, in seat order.
std::vector<int> SeatsOf(const std::vector<uint8_t>& owners, uint8_t owner);
// Throws ENetError unless the plan has 2 to 4 seats, the host and each joiner one or two of
// them, the joiners numbered from 1 without a gap, and a kind for each computer's seat.
void CheckSeatPlan(const std::vector<uint8_t>& owners, const std::vector<std::string>& kinds);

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
  std::vector<uint8_t> Owners = {kHostOwner, 1};
  std::vector<std::string> Kinds = {"", ""};
  std::vector<std::pair<int32_t, int32_t>> MoreStarts;
  // The host's rules in their text form (empty: the game's own); on the joiner, passed by its
  // rules check.
  std::string Rules;
  // This side's place: 0 the host, else the joiner's place in the join order.
  uint8_t JoinIndex = 0;
  // Every joiner's name by join order (the first is JoinName).
  std::vector<std::string> JoinNames;
  // The seats this side plays.
  std::vector<int> LocalSeats() const { return SeatsOf(Owners, JoinIndex); }
  int Machines() const { return MachinesOf(Owners); }
};

// Which joiner a host's handshake greets: the next free place in the join order (none: the
// match is full).
using TJoinPlace = std::function<std::optional<uint8_t>()>;

// The joiner's own copy of a level: its bytes, if it has a file of that (safe) name.
using TLevelLookup =
    std::function<std::optional<std::vector<uint8_t>>(const std::string& safeName)>;
// Why the host's rules (their text form) cannot be played here; none when they can.
using TRulesCheck = std::function<std::optional<std::string>(const std::string& rules)>;
// Where dropped packets are told about.
using TWarningSink = std::function<void(const std::string&)>;
// Dropped packets told to the warning sink by a handshake or a session; the rest are only
// counted, so a flood of them stays small.
constexpr uint64_t kMaxDropWarnings = 10;

class THandshake {
 public:
  // The host's side: waits for a joiner, then offers the match. place: the joiner's place in
  // the join order (none: always the first). Throws ENetError for a seat plan CheckSeatPlan
  // refuses.
  static THandshake Host(INetLink& link, TMatchOffer offer, TWarningSink warn = {},
                         TJoinPlace place = {});
  // The joiner's side: connects, greets, fetches the level when needed. listenPort: where it
  // takes the other joiners' connections (0: nowhere); rules: whether the host's rules can be
  // played here (none: any).
  static THandshake Join(INetLink& link, std::string name, std::string gameVersion,
                         TLevelLookup lookup, TWarningSink warn = {}, uint16_t listenPort = 0,
                         TRulesCheck rules = {});

  // Sends and reads what is due. True once the match starts (the host sent start, the joiner
  // received it); later packets stay in the link for the session, which pumps it from then on.
  // Throws ENetError when refused, when the other side leaves or says nothing for
  // kHandshakeTimeoutMs.
  bool Service(uint32_t nowMs);
  const TMatchAgreement& Agreement() const { return agreement_; }

  // --- More than two machines ---
  // Host: how the joiner's place is found when its hello comes.
  void SetJoinPlace(TJoinPlace place) { place_ = std::move(place); }
  // Host: the joiner is ready and waits for the others (its place and name are known).
  bool Joined() const { return step_ == TStep::Joined; }
  const std::string& JoinerName() const { return agreement_.JoinName; }
  uint8_t JoinerPlace() const { return joinPlace_; }
  uint16_t JoinerListenPort() const { return listenPort_; }
  // Host: every seat is taken; the joiner learns the others and connects to them.
  void SendRoster(const TRosterMessage& roster);
  // Host: the joiner said it is connected to every other joiner.
  bool MeshReady() const { return step_ == TStep::MeshReady; }
  // Host: play begins (Service returns true from now on).
  void SendStart();
  // Joiner: the roster the host sent (none yet).
  const std::optional<TRosterMessage>& Roster() const { return roster_; }
  // Joiner: connected to every other joiner.
  void SendMeshReady();

 private:
  enum class TStep {
    Connecting,
    AwaitHello,
    AwaitReply,
    AwaitWelcome,
    AwaitLevel,
    AwaitStart,
    Joined,
    AwaitMeshReady,
    MeshReady,
    Done
  };
  THandshake(INetLink& link, bool hosting, TWarningSink warn);
  void OnRoster(const TRosterMessage& roster);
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
  TRulesCheck rulesCheck_;
  uint32_t expectedSize_ = 0;
  TMatchAgreement agreement_;
  TJoinPlace place_;
  uint8_t joinPlace_ = 0;
  uint16_t listenPort_ = 0;
  std::optional<TRosterMessage> roster_;
};

}  // namespace bb::net
