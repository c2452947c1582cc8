/*
 * Plays one side of a network match without the form, stepped by the caller's clock. Step takes
 * the side through agreement, StartPlay, the frames and the closing of the link. The state after
 * each tick goes into the ring ran_, where a tick played again overwrites its slot, and
 * KeepConfirmed moves it to states_ and last_ only once the tick is confirmed. PlayNetReplay runs
 * a recording through a session with no network and builds its states with the same TickState, so
 * its result can be held against a live side's.
 */
#include "app/headless_net_peer.h"

#include <algorithm>
#include <cstdio>

#include "app/data_paths.h"
#include "app/match_rounds.h"
#include "app/net_level.h"
#include "app/net_rules.h"
#include "app/version.h"
#include "game/player.h"
#include "game/round_clock.h"
#include "net/net_errors.h"
#include "resources/load_resources.h"
#include "resources/map_file.h"

namespace bb {
namespace {

// A joiner brings only its name, game version, level folders and mesh; level, seed, start tick,
// rules and seats in its setup are not read here, as they come with the host's offer. The mesh
// goes unused when hosting.
net::TNetPeer MakePeer(std::unique_ptr<net::INetLink> link, bool hosting,
                       const THeadlessNetSetup& setup, net::TWarningSink warn,
                       net::TMeshAccess mesh) {
  if (!hosting)
    return net::TNetPeer::Join(std::move(link), setup.Name, kVersion,
                               LevelLookup(setup.DataDir, setup.UserMapDir), std::move(warn),
                               std::move(mesh), NetRulesCheck());
  net::TMatchOffer offer;
  offer.HostName = setup.Name;
  offer.GameVersion = kVersion;
  offer.LevelName = setup.Level;
  try {
    offer.LevelBytes = ReadLevelBytes(setup.DataDir, setup.UserMapDir, setup.Level);
  } catch (const Exception& error) {
    throw ESimError("Level \"" + setup.Level + "\" cannot be offered: " + error.what());
  }
  offer.Seed = setup.Seed;
  offer.StartTick = setup.ClockStart;
  offer.Rules = OfferedRules(setup.Rules);
  offer.Owners = setup.Owners;
  offer.Kinds = setup.Kinds;
  // Seats past the second start where the level puts them, unless the host names its own.
  std::vector<TPoint> more = setup.MoreStarts;
  // The min keeps the unsigned subtraction from wrapping when fewer owners than kMinSeats are
  // given: an empty list yields 0. With a minimum of two, four owners yield 2.
  const size_t extra = setup.Owners.size() - std::min<size_t>(setup.Owners.size(), kMinSeats);
  if (more.empty() && extra > 0) {
    more = ReadWholeLevel(offer.LevelBytes).MoreStarts;
    if (more.size() < extra)
      throw ESimError("Level \"" + setup.Level + "\" offers " +
                      std::to_string(kMinSeats + more.size()) + " seats, not " +
                      std::to_string(setup.Owners.size()));
  }
  // A level may have more starts than the match needs: with three seats and four further starts,
  // extra is 1 and only the first is offered.
  more.resize(extra);
  for (const TPoint& start : more) offer.MoreStarts.emplace_back(start.X, start.Y);
  return net::TNetPeer::Host(std::move(link), std::move(offer), std::move(warn));
}

// The state after a tick as a match session shows it once the frame is done: the run's tally
// once the result is in (the one standing won; in a match of rounds, the seat with the round
// wins asked for), and with rules given (rounds non-null) the round, the round wins with the
// round that ended in the tick counted, and the time left.
TMatchState TickState(TMatch& match, uint32_t start, int64_t tick, const TMatchRounds* rounds) {
  // Ticks count from 0 and this is the state after the tick, so tick 0 is stamped one kNetTickMs
  // past the start.
  TMatchState state =
      CaptureMatchState(&match, match.Over() ? kStateResult : kStatePlaying,
                        start + uint32_t(tick + 1) * kNetTickMs, int32_t(tick), match.Cues());
  std::optional<TMatchRounds> after;
  if (rounds) {
    // The ended round is counted on a copy, because the tick may be rolled back and played again;
    // the session's own count must not move for it.
    after = *rounds;
    if (match.Over()) after->RoundEnded(match);
    state.Rounds = TRoundState{after->Round(), after->Wins(), RoundTimeLeftMs(match)};
  }
  if (match.Over()) {
    const int32_t standing =
        after && after->Rules().RoundsToWin > 1 ? after->Winner() : StandingSeat(match);
    // A negative seat means there is nobody to credit, and the score stays as captured.
    if (standing >= 0 && size_t(standing) < state.Score.size()) state.Score[size_t(standing)] = 1;
  }
  return state;
}

// The match's plan: the level, a kind per seat and the rules.
TMatchPlan NetPlan(const std::filesystem::path& dataDir, const std::filesystem::path& userMapDir,
                   const std::string& level, std::vector<std::string> players,
                   const std::vector<TPoint>& moreStarts, const TMatchRules& rules) {
  TMatchPlan plan;
  plan.Rules = rules;
  plan.Level = level;
  plan.LevelFile = FindLevelFile(LevelFolders(dataDir, userMapDir), level + ".map");
  plan.Players = std::move(players);
  plan.MoreStarts = moreStarts;
  return plan;
}

TRandom SeededRandom(uint64_t seed) {
  TRandom random;
  random.Seed(seed);
  return random;
}

}  // namespace

THeadlessNetPeer::THeadlessNetPeer(std::unique_ptr<net::INetLink> link, bool hosting,
                                   THeadlessNetSetup setup, net::TMeshAccess mesh)
    : setup_(std::move(setup)), backend_(setup_.ClockStart), devices_(backend_) {
  ReadArchiveFile(images_, setup_.DataDir);
  images_.ForEachItem([](TPictureCollectionItem& item) { item.Prepare(); });
  session_ = std::make_unique<TMatchSession>(images_, bindings_, 0);
  // The warning sink captures this, so the peer must stay at its address while the match can still
  // warn.
  auto net = std::make_unique<TNetMatch>(MakePeer(
      std::move(link), hosting, setup_,
      [this](const std::string& text) {
        // However long a hostile peer keeps at it, a few words are kept.
        if (++warningCount_ <= kKeptWarnings) warnings_.push_back(text);
      },
      std::move(mesh)));
  // The plain pointer is taken before the move empties net. The session owns the match from
  // Connect on, so net_ is good only as long as the session keeps it.
  net_ = net.get();
  session_->Connect(std::move(net));
}

THeadlessNetPeer::~THeadlessNetPeer() = default;

// Called by Step once the sides have agreed. The level is kept first, because the plan needs its
// name and Recording uses it later. Begin makes the match before StartNet sets the network driver
// going on it.
void THeadlessNetPeer::StartPlay(uint32_t nowMs) {
  const net::TMatchAgreement& agreement = net_->Agreement();
  level_ = KeepAgreedLevel(agreement, setup_.DataDir, setup_.UserMapDir);
  names_.clear();
  for (int seat = 0; seat < net_->Seats(); ++seat) names_.push_back(net_->SeatName(seat));
  // This side's seats are played at its keys; every other seat comes through the driver.
  std::vector<std::string> players(agreement.Owners.size(), kRemoteSeat);
  // With three owners and this side holding seat 1, the kinds come out as remote, empty, remote.
  for (int seat : agreement.LocalSeats()) players[size_t(seat)] = "";
  std::vector<TPoint> more;
  for (const auto& [x, y] : agreement.MoreStarts) more.push_back({x, y});
  session_->Begin(
      NetPlan(setup_.DataDir, setup_.UserMapDir, level_, players, more, AgreedRules(agreement)),
      agreement.StartTick, SeededRandom(agreement.Seed), nullptr);
  session_->StartNet(setup_.Match, nowMs);
  const uint32_t start = agreement.StartTick;
  // The match of the round being played: each round is a match of its own.
  const bool rules = !agreement.Rules.empty();
  // The match is asked for at each tick and not captured, since a new round replaces it.
  net_->Game().AfterTick = [this, start, rules](int64_t tick) {
    ran_[size_t(tick % net::kStateSlots)] =
        TickState(*session_->Match(), start, tick, rules ? &session_->Rounds() : nullptr);
  };
  // A round's last tick shows, once the round is confirmed over, the next round as it begins:
  // a match session goes on to it in that tick's frame.
  session_->RoundBegun = [this, start, rules] {
    // Tick() is the next tick to run, so the one just played is one less: at 120 the state to
    // renew is that of tick 119.
    const int64_t tick = net_->Peer().Session().Rollback().Tick() - 1;
    TMatchState& state = ran_[size_t(tick % net::kStateSlots)];
    state = TickState(*session_->Match(), start, tick, rules ? &session_->Rounds() : nullptr);
    // The tick may be kept already (confirmed before the round could begin).
    if (last_ && last_->Frame == int32_t(tick)) last_ = state;
    // Only the newest kept state can belong to this tick, so the back is enough to look at. The
    // list may be empty, as TakeStates clears it.
    if (!states_.empty() && states_.back().Frame == int32_t(tick)) states_.back() = state;
  };
  firstFrameMs_ = lastFrameMs_ = nowMs;
}

// Entries must be in ascending order of Frame, because the loop stops at the first one still to
// come. An entry for frame 30 is applied once 30 frames have run, before the next, and scriptNext_
// keeps it from being applied twice.
void THeadlessNetPeer::ApplyScript() {
  for (; scriptNext_ < setup_.Script.size() && setup_.Script[scriptNext_].Frame <= frames_;
       ++scriptNext_)
    backend_.SetKey(setup_.Script[scriptNext_].Key, setup_.Script[scriptNext_].Down);
}

// ConfirmedTicks is a count: at 10, ticks 0 to 9 are settled. This must run before kept_ falls
// kStateSlots ticks behind, or the slots would hold later ticks. With StateEvery at 60, ticks 0,
// 60 and 120 are listed; at 0 none are, but last_ still follows.
void THeadlessNetPeer::KeepConfirmed() {
  const int64_t confirmed = net_->ConfirmedTicks();
  for (; kept_ < confirmed; ++kept_) {
    const TMatchState& state = ran_[size_t(kept_ % net::kStateSlots)];
    if (setup_.StateEvery > 0 && kept_ % setup_.StateEvery == 0) states_.push_back(state);
    last_ = state;
  }
}

// Returns true once the link is closed, whether the match finished, failed or was left. Until then
// the caller has to keep stepping, since closing takes its progress from these calls too.
bool THeadlessNetPeer::Step(uint32_t nowMs) {
  if (done_) return true;
  try {
    if (closing_) {
      done_ = net_->Closed(nowMs);
      return done_;
    }
    if (!net_->Started()) {
      if (!net_->Agreed(nowMs)) return false;
      StartPlay(nowMs);
    }
    // The keys are set before the devices are read, so a scripted key counts in the frame it is
    // meant for.
    ApplyScript();
    devices_.Update();
    // Step may be called when no frame is due. A changed due time is the sign that one ran, so
    // frames_, and the script that follows it, count played frames and not calls.
    const uint32_t due = net_->Peer().NextFrameMs();
    session_->Frame(nowMs, kNetTickLag, devices_, nullptr);
    if (net_->Peer().NextFrameMs() != due) {
      ++frames_;
      lastFrameMs_ = nowMs;
      KeepConfirmed();
    }
    if (net_->Finished()) {
      // The last commands may have come since the last frame, as predicted.
      KeepConfirmed();
      // The final state ends the list even when it falls between samples: with StateEvery at 60
      // and a last tick of 130, it follows 120. If the last tick is 120 and already at the back,
      // nothing is added.
      if (last_ && (states_.empty() || states_.back().Frame != last_->Frame))
        states_.push_back(*last_);
      closing_ = true;
      net_->Close(nowMs);
    }
  } catch (const Exception& error) {
    Fail(DescribeError(error), nowMs);
  }
  return done_;
}

// Does nothing once closing has begun, so a finished match or an earlier error is not overwritten
// by this reason.
void THeadlessNetPeer::Leave(uint32_t nowMs) {
  if (closing_) return;
  error_ = "left the match";
  closing_ = true;
  net_->Close(nowMs);
}

// Step's handler ends here with done_ still false; the steps that follow carry the closing
// through.
void THeadlessNetPeer::Fail(const std::string& error, uint32_t nowMs) {
  error_ = error;
  closing_ = true;
  net_->Close(nowMs);
}

// Hands over the states gathered since the last call and leaves the list empty. last_ is
// untouched, so the final state is still known.
std::vector<TMatchState> THeadlessNetPeer::TakeStates() {
  std::vector<TMatchState> states;
  states.swap(states_);
  return states;
}

// Before StartPlay has filled names_, both names are given as empty.
TReplay THeadlessNetPeer::Recording() const {
  return net_->Recording(level_, names_.empty() ? "" : names_[0],
                         names_.size() < 2 ? "" : names_[1]);
}

std::string DescribeNetPeer(const THeadlessNetPeer& peer) {
  const TNetMatch& net = peer.Net();
  if (!net.Started()) return "no match was played";
  const net::TNetSession& session = net.Peer().Session();
  const net::TRollbackStats& rollback = session.Rollback().Stats();
  const net::TNetStats& stats = session.Stats();
  const net::INetLink::TCounters link = session.Counters();
  // With several other sides, the slowest round trip is the one reported.
  uint32_t rtt = 0;
  for (size_t side = 0; side < session.SideCount(); ++side)
    rtt = std::max(rtt, session.RoundTripMs(side));
  // At least one millisecond, so that a match with no playing time does not divide by zero. 30000
  // bytes over 15000 ms give 2000 B/s.
  const double seconds = double(std::max(peer.PlayMs(), 1u)) / 1000.0;
  char line[300];
  std::snprintf(line, sizeof line,
                "ticks %lld frames %lld stall frames %lld rollbacks %lld max depth %lld "
                "replayed %lld rtt %u ms sent %.0f B/s received %.0f B/s dropped %llu",
                (long long)net.ConfirmedTicks(), (long long)peer.Frames(),
                (long long)rollback.StallFrames, (long long)rollback.Rollbacks,
                (long long)rollback.MaxDepth, (long long)rollback.ReplayedTicks, rtt,
                double(link.BytesSent) / seconds, double(link.BytesReceived) / seconds,
                (unsigned long long)stats.PacketsDropped);
  return line;
}

// Every seat is of the fed kind, so all commands come from the recording and the devices are there
// only because Frame asks for them. A recording without frames returns a default state.
TMatchState PlayNetReplay(const std::filesystem::path& dataDir,
                          const std::filesystem::path& userMapDir, const TReplay& replay) {
  TPictureCollection images;
  ReadArchiveFile(images, dataDir);
  images.ForEachItem([](TPictureCollectionItem& item) { item.Prepare(); });
  const TBindings bindings = DefaultBindings();
  TMatchSession session(images, bindings, 0);
  session.Begin(NetPlan(dataDir, userMapDir, replay.Level,
                        std::vector<std::string>(size_t(replay.Seats), kFedSeat), replay.MoreStarts,
                        ParseMatchRules(replay.Rules)),
                replay.ClockStart, SeededRandom(replay.Seed), nullptr);
  THeadlessBackend backend(replay.ClockStart);
  TInput devices(backend);
  uint32_t now = replay.ClockStart;
  TMatchState state;
  for (size_t frame = 0; frame < replay.Frames.size(); ++frame) {
    const TReplayFrame& f = replay.Frames[frame];
    // Each recorded frame must hold at least Seats commands; any beyond that are left out.
    session.Feed().Commands.assign(f.Commands.begin(), f.Commands.begin() + replay.Seats);
    now += f.ElapsedMs;
    session.Frame(now, f.Lag, devices, nullptr);
    // One recorded frame stands for one tick, so the frame's index serves as the tick. The stamp
    // comes from that index and not from now, just as on a live side.
    state = TickState(*session.Match(), replay.ClockStart, int64_t(frame),
                      replay.Rules.empty() ? nullptr : &session.Rounds());
  }
  return state;
}

}  // namespace bb
