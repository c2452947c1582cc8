// ENet's host and peer behind INetLink. Depends on libenet only; knows nothing of the messages.
#include "net/enet_link.h"

#include <enet/enet.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/time.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

#include "net/messages.h"
#include "net/net_errors.h"

namespace bb::net {
namespace {

constexpr uint8_t kReliableChannel = 0, kInputChannel = 1, kChannels = 2;
// The connect code: what a joiner of this game says when it knocks ("BBNG").
constexpr uint32_t kConnectCode = 0x474E4242;
// ENet gives up on a connection when a reliable packet has gone unanswered this long. Its
// resends back off (0.5, 1, 2, 4, 8 s from its first guess of the round trip, doubling without
// end): the backoff is held to kMaxResendMs, so that a network that loses many packets gets a
// resend every second until the time-out, twenty tries and more. The match's own 5 s of silence
// ends a dead match long before.
constexpr uint32_t kTimeoutTries = 64, kTimeoutMinMs = 20000, kTimeoutMaxMs = 20000;
constexpr uint32_t kMaxResendMs = 1000;
// A joiner knocking at a host that does not answer gives up sooner.
constexpr uint32_t kConnectTimeoutMs = 12000;
// What ENet takes for the round trip before it has measured one: a connection's first resends
// come after this rather than after half a second.
constexpr uint32_t kFirstRoundTripMs = 100;
// What a side that closes the connection on purpose says with it ("BYE!"), and what a host
// says to a joiner it turns away because another one was taken ("FULL").
constexpr uint32_t kGoodbyeCode = 0x21455942, kTakenCode = 0x4C4C5546;
// A host's connection slots: any number of half-open ones only ever take the oldest slot.
constexpr size_t kHostSlots = 32;
// A connection that has not completed ENet's handshake by then is let go.
constexpr uint32_t kPendingMs = 20000;
// Packets kept for a candidate between two Pumps, at most.
constexpr size_t kMaxCandidateInbox = 256;

// If ENet fails to start, the throw leaves the flag unset, so the next link tries again. The
// clean-up is registered only after a successful start.
void InitialiseEnetOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (enet_initialize() != 0) throw ENetError("the network library (ENet) could not start");
    std::atexit(enet_deinitialize);
  });
}

// The link whose host is being serviced on this thread: ENet's datagram callback has no room
// for a pointer of its own, and it runs only inside enet_host_service.
thread_local TEnetLink* tServicing = nullptr;

// Datagrams looked into for input packets, and the input packets remembered, at most.
constexpr size_t kMaxSeenInputs = 64;

uint16_t Net16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

int64_t SteadyUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string IpText(const ENetAddress& address) {
  char ip[64] = "?";
  enet_address_get_host_ip(&address, ip, sizeof ip);
  return ip;
}

std::string AddressText(const ENetAddress& address) {
  return IpText(address) + ":" + std::to_string(address.port);
}

}  // namespace

// A host's connection before one is chosen: a link of its own on the host's ENet host.
class TEnetLink::TCandidate : public INetLink {
 public:
  TCandidate(TEnetLink& owner, const TImpairment& impairment) : owner_(owner), Conn(impairment) {}
  void Send(std::span<const uint8_t> bytes, bool reliable) override {
    owner_.SendOn(Conn, bytes, reliable);
  }
  void Pump(uint32_t nowMs) override { owner_.Pump(nowMs); }
  std::optional<std::vector<uint8_t>> Receive() override { return owner_.ReceiveFrom(Conn); }
  uint32_t LastArrivalMs() const override { return Conn.LastArrivalMs; }
  uint32_t ClockMs() const override { return owner_.ClockMs(); }
  TLinkState State() const override { return Chosen ? owner_.State() : Conn.State; }
  TCloseCause CloseCause() const override { return Chosen ? owner_.CloseCause() : Conn.Cause; }
  std::string CloseReason() const override { return Chosen ? owner_.CloseReason() : Conn.Reason; }
  std::string PeerName() const override { return Chosen ? owner_.PeerName() : Conn.Name; }
  std::string PeerAddress() const override { return Chosen ? owner_.PeerAddress() : Conn.Address; }
  void Close() override {
    if (Chosen)
      owner_.Close();
    else
      owner_.CloseOn(Conn);
  }
  void Wait(uint32_t nowMs, uint32_t timeoutMs) override { owner_.Wait(nowMs, timeoutMs); }
  TCounters Counters() const override { return Conn.Counters; }

  TEnetLink& owner_;
  TConnection Conn;
  bool Chosen = false, Forgotten = false, Adopted = false;
  uint32_t ForgottenMs = 0;
};

// Defined here because the header only forward-declares the ENet types. Destroying the host frees
// its peers too, so peer_ needs no release of its own.
void TEnetLink::THostDeleter::operator()(_ENetHost* host) const { enet_host_destroy(host); }

TEnetLink::TEnetLink(_ENetHost* host, bool hosting, const TImpairment& impairment,
                     std::string peerName)
    : host_(host),
      hosting_(hosting),
      impairment_(impairment),
      main_(impairment),
      pendingSince_(host->peerCount, {0, 0}),
      dropState_(impairment.Seed * 0x9E3779B97F4A7C15ull + 1) {
  main_.Name = std::move(peerName);
  host_->maximumPacketSize = kMaxPacketBytes;
  host_->intercept = &TEnetLink::Intercept;
}

TEnetLink::~TEnetLink() {
  // A last word so that the other side does not wait for the silence to end the match.
  if (main_.Peer != nullptr && main_.State == TLinkState::Connected) {
    ReleaseOn(main_);
    enet_peer_disconnect_now(main_.Peer, kGoodbyeCode);
  }
  for (auto& candidate : candidates_)
    if (candidate->Conn.Peer != nullptr) enet_peer_disconnect_now(candidate->Conn.Peer, 0);
  enet_host_flush(host_.get());
}

int TEnetLink::Intercept(_ENetHost* /*host*/, _ENetEvent* /*event*/) {
  return tServicing != nullptr ? tServicing->OnDatagram() : 0;
}

uint32_t TEnetLink::KernelArrivalMs() const {
  // The system's own time stamp of the datagram (the first ask turns them on): a frame that
  // reads its packets late does not lengthen the round trip.
  timeval stamp{};
  if (ioctl(host_->socket, SIOCGSTAMP, &stamp) != 0) return ClockMs();
  const int64_t realUs = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
  const int64_t ageUs =
      std::clamp<int64_t>(realUs - (int64_t(stamp.tv_sec) * 1000000 + stamp.tv_usec), 0, 60000000);
  return uint32_t((SteadyUs() - ageUs) / 1000);
}

int TEnetLink::OnDatagram() {
  if (impairment_.DropPercent > 0) {
    // splitmix64: the same seed, the same datagrams lost.
    uint64_t z = (dropState_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    if ((z ^ (z >> 31)) % 100 < impairment_.DropPercent) return 1;
  }
  const uint8_t* data = host_->receivedData;
  const size_t length = host_->receivedDataLength;
  if (length < 2) return 0;
  const uint16_t flags = Net16(data);
  if ((flags & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) != 0) return 0;
  size_t at = (flags & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) != 0 ? 4 : 2;
  std::optional<uint32_t> arrived;
  // The commands as ENet lays them out; anything that does not fit is left to ENet to refuse.
  while (at + sizeof(ENetProtocolCommandHeader) <= length) {
    const uint8_t command = data[at] & ENET_PROTOCOL_COMMAND_MASK;
    const size_t size = enet_protocol_command_size(data[at]);
    if (size == 0 || at + size > length) break;
    size_t payload = 0;
    switch (command) {
      case ENET_PROTOCOL_COMMAND_CONNECT:
        if (hosting_) MakeRoom();
        break;
      case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
        payload = Net16(data + at + 4);
        break;
      case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
      case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
      case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
        payload = Net16(data + at + 6);
        break;
      case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
        payload = Net16(data + at + 6);
        if (data[at + 1] == kInputChannel && at + size + payload <= length) {
          if (!arrived) arrived = KernelArrivalMs();
          TSeenInput seen;
          seen.KeyLength = std::min(payload, seen.Key.size());
          std::memcpy(seen.Key.data(), data + at + size, seen.KeyLength);
          seen.ArrivedMs = *arrived;
          if (seenInputs_.size() == kMaxSeenInputs) seenInputs_.pop_front();
          seenInputs_.push_back(seen);
        }
        break;
      default:
        break;
    }
    at += size + payload;
  }
  return 0;
}

void TEnetLink::MakeRoom() {
  // A new connection needs a free slot: the one heard from longest ago that is not the joiner
  // makes room, so half-open and idle connections never lock the door.
  ENetPeer* oldest = nullptr;
  for (size_t i = 0; i < host_->peerCount; ++i) {
    ENetPeer* peer = &host_->peers[i];
    if (peer->state == ENET_PEER_STATE_DISCONNECTED) return;
    if (peer == main_.Peer) continue;
    if (const TConnection* c = ConnectionOf(peer); c != nullptr && IsAdopted(*c)) continue;
    if (oldest == nullptr || int32_t(peer->lastReceiveTime - oldest->lastReceiveTime) < 0)
      oldest = peer;
  }
  if (oldest == nullptr) return;
  if (TConnection* c = ConnectionOf(oldest))
    CloseNow(*c, TCloseCause::Lost, "let go to make room for another connection");
  enet_peer_reset(oldest);
}

bool TEnetLink::IsAdopted(const TConnection& c) const {
  for (const auto& candidate : candidates_)
    if (&candidate->Conn == &c) return candidate->Adopted;
  return false;
}

void TEnetLink::CutStalePending() {
  for (size_t i = 0; i < host_->peerCount; ++i) {
    ENetPeer* peer = &host_->peers[i];
    const bool pending = peer->state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT ||
                         peer->state == ENET_PEER_STATE_CONNECTION_PENDING ||
                         peer->state == ENET_PEER_STATE_CONNECTION_SUCCEEDED;
    auto& [id, since] = pendingSince_[i];
    if (!pending) {
      id = 0;
      continue;
    }
    if (id != peer->connectID) {
      id = peer->connectID;
      since = now_;
      // ENet answers a knock taking half a second for the round trip, and backs off from there:
      // on a lossy network its answer would come too seldom to be heard in time.
      peer->roundTripTime = kFirstRoundTripMs;
      peer->roundTripTimeVariance = 0;
      enet_peer_timeout(peer, kTimeoutTries, kTimeoutMinMs, kTimeoutMaxMs);
      for (ENetListIterator it = enet_list_begin(&peer->sentReliableCommands);
           it != enet_list_end(&peer->sentReliableCommands); it = enet_list_next(it)) {
        auto* sent = reinterpret_cast<ENetOutgoingCommand*>(it);
        if (sent->sendAttempts == 1 && sent->roundTripTimeout > kFirstRoundTripMs)
          sent->roundTripTimeout = kFirstRoundTripMs;
      }
    } else if (now_ - since > kPendingMs) {
      enet_peer_reset(peer);
      id = 0;
    }
  }
}

uint32_t TEnetLink::ArrivalOf(const uint8_t* data, size_t length) {
  for (auto it = seenInputs_.begin(); it != seenInputs_.end(); ++it) {
    if (it->KeyLength != std::min(length, it->Key.size()) ||
        std::memcmp(it->Key.data(), data, it->KeyLength) != 0)
      continue;
    const uint32_t arrived = it->ArrivedMs;
    seenInputs_.erase(it);
    return arrived;
  }
  return ClockMs();
}

uint32_t TEnetLink::ClockMs() const { return uint32_t(SteadyUs() / 1000); }

std::unique_ptr<TEnetLink> TEnetLink::Host(const std::string& bindAddress, uint16_t port,
                                           const TImpairment& impairment) {
  InitialiseEnetOnce();
  ENetAddress address{};
  address.host = ENET_HOST_ANY;
  address.port = port;
  if (!bindAddress.empty() && enet_address_set_host_ip(&address, bindAddress.c_str()) != 0)
    throw ENetError("\"" + bindAddress + "\" is not an IPv4 address to listen on");
  ENetHost* host = enet_host_create(&address, kHostSlots, kChannels, 0, 0);
  if (host == nullptr)
    throw ENetError("cannot listen on port " + std::to_string(port) +
                    " (is another program or game using it?)");
  return std::unique_ptr<TEnetLink>(new TEnetLink(host, true, impairment, "the joiner"));
}

std::unique_ptr<TEnetLink> TEnetLink::Join(const std::string& hostName, uint16_t port,
                                           const TImpairment& impairment) {
  InitialiseEnetOnce();
  ENetAddress address{};
  address.port = port;
  if (enet_address_set_host(&address, hostName.c_str()) != 0)
    throw ENetError("cannot find the host \"" + hostName + "\"");
  ENetHost* host = enet_host_create(nullptr, 1, kChannels, 0, 0);
  if (host == nullptr) throw ENetError("cannot open a network socket");
  std::unique_ptr<TEnetLink> link(
      new TEnetLink(host, false, impairment, hostName + ":" + std::to_string(port)));
  link->main_.Address = IpText(address);
  link->main_.Peer = enet_host_connect(host, &address, kChannels, kConnectCode);
  if (link->main_.Peer == nullptr) throw ENetError("cannot connect to " + link->main_.Name);
  link->main_.Peer->roundTripTime = kFirstRoundTripMs;
  enet_peer_timeout(link->main_.Peer, kTimeoutTries, kConnectTimeoutMs, kConnectTimeoutMs);
  return link;
}

// For port 0 the system picks the number, so the socket itself is asked first.
uint16_t TEnetLink::Port() const {
  ENetAddress address{};
  if (enet_socket_get_address(host_->socket, &address) != 0) return host_->address.port;
  return address.port;
}

void TEnetLink::Send(std::span<const uint8_t> bytes, bool reliable) {
  SendOn(main_, bytes, reliable);
}

void TEnetLink::SendOn(TConnection& c, std::span<const uint8_t> bytes, bool reliable) {
  if (c.Closing || c.State != TLinkState::Connected) return;
  c.Queue.Push(now_, {bytes.begin(), bytes.end()}, reliable);
  // Out now: waiting for the next frame's Pump would add a frame to every trip.
  ReleaseOn(c);
  enet_host_flush(host_.get());
}

void TEnetLink::ReleaseOn(TConnection& c) {
  if (c.State != TLinkState::Connected || c.Peer == nullptr) return;
  c.Queue.ReleaseDue(now_, [&](const std::vector<uint8_t>& bytes, bool reliable) {
    ENetPacket* packet =
        enet_packet_create(bytes.data(), bytes.size(),
                           reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
    if (packet == nullptr) return;
    if (enet_peer_send(c.Peer, reliable ? kReliableChannel : kInputChannel, packet) != 0) {
      enet_packet_destroy(packet);
      return;
    }
    ++c.Counters.PacketsSent;
    c.Counters.BytesSent += bytes.size();
  });
}

void TEnetLink::PumpConnection(TConnection& c) {
  if (c.State != TLinkState::Connected) return;
  ReleaseOn(c);
  if (c.Closing && c.Queue.Empty() && !c.DisconnectSent && c.Peer != nullptr) {
    // Leaves once ENet has delivered everything reliable that is still queued.
    enet_peer_disconnect_later(c.Peer, kGoodbyeCode);
    c.DisconnectSent = true;
  }
}

void TEnetLink::HoldBackoff() {
  for (size_t i = 0; i < host_->peerCount; ++i) {
    ENetPeer* peer = &host_->peers[i];
    if (peer->state == ENET_PEER_STATE_DISCONNECTED) continue;
    for (ENetListIterator it = enet_list_begin(&peer->sentReliableCommands);
         it != enet_list_end(&peer->sentReliableCommands); it = enet_list_next(it)) {
      auto* sent = reinterpret_cast<ENetOutgoingCommand*>(it);
      if (sent->roundTripTimeout > kMaxResendMs) sent->roundTripTimeout = kMaxResendMs;
    }
  }
}

void TEnetLink::Pump(uint32_t nowMs) {
  now_ = nowMs;
  HoldBackoff();
  PumpConnection(main_);
  for (auto& candidate : candidates_) PumpConnection(candidate->Conn);
  if (hosting_) {
    CutStalePending();
    // A forgotten candidate goes once its last word has left (or after a while).
    std::erase_if(candidates_, [&](const std::unique_ptr<TCandidate>& c) {
      if (!c->Forgotten || c->Chosen) return false;
      if (c->Conn.State != TLinkState::Closed && nowMs - c->ForgottenMs < 2000) return false;
      if (c->Conn.Peer != nullptr) enet_peer_reset(c->Conn.Peer);
      return true;
    });
  }
  HandleEvents();
}

TEnetLink::TConnection* TEnetLink::ConnectionOf(_ENetPeer* peer) {
  if (peer == nullptr) return nullptr;
  if (peer == main_.Peer) return &main_;
  for (auto& candidate : candidates_)
    if (candidate->Conn.Peer == peer) return &candidate->Conn;
  return nullptr;
}

void TEnetLink::HandleEvents() {
  ENetEvent event;
  tServicing = this;
  while (!(main_.State == TLinkState::Closed && !hosting_) &&
         enet_host_service(host_.get(), &event, 0) > 0) {
    TConnection* c = ConnectionOf(event.peer);
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        if (!hosting_) {
          if (c != &main_) break;
          enet_peer_timeout(main_.Peer, kTimeoutTries, kTimeoutMinMs, kTimeoutMaxMs);
          main_.State = TLinkState::Connected;
          main_.LastHeardMs = ClockMs();
          break;
        }
        if (chosen_ || event.data != kConnectCode) {
          // Not a joiner of this game, or too late: turned away.
          enet_peer_disconnect_now(event.peer, chosen_ ? kTakenCode : 0);
          break;
        } else {
          auto candidate = std::make_unique<TCandidate>(*this, impairment_);
          candidate->Conn.Peer = event.peer;
          candidate->Conn.Name = AddressText(event.peer->address);
          candidate->Conn.Address = IpText(event.peer->address);
          candidate->Conn.State = TLinkState::Connected;
          candidate->Conn.LastHeardMs = ClockMs();
          enet_peer_timeout(event.peer, kTimeoutTries, kTimeoutMinMs, kTimeoutMaxMs);
          fresh_.push_back(candidate.get());
          candidates_.push_back(std::move(candidate));
        }
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        if (c != nullptr && c->State == TLinkState::Connected &&
            (c == &main_ || c->Inbox.size() < kMaxCandidateInbox || IsAdopted(*c))) {
          ++c->Counters.PacketsReceived;
          c->Counters.BytesReceived += event.packet->dataLength;
          c->LastHeardMs = ClockMs();
          c->Inbox.push_back({{event.packet->data, event.packet->data + event.packet->dataLength},
                              event.channelID == kInputChannel
                                  ? ArrivalOf(event.packet->data, event.packet->dataLength)
                                  : c->LastHeardMs});
        }
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        if (c == nullptr) break;
        if (c->Closing)
          CloseNow(*c, TCloseCause::ThisSide, "this side closed the connection");
        else if (c->State == TLinkState::Connecting)
          CloseNow(*c, TCloseCause::NoAnswer, "no answer from " + c->Name);
        else if (event.data == kGoodbyeCode)
          CloseNow(*c, TCloseCause::PeerClosed, c->Name + " closed the connection");
        else if (event.data == kTakenCode)
          CloseNow(*c, TCloseCause::PeerClosed,
                   c->Name + " is already playing with another player");
        else
          CloseNow(*c, TCloseCause::Lost, LostConnectionText(c->Name, ClockMs() - c->LastHeardMs));
        break;
      case ENET_EVENT_TYPE_NONE:
        break;
    }
  }
  tServicing = nullptr;
  enet_host_flush(host_.get());
}

void TEnetLink::CloseNow(TConnection& c, TCloseCause cause, const std::string& reason) {
  c.State = TLinkState::Closed;
  c.Cause = cause;
  c.Reason = reason;
  c.Peer = nullptr;
}

std::optional<std::vector<uint8_t>> TEnetLink::Receive() { return ReceiveFrom(main_); }

std::optional<std::vector<uint8_t>> TEnetLink::ReceiveFrom(TConnection& c) {
  if (c.Inbox.empty()) return std::nullopt;
  TArrived packet = std::move(c.Inbox.front());
  c.Inbox.pop_front();
  c.LastArrivalMs = packet.ArrivedMs;
  return std::move(packet.Bytes);
}

void TEnetLink::Close() {
  if (hosting_ && !chosen_) {
    // Nobody was chosen: every candidate goes, and so does the listening.
    for (auto& candidate : candidates_) CloseOn(candidate->Conn);
    chosen_ = true;
    CloseNow(main_, TCloseCause::ThisSide, "this side closed the connection");
    return;
  }
  CloseOn(main_);
}

void TEnetLink::CloseOn(TConnection& c) {
  if (c.State == TLinkState::Connecting) {
    if (c.Peer != nullptr) enet_peer_reset(c.Peer);
    CloseNow(c, TCloseCause::ThisSide, "this side closed the connection");
  }
  c.Closing = true;
}

INetLink* TEnetLink::NextCandidate() {
  while (!fresh_.empty()) {
    TCandidate* candidate = fresh_.front();
    fresh_.pop_front();
    if (!candidate->Forgotten) return candidate;
  }
  return nullptr;
}

void TEnetLink::Choose(INetLink& chosen) {
  for (auto& candidate : candidates_) {
    if (candidate.get() == &chosen) {
      main_ = std::move(candidate->Conn);
      candidate->Conn = TConnection(impairment_);
      candidate->Chosen = true;
    } else if (candidate->Conn.Peer != nullptr) {
      enet_peer_disconnect(candidate->Conn.Peer, kTakenCode);
      candidate->Forgotten = true;
      candidate->ForgottenMs = now_;
      CloseNow(candidate->Conn, TCloseCause::ThisSide, "another joiner was taken");
    }
  }
  chosen_ = true;
  fresh_.clear();
  // Whoever is still knocking is turned away.
  for (size_t i = 0; i < host_->peerCount; ++i) {
    ENetPeer* peer = &host_->peers[i];
    if (peer->state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT ||
        peer->state == ENET_PEER_STATE_CONNECTION_PENDING ||
        peer->state == ENET_PEER_STATE_CONNECTION_SUCCEEDED)
      enet_peer_reset(peer);
  }
  enet_host_flush(host_.get());
}

void TEnetLink::Forget(INetLink& forgotten) {
  for (auto& candidate : candidates_) {
    if (candidate.get() != &forgotten || candidate->Chosen) continue;
    candidate->Forgotten = true;
    candidate->ForgottenMs = now_;
    CloseOn(candidate->Conn);
  }
}

void TEnetLink::Adopt(INetLink& adopted) {
  for (auto& candidate : candidates_)
    if (candidate.get() == &adopted) candidate->Adopted = true;
}

void TEnetLink::StopTaking() {
  for (auto& candidate : candidates_) {
    if (candidate->Adopted || candidate->Chosen || candidate->Conn.Peer == nullptr) continue;
    enet_peer_disconnect(candidate->Conn.Peer, kTakenCode);
    candidate->Forgotten = true;
    candidate->ForgottenMs = now_;
    CloseNow(candidate->Conn, TCloseCause::ThisSide, "another joiner was taken");
  }
  chosen_ = true;
  fresh_.clear();
  for (size_t i = 0; i < host_->peerCount; ++i) {
    ENetPeer* peer = &host_->peers[i];
    if (peer->state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT ||
        peer->state == ENET_PEER_STATE_CONNECTION_PENDING ||
        peer->state == ENET_PEER_STATE_CONNECTION_SUCCEEDED)
      enet_peer_reset(peer);
  }
  enet_host_flush(host_.get());
}

void TEnetLink::Wait(uint32_t nowMs, uint32_t timeoutMs) {
  uint32_t held = main_.Queue.WaitMs(nowMs);
  for (auto& candidate : candidates_) held = std::min(held, candidate->Conn.Queue.WaitMs(nowMs));
  enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE | ENET_SOCKET_WAIT_INTERRUPT;
  enet_socket_wait(host_->socket, &condition, held < timeoutMs ? held : timeoutMs);
}

}  // namespace bb::net
