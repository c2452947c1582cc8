#include "net/net_session.h"

#include <algorithm>
#include <utility>

#include "net/messages.h"
#include "net/net_errors.h"
#include "net/peer_text.h"

namespace bb::net {

TNetSession::TNetSession(INetLink& link, IRollbackGame& game, int localPlayer,
                         const TRollbackOptions& options, TWarningSink warn)
    : link_(link), session_(game, localPlayer, options), warn_(std::move(warn)) {}

void TNetSession::Drop(const std::string& why) {
  ++stats_.PacketsDropped;
  if (warn_) warn_("dropped a packet: " + why);
}

void TNetSession::Service(uint32_t nowMs) {
  if (!started_) {
    started_ = true;
    lastHeardMs_ = nowMs;
  }
  link_.Pump(nowMs);
  while (std::optional<std::vector<uint8_t>> packet = link_.Receive()) Handle(*packet, nowMs);
  // Gone with commands this side had not simulated yet: those frames may still find the end.
  if (!goneReason_.empty() && !Finished() && session_.ConfirmedTicks() >= session_.RemoteCount())
    throw ENetError(std::exchange(goneReason_, {}));
  if (peerGone_) return;
  if (link_.State() == TLinkState::Closed)
    OnPeerGone(link_.CloseReason());
  else if (nowMs - lastHeardMs_ > kSilenceTimeoutMs)
    OnPeerGone("no word from the other side for " + std::to_string(kSilenceTimeoutMs / 1000) +
               " s");
}

void TNetSession::OnPeerGone(const std::string& reason) {
  if (peerGone_) return;
  peerGone_ = true;
  link_.Close();
  // Gone after sending every command up to the end: the rest can be simulated alone.
  const int64_t end = session_.EndTick();
  if (end > 0 && session_.RemoteCount() >= end) return;
  // An end found in play (a result) may lie in the commands received but not yet simulated.
  if (end == 0 && session_.ConfirmedTicks() < session_.RemoteCount()) {
    goneReason_ = reason;
    return;
  }
  throw ENetError(reason);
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
  } else if (const auto* bye = std::get_if<TByeMessage>(&message)) {
    lastHeardMs_ = nowMs;
    OnPeerGone("the other side left: " + SanitiseName(bye->Reason, kMaxReasonBytes));
  } else {
    Drop(std::string("a ") + MessageName(message) + " message during play");
  }
}

void TNetSession::OnInput(const TInputMessage& in, uint32_t nowMs) {
  if (anyInput_ && int32_t(in.Sequence - lastSequence_) <= 0) {
    ++stats_.PacketsStale;
    return;
  }
  const int64_t sent = int64_t(session_.LocalCommands().size());
  if (in.Ack > sent)
    return Drop("it acknowledges tick " + std::to_string(in.Ack - 1) + " but only " +
                std::to_string(sent) + " commands were sent");
  if (anyInput_ && in.SenderTick < lastSenderTick_) return Drop("its tick went back");
  const int64_t last = int64_t(in.FirstTick) + int64_t(in.Commands.size());
  if (last > int64_t(in.SenderTick) + kMaxInputDelay + 1)
    return Drop("commands for tick " + std::to_string(last - 1) + " at tick " +
                std::to_string(in.SenderTick));
  try {
    session_.AddRemoteCommands(in.FirstTick, in.Commands);
  } catch (const ENetPacketError& error) {
    return Drop(error.what());
  }
  anyInput_ = true;
  lastSequence_ = in.Sequence;
  lastSenderTick_ = in.SenderTick;
  lastHeardMs_ = nowMs;
  peerAck_ = std::max<int64_t>(peerAck_, in.Ack);

  if (in.HasEcho) {
    const uint32_t sample = nowMs - in.EchoStamp - in.EchoHoldMs;
    // A stamp from the future or from long ago is no measurement.
    if (int32_t(sample) >= 0 && sample < 60000)
      rttMs_ = rttMs_ == 0 ? std::max(sample, 1u) : (7 * rttMs_ + sample) / 8;
  }
  haveEcho_ = true;
  echoStamp_ = in.Stamp;
  echoReceivedMs_ = nowMs;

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

bool TNetSession::Frame(uint32_t nowMs, uint8_t localCommand) {
  const bool advanced = session_.AdvanceFrame(localCommand);
  if (FrameIntervalMs() > kTickMs) ++stats_.SlowFrames;
  if (!peerGone_) SendInput(nowMs);
  return advanced;
}

void TNetSession::SendInput(uint32_t nowMs) {
  const std::vector<uint8_t>& local = session_.LocalCommands();
  TInputMessage m;
  m.Sequence = sequence_++;
  m.SenderTick = uint32_t(session_.Tick());
  m.Ack = uint32_t(session_.RemoteCount());
  m.FirstTick = uint32_t(std::min<int64_t>(peerAck_, int64_t(local.size())));
  const size_t count = std::min(local.size() - m.FirstTick, kMaxCommandsPerPacket);
  m.Commands.assign(local.begin() + m.FirstTick,
                    local.begin() + std::ptrdiff_t(m.FirstTick + count));
  m.Lead = int8_t(myLead_);
  m.Stamp = nowMs;
  if (haveEcho_) {
    m.HasEcho = true;
    m.EchoStamp = echoStamp_;
    m.EchoHoldMs = uint16_t(std::min<uint32_t>(nowMs - echoReceivedMs_, 65535));
  }
  if (const std::optional<TTickChecksum> sum = session_.NewestConfirmedChecksum()) {
    m.HasChecksum = true;
    m.ChecksumTick = uint32_t(sum->Tick);
    m.Checksum = sum->Sum;
  }
  const std::vector<uint8_t> bytes = EncodeMessage(m);
  link_.Send(bytes, false);
}

bool TNetSession::Finished() const {
  const int64_t end = session_.EndTick();
  return end > 0 && session_.ConfirmedTicks() >= end && !session_.CorrectionPending() &&
         (peerAck_ >= end || peerGone_);
}

}  // namespace bb::net
