#include "tests/net/toy_peer.h"

#include "net/net_errors.h"

namespace bb::test {

TToyPeer::TToyPeer(std::unique_ptr<net::INetLink> link, bool hosting, int64_t endTick,
                   int inputDelay, uint64_t gameSeed)
    : link_(std::move(link)),
      hosting_(hosting),
      endTick_(endTick),
      inputDelay_(inputDelay),
      game_(gameSeed) {
  auto warn = [this](const std::string& text) { warnings_.push_back(text); };
  if (hosting) {
    net::TMatchOffer offer;
    offer.HostName = "Ann";
    offer.GameVersion = "test";
    offer.LevelName = "toy";
    offer.LevelBytes = {1, 2, 3};
    offer.Seed = kGameSeed;
    handshake_.emplace(net::THandshake::Host(*link_, offer, warn));
  } else {
    handshake_.emplace(net::THandshake::Join(
        *link_, "Bob", "test", [](const std::string&) { return std::nullopt; }, warn));
  }
}

void TToyPeer::Finish(const std::string& error) {
  done_ = true;
  error_ = error;
}

bool TToyPeer::Step(uint32_t nowMs) {
  if (done_) return true;
  try {
    if (!session_) {
      if (!handshake_->Service(nowMs)) return false;
      net::TRollbackOptions options;
      options.InputDelay = inputDelay_;
      options.EndTick = endTick_;
      session_ = std::make_unique<net::TNetSession>(
          *link_, game_, hosting_ ? 0 : 1, options,
          [this](const std::string& text) { warnings_.push_back(text); });
      nextFrameMs_ = firstFrameMs_ = nowMs;
    }
    if (closing_) {
      link_->Pump(nowMs);
      if (link_->State() == net::TLinkState::Closed || nowMs - closeStartMs_ > kCloseGraceMs)
        Finish("");
      return done_;
    }
    session_->Service(nowMs);
    if (int32_t(nowMs - nextFrameMs_) >= 0) {
      const int64_t tick = session_->Rollback().Tick() + inputDelay_;
      session_->Frame(nowMs, ScriptedCommand(ScriptSeed(), tick));
      ++frames_;
      lastFrameMs_ = nowMs;
      nextFrameMs_ += session_->FrameIntervalMs();
    }
    if (session_->Finished()) {
      closing_ = true;
      closeStartMs_ = nowMs;
      link_->Close();
    }
  } catch (const Exception& error) {
    Finish(DescribeError(error));
  }
  return done_;
}

TToyPeerResult TToyPeer::Result() const {
  TToyPeerResult r;
  r.Error = done_ ? error_ : "not finished";
  r.Final = game_.State();
  r.FinalSum = game_.Sum();
  if (session_) {
    const auto& rollback = session_->Rollback();
    r.Player1 = hosting_ ? rollback.LocalCommands() : rollback.RemoteCommands();
    r.Player2 = hosting_ ? rollback.RemoteCommands() : rollback.LocalCommands();
    r.Rollback = rollback.Stats();
    r.Net = session_->Stats();
    r.RoundTripMs = session_->RoundTripMs();
  }
  r.Link = link_->Counters();
  r.Frames = frames_;
  r.PlayMs = lastFrameMs_ - firstFrameMs_;
  r.Warnings = warnings_;
  return r;
}

}  // namespace bb::test
