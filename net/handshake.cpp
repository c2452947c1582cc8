/*
 * Brings a host and one joiner to agree on a match over a link before play starts, as a state
 * machine that Service drives each frame. The joiner speaks first with a hello, the host answers
 * with a welcome that describes the whole match, and the joiner says it is ready, asking for the
 * level's bytes beforehand if it has no identical copy. With two machines the host's start message
 * then ends it. With more, the host's handshake stops at Joined, and its owner moves it on with
 * SendRoster and SendStart. Nothing from the other side enters the agreement without the checks
 * made here, and a failed check ends in Refuse, which tells both sides why.
 */
#include "net/handshake.h"

#include <arpa/inet.h>

#include <algorithm>
#include <set>

#include "net/net_errors.h"
#include "net/peer_text.h"

namespace bb::net {
namespace {

// A name the title and the result screens can show: something besides spaces.
bool ShowsSomething(const std::string& name) {
  // An empty name and one made only of spaces both find nothing here, so both are refused.
  return name.find_first_not_of(' ') != std::string::npos;
}

// An address a joiner may be sent to connect to: an IPv4 address written out, never a name to
// look up.
bool IsIpv4Literal(const std::string& address) {
  in_addr parsed{};
  return inet_pton(AF_INET, address.c_str(), &parsed) == 1;
}

}  // namespace

// How many machines play: the highest owner number that is not the computer's, plus one for the
// host, who is owner 0. Owners 0, 1, 2 and a computer's seat make 3. The highest number is taken,
// not a count, so a gap goes unnoticed here and is caught by CheckSeatPlan.
int MachinesOf(const std::vector<uint8_t>& owners) {
  int joiners = 0;
  for (uint8_t owner : owners)
    if (owner != kComputerOwner) joiners = std::max<int>(joiners, owner);
  return joiners + 1;
}

// The seat indices that belong to owner, in rising order: owners 0, 1, 0 give seats 0 and 2 for
// owner 0. Empty when the owner has none.
std::vector<int> SeatsOf(const std::vector<uint8_t>& owners, uint8_t owner) {
  std::vector<int> seats;
  for (size_t seat = 0; seat < owners.size(); ++seat)
    if (owners[seat] == owner) seats.push_back(int(seat));
  return seats;
}

// Throws ENetError at the first rule the plan breaks. The host runs it on its own offer and the
// joiner on the plan it is welcomed with, so both hold a match to the same rules.
void CheckSeatPlan(const std::vector<uint8_t>& owners, const std::vector<std::string>& kinds) {
  if (owners.size() < size_t(kMinSeats) || owners.size() > size_t(kMaxSeats))
    throw ENetError(std::to_string(owners.size()) + " seats (" + std::to_string(kMinSeats) +
                    " to " + std::to_string(kMaxSeats) + ")");
  // Must come before the last loop, which reads kinds at every seat's index.
  if (kinds.size() != owners.size())
    throw ENetError(std::to_string(kinds.size()) + " kinds for " + std::to_string(owners.size()) +
                    " seats");
  const int machines = MachinesOf(owners);
  if (machines < 2) throw ENetError("no seat is left to a joiner");
  for (int owner = 0; owner < machines; ++owner) {
    // Each number from 0 up to the highest needs a seat of its own, which rules out gaps: owners 0
    // and 2 count as three machines, and joiner 1 is refused with 0 seats.
    const size_t count = SeatsOf(owners, uint8_t(owner)).size();
    if (count < 1 || count > 2)
      throw ENetError((owner == 0 ? std::string("the host") : "joiner " + std::to_string(owner)) +
                      " plays " + std::to_string(count) + " seats (one or two)");
  }
  // A seat has both the computer as owner and a kind, or neither. The two sides of the comparison
  // differ when just one of them holds.
  for (size_t seat = 0; seat < owners.size(); ++seat)
    if ((owners[seat] == kComputerOwner) != !kinds[seat].empty())
      throw ENetError("seat " + std::to_string(seat + 1) +
                      (kinds[seat].empty() ? " is the computer's without a kind"
                                           : " has a kind but is not the computer's"));
}

THandshake::THandshake(INetLink& link, bool hosting, TWarningSink warn)
    : link_(link), hosting_(hosting), warn_(std::move(warn)) {}

// Checks the offer before any joiner is answered, so a match that cannot be played or sent fails
// at the host with an ENetError. Nothing is sent here: the host waits for a hello in Service.
THandshake THandshake::Host(INetLink& link, TMatchOffer offer, TWarningSink warn,
                            TJoinPlace place) {
  // First, because the count of further starts below subtracts kMinSeats from the number of seats,
  // which would wrap around for a plan with too few.
  CheckSeatPlan(offer.Owners, offer.Kinds);
  THandshake h(link, true, std::move(warn));
  h.place_ = std::move(place);
  h.agreement_.Owners = offer.Owners;
  h.agreement_.Kinds = offer.Kinds;
  if (offer.MoreStarts.size() != offer.Owners.size() - kMinSeats)
    throw ENetError(std::to_string(offer.MoreStarts.size()) + " more starts for " +
                    std::to_string(offer.Owners.size()) + " seats");
  h.agreement_.MoreStarts = offer.MoreStarts;
  if (offer.LevelBytes.size() > kMaxLevelBytes)
    throw ENetError("the level file is too big to send (" +
                    std::to_string(offer.LevelBytes.size()) + " bytes, at most " +
                    std::to_string(kMaxLevelBytes) + ")");
  if (offer.Rules.size() > kMaxRulesBytes)
    throw ENetError("rules of " + std::to_string(offer.Rules.size()) + " bytes (at most " +
                    std::to_string(kMaxRulesBytes) + ")");
  h.agreement_.Rules = offer.Rules;
  h.agreement_.HostName = offer.HostName;
  h.agreement_.LevelName = offer.LevelName;
  h.agreement_.LevelBytes = offer.LevelBytes;
  // The joiner compares this hash with its own copy of the level, and with the bytes it receives
  // if it has to ask for them.
  h.agreement_.LevelHash = Fnv1a64(offer.LevelBytes);
  h.agreement_.Seed = offer.Seed;
  h.agreement_.StartTick = offer.StartTick;
  // Last, since the move empties the offer that the lines above copy from. OnHello builds the
  // welcome from offer_, and a request for the level is answered from it.
  h.offer_ = std::move(offer);
  return h;
}

// Only stores what the joiner brings. The hello leaves from Service once the link is connected.
THandshake THandshake::Join(INetLink& link, std::string name, std::string gameVersion,
                            TLevelLookup lookup, TWarningSink warn, uint16_t listenPort,
                            TRulesCheck rules) {
  THandshake h(link, false, std::move(warn));
  h.listenPort_ = listenPort;
  h.rulesCheck_ = std::move(rules);
  h.agreement_.JoinName = std::move(name);
  h.gameVersion_ = std::move(gameVersion);
  h.lookup_ = std::move(lookup);
  return h;
}

// Every handshake message goes reliably: the steps have no resends of their own, so a lost message
// would leave both sides waiting until the time limit.
void THandshake::Send(const TMessage& message) {
  const std::vector<uint8_t> bytes = EncodeMessage(message);
  link_.Send(bytes, true);
}

// Never returns normally: it throws ENetError with the text for this side, after sending toPeer to
// the other. Callers rely on that, as OnHello does when it reads the place right after its check.
void THandshake::Refuse(const std::string& toPeer, const std::string& here) {
  // Before Close, because a closing connection of TEnetLink takes no new packets, though it still
  // delivers the reliable ones already queued.
  Send(TByeMessage{toPeer});
  link_.Close();
  // Out now if the impairment lets it; the owner may pump the closing link a little longer.
  link_.Pump(nowMs_);
  throw ENetError(here);
}

// One turn of the handshake: true once the match is agreed, false while it goes on. Failure comes
// out as an exception, so the caller must be ready for ENetError and its kin at any call.
bool THandshake::Service(uint32_t nowMs) {
  // Kept for Refuse, which pumps the link from deep inside a message handler that is given no
  // time.
  nowMs_ = nowMs;
  link_.Pump(nowMs);
  if (step_ == TStep::Done) return true;
  if (step_ == TStep::Connecting) {
    if (link_.State() == TLinkState::Connected) {
      // The time limit runs from the connection, not from the first call, so a slow connect takes
      // nothing from it.
      lastHeardMs_ = nowMs;
      if (hosting_) {
        step_ = TStep::AwaitHello;
      } else {
        Send(THelloMessage{kProtocolVersion, gameVersion_, agreement_.JoinName, listenPort_});
        step_ = TStep::AwaitWelcome;
      }
    }
  }
  // Stops at Done even if more packets wait: input that follows the start message stays in the
  // link for the match to read.
  while (step_ != TStep::Done) {
    std::optional<std::vector<uint8_t>> packet = link_.Receive();
    if (!packet) break;
    try {
      // Only a message that moves the handshake on counts as an answer: junk keeps nothing alive.
      const TStep before = step_;
      Handle(DecodeMessage(*packet));
      if (step_ != before) lastHeardMs_ = nowMs;
    } catch (const ENetPacketError& error) {
      // A packet that cannot be read costs only itself, and the loop goes on with the next one.
      Warn(std::string("dropped a bad packet: ") + error.what());
    }
  }
  if (step_ == TStep::Done) {
    link_.Pump(nowMs);
    return true;
  }
  // Looked at only after the waiting packets are handled, so a bye that arrived before the link
  // closed is reported with its own reason rather than as a plain closed link.
  if (link_.State() == TLinkState::Closed) {
    if (link_.CloseCause() == TCloseCause::Lost)
      throw ENetLostError(LostConnectionText(link_.PeerName(), nowMs - lastHeardMs_),
                          SilentSeconds(nowMs - lastHeardMs_));
    throw ENetError(link_.CloseReason());
  }
  // Waiting for the other joiners takes as long as they take; ENet still tells a lost link.
  const bool waitingForOthers = step_ == TStep::Joined || step_ == TStep::AwaitMeshReady ||
                                step_ == TStep::MeshReady ||
                                (step_ == TStep::AwaitStart && agreement_.Machines() > 2);
  // While connecting, the link has its own time-out. After that, a side that waits only for its
  // direct partner gives up here.
  if (step_ != TStep::Connecting && !waitingForOthers && nowMs - lastHeardMs_ > kHandshakeTimeoutMs)
    Refuse("no answer in time", "the other side did not answer within " +
                                    std::to_string(kHandshakeTimeoutMs / 1000) + " s");
  return false;
}

// Reports at most kMaxDropWarnings dropped packets, the last with a note that more will go
// unreported, so a flood of junk cannot flood the log.
void THandshake::Warn(const std::string& text) {
  if (!warn_ || ++warnings_ > kMaxDropWarnings) return;
  warn_(text + (warnings_ == kMaxDropWarnings ? " (any further ones are only counted)" : ""));
}

// Takes a message only in the step that expects it, and warns about the rest without changing the
// step. A bye or goodbye ends the handshake in any step.
void THandshake::Handle(const TMessage& message) {
  if (const auto* bye = std::get_if<TByeMessage>(&message)) {
    link_.Close();
    // The reason is the other side's text, so it is cleaned and cut to length before it is shown.
    throw ENetError("the other side ended the connection: " +
                    SanitiseName(bye->Reason, kMaxReasonBytes));
  }
  if (std::holds_alternative<TGoodbyeMessage>(message)) {
    link_.Close();
    throw ENetLeftError("the other player left before the match began");
  }
  if (step_ == TStep::AwaitHello && std::holds_alternative<THelloMessage>(message)) {
    OnHello(std::get<THelloMessage>(message));
  } else if (step_ == TStep::AwaitReply && std::holds_alternative<TNeedLevelMessage>(message)) {
    // The step stays AwaitReply, as the joiner still owes its ready message. The time limit
    // therefore goes on counting from the hello while the level is sent.
    Send(TLevelDataMessage{offer_.LevelBytes});
  } else if (step_ == TStep::AwaitReply && std::holds_alternative<TReadyMessage>(message)) {
    if (agreement_.Machines() > 2) {
      // Other joiners may still be missing, so the start is left to the owner, who sees all the
      // handshakes.
      step_ = TStep::Joined;
    } else {
      Send(TStartMessage{});
      step_ = TStep::Done;
    }
  } else if (step_ == TStep::AwaitMeshReady && std::holds_alternative<TMeshReadyMessage>(message)) {
    step_ = TStep::MeshReady;
  } else if (step_ == TStep::AwaitStart && std::holds_alternative<TRosterMessage>(message) &&
             agreement_.Machines() > 2 && !roster_) {
    OnRoster(std::get<TRosterMessage>(message));
  } else if (step_ == TStep::AwaitWelcome && std::holds_alternative<TWelcomeMessage>(message)) {
    OnWelcome(std::get<TWelcomeMessage>(message));
  } else if (step_ == TStep::AwaitLevel && std::holds_alternative<TLevelDataMessage>(message)) {
    OnLevel(std::get<TLevelDataMessage>(message));
  } else if (step_ == TStep::AwaitStart && std::holds_alternative<TStartMessage>(message)) {
    step_ = TStep::Done;
  } else if (!std::holds_alternative<TInputMessage>(message)) {
    // Input may overtake the start message; anything else is out of turn.
    Warn(std::string("dropped a ") + MessageName(message) + " message out of turn");
  }
}

// The host's answer to a joiner: either a refusal or the welcome, after which the joiner must
// reply.
void THandshake::OnHello(const THelloMessage& hello) {
  if (hello.Protocol != kProtocolVersion)
    Refuse("the host speaks network protocol " + std::to_string(kProtocolVersion) + ", you " +
               std::to_string(hello.Protocol),
           "turned a joiner away: it speaks network protocol " + std::to_string(hello.Protocol) +
               ", this game " + std::to_string(kProtocolVersion));
  const std::string version = SanitiseName(hello.GameVersion, kMaxVersionBytes);
  if (version != offer_.GameVersion)
    Refuse("the host runs version " + offer_.GameVersion + " of the game, you " + version,
           "turned a joiner away: it runs version " + version + " of the game, this one " +
               offer_.GameVersion);
  agreement_.JoinName = SanitiseName(hello.Name, kMaxNameBytes);
  if (!ShowsSomething(agreement_.JoinName))
    Refuse("the host needs a name to show for you: yours is empty",
           "turned a joiner away: its name is empty");
  // Asked only after the other checks, so a joiner that is turned away for its version or name
  // uses up no place. Without a place_ function there is a single joiner, at place 1.
  const std::optional<uint8_t> place = place_ ? place_() : std::optional<uint8_t>(1);
  if (!place)
    Refuse("every seat of the host's match is taken", "turned a joiner away: the match is full");
  joinPlace_ = *place;
  // On the host this holds the port the joiner announced; on a joiner it is its own port, sent in
  // the hello.
  listenPort_ = hello.ListenPort;
  agreement_.JoinNames = {agreement_.JoinName};
  // The game's own rules are welcomed as protocol 3 welcomes: a game of 3 can play them.
  Send(TWelcomeMessage{offer_.Rules.empty() ? kProtocolVersion : kRulesProtocolVersion,
                       offer_.GameVersion, offer_.HostName, offer_.LevelName, agreement_.LevelHash,
                       uint32_t(offer_.LevelBytes.size()), offer_.Seed, offer_.StartTick,
                       offer_.Owners, offer_.Kinds, offer_.MoreStarts, joinPlace_, offer_.Rules});
  step_ = TStep::AwaitReply;
}

void THandshake::OnWelcome(const TWelcomeMessage& welcome) {
  // Both numbers are right: the host welcomes with kRulesProtocolVersion when the match has rules
  // of its own and with kProtocolVersion otherwise.
  if (welcome.Protocol != kProtocolVersion && welcome.Protocol != kRulesProtocolVersion)
    Refuse("the joiner speaks network protocol " + std::to_string(kProtocolVersion),
           "the host speaks network protocol " + std::to_string(welcome.Protocol) + ", this game " +
               std::to_string(kProtocolVersion));
  const std::string version = SanitiseName(welcome.GameVersion, kMaxVersionBytes);
  if (version != gameVersion_)
    Refuse("the joiner runs version " + gameVersion_ + " of the game",
           "the host runs version " + version + " of the game, this one " + gameVersion_);
  agreement_.HostName = SanitiseName(welcome.HostName, kMaxNameBytes);
  if (!ShowsSomething(agreement_.HostName))
    Refuse("the joiner needs a name to show for you: yours is empty", "the host's name is empty");
  agreement_.Owners = welcome.Owners;
  agreement_.Kinds.clear();
  // Cleaned before the plan is checked, so a computer's kind that is left empty by the cleaning is
  // refused as a missing one.
  for (const std::string& kind : welcome.Kinds)
    agreement_.Kinds.push_back(SanitiseName(kind, kMaxKindBytes));
  agreement_.JoinIndex = welcome.JoinIndex;
  agreement_.MoreStarts = welcome.MoreStarts;
  try {
    CheckSeatPlan(agreement_.Owners, agreement_.Kinds);
  } catch (const ENetError& error) {
    // Turns the local error into a refusal, so that the host also learns why the joiner leaves.
    Refuse("the joiner cannot play your seats: " + std::string(error.what()),
           std::string("the host's seats make no match: ") + error.what());
  }
  // A plan can be sound as a whole and still hold no seat for the place this joiner was given.
  if (agreement_.LocalSeats().empty())
    Refuse("the joiner has no seat in your match", "the host left this side no seat");
  if (!welcome.Rules.empty() && rulesCheck_) {
    if (const std::optional<std::string> why = rulesCheck_(welcome.Rules))
      Refuse("the joiner cannot play your rules: " + *why,
             "the host's rules make no match: " + *why);
  }
  agreement_.Rules = welcome.Rules;
  agreement_.JoinNames = {agreement_.JoinName};
  // The name comes from the host and is handed to lookup_ to find a level here, so it is first
  // reduced to a safe file name.
  agreement_.LevelName = SafeFileName(welcome.LevelName);
  agreement_.LevelHash = welcome.LevelHash;
  agreement_.Seed = welcome.Seed;
  agreement_.StartTick = welcome.StartTick;
  expectedSize_ = welcome.LevelSize;
  std::optional<std::vector<uint8_t>> mine = lookup_ ? lookup_(agreement_.LevelName) : std::nullopt;
  // The same name is not enough: an edited copy differs in size or hash, and the host's bytes are
  // fetched instead. Comparing sizes first spares hashing a file that cannot match.
  if (mine && mine->size() == expectedSize_ && Fnv1a64(*mine) == welcome.LevelHash) {
    agreement_.LevelBytes = std::move(*mine);
    Send(TReadyMessage{});
    step_ = TStep::AwaitStart;
  } else {
    Send(TNeedLevelMessage{});
    step_ = TStep::AwaitLevel;
  }
}

// Accepts the level only if it has the size and hash announced in the welcome, so both sides
// simulate from the same bytes.
void THandshake::OnLevel(const TLevelDataMessage& level) {
  if (level.Bytes.size() != expectedSize_ || Fnv1a64(level.Bytes) != agreement_.LevelHash)
    Refuse("the level file arrived damaged",
           "the level file from the host is not the one it announced");
  agreement_.LevelBytes = level.Bytes;
  // Tells a level that came from the host from one found on this machine.
  agreement_.LevelReceived = true;
  Send(TReadyMessage{});
  step_ = TStep::AwaitStart;
}

}  // namespace bb::net

namespace bb::net {

// For a host's handshake that has reached Joined. It sets the step without checking it, and the
// joiner's mesh-ready message is accepted only after this call.
void THandshake::SendRoster(const TRosterMessage& roster) {
  Send(roster);
  step_ = TStep::AwaitMeshReady;
}

// Ends the host's side for matches of more than two machines; the next Service returns true. With
// two machines Handle does the same by itself.
void THandshake::SendStart() {
  Send(TStartMessage{});
  step_ = TStep::Done;
}

// The joiner's step stays AwaitStart, since the host's start message is still to come.
void THandshake::SendMeshReady() { Send(TMeshReadyMessage{}); }

// Checks the host's list of joiners and keeps it for connecting to the others. Each joiner
// connects to those placed before it, so only their addresses are checked: joiner 3 needs those of
// 1 and 2.
void THandshake::OnRoster(const TRosterMessage& roster) {
  const int machines = agreement_.Machines();
  std::set<uint8_t> places;
  std::vector<std::string> names(size_t(machines - 1));
  for (const TRosterMessage::TJoiner& joiner : roster.Joiners) {
    // The insert fails for a place already listed, which catches a joiner named twice.
    if (joiner.Index >= machines || !places.insert(joiner.Index).second)
      Refuse("the roster names joiner " + std::to_string(joiner.Index) + " wrongly",
             "the host's roster names joiner " + std::to_string(joiner.Index) + " wrongly");
    // The host has no entry, so places shift down by one: joiner 2 goes to names[1].
    names[size_t(joiner.Index - 1)] = SanitiseName(joiner.Name, kMaxNameBytes);
    if (!ShowsSomething(names[size_t(joiner.Index - 1)]))
      Refuse("the roster names a joiner without a name", "a joiner's name is empty");
    // An earlier joiner is connected to: its address must be one to connect to.
    if (joiner.Index < agreement_.JoinIndex && (!IsIpv4Literal(joiner.Address) || joiner.Port == 0))
      Refuse("the roster gives no address for joiner " + std::to_string(joiner.Index),
             "the host gave no address to reach joiner " + std::to_string(joiner.Index) + " at");
  }
  // Repeated places were refused above, so the size is the number of joiners listed: a match of 3
  // machines needs 2.
  if (int(places.size()) != machines - 1)
    Refuse("the roster leaves out a joiner", "the host's roster leaves out a joiner");
  agreement_.JoinNames = std::move(names);
  // Stored only when every check has passed. Handle takes no second roster once it is set.
  roster_ = roster;
}

}  // namespace bb::net
