#pragma once
// The link over UDP, by ENet: channel 0 reliable and ordered (the handshake), channel 1
// unsequenced (the input packets, which order themselves). A host takes one joiner and turns
// away anything that does not greet with this game's connect code. IPv4 only (ENet 1.3).
#include <array>
#include <deque>
#include <memory>

#include "net/impairment.h"
#include "net/link.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;

namespace bb::net {

// The port a host listens on unless told otherwise.
constexpr uint16_t kDefaultPort = 24680;

class TEnetLink : public INetLink {
 public:
  // Listens on bindAddress ("" for every interface) at port (0: any free port, see Port()).
  // Throws ENetError when the port cannot be had.
  static std::unique_ptr<TEnetLink> Host(const std::string& bindAddress, uint16_t port,
                                         const TImpairment& impairment = {});
  // Starts connecting to host:port; Pump until Connected or Closed (no answer in about 5 s).
  // Throws ENetError when the host name does not resolve.
  static std::unique_ptr<TEnetLink> Join(const std::string& host, uint16_t port,
                                         const TImpairment& impairment = {});
  ~TEnetLink() override;

  // The UDP port this side is bound to.
  uint16_t Port() const;

  void Send(std::span<const uint8_t> bytes, bool reliable) override;
  void Pump(uint32_t nowMs) override;
  std::optional<std::vector<uint8_t>> Receive() override;
  uint32_t LastArrivalMs() const override { return lastArrivalMs_; }
  uint32_t ClockMs() const override;
  TLinkState State() const override { return state_; }
  TCloseCause CloseCause() const override { return cause_; }
  std::string CloseReason() const override { return reason_; }
  std::string PeerName() const override { return peerName_; }
  void Close() override;
  void Wait(uint32_t nowMs, uint32_t timeoutMs) override;
  TCounters Counters() const override { return counters_; }

 private:
  TEnetLink(_ENetHost* host, bool hosting, const TImpairment& impairment, std::string peerName);
  // ENet's look at each datagram before it reads it: when the system took it in, and which input
  // packets it carries.
  static int Intercept(_ENetHost* host, _ENetEvent* event);
  int OnDatagram();
  uint32_t KernelArrivalMs() const;
  uint32_t ArrivalOf(const uint8_t* data, size_t length);
  void HandleEvents();
  void Release();
  void CloseNow(TCloseCause cause, const std::string& reason);

  struct THostDeleter {
    void operator()(_ENetHost* host) const;
  };
  std::unique_ptr<_ENetHost, THostDeleter> host_;
  _ENetPeer* peer_ = nullptr;  // belongs to host_
  bool hosting_;
  std::string peerName_;
  TLinkState state_ = TLinkState::Connecting;
  TCloseCause cause_ = TCloseCause::Open;
  std::string reason_;
  TImpairedQueue queue_;
  struct TArrived {
    std::vector<uint8_t> Bytes;
    uint32_t ArrivedMs;
  };
  std::deque<TArrived> inbox_;
  uint32_t lastArrivalMs_ = 0;
  // Input packets seen in datagrams and not yet handed out, known by their first bytes (the
  // message type and sequence number), with the time the system took them in.
  struct TSeenInput {
    std::array<uint8_t, 9> Key{};
    size_t KeyLength = 0;
    uint32_t ArrivedMs = 0;
  };
  std::deque<TSeenInput> seenInputs_;
  // When anything last came from the other side (ClockMs), for the text of a lost connection.
  uint32_t lastHeardMs_ = 0;
  uint32_t now_ = 0;
  bool closing_ = false;
  bool disconnectSent_ = false;
  TCounters counters_;
};

}  // namespace bb::net
