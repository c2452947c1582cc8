#include "app/headless_net_peer.h"

#include <algorithm>
#include <cstdio>

#include "app/net_level.h"
#include "app/version.h"
#include "net/net_errors.h"

namespace bb {
namespace {

net::TNetPeer MakePeer(std::unique_ptr<net::INetLink> link, bool hosting,
                       const THeadlessNetSetup& setup, net::TWarningSink warn) {
  if (!hosting)
    return net::TNetPeer::Join(std::move(link), setup.Name, kVersion,
                               LevelLookup(setup.DataDir, setup.UserMapDir), std::move(warn));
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
  return net::TNetPeer::Host(std::move(link), std::move(offer), std::move(warn));
}

}  // namespace

THeadlessNetPeer::THeadlessNetPeer(std::unique_ptr<net::INetLink> link, bool hosting,
                                   THeadlessNetSetup setup)
    : setup_(std::move(setup)),
      net_(MakePeer(std::move(link), hosting, setup_, [this](const std::string& text) {
        // However long a hostile peer keeps at it, a few words are kept.
        if (++warningCount_ <= kKeptWarnings) warnings_.push_back(text);
      })) {}

THeadlessNetPeer::~THeadlessNetPeer() = default;

void THeadlessNetPeer::StartPlay(uint32_t nowMs) {
  const net::TMatchAgreement& agreement = net_.Agreement();
  level_ = KeepAgreedLevel(agreement, setup_.DataDir, setup_.UserMapDir);
  name1_ = agreement.HostName;
  name2_ = agreement.JoinName;
  // The match is made the way the simulator and a replay make it, so the replay of this one
  // plays it again.
  TSimSetup sim;
  sim.Game.DataDir = setup_.DataDir;
  sim.Game.UserMapDir = setup_.UserMapDir;
  sim.Game.Seed = agreement.Seed;
  sim.Game.ClockStart = agreement.StartTick;
  sim.Game.FrameMs = kNetTickMs;
  sim.Game.KeepPresentedFrames = false;
  sim.Level = level_;
  sim.Name1 = name1_;
  sim.Name2 = name2_;
  sim_ = std::make_unique<TSimulation>(std::move(sim), std::vector<TKeyEvent>{});
  TMatch& match = *sim_->Form().Match();
  const uint32_t start = agreement.StartTick;
  net_.Start(match, setup_.Match, nowMs);
  net_.Game().AfterTick = [this, &match, start](int64_t tick) {
    TMatchState& state = ran_[size_t(tick % net::kStateSlots)];
    state = CaptureMatchState(&match, match.Over() ? kStateResult : kStatePlaying,
                              start + uint32_t(tick + 1) * kNetTickMs, int32_t(tick), match.Cues());
    // The run's tally, as the form counts it once the result is in: the one standing won.
    const bool oneDown = state.Players[0].Defeated, twoDown = state.Players[1].Defeated;
    if (match.Over() && oneDown != twoDown) state.Score[oneDown ? 1 : 0] = 1;
  };
  firstFrameMs_ = lastFrameMs_ = nowMs;
}

void THeadlessNetPeer::ApplyScript() {
  THeadlessBackend& backend = sim_->Game().Backend();
  for (; scriptNext_ < setup_.Script.size() && setup_.Script[scriptNext_].Frame <= frames_;
       ++scriptNext_)
    backend.SetKey(setup_.Script[scriptNext_].Key, setup_.Script[scriptNext_].Down);
}

void THeadlessNetPeer::KeepConfirmed() {
  const int64_t confirmed = net_.ConfirmedTicks();
  for (; kept_ < confirmed; ++kept_) {
    const TMatchState& state = ran_[size_t(kept_ % net::kStateSlots)];
    if (setup_.StateEvery > 0 && kept_ % setup_.StateEvery == 0) states_.push_back(state);
    last_ = state;
  }
}

bool THeadlessNetPeer::Step(uint32_t nowMs) {
  if (done_) return true;
  try {
    if (closing_) {
      done_ = net_.Closed(nowMs);
      return done_;
    }
    if (!net_.Started()) {
      if (!net_.Agreed(nowMs)) return false;
      StartPlay(nowMs);
    }
    ApplyScript();
    TFormMain& form = sim_->Form();
    form.DXInput.Update();
    if (net_.Step(nowMs, ReadNetCommand(form.DXInput, form.Settings().Bindings), nullptr)) {
      ++frames_;
      lastFrameMs_ = nowMs;
      KeepConfirmed();
    }
    if (net_.Finished()) {
      // The last commands may have come since the last frame, as predicted.
      KeepConfirmed();
      if (last_ && (states_.empty() || states_.back().Frame != last_->Frame))
        states_.push_back(*last_);
      closing_ = true;
      net_.Close(nowMs);
    }
  } catch (const Exception& error) {
    Fail(DescribeError(error), nowMs);
  }
  return done_;
}

void THeadlessNetPeer::Fail(const std::string& error, uint32_t nowMs) {
  error_ = error;
  closing_ = true;
  net_.Close(nowMs);
}

std::vector<TMatchState> THeadlessNetPeer::TakeStates() {
  std::vector<TMatchState> states;
  states.swap(states_);
  return states;
}

TReplay THeadlessNetPeer::Recording() const { return net_.Recording(level_, name1_, name2_); }

std::string DescribeNetPeer(const THeadlessNetPeer& peer) {
  const TNetMatch& net = peer.Net();
  if (!net.Started()) return "no match was played";
  const net::TRollbackStats& rollback = net.Peer().Session().Rollback().Stats();
  const net::TNetStats& stats = net.Peer().Session().Stats();
  const net::INetLink::TCounters link = net.Peer().Link().Counters();
  const double seconds = double(std::max(peer.PlayMs(), 1u)) / 1000.0;
  char line[300];
  std::snprintf(line, sizeof line,
                "ticks %lld frames %lld stall frames %lld rollbacks %lld max depth %lld "
                "replayed %lld rtt %u ms sent %.0f B/s received %.0f B/s dropped %llu",
                (long long)net.ConfirmedTicks(), (long long)peer.Frames(),
                (long long)rollback.StallFrames, (long long)rollback.Rollbacks,
                (long long)rollback.MaxDepth, (long long)rollback.ReplayedTicks, net.RoundTripMs(),
                double(link.BytesSent) / seconds, double(link.BytesReceived) / seconds,
                (unsigned long long)stats.PacketsDropped);
  return line;
}

}  // namespace bb
