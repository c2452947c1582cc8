/*
 * Takes one machine through a match, from handshake to closing. Agreed is polled until it has
 * filled sides_ and agreement_: a host serves one link or picks joiners from candidates, while a
 * joiner follows its handshake and, in larger matches, connects to the other joiners. Start builds
 * the session on those sides, and StepSeats then services it and paces its frames. Close begins
 * the ending, and Closed is polled to carry it through. Sides and mesh entries hold plain
 * pointers, so the links must outlive them.
 */
#include "net/net_peer.h"

#include <algorithm>

#include "net/net_errors.h"

namespace bb::net {

TNetPeer::TNetPeer(std::unique_ptr<INetLink> link, bool hosting, TWarningSink warn)
    : link_(std::move(link)), hosting_(hosting), warn_(std::move(warn)) {}

// Moving hands on the link's pointer and leaves the link object where it is, so plain pointers to
// it stay valid.
TNetPeer::TNetPeer(TNetPeer&&) noexcept = default;
TNetPeer::~TNetPeer() {
  // The session refers to the links: it goes first.
  session_.reset();
}

TNetPeer TNetPeer::Host(std::unique_ptr<INetLink> link, TMatchOffer offer, TWarningSink warn) {
  CheckSeatPlan(offer.Owners, offer.Kinds);
  if (MachinesOf(offer.Owners) > 2 && !link->TakesCandidates())
    throw ENetError("a match of more than two machines needs a link that takes several joiners");
  TNetPeer peer(std::move(link), true, warn);
  // Copied before the offer is moved below: FreePlace reads the seats from it, and each new
  // candidate's handshake is made from it.
  peer.offer_ = offer;
  // With candidates this one only holds the offer (and checks it) until one is chosen.
  peer.handshake_.emplace(THandshake::Host(*peer.link_, std::move(offer), std::move(warn)));
  return peer;
}

TNetPeer TNetPeer::Join(std::unique_ptr<INetLink> link, std::string name, std::string gameVersion,
                        TLevelLookup lookup, TWarningSink warn, TMeshAccess mesh,
                        TRulesCheck rules) {
  TNetPeer peer(std::move(link), false, warn);
  // Taken before mesh is moved away. Without a listener port 0 is announced, whatever ListenPort
  // says.
  const uint16_t port = mesh.Listen ? mesh.ListenPort : 0;
  peer.mesh_ = std::move(mesh);
  peer.handshake_.emplace(THandshake::Join(*peer.link_, std::move(name), std::move(gameVersion),
                                           std::move(lookup), std::move(warn), port,
                                           std::move(rules)));
  return peer;
}

// Meant to be called repeatedly. A non-empty sides_ marks the agreement as complete, and from then
// on nothing is serviced here. joinersIn_ is tested before TakesCandidates, so a host whose places
// are filled does not go back to choosing.
bool TNetPeer::Agreed(uint32_t nowMs) {
  if (!sides_.empty()) return true;
  if (!hosting_) return ServiceJoiner(nowMs);
  if (joinersIn_) return ServiceJoined(nowMs);
  if (link_->TakesCandidates()) return ServiceCandidates(nowMs);
  if (!handshake_->Service(nowMs)) return false;
  agreement_ = handshake_->Agreement();
  sides_.push_back({link_.get(), SeatsOf(agreement_.Owners, 1)});
  return true;
}

// Gives the lowest place no candidate holds: with four machines and places 1 and 3 held, it is 2.
// Empty when all are held.
std::optional<uint8_t> TNetPeer::FreePlace() const {
  const int machines = MachinesOf(offer_.Owners);
  // Two machines: whoever is ready first is the joiner.
  if (machines == 2) return 1;
  for (int place = 1; place < machines; ++place) {
    const bool taken = std::any_of(candidates_.begin(), candidates_.end(), [&](const auto& c) {
      return c->Handshake.JoinerPlace() == place;
    });
    if (!taken) return uint8_t(place);
  }
  return std::nullopt;
}

// Takes in new connections, services each handshake and settles who plays. With two machines the
// first ready candidate wins; with more, the method waits for every place to be filled and then
// sends the roster.
bool TNetPeer::ServiceCandidates(uint32_t nowMs) {
  link_->Pump(nowMs);
  while (INetLink* link = link_->NextCandidate()) {
    // At the limit the oldest connection makes way for the new one. Its link is forgotten first,
    // while the entry still names it.
    if (candidates_.size() == kMaxCandidates) {
      link_->Forget(*candidates_.front()->Link);
      candidates_.erase(candidates_.begin());
    }
    candidates_.push_back(
        std::make_unique<TCandidate>(TCandidate{link, THandshake::Host(*link, offer_, warn_)}));
  }
  const int machines = MachinesOf(offer_.Owners);
  for (auto it = candidates_.begin(); it != candidates_.end();) {
    TCandidate& candidate = **it;
    // The callback holds this, so it is set again on every pass: after a move of the peer, the
    // earlier one would point to the old object.
    candidate.Handshake.SetJoinPlace([this] { return FreePlace(); });
    try {
      if (candidate.Handshake.Service(nowMs) && machines == 2) {
        // The candidate is a reference into candidates_, so its link and handshake have to be
        // taken out before the list is cleared. From here on link_ itself serves as the joiner's
        // link, and sides_ names it.
        link_->Choose(*candidate.Link);
        handshake_.emplace(std::move(candidate.Handshake));
        for (auto& other : candidates_)
          if (other.get() != &candidate) link_->Forget(*other->Link);
        candidates_.clear();
        agreement_ = handshake_->Agreement();
        sides_.push_back({link_.get(), SeatsOf(agreement_.Owners, 1)});
        return true;
      }
      // Reached only when Service did not throw; the handler advances by erasing instead.
      ++it;
    } catch (const ENetError& error) {
      // This connection is not a joiner: the host goes on waiting for one.
      if (warn_) warn_(candidate.Link->PeerName() + ": " + error.what());
      link_->Forget(*candidate.Link);
      it = candidates_.erase(it);
    }
  }
  if (machines == 2) return false;
  // Every joiner's place taken by one that is ready: they learn of each other.
  std::vector<TCandidate*> joined(size_t(machines - 1), nullptr);
  // Place p goes to slot p - 1, so four machines have three slots. A slot still null means that a
  // joiner is missing and the host keeps waiting.
  for (auto& candidate : candidates_)
    if (candidate->Handshake.Joined())
      joined[candidate->Handshake.JoinerPlace() - 1] = candidate.get();
  if (std::find(joined.begin(), joined.end(), nullptr) != joined.end()) return false;
  TRosterMessage roster;
  // Known only to the joiners of this match: connections between them name it.
  roster.MatchKey = offer_.Seed * 0x9E3779B97F4A7C15ull ^ uint64_t(nowMs) << 17 ^
                    uint64_t(reinterpret_cast<uintptr_t>(this));
  // Follows the slots, so the roster lists joiners by place, whatever order they connected in.
  for (TCandidate* candidate : joined)
    roster.Joiners.push_back({candidate->Handshake.JoinerPlace(), candidate->Handshake.JoinerName(),
                              candidate->Link->PeerAddress(),
                              candidate->Handshake.JoinerListenPort()});
  std::vector<std::unique_ptr<TCandidate>> kept;
  for (auto& candidate : candidates_) {
    // Connections without a place in the match are let go. The comparison has to come before the
    // move below, which empties the entry.
    if (std::find(joined.begin(), joined.end(), candidate.get()) == joined.end()) {
      link_->Forget(*candidate->Link);
      continue;
    }
    link_->Adopt(*candidate->Link);
    candidate->Handshake.SendRoster(roster);
    kept.push_back(std::move(candidate));
  }
  link_->StopTaking();
  // ServiceJoined fills the names and sides_ from this list, so sorting here puts both in order of
  // place.
  std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
    return a->Handshake.JoinerPlace() < b->Handshake.JoinerPlace();
  });
  candidates_ = std::move(kept);
  joinersIn_ = true;
  return ServiceJoined(nowMs);
}

// Waits until every joiner reports its connections to the others, then starts them all in the same
// pass. An error here ends the match, unlike among candidates: the roster is out, and the others
// count on this joiner.
bool TNetPeer::ServiceJoined(uint32_t nowMs) {
  bool allReady = true;
  for (auto& candidate : candidates_) {
    try {
      candidate->Handshake.Service(nowMs);
    } catch (const ENetError& error) {
      throw ENetError("joiner " + std::to_string(candidate->Handshake.JoinerPlace()) +
                      " went before the match began: " + error.what());
    }
    // The loop does not stop at the first joiner that is not ready, so every handshake is serviced
    // on each call.
    allReady = allReady && candidate->Handshake.MeshReady();
  }
  if (!allReady) return false;
  // The first joiner's agreement is the base; the names are collected anew from all handshakes.
  agreement_ = candidates_.front()->Handshake.Agreement();
  agreement_.JoinNames.clear();
  for (auto& candidate : candidates_) {
    candidate->Handshake.SendStart();
    agreement_.JoinNames.push_back(candidate->Handshake.JoinerName());
    sides_.push_back(
        {candidate->Link, SeatsOf(agreement_.Owners, candidate->Handshake.JoinerPlace())});
  }
  agreement_.JoinName = agreement_.JoinNames.front();
  return true;
}

// Services the handshake with the host first, since the roster comes from there, and then the
// connections between joiners. The mesh is built once and serviced from that same call on.
bool TNetPeer::ServiceJoiner(uint32_t nowMs) {
  const bool started = handshake_->Service(nowMs);
  if (mesh_.Listen && !meshBuilt_) {
    // Before the roster no joiner may knock: whoever does is let go at once.
    mesh_.Listen->Pump(nowMs);
    while (INetLink* early = mesh_.Listen->NextCandidate()) mesh_.Listen->Forget(*early);
  }
  if (handshake_->Roster() && !meshBuilt_) BuildMesh(nowMs);
  if (meshBuilt_ && !meshReadySent_) {
    ServiceMesh(nowMs);
  } else if (meshReadySent_) {
    // The last greetings may still be held by this side's impairment: they go out in time.
    for (const TMeshLink& mesh : meshLinks_) mesh.Link->Pump(nowMs);
  }
  // Checked after the mesh work, so the links are still pumped on the call in which the start
  // arrives.
  if (!started) return false;
  agreement_ = handshake_->Agreement();
  // Two machines: nobody else comes, and the port is let go.
  if (mesh_.Listen && agreement_.Machines() == 2) mesh_.Listen.reset();
  // The host comes first, then the other joiners in the order their links were made. With two
  // machines there are no mesh links.
  sides_.push_back({link_.get(), SeatsOf(agreement_.Owners, kHostOwner)});
  for (const TMeshLink& mesh : meshLinks_)
    sides_.push_back({mesh.Link, SeatsOf(agreement_.Owners, mesh.Place)});
  return true;
}

// Each pair of joiners gets one connection, made by the later one. With four machines, joiner 2
// connects to joiner 1 and waits for joiner 3, while joiner 3 connects to both and needs no
// listener.
void TNetPeer::BuildMesh(uint32_t nowMs) {
  meshBuilt_ = true;
  meshSinceMs_ = nowMs;
  const TMatchAgreement& agreement = handshake_->Agreement();
  const bool laterJoiners = agreement.JoinIndex + 1 < agreement.Machines();
  if (laterJoiners && !mesh_.Listen)
    throw ENetError("this side cannot take the other joiners' connections");
  for (const TRosterMessage::TJoiner& joiner : handshake_->Roster()->Joiners) {
    // Skips this joiner's own entry as well as the later ones, which connect by themselves.
    if (joiner.Index >= agreement.JoinIndex) continue;
    if (!mesh_.Connect) throw ENetError("this side cannot connect to the other joiners");
    // outgoing_ owns the link and meshLinks_ only points to it. The pointer stays valid when the
    // vector grows, because the link itself does not move.
    outgoing_.push_back(mesh_.Connect(joiner.Address, joiner.Port));
    meshLinks_.push_back({outgoing_.back().get(), joiner.Index, false, false});
  }
}

// Exchanges greetings on the links this side opened and on those the listener takes. Once every
// other joiner has greeted, it reports to the host; until then it runs again on each call, up to
// the timeout.
void TNetPeer::ServiceMesh(uint32_t nowMs) {
  const TMatchAgreement& agreement = handshake_->Agreement();
  const uint64_t key = handshake_->Roster()->MatchKey;
  const uint8_t mine = agreement.JoinIndex;
  const auto greeting = TMeshHelloMessage{key, mine};
  for (TMeshLink& mesh : meshLinks_) {
    if (mesh.Greeted) continue;
    mesh.Link->Pump(nowMs);
    if (mesh.Link->State() == TLinkState::Closed)
      throw ENetError("no connection to joiner " + std::to_string(mesh.Place) + ": " +
                      mesh.Link->CloseReason());
    // Still connecting: sending the greeting waits for a later call.
    if (mesh.Link->State() != TLinkState::Connected) continue;
    if (!mesh.HelloSent) {
      mesh.Link->Send(EncodeMessage(greeting), true);
      mesh.HelloSent = true;
    }
    while (std::optional<std::vector<uint8_t>> packet = mesh.Link->Receive()) {
      try {
        const TMessage message = DecodeMessage(*packet);
        const auto* hello = std::get_if<TMeshHelloMessage>(&message);
        if (hello && hello->MatchKey == key && hello->JoinIndex == mesh.Place) {
          mesh.Greeted = true;
          // Stops reading at once, so packets behind the greeting stay in the link for the
          // session. The Greeted test above keeps later calls from reading them too.
          break;
        }
        if (warn_) warn_(std::string("dropped a ") + MessageName(message) + " from a joiner");
      } catch (const ENetPacketError& error) {
        if (warn_) warn_(std::string("dropped a bad packet from a joiner: ") + error.what());
      }
    }
  }
  if (mesh_.Listen) {
    mesh_.Listen->Pump(nowMs);
    while (INetLink* candidate = mesh_.Listen->NextCandidate())
      meshCandidates_.push_back(candidate);
    for (auto it = meshCandidates_.begin(); it != meshCandidates_.end();) {
      INetLink& link = **it;
      // With keep true and taken false nothing is decided yet, and the connection stays in the
      // list for the next call.
      bool keep = link.State() != TLinkState::Closed, taken = false;
      while (keep && !taken) {
        std::optional<std::vector<uint8_t>> packet = link.Receive();
        if (!packet) break;
        try {
          const TMessage message = DecodeMessage(*packet);
          const auto* hello = std::get_if<TMeshHelloMessage>(&message);
          // Computed before hello is tested for null, hence the check inside. It finds a place
          // that already has a link, so a second connection cannot claim it.
          const bool known = std::any_of(meshLinks_.begin(), meshLinks_.end(), [&](const auto& m) {
            return hello && m.Place == hello->JoinIndex;
          });
          // Only later joiners may come in this way: joiner 1 of four machines takes 2 and 3.
          // Earlier ones are reached by this side's own connections.
          if (!hello || hello->MatchKey != key || hello->JoinIndex <= mine ||
              hello->JoinIndex >= agreement.Machines() || known) {
            keep = false;
            break;
          }
          mesh_.Listen->Adopt(link);
          link.Send(EncodeMessage(greeting), true);
          // Both flags are true: its greeting has just been read and ours sent, so the loop above
          // passes this link over.
          meshLinks_.push_back({&link, hello->JoinIndex, true, true});
          taken = true;
        } catch (const ENetPacketError&) {
          keep = false;
        }
      }
      if (taken) {
        it = meshCandidates_.erase(it);
      } else if (!keep) {
        if (warn_) warn_(link.PeerName() + ": not a joiner of this match");
        mesh_.Listen->Forget(link);
        it = meshCandidates_.erase(it);
      } else {
        ++it;
      }
    }
  }
  // All machines but the host and this one: four machines leave 2.
  const size_t others = size_t(agreement.Machines() - 2);
  const bool all =
      meshLinks_.size() == others && std::all_of(meshLinks_.begin(), meshLinks_.end(),
                                                 [](const TMeshLink& m) { return m.Greeted; });
  if (all) {
    if (mesh_.Listen) {
      // Connections still undecided are not needed now; they are let go before the listener stops
      // taking more.
      for (INetLink* candidate : meshCandidates_) mesh_.Listen->Forget(*candidate);
      meshCandidates_.clear();
      mesh_.Listen->StopTaking();
    }
    // Sent once: meshReadySent_ keeps ServiceJoiner from calling this method again, and it only
    // pumps the links from then on.
    handshake_->SendMeshReady();
    meshReadySent_ = true;
  } else if (nowMs - meshSinceMs_ > kHandshakeTimeoutMs) {
    throw ENetError("could not connect to every other joiner within " +
                    std::to_string(kHandshakeTimeoutMs / 1000) + " s");
  }
}

// Needs Agreed to have returned true, since the sides and the seats come from there. Setting the
// next frame to now makes the first step due at once.
void TNetPeer::Start(IRollbackGame& game, const TRollbackOptions& options, uint32_t nowMs) {
  const std::vector<int> local = agreement_.LocalSeats();
  session_ = std::make_unique<TNetSession>(sides_, game, int(agreement_.Owners.size()), local,
                                           options, warn_);
  nextFrameMs_ = nowMs;
}

// Gives every seat played here the same command, which suits a side with a single player.
bool TNetPeer::Step(uint32_t nowMs, const std::function<uint8_t(int64_t tick)>& command) {
  return StepSeats(nowMs, [&](int64_t tick, std::span<uint8_t> commands) {
    const uint8_t bits = command(tick);
    for (uint8_t& c : commands) c = bits;
  });
}

bool TNetPeer::StepSeats(
    uint32_t nowMs, const std::function<void(int64_t tick, std::span<uint8_t> commands)>& command) {
  // Runs on every call, even with no frame due, so packets are handled between frames.
  session_->Service(nowMs);
  // The signed difference holds when the millisecond clock wraps: now 4294967295 and next frame 5
  // give -6, which is not yet due.
  if (int32_t(nowMs - nextFrameMs_) < 0) return false;
  // The command is for a tick that lies ahead by the input delay: at tick 100 with a delay of 2,
  // the caller is asked for tick 102.
  const int64_t tick = session_->Rollback().Tick() + session_->Rollback().InputDelay();
  std::array<uint8_t, kMaxSeats> commands{};
  const size_t local = session_->PlayedSeats().size();
  command(tick, std::span(commands.data(), local));
  session_->Frame(nowMs, std::span<const uint8_t>(commands.data(), local));
  // Frames keep their own pace: a late one does not push the later ones back.
  nextFrameMs_ += session_->FrameIntervalMs();
  // After a long pause, frames more than four ticks behind are given up rather than played in a
  // burst. Smaller delays are made up by the next calls.
  if (int32_t(nowMs - nextFrameMs_) > int32_t(kTickMs * 4)) nextFrameMs_ = nowMs;
  return true;
}

// Follows the order of sides_, on which Closed relies for its indexes. Before the agreement it is
// just the main link.
std::vector<INetLink*> TNetPeer::Links() const {
  std::vector<INetLink*> links;
  for (const TNetSide& side : sides_) links.push_back(side.Link);
  if (links.empty()) links.push_back(link_.get());
  return links;
}

void TNetPeer::Wait(uint32_t nowMs, uint32_t maxMs) {
  uint32_t wait = maxMs;
  // Sleeps no longer than until the next frame: a frame due in 10 ms cuts a wait of 50 to 10. Once
  // closing has begun, frames no longer matter.
  if (session_ && !closeStartMs_) {
    const int32_t due = int32_t(nextFrameMs_ - nowMs);
    wait = due <= 0 ? 0 : std::min<uint32_t>(wait, uint32_t(due));
  }
  if (wait == 0) return;
  // With several links, the first is waited on for a part only: packets on the others are read
  // within the next frame.
  if (Links().size() > 1 || (mesh_.Listen && !Started())) wait = std::min<uint32_t>(wait, 1);
  link_->Wait(nowMs, wait);
}

void TNetPeer::Close(uint32_t nowMs) {
  // A second call does nothing, so the goodbye is not repeated and the waiting time does not start
  // anew.
  if (closeStartMs_) return;
  closeStartMs_ = nowMs;
  if (session_) {
    session_->SayGoodbye();
    // A side that finished keeps its links open while others may still need its last packets. In
    // the other cases the links close at once.
    awaitingPeer_ = session_->Finished() && !session_->PeerGone();
  }
  if (!awaitingPeer_) {
    // These groups overlap, as link_ is often among Links too, so a link must accept being closed
    // twice.
    for (INetLink* link : Links()) link->Close();
    for (auto& candidate : candidates_) candidate->Link->Close();
    for (auto& link : outgoing_) link->Close();
    if (mesh_.Listen) mesh_.Listen->Close();
    link_->Close();
  }
}

// Has to be polled after Close: it pumps the links, so what was sent last can go out, and ends the
// wait for the others.
bool TNetPeer::Closed(uint32_t nowMs) {
  const std::vector<INetLink*> links = Links();
  for (INetLink* link : links) link->Pump(nowMs);
  if (awaitingPeer_) {
    // The others close once they have finished too (or say goodbye); what else comes is of no
    // use any more.
    bool allDone = true;
    for (size_t i = 0; i < links.size(); ++i) {
      // Index i means the same side in links and in the session, because Links lists sides_ in
      // order.
      bool done = links[i]->State() == TLinkState::Closed || (session_ && session_->SideGone(i));
      while (std::optional<std::vector<uint8_t>> packet = links[i]->Receive()) {
        try {
          if (std::holds_alternative<TGoodbyeMessage>(DecodeMessage(*packet))) done = true;
        } catch (const ENetPacketError&) {
        }
      }
      // A goodbye can be read only once, so it is remembered here for later calls while other
      // sides are still awaited.
      if (done) goodbyes_.insert(i);
      allDone = allDone && goodbyes_.count(i) > 0;
    }
    if (allDone || nowMs - *closeStartMs_ > kCloseGraceMs) {
      awaitingPeer_ = false;
      // The clock starts again for the closing itself, so the two stages have kCloseGraceMs each.
      closeStartMs_ = nowMs;
      for (INetLink* link : links) {
        link->Close();
        link->Pump(nowMs);
      }
      if (mesh_.Listen) mesh_.Listen->Close();
      link_->Close();
    }
  }
  const bool allClosed = std::all_of(links.begin(), links.end(), [](INetLink* link) {
    return link->State() == TLinkState::Closed;
  });
  // True as well when all links have closed by themselves without Close. After the grace time a
  // link that does not reach Closed is no longer waited for.
  return allClosed || (closeStartMs_ && !awaitingPeer_ && nowMs - *closeStartMs_ > kCloseGraceMs);
}

}  // namespace bb::net
