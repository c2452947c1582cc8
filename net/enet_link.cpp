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
// The same silence that ends a match ends ENet's connection.
constexpr uint32_t kTimeoutMs = 5000;
// What a side that closes the connection on purpose says with it ("BYE!").
constexpr uint32_t kGoodbyeCode = 0x21455942;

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

std::string AddressText(const ENetAddress& address) {
  char ip[64] = "?";
  enet_address_get_host_ip(&address, ip, sizeof ip);
  return std::string(ip) + ":" + std::to_string(address.port);
}

}  // namespace

void TEnetLink::THostDeleter::operator()(_ENetHost* host) const { enet_host_destroy(host); }

TEnetLink::TEnetLink(_ENetHost* host, bool hosting, const TImpairment& impairment,
                     std::string peerName)
    : host_(host), hosting_(hosting), peerName_(std::move(peerName)), queue_(impairment) {
  host_->maximumPacketSize = kMaxPacketBytes;
  host_->intercept = &TEnetLink::Intercept;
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

TEnetLink::~TEnetLink() {
  // A last word so that the other side does not wait for the silence to end the match.
  if (peer_ != nullptr && state_ == TLinkState::Connected) {
    Release();
    enet_peer_disconnect_now(peer_, kGoodbyeCode);
    enet_host_flush(host_.get());
  }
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
  // Room for a second caller, only so that it can be told no at once instead of waiting.
  ENetHost* host = enet_host_create(&address, 2, kChannels, 0, 0);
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
  link->peer_ = enet_host_connect(host, &address, kChannels, kConnectCode);
  if (link->peer_ == nullptr) throw ENetError("cannot connect to " + link->peerName_);
  enet_peer_timeout(link->peer_, 0, kTimeoutMs, kTimeoutMs);
  return link;
}

uint16_t TEnetLink::Port() const {
  ENetAddress address{};
  if (enet_socket_get_address(host_->socket, &address) != 0) return host_->address.port;
  return address.port;
}

void TEnetLink::Send(std::span<const uint8_t> bytes, bool reliable) {
  if (closing_ || state_ != TLinkState::Connected) return;
  queue_.Push(now_, {bytes.begin(), bytes.end()}, reliable);
  // Out now: waiting for the next frame's Pump would add a frame to every trip.
  Release();
  enet_host_flush(host_.get());
}

void TEnetLink::Release() {
  if (state_ != TLinkState::Connected) return;
  queue_.ReleaseDue(now_, [&](const std::vector<uint8_t>& bytes, bool reliable) {
    ENetPacket* packet =
        enet_packet_create(bytes.data(), bytes.size(),
                           reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
    if (packet == nullptr) return;
    if (enet_peer_send(peer_, reliable ? kReliableChannel : kInputChannel, packet) != 0) {
      enet_packet_destroy(packet);
      return;
    }
    ++counters_.PacketsSent;
    counters_.BytesSent += bytes.size();
  });
}

void TEnetLink::Pump(uint32_t nowMs) {
  now_ = nowMs;
  if (state_ == TLinkState::Connected) {
    Release();
    if (closing_ && queue_.Empty() && !disconnectSent_) {
      // Leaves once ENet has delivered everything reliable that is still queued.
      enet_peer_disconnect_later(peer_, kGoodbyeCode);
      disconnectSent_ = true;
    }
  }
  HandleEvents();
}

void TEnetLink::HandleEvents() {
  ENetEvent event;
  tServicing = this;
  while (state_ != TLinkState::Closed && enet_host_service(host_.get(), &event, 0) > 0) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        if (hosting_ && (peer_ != nullptr || event.data != kConnectCode)) {
          // Not a joiner of this game, or one too many: turned away.
          enet_peer_disconnect_now(event.peer, 0);
          break;
        }
        peer_ = event.peer;
        if (hosting_) peerName_ = AddressText(event.peer->address);
        enet_peer_timeout(peer_, 0, kTimeoutMs, kTimeoutMs);
        state_ = TLinkState::Connected;
        lastHeardMs_ = ClockMs();
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        if (event.peer == peer_ && state_ == TLinkState::Connected) {
          ++counters_.PacketsReceived;
          counters_.BytesReceived += event.packet->dataLength;
          lastHeardMs_ = ClockMs();
          inbox_.push_back({{event.packet->data, event.packet->data + event.packet->dataLength},
                            event.channelID == kInputChannel
                                ? ArrivalOf(event.packet->data, event.packet->dataLength)
                                : lastHeardMs_});
        }
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        if (event.peer != peer_) break;
        if (closing_)
          CloseNow(TCloseCause::ThisSide, "this side closed the connection");
        else if (state_ == TLinkState::Connecting)
          CloseNow(TCloseCause::NoAnswer, "no answer from " + peerName_);
        else if (event.data == kGoodbyeCode)
          CloseNow(TCloseCause::PeerClosed, peerName_ + " closed the connection");
        else
          CloseNow(TCloseCause::Lost, LostConnectionText(peerName_, ClockMs() - lastHeardMs_));
        break;
      case ENET_EVENT_TYPE_NONE:
        break;
    }
  }
  tServicing = nullptr;
  enet_host_flush(host_.get());
}

void TEnetLink::CloseNow(TCloseCause cause, const std::string& reason) {
  state_ = TLinkState::Closed;
  cause_ = cause;
  reason_ = reason;
  peer_ = nullptr;
}

std::optional<std::vector<uint8_t>> TEnetLink::Receive() {
  if (inbox_.empty()) return std::nullopt;
  TArrived packet = std::move(inbox_.front());
  inbox_.pop_front();
  lastArrivalMs_ = packet.ArrivedMs;
  return std::move(packet.Bytes);
}

void TEnetLink::Close() {
  if (state_ == TLinkState::Connecting) {
    if (peer_ != nullptr) enet_peer_reset(peer_);
    CloseNow(TCloseCause::ThisSide, "this side closed the connection");
  }
  closing_ = true;
}

void TEnetLink::Wait(uint32_t nowMs, uint32_t timeoutMs) {
  const uint32_t held = queue_.WaitMs(nowMs);
  enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE | ENET_SOCKET_WAIT_INTERRUPT;
  enet_socket_wait(host_->socket, &condition, held < timeoutMs ? held : timeoutMs);
}

}  // namespace bb::net
