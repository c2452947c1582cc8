#include "net/net_session.h"

#include <algorithm>
#include <array>
#include <utility>

#include "net/messages.h"
#include "net/net_errors.h"
#include "net/peer_text.h"

namespace bb::net {
namespace {

constexpr const char* kLeftText = "the other player left the match";

}  // namespace

TNetSession::TNetSession(INetLink& link, IRollbackGame& game, int localPlayer,
                         const TRollbackOptions& options, TWarningSink warn)
    : link_(link), session_(game, localPlayer, options), warn_(std::move(warn)) {}

TNetSession::TNetSession(INetLink& link, IRollbackGame& game, int seats,
                         std::span<const int> localSeats, const TRollbackOptions& options,
                         TWarningSink warn)
    : link_(link), session_(game, seats, localSeats, options), warn_(std::move(warn)) {}

void TNetSession::Drop(const std::string& why) {
  ++stats_.PacketsDropped;
  if (!warn_ || stats_.PacketsDropped > kMaxDropWarnings) return;
  warn_("dropped a packet: " + why +
        (stats_.PacketsDropped == kMaxDropWarnings ? " (any further ones are only counted)" : ""));
}

void TNetSession::Service(uint32_t nowMs) {
  try {
    ServiceChecked(nowMs);
  } catch (const EDesyncError&) {
    desynced_ = true;
    throw;
  }
}

void TNetSession::ServiceChecked(uint32_t nowMs) {
  if (!started_) {
    started_ = true;
    lastNewMs_ = nowMs;
  }
  link_.Pump(nowMs);
  while (std::optional<std::vector<uint8_t>> packet = link_.Receive()) Handle(*packet, nowMs);
  if (!peerGone_) {
    if (link_.State() == TLinkState::Closed) {
      const std::string reason = link_.CloseReason();
      switch (link_.CloseCause()) {
        case TCloseCause::PeerClosed:
          OnPeerGone(std::make_exception_ptr(ENetLeftError(kLeftText)));
          break;
        case TCloseCause::Lost:
          // Told as the silence below would tell it: one message whichever layer noticed.
          OnPeerGone(std::make_exception_ptr(
              ENetLostError(LostConnectionText(link_.PeerName(), nowMs - lastNewMs_),
                            SilentSeconds(nowMs - lastNewMs_))));
          break;
        default:
          OnPeerGone(std::make_exception_ptr(ENetError(reason)));
          break;
      }
    } else if (nowMs - lastNewMs_ > kSilenceTimeoutMs) {
      OnPeerGone(std::make_exception_ptr(
          ENetLostError(LostConnectionText(link_.PeerName(), nowMs - lastNewMs_),
                        SilentSeconds(nowMs - lastNewMs_))));
    }
  }
  // Gone while the end was not known: the frames since may have found it in the commands it
  // left. Only once a frame has run with all of them, and corrected, has the game seen them all.
  if (goneError_ && !Finished() && !session_.CorrectionPending() &&
      session_.ConfirmedTicks() >= session_.RemoteCount() &&
      remoteSeenByFrame_ == session_.RemoteCount())
    std::rethrow_exception(std::exchange(goneError_, nullptr));
}

void TNetSession::OnPeerGone(std::exception_ptr error) {
  if (peerGone_) return;
  peerGone_ = true;
  link_.Close();
  const int64_t end = session_.EndTick();
  // Gone after sending every command up to the end: the rest can be simulated alone.
  if (end > 0 && session_.RemoteCount() >= end) {
    if (peerEnd_ > 0 && peerEnd_ != end)
      throw EDesyncError("the other side's match ended after tick " + std::to_string(peerEnd_ - 1) +
                         ", this side's after tick " + std::to_string(end - 1));
    return;
  }
  if (end > 0) std::rethrow_exception(error);
  // An end found in play (a result) may lie in the commands received but not yet simulated.
  goneError_ = error;
}

void TNetSession::Handle(const std::vector<uint8_t>& packet, uint32_t nowMs) {
  TMessage message;
  try {
    message = DecodeMessage(packet);
  } catch (const ENetPacketError& error) {
    Drop(error.what());
    return;
  }
  if (const auto* input = std::get_if<TInputMessage>(&message)) {
    OnInput(*input, nowMs);
  } else if (const auto* goodbye = std::get_if<TGoodbyeMessage>(&message)) {
    lastNewMs_ = nowMs;
    OnGoodbye(*goodbye);
  } else if (const auto* bye = std::get_if<TByeMessage>(&message)) {
    lastNewMs_ = nowMs;
    OnPeerGone(std::make_exception_ptr(
        ENetLeftError("the other side left: " + SanitiseName(bye->Reason, kMaxReasonBytes))));
  } else {
    Drop(std::string("a ") + MessageName(message) + " message during play");
  }
}

void TNetSession::OnGoodbye(const TGoodbyeMessage& goodbye) {
  if (peerGone_) return;
  peerGoodbye_ = true;
  if (goodbye.Reason == TGoodbyeReason::Left)
    return OnPeerGone(std::make_exception_ptr(ENetLeftError(kLeftText)));
  if (goodbye.Reason == TGoodbyeReason::Desync) {
    desynced_ = true;
    peerGone_ = true;
    link_.Close();
    throw EDesyncError("the other side found that the two sides' matches differ");
  }
  peerEnd_ = goodbye.EndTick;
  // It finished with every command of this side up to its end, and this side has all of its own:
  // the same simulation must find the same end here.
  if (peerEnd_ < 1 || peerEnd_ > session_.RemoteCount())
    return OnPeerGone(std::make_exception_ptr(ENetError("the other side finished at tick " +
                                                        std::to_string(peerEnd_) +
                                                        " without sending its commands up to it")));
  OnPeerGone(std::make_exception_ptr(EDesyncError("the other side's match ended after tick " +
                                                  std::to_string(peerEnd_ - 1) +
                                                  ", this side's did not")));
}

void TNetSession::OnInput(const TInputMessage& in, uint32_t nowMs) {
  const uint32_t arrivedMs = link_.LastArrivalMs();
  if (anyInput_ && int32_t(in.Sequence - lastSequence_) <= 0) {
    ++stats_.PacketsStale;
    return;
  }
  const int64_t sent = int64_t(session_.LocalCommands().size());
  if (in.Ack > sent)
    return Drop("it acknowledges tick " + std::to_string(in.Ack - 1) + " but only " +
                std::to_string(sent) + " commands were sent");
  if (anyInput_ && in.SenderTick < lastSenderTick_) return Drop("its tick went back");
  const int64_t last = int64_t(in.FirstTick) + int64_t(InputTicks(in));
  if (last > int64_t(in.SenderTick) + kMaxInputDelay + 1)
    return Drop("commands for tick " + std::to_string(last - 1) + " at tick " +
                std::to_string(in.SenderTick));
  const int64_t remoteBefore = session_.RemoteCount();
  if (in.Seats == 0 && session_.RemoteSeats().size() != 1)
    return Drop("its commands name no seat and the other side plays several");
  // Each seat's column, all checked before any is taken.
  std::array<std::vector<uint8_t>, kMaxSeats> columns;
  std::array<int, kMaxSeats> seats{};
  size_t count = 0;
  if (in.Seats == 0) {
    seats[count] = session_.RemoteSeats().front();
    columns[count++] = in.Commands;
  } else {
    const size_t stride = size_t(SeatCount(in.Seats)), ticks = InputTicks(in);
    for (int seat = 0; seat < kMaxSeats; ++seat) {
      if ((in.Seats >> seat & 1) == 0) continue;
      std::vector<uint8_t>& column = columns[count];
      for (size_t t = 0; t < ticks; ++t) column.push_back(in.Commands[t * stride + count]);
      seats[count++] = seat;
    }
  }
  try {
    for (size_t i = 0; i < count; ++i)
      session_.CheckRemoteCommands(seats[i], in.FirstTick, columns[i]);
    for (size_t i = 0; i < count; ++i)
      session_.AddRemoteCommands(seats[i], in.FirstTick, columns[i]);
  } catch (const ENetPacketError& error) {
    return Drop(error.what());
  }
  anyInput_ = true;
  lastSequence_ = in.Sequence;
  lastSenderTick_ = in.SenderTick;
  // Only progress keeps the match alive: a peer repeating itself is as good as silent.
  if (session_.RemoteCount() > remoteBefore || in.Ack > peerAck_) lastNewMs_ = nowMs;
  peerAck_ = std::max<int64_t>(peerAck_, in.Ack);

  if (in.HasEcho) {
    const uint32_t sample = arrivedMs - in.EchoStamp - in.EchoHoldMs;
    // A stamp from the future or from long ago is no measurement.
    if (int32_t(sample) >= 0 && sample < 60000)
      rttMs_ = std::max((rttMs_ == 0 ? 8 * sample : 7 * rttMs_ + sample) / 8, 1u);
  }
  haveEcho_ = true;
  echoStamp_ = in.Stamp;
  echoArrivedMs_ = arrivedMs;

  // Where the other side is now: its tick when it sent, plus the ticks the packet travelled.
  const int64_t remoteNow = int64_t(in.SenderTick) + int64_t(rttMs_ / 2 / kTickMs);
  myLead_ = int32_t(std::clamp<int64_t>(session_.Tick() - remoteNow, -127, 127));
  // Each side sees the travel time the same way, so half the difference of the leads is how
  // far this side is ahead, whatever the latency in each direction.
  const int slot = leadCount_ % kLeadWindow;
  if (leadCount_ >= kLeadWindow) leadGapSum_ -= leadGap_[size_t(slot)];
  leadGap_[size_t(slot)] = myLead_ - in.Lead;
  leadGapSum_ += leadGap_[size_t(slot)];
  ++leadCount_;

  if (in.HasChecksum) session_.AddRemoteChecksum(in.ChecksumTick, in.Checksum);
}

uint32_t TNetSession::FrameIntervalMs() const {
  const int samples = std::min(leadCount_, kLeadWindow);
  if (samples == 0) return kTickMs;
  // Ahead by a tick or more: each frame 1 ms longer (one tick caught up in 16 frames); by four
  // or more, 2 ms.
  const int64_t aheadTicksX2 = leadGapSum_ / samples;
  if (aheadTicksX2 >= 8) return kTickMs + 2;
  if (aheadTicksX2 >= 2) return kTickMs + 1;
  return kTickMs;
}

bool TNetSession::Frame(uint32_t /*nowMs*/, std::span<const uint8_t> localCommands) {
  bool advanced = false;
  try {
    advanced = session_.AdvanceFrame(localCommands);
  } catch (const EDesyncError&) {
    desynced_ = true;
    throw;
  }
  remoteSeenByFrame_ = session_.RemoteCount();
  if (FrameIntervalMs() > kTickMs) ++stats_.SlowFrames;
  if (!peerGone_) SendInput();
  return advanced;
}

void TNetSession::SendInput() {
  const std::vector<uint8_t>& local = session_.LocalCommands();
  TInputMessage m;
  m.Sequence = sequence_++;
  m.SenderTick = uint32_t(session_.Tick());
  m.Ack = uint32_t(session_.RemoteCount());
  m.FirstTick = uint32_t(std::min<int64_t>(peerAck_, int64_t(local.size())));
  const size_t count = std::min(local.size() - m.FirstTick, kMaxCommandsPerPacket);
  const std::vector<int>& seats = session_.LocalSeats();
  if (session_.Seats() == 2) {
    // Two seats, one a side: the form both sides have always read, the seat known from the role.
    m.Commands.assign(local.begin() + m.FirstTick,
                      local.begin() + std::ptrdiff_t(m.FirstTick + count));
  } else {
    std::vector<int> ordered = seats;
    std::sort(ordered.begin(), ordered.end());
    for (int seat : ordered) m.Seats = uint8_t(m.Seats | 1 << seat);
    for (size_t t = m.FirstTick; t < m.FirstTick + count; ++t)
      for (int seat : ordered) m.Commands.push_back(session_.SeatCommands(seat)[t]);
  }
  m.Lead = int8_t(myLead_);
  // Read as late as possible: the stamp is the moment the packet leaves.
  const uint32_t nowMs = link_.ClockMs();
  m.Stamp = nowMs;
  if (haveEcho_) {
    m.HasEcho = true;
    m.EchoStamp = echoStamp_;
    m.EchoHoldMs = uint16_t(std::min<uint32_t>(nowMs - echoArrivedMs_, 65535));
  }
  if (const std::optional<TTickChecksum> sum = session_.NewestConfirmedChecksum()) {
    m.HasChecksum = true;
    m.ChecksumTick = uint32_t(sum->Tick);
    m.Checksum = sum->Sum;
  }
  const std::vector<uint8_t> bytes = EncodeMessage(m);
  link_.Send(bytes, false);
}

void TNetSession::SayGoodbye() {
  if (saidGoodbye_ || peerGone_) return;
  saidGoodbye_ = true;
  TGoodbyeMessage goodbye;
  if (desynced_) {
    goodbye.Reason = TGoodbyeReason::Desync;
  } else if (Finished()) {
    goodbye.Reason = TGoodbyeReason::Finished;
    goodbye.EndTick = uint32_t(session_.EndTick());
  }
  link_.Send(EncodeMessage(goodbye), true);
}

bool TNetSession::Finished() const {
  const int64_t end = session_.EndTick();
  return end > 0 && session_.ConfirmedTicks() >= end && !session_.CorrectionPending() &&
         (peerAck_ >= end || peerGone_);
}

}  // namespace bb::net
