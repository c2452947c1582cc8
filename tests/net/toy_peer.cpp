/*
 * Drives one side of a networked toy match from repeated Step calls, each with the caller's clock.
 * A step first waits for the two sides to agree, then starts the session, then plays scripted
 * frames until the session is finished. Finishing and failing both lead to the closing phase, in
 * which steps do nothing but poll the link until it is closed. Result can be asked for at any time
 * and reports an unfinished match as an error.
 */
#include "tests/net/toy_peer.h"

#include "net/net_errors.h"

namespace bb::test {
namespace {

net::TNetPeer MakePeer(std::unique_ptr<net::INetLink> link, bool hosting, net::TWarningSink warn) {
  if (hosting) {
    net::TMatchOffer offer;
    offer.HostName = "Ann";
    offer.GameVersion = "test";
    offer.LevelName = "toy";
    offer.LevelBytes = {1, 2, 3};
    offer.Seed = TToyPeer::kGameSeed;
    return net::TNetPeer::Host(std::move(link), offer, warn);
  }
  return net::TNetPeer::Join(
      std::move(link), "Bob", "test", [](const std::string&) { return std::nullopt; }, warn);
}

}  // namespace

// The warning callback captures this and writes to warnings_, which is declared before peer_ and
// so exists by the time the peer is made.
TToyPeer::TToyPeer(std::unique_ptr<net::INetLink> link, bool hosting, int64_t endTick,
                   int inputDelay, uint64_t gameSeed, bool endFoundInPlay)
    : hosting_(hosting),
      endTick_(endTick),
      inputDelay_(inputDelay),
      endFoundInPlay_(endFoundInPlay),
      game_(gameSeed),
      peer_(MakePeer(std::move(link), hosting,
                     [this](const std::string& text) { warnings_.push_back(text); })) {}

bool TToyPeer::Step(uint32_t nowMs) {
  if (done_) return true;
  try {
    if (closing_) {
      done_ = peer_.Closed(nowMs);
      return done_;
    }
    if (!peer_.Started()) {
      if (!peer_.Agreed(nowMs)) return false;
      net::TRollbackOptions options;
      options.InputDelay = inputDelay_;
      options.EndTick = endFoundInPlay_ ? 0 : endTick_;
      peer_.Start(game_, options, nowMs);
      firstFrameMs_ = nowMs;
    }
    if (peer_.Step(nowMs, [&](int64_t tick) { return ScriptedCommand(ScriptSeed(), tick); })) {
      ++frames_;
      lastFrameMs_ = nowMs;
      net::TNetSession& session = peer_.Session();
      // An end tick of 0 means none is set yet, so EndAt is called once, after the last tick of
      // the match is confirmed.
      if (endFoundInPlay_ && session.Rollback().EndTick() == 0 &&
          session.Rollback().ConfirmedTicks() >= endTick_)
        session.EndAt(endTick_);
    }
    if (peer_.Session().Finished()) {
      closing_ = true;
      peer_.Close(nowMs);
    }
  } catch (const Exception& error) {
    // The error is kept and the peer still closes its link, so later steps go through the closing
    // phase as after a normal end.
    error_ = DescribeError(error);
    closing_ = true;
    peer_.Close(nowMs);
  }
  return done_;
}

TToyPeerResult TToyPeer::Result() const {
  TToyPeerResult r;
  r.Error = done_ ? error_ : "not finished";
  r.Final = game_.State();
  r.FinalSum = game_.Sum();
  if (peer_.Started()) {
    const auto& session = peer_.Session();
    const auto& rollback = session.Rollback();
    // Player1 is the host on both sides, so the two peers' results can be compared directly.
    r.Player1 = hosting_ ? rollback.LocalCommands() : rollback.RemoteCommands();
    r.Player2 = hosting_ ? rollback.RemoteCommands() : rollback.LocalCommands();
    r.Rollback = rollback.Stats();
    r.Net = session.Stats();
    r.RoundTripMs = session.RoundTripMs();
  }
  r.Link = peer_.Link().Counters();
  r.Frames = frames_;
  r.PlayMs = lastFrameMs_ - firstFrameMs_;
  r.Warnings = warnings_;
  return r;
}

}  // namespace bb::test
