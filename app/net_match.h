#pragma once
// A match played over the network, the one driver of both the game and the headless peer: the
// handshake, then the match ticked by the rollback session on fixed ticks (16 ms, lag 1), the
// commands of this side's seats taken every frame, the computer's seats played on every side
// alike, the end found where a confirmed tick shows the result, and the confirmed commands of
// every seat kept as a replay that plays the same match offline.
//
//   TNetMatch net(TNetPeer::Host(...));
//   while (!net.Agreed(now)) wait;       // then make the match from net.Agreement()
//   net.Start(match, options, now);
//   while (!net.Finished()) net.Step(now, command, canvas);
//   net.Close(now); while (!net.Closed(now)) wait;
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/match_rollback.h"
#include "app/replay.h"
#include "game/match.h"
#include "net/net_peer.h"
#include "platform/input.h"
#include "settings/bindings.h"

namespace bb {

// The time and lag every tick of a networked match runs with.
constexpr uint32_t kNetTickMs = net::kTickMs;
constexpr int32_t kNetTickLag = 1;

struct TNetMatchOptions {
  // Ticks between a key and the tick it acts on (0 .. net::kMaxInputDelay).
  int InputDelay = 2;
  // The match stops after this many ticks if no result comes first (0: no bound). Both sides
  // must give the same.
  int64_t MaxTicks = 0;
};

// This side's command in a networked match: each side plays its own player with either key set
// (or a controller), so both sets are read and joined.
uint8_t ReadNetCommand(const TInput& input, const TBindings& bindings);

class TNetMatch {
 public:
  explicit TNetMatch(net::TNetPeer peer) : peer_(std::move(peer)) {}
  TNetMatch(const TNetMatch&) = delete;
  TNetMatch& operator=(const TNetMatch&) = delete;

  // Runs the handshake; true once the match is agreed. Throws ENetError.
  bool Agreed(uint32_t nowMs) { return peer_.Agreed(nowMs); }
  const net::TMatchAgreement& Agreement() const { return peer_.Agreement(); }
  bool Hosting() const { return peer_.Hosting(); }
  // The seats of the match, and those this side plays (in seat order): the host's first.
  int Seats() const { return int(Agreement().Owners.size()); }
  std::vector<int> LocalSeats() const { return Agreement().LocalSeats(); }
  // The first seat this side plays (0, player one, when hosting).
  int LocalPlayer() const { return LocalSeats().front(); }
  // The computer's kind at a seat ("" a seat a person plays on some side).
  const std::string& SeatKind(int seat) const { return Agreement().Kinds[size_t(seat)]; }
  // The name shown for a seat: its side's player, or the computer's kind.
  std::string SeatName(int seat) const;

  // Play begins now on match, made from the agreement (its level, seed, start tick and
  // seats). Throws bot::EBotPlayerError for a computer's kind that is not one.
  void Start(TMatch& match, const TNetMatchOptions& options, uint32_t nowMs);
  bool Started() const { return game_ != nullptr; }
  // Reads what arrived and, when a frame is due, runs it with this side's commands (the five
  // command bits of each of LocalSeats) and draws the fresh tick on canvas (none: nothing
  // drawn). True when a frame ran. Throws ENetError when another side is gone before the end
  // (with two machines), EDesyncError when the matches differ.
  bool Step(uint32_t nowMs, std::span<const uint8_t> commands, TSurface* canvas);
  bool Step(uint32_t nowMs, uint8_t command, TSurface* canvas) {
    return Step(nowMs, std::span(&command, 1), canvas);
  }
  // The command each seat ran with in the newest tick simulated (the other sides' real
  // commands where they have come, else the guess).
  TPlayerCommand SeatCommand(int seat) const;
  // A confirmed tick showed the result (the match is over for both sides).
  bool Over() const { return over_; }
  // Every tick to the end is confirmed and the other side has all of this side's commands.
  bool Finished() const { return Started() && peer_.Session().Finished(); }
  // The ticks whose commands both sides know: their states are final.
  int64_t ConfirmedTicks() const;
  // The sounds to be heard from the ticks run since the last call (each only once).
  std::vector<TSoundCue> TakeCues() { return game_->TakeCues(); }
  uint32_t RoundTripMs() const { return Started() ? peer_.Session().RoundTripMs() : 0; }

  // The confirmed ticks as a replay: the agreement's seed and start tick, a frame per tick with
  // every seat's command. level, name1, name2: as this side knows them.
  TReplay Recording(const std::string& level, const std::string& name1,
                    const std::string& name2) const;

  // Sleeps until a packet may have come or the next frame is due (at most maxMs).
  void Wait(uint32_t nowMs, uint32_t maxMs) { peer_.Wait(nowMs, maxMs); }
  // Ends the connection after the packets still queued (also after an error).
  void Close(uint32_t nowMs) { peer_.Close(nowMs); }
  bool Closed(uint32_t nowMs) { return peer_.Closed(nowMs); }

  net::TNetPeer& Peer() { return peer_; }
  const net::TNetPeer& Peer() const { return peer_; }
  TMatchRollback& Game() { return *game_; }

 private:
  net::TNetPeer peer_;
  std::unique_ptr<TMatchRollback> game_;
  int64_t checked_ = 0;
  bool over_ = false;
};

}  // namespace bb
