#include "net/net_peer.h"

#include <algorithm>

#include "net/net_errors.h"

namespace bb::net {

TNetPeer::TNetPeer(std::unique_ptr<INetLink> link, bool hosting, TWarningSink warn)
    : link_(std::move(link)), hosting_(hosting), warn_(std::move(warn)) {}

TNetPeer TNetPeer::Host(std::unique_ptr<INetLink> link, TMatchOffer offer, TWarningSink warn) {
  TNetPeer peer(std::move(link), true, warn);
  peer.offer_ = offer;
  // With candidates this one only holds the offer (and checks it) until one is chosen.
  peer.handshake_.emplace(THandshake::Host(*peer.link_, std::move(offer), std::move(warn)));
  return peer;
}

TNetPeer TNetPeer::Join(std::unique_ptr<INetLink> link, std::string name, std::string gameVersion,
                        TLevelLookup lookup, TWarningSink warn) {
  TNetPeer peer(std::move(link), false, warn);
  peer.handshake_.emplace(THandshake::Join(*peer.link_, std::move(name), std::move(gameVersion),
                                           std::move(lookup), std::move(warn)));
  return peer;
}

bool TNetPeer::Agreed(uint32_t nowMs) {
  if (hosting_ && link_->TakesCandidates()) return ServiceCandidates(nowMs);
  return handshake_->Service(nowMs);
}

bool TNetPeer::ServiceCandidates(uint32_t nowMs) {
  link_->Pump(nowMs);
  while (INetLink* link = link_->NextCandidate()) {
    if (candidates_.size() == kMaxCandidates) {
      link_->Forget(*candidates_.front()->Link);
      candidates_.erase(candidates_.begin());
    }
    candidates_.push_back(
        std::make_unique<TCandidate>(TCandidate{link, THandshake::Host(*link, offer_, warn_)}));
  }
  for (auto it = candidates_.begin(); it != candidates_.end();) {
    TCandidate& candidate = **it;
    try {
      if (candidate.Handshake.Service(nowMs)) {
        link_->Choose(*candidate.Link);
        handshake_.emplace(std::move(candidate.Handshake));
        for (auto& other : candidates_)
          if (other.get() != &candidate) link_->Forget(*other->Link);
        candidates_.clear();
        return true;
      }
      ++it;
    } catch (const ENetError& error) {
      // This connection is not the joiner: the host goes on waiting for one.
      if (warn_) warn_(candidate.Link->PeerName() + ": " + error.what());
      link_->Forget(*candidate.Link);
      it = candidates_.erase(it);
    }
  }
  return false;
}

void TNetPeer::Start(IRollbackGame& game, const TRollbackOptions& options, uint32_t nowMs) {
  session_ = std::make_unique<TNetSession>(*link_, game, hosting_ ? 0 : 1, options, warn_);
  nextFrameMs_ = nowMs;
}

bool TNetPeer::Step(uint32_t nowMs, const std::function<uint8_t(int64_t tick)>& command) {
  session_->Service(nowMs);
  if (int32_t(nowMs - nextFrameMs_) < 0) return false;
  const int64_t tick = session_->Rollback().Tick() + session_->Rollback().InputDelay();
  session_->Frame(nowMs, command(tick));
  // Frames keep their own pace: a late one does not push the later ones back.
  nextFrameMs_ += session_->FrameIntervalMs();
  if (int32_t(nowMs - nextFrameMs_) > int32_t(kTickMs * 4)) nextFrameMs_ = nowMs;
  return true;
}

void TNetPeer::Wait(uint32_t nowMs, uint32_t maxMs) {
  uint32_t wait = maxMs;
  if (session_ && !closeStartMs_) {
    const int32_t due = int32_t(nextFrameMs_ - nowMs);
    wait = due <= 0 ? 0 : std::min<uint32_t>(wait, uint32_t(due));
  }
  if (wait > 0) link_->Wait(nowMs, wait);
}

void TNetPeer::Close(uint32_t nowMs) {
  if (closeStartMs_) return;
  closeStartMs_ = nowMs;
  if (session_) {
    session_->SayGoodbye();
    awaitingPeer_ = session_->Finished() && !session_->PeerGone();
  }
  if (!awaitingPeer_) link_->Close();
}

bool TNetPeer::Closed(uint32_t nowMs) {
  link_->Pump(nowMs);
  if (awaitingPeer_) {
    // The other side closes once it has finished too (or says goodbye); what else comes is
    // of no use any more.
    bool peerDone = link_->State() == TLinkState::Closed;
    while (std::optional<std::vector<uint8_t>> packet = link_->Receive()) {
      try {
        if (std::holds_alternative<TGoodbyeMessage>(DecodeMessage(*packet))) peerDone = true;
      } catch (const ENetPacketError&) {
      }
    }
    if (peerDone || nowMs - *closeStartMs_ > kCloseGraceMs) {
      awaitingPeer_ = false;
      closeStartMs_ = nowMs;
      link_->Close();
      link_->Pump(nowMs);
    }
  }
  return link_->State() == TLinkState::Closed ||
         (closeStartMs_ && !awaitingPeer_ && nowMs - *closeStartMs_ > kCloseGraceMs);
}

}  // namespace bb::net
