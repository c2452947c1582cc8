#pragma once
// The link over UDP, by ENet: channel 0 reliable and ordered (the handshake), channel 1
// unsequenced (the input packets, which order themselves). A host takes every connection that
// greets with this game's connect code as a candidate, keeps the one that agrees on the match
// first and turns away the rest. IPv4 only (ENet 1.3).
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
  // Starts connecting to host:port; Pump until Connected or Closed (no answer in 12 s).
  // Throws ENetError when the host name does not resolve.
  static std::unique_ptr<TEnetLink> Join(const std::string& host, uint16_t port,
                                         const TImpairment& impairment = {});
  ~TEnetLink() override;

  // The UDP port this side is bound to.
  uint16_t Port() const;

  void Send(std::span<const uint8_t> bytes, bool reliable) override;
  void Pump(uint32_t nowMs) override;
  std::optional<std::vector<uint8_t>> Receive() override;
  uint32_t LastArrivalMs() const override { return main_.LastArrivalMs; }
  uint32_t ClockMs() const override;
  TLinkState State() const override { return main_.State; }
  TCloseCause CloseCause() const override { return main_.Cause; }
  std::string CloseReason() const override { return main_.Reason; }
  std::string PeerName() const override { return main_.Name; }
  void Close() override;
  void Wait(uint32_t nowMs, uint32_t timeoutMs) override;
  TCounters Counters() const override { return main_.Counters; }

  // Hosting: every connection that greets with the game's connect code is a candidate until
  // one has agreed on the match; a connection that never completes ENet's own handshake is let
  // go after a while, or as soon as its slot is needed.
  bool TakesCandidates() const override { return hosting_ && !chosen_; }
  INetLink* NextCandidate() override;
  void Choose(INetLink& candidate) override;
  void Forget(INetLink& candidate) override;
  void Adopt(INetLink& candidate) override;
  void StopTaking() override;
  std::string PeerAddress() const override { return main_.Address; }

 private:
  class TCandidate;
  struct TArrived {
    std::vector<uint8_t> Bytes;
    uint32_t ArrivedMs;
  };
  // One ENet connection: its peer, what it sends and what came from it.
  struct TConnection {
    explicit TConnection(const TImpairment& impairment) : Queue(impairment) {}
    _ENetPeer* Peer = nullptr;  // belongs to host_
    std::string Name;
    std::string Address;
    TLinkState State = TLinkState::Connecting;
    TCloseCause Cause = TCloseCause::Open;
    std::string Reason;
    TImpairedQueue Queue;
    std::deque<TArrived> Inbox;
    uint32_t LastArrivalMs = 0;
    // When anything last came from the other side (ClockMs), for the text of a lost connection.
    uint32_t LastHeardMs = 0;
    bool Closing = false, DisconnectSent = false;
    TCounters Counters;
  };

  TEnetLink(_ENetHost* host, bool hosting, const TImpairment& impairment, std::string peerName);
  // ENet's look at each datagram before it reads it: when the system took it in, which input
  // packets it carries, and room for a new connection.
  static int Intercept(_ENetHost* host, _ENetEvent* event);
  int OnDatagram();
  uint32_t KernelArrivalMs() const;
  uint32_t ArrivalOf(const uint8_t* data, size_t length);
  void MakeRoom();
  bool IsAdopted(const TConnection& c) const;
  // ENet's resends, held to one a second at the longest.
  void HoldBackoff();
  void CutStalePending();
  void HandleEvents();
  TConnection* ConnectionOf(_ENetPeer* peer);
  void SendOn(TConnection& c, std::span<const uint8_t> bytes, bool reliable);
  void ReleaseOn(TConnection& c);
  void PumpConnection(TConnection& c);
  std::optional<std::vector<uint8_t>> ReceiveFrom(TConnection& c);
  void CloseOn(TConnection& c);
  static void CloseNow(TConnection& c, TCloseCause cause, const std::string& reason);

  struct THostDeleter {
    void operator()(_ENetHost* host) const;
  };
  std::unique_ptr<_ENetHost, THostDeleter> host_;
  bool hosting_;
  TImpairment impairment_;
  TConnection main_;
  // A host's connections until one is chosen, each seen as a link of its own.
  std::vector<std::unique_ptr<TCandidate>> candidates_;
  std::deque<TCandidate*> fresh_;
  bool chosen_ = false;
  // When each of the host's peers was first seen connecting (by its slot), and under which id.
  std::vector<std::pair<uint32_t, uint32_t>> pendingSince_;
  // Input packets seen in datagrams and not yet handed out, known by their first bytes (the
  // message type and sequence number), with the time the system took them in.
  struct TSeenInput {
    std::array<uint8_t, 9> Key{};
    size_t KeyLength = 0;
    uint32_t ArrivedMs = 0;
  };
  std::deque<TSeenInput> seenInputs_;
  // Datagrams dropped on arrival (the impairment's drop), decided by a seeded generator.
  uint64_t dropState_;
  uint32_t now_ = 0;
};

}  // namespace bb::net
