/*
 * Keeps a rollback simulation in step with one or more other machines by trading input commands
 * over their links. Service reads the packets, feeding remote commands and checksums into the
 * rollback session, and Frame advances that session and sends input back to the sides still
 * present. A record per side carries state between the two: what it has acknowledged, its clock
 * echo and the measured lead that sets the frame length. When a side goes, the match is finished
 * without it, ends with an error, or, among more than two machines, continues once the remaining
 * sides agree where its seats stop. A desync sets a flag that the later goodbye reports.
 */
#include "net/net_session.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

#include "net/messages.h"
#include "net/net_errors.h"
#include "net/peer_text.h"

namespace bb::net {
namespace {

constexpr const char* kLeftText = "the other player left the match";

// Gives the single other side every seat not played here, so this form leaves no computed seats:
// with 4 seats and local seats {1}, the side gets {0, 2, 3}.
std::vector<TNetSide> OneSide(INetLink& link, int seats, std::span<const int> localSeats) {
  TNetSide side{&link, {}};
  for (int seat = 0; seat < seats; ++seat)
    if (std::find(localSeats.begin(), localSeats.end(), seat) == localSeats.end())
      side.Seats.push_back(seat);
  return {side};
}

// Returned by value, the array lives as a temporary until the constructor's whole Init call ends,
// which is as long as the span made from it is used.
std::array<int, 1> TwoSeatLocal(int localPlayer) { return {localPlayer}; }

// The rollback session's local seats: those played here, then those no side plays.
std::vector<int> LocalAndComputed(std::span<const TNetSide> sides, int seats,
                                  std::span<const int> played) {
  // The played seats must stay in front: Frame copies its commands to the start of the array and
  // leaves zeros for the rest. With 4 seats, {2} played here and another side on {0}, the result
  // is {2, 1, 3}.
  std::vector<int> local(played.begin(), played.end());
  for (int seat = 0; seat < seats; ++seat) {
    bool owned = std::find(played.begin(), played.end(), seat) != played.end();
    for (const TNetSide& side : sides)
      owned = owned || std::find(side.Seats.begin(), side.Seats.end(), seat) != side.Seats.end();
    if (!owned) local.push_back(seat);
  }
  return local;
}

}  // namespace

TNetSession::TNetSession(INetLink& link, IRollbackGame& game, int localPlayer,
                         const TRollbackOptions& options, TWarningSink warn)
    : played_{localPlayer}, session_(game, localPlayer, options), warn_(std::move(warn)) {
  // Init runs in the constructor body because it reads the seats of session_, which has to be
  // built first.
  Init(OneSide(link, 2, TwoSeatLocal(localPlayer)));
}

TNetSession::TNetSession(INetLink& link, IRollbackGame& game, int seats,
                         std::span<const int> localSeats, const TRollbackOptions& options,
                         TWarningSink warn)
    : played_(localSeats.begin(), localSeats.end()),
      session_(game, seats, localSeats, options),
      warn_(std::move(warn)) {
  Init(OneSide(link, seats, localSeats));
}

TNetSession::TNetSession(std::span<const TNetSide> sides, IRollbackGame& game, int seats,
                         std::span<const int> localSeats, const TRollbackOptions& options,
                         TWarningSink warn)
    : played_(localSeats.begin(), localSeats.end()),
      session_(game, seats, LocalAndComputed(sides, seats, localSeats), options),
      warn_(std::move(warn)) {
  Init(sides);
}

// Builds the per-side records and refuses any plan in which a seat does not have exactly one
// owner. The computed seats count as this side's, since session_ lists them among its local seats.
void TNetSession::Init(std::span<const TNetSide> sides) {
  if (sides.empty() || sides.size() > size_t(kMaxSeats - 1))
    throw ENetError(std::to_string(sides.size()) + " other sides (1 to " +
                    std::to_string(kMaxSeats - 1) + ")");
  if (played_.empty()) throw ENetError("this side plays no seat");
  std::array<int, kMaxSeats> owners{};
  for (int seat : session_.LocalSeats()) ++owners[size_t(seat)];
  for (const TNetSide& given : sides) {
    if (given.Link == nullptr || given.Seats.empty())
      throw ENetError("another side without a link or a seat");
    TSide side;
    side.Link = given.Link;
    side.Seats = given.Seats;
    // Ascending order is the order of commands within a tick on the wire, so ReportLeft and
    // OnSeatsLeft can match columns to seats by position alone.
    std::sort(side.Seats.begin(), side.Seats.end());
    for (int seat : side.Seats) {
      if (seat < 0 || seat >= session_.Seats())
        throw ENetError("another side plays seat " + std::to_string(seat) + " of " +
                        std::to_string(session_.Seats()));
      ++owners[size_t(seat)];
      // One bit per seat: seats 1 and 3 give binary 1010. OnInput tests senders against this mask,
      // and OnSeatsLeft finds the side a report is about by comparing it whole.
      side.SeatBits = uint8_t(side.SeatBits | 1 << seat);
    }
    sides_.push_back(std::move(side));
  }
  for (int seat = 0; seat < session_.Seats(); ++seat)
    if (owners[size_t(seat)] != 1)
      throw ENetError("seat " + std::to_string(seat) + " is played by " +
                      std::to_string(owners[size_t(seat)]) + " sides");
}

// Counts every dropped packet but limits the warnings, so a stream of bad packets cannot flood the
// log; the last warning allowed says that the rest are only counted.
void TNetSession::Drop(const std::string& why) {
  ++stats_.PacketsDropped;
  if (!warn_ || stats_.PacketsDropped > kMaxDropWarnings) return;
  warn_("dropped a packet: " + why +
        (stats_.PacketsDropped == kMaxDropWarnings ? " (any further ones are only counted)" : ""));
}

// The number of ticks for which this side's seats are all known, so the seat furthest behind
// decides: counts of 40 and 37 give 37. Being a count, it is also the first tick still missing,
// which is how it is sent as an acknowledgement. Init refuses a side without seats, which would
// otherwise yield INT64_MAX.
int64_t TNetSession::SideCount(const TSide& side) const {
  int64_t count = INT64_MAX;
  for (int seat : side.Seats) count = std::min(count, session_.RemoteCount(seat));
  return count;
}

bool TNetSession::PeerGone() const {
  return std::all_of(sides_.begin(), sides_.end(), [](const TSide& s) { return s.Gone; });
}

bool TNetSession::PeerSaidGoodbye() const {
  return std::all_of(sides_.begin(), sides_.end(), [](const TSide& s) { return s.Goodbye; });
}

// Sides that have gone are still included, so their traffic stays in the totals.
INetLink::TCounters TNetSession::Counters() const {
  INetLink::TCounters sum;
  for (const TSide& side : sides_) {
    const INetLink::TCounters c = side.Link->Counters();
    sum.PacketsSent += c.PacketsSent;
    sum.BytesSent += c.BytesSent;
    sum.PacketsReceived += c.PacketsReceived;
    sum.BytesReceived += c.BytesReceived;
  }
  return sum;
}

void TNetSession::Service(uint32_t nowMs) {
  try {
    ServiceChecked(nowMs);
  } catch (const EDesyncError&) {
    // Remembered before the error goes on to the caller, so that a later SayGoodbye gives the
    // desync as its reason.
    desynced_ = true;
    throw;
  }
}

void TNetSession::ServiceChecked(uint32_t nowMs) {
  if (!started_) {
    started_ = true;
    // The silence clock starts at the first service, not at construction; otherwise time spent
    // before play would count towards the timeout.
    for (TSide& side : sides_) side.LastNewMs = nowMs;
  }
  for (size_t i = 0; i < sides_.size(); ++i) {
    INetLink& link = *sides_[i].Link;
    link.Pump(nowMs);
    while (std::optional<std::vector<uint8_t>> packet = link.Receive()) Handle(i, *packet, nowMs);
  }
  // Links are judged only after the queues of all sides have been read, so commands or a goodbye
  // that arrived just ahead of a close are taken into account first.
  for (size_t i = 0; i < sides_.size(); ++i) CheckLink(i, nowMs);
  // Gone while the end was not known: the frames since may have found it in the commands it
  // left. Only once a frame has run with all of them, and corrected, has the game seen them all.
  if (goneError_ && !Finished() && !session_.CorrectionPending() &&
      session_.ConfirmedTicks() >= session_.RemoteCount() &&
      remoteSeenByFrame_ == session_.RemoteCount())
    std::rethrow_exception(std::exchange(goneError_, nullptr));
}

// Turns a closed or silent link into a departure, with an error that tells a deliberate close from
// a lost connection. The unsigned subtraction of times stays right when the millisecond clock
// wraps.
void TNetSession::CheckLink(size_t i, uint32_t nowMs) {
  TSide& side = sides_[i];
  if (side.Gone) return;
  INetLink& link = *side.Link;
  if (link.State() == TLinkState::Closed) {
    const std::string reason = link.CloseReason();
    switch (link.CloseCause()) {
      case TCloseCause::PeerClosed:
        OnPeerGone(i, std::make_exception_ptr(ENetLeftError(kLeftText)));
        break;
      case TCloseCause::Lost:
        // Told as the silence below would tell it: one message whichever layer noticed.
        OnPeerGone(i, std::make_exception_ptr(
                          ENetLostError(LostConnectionText(link.PeerName(), nowMs - side.LastNewMs),
                                        SilentSeconds(nowMs - side.LastNewMs))));
        break;
      default:
        OnPeerGone(i, std::make_exception_ptr(ENetError(reason)));
        break;
    }
  } else if (nowMs - side.LastNewMs > kSilenceTimeoutMs) {
    OnPeerGone(i, std::make_exception_ptr(
                      ENetLostError(LostConnectionText(link.PeerName(), nowMs - side.LastNewMs),
                                    SilentSeconds(nowMs - side.LastNewMs))));
  }
}

// Settles what a departure means. If the end is known and the side's commands reach it, the error
// is discarded and play can finish alone. Among more than two machines the error is discarded too,
// and a side that had not finished is reported to the others. With two machines it is thrown at
// once if the end is known, and otherwise kept for ServiceChecked. The error may be null only from
// OnSeatsLeft, whose path returns before using it.
void TNetSession::OnPeerGone(size_t i, std::exception_ptr error) {
  TSide& side = sides_[i];
  if (side.Gone) return;
  // Set before anything else so that a second call for the same side, for instance from CheckLink
  // seeing the link just closed here, returns early.
  side.Gone = true;
  side.Link->Close();
  const int64_t end = session_.EndTick();
  // Gone after sending every command up to the end: the rest can be simulated alone.
  if (end > 0 && SideCount(side) >= end) {
    // Ends are counts of ticks, so 300 means that tick 299 was the last. A side that announced a
    // different end ran a different simulation, even though its commands are complete.
    if (side.PeerEnd > 0 && side.PeerEnd != end)
      throw EDesyncError("the other side's match ended after tick " +
                         std::to_string(side.PeerEnd - 1) + ", this side's after tick " +
                         std::to_string(end - 1));
    return;
  }
  if (Mesh()) {
    // A side that finished has sent its commands up to its end; one that left stops here, at
    // the point the sides that stay agree on.
    if (side.PeerEnd == 0) {
      ++stats_.SidesLeft;
      ReportLeft(i);
    }
    // A side awaited to report on another is awaited no more.
    for (size_t other = 0; other < sides_.size(); ++other)
      if (sides_[other].Reported) TryRetire(other);
    return;
  }
  if (end > 0) std::rethrow_exception(error);
  // An end found in play (a result) may lie in the commands received but not yet simulated.
  goneError_ = error;
}

// Tells the remaining sides which commands this one holds from the side that left, so that whoever
// received fewer can fill the gap. Only the newest kMaxLeftTicks ticks go out, laid out tick by
// tick: for seats 1 and 3 that is seat 1 then seat 3 of the first tick, then both of the next.
void TNetSession::ReportLeft(size_t i) {
  TSide& side = sides_[i];
  side.Reported = true;
  TSeatsLeftMessage left;
  left.Seats = side.SeatBits;
  const int64_t known = SideCount(side);
  left.Known = uint32_t(known);
  left.FirstTick = uint32_t(std::max<int64_t>(0, known - int64_t(kMaxLeftTicks)));
  for (int64_t t = left.FirstTick; t < known; ++t)
    for (int seat : side.Seats) left.Commands.push_back(session_.SeatCommands(seat)[size_t(t)]);
  const std::vector<uint8_t> bytes = EncodeMessage(left);
  for (TSide& other : sides_)
    if (!other.Gone) other.Link->Send(bytes, true);
  TryRetire(i);
}

// Stops the seats of a departed side once each other side still present has reported on it.
// Retiring sooner could pick a different tick than the others do, because a later report may still
// add commands, and the simulations would part. Sides that are gone are not waited for, which is
// why OnPeerGone calls this again for the sides already reported.
void TNetSession::TryRetire(size_t i) {
  TSide& side = sides_[i];
  if (side.Retired) return;
  for (size_t other = 0; other < sides_.size(); ++other)
    if (other != i && !sides_[other].Gone && !side.ReportFrom[other]) return;
  side.Retired = true;
  for (int seat : side.Seats) session_.RetireSeat(seat, session_.RemoteCount(seat));
  if (warn_)
    warn_(side.Link->PeerName() + " left the match; its players stand still from tick " +
          std::to_string(SideCount(side)));
}

// Merges another side's knowledge of a departed side into this one's. The report is matched by the
// exact seat mask, and a sender reporting on itself is dropped.
void TNetSession::OnSeatsLeft(size_t from, const TSeatsLeftMessage& left) {
  size_t gone = sides_.size();
  for (size_t i = 0; i < sides_.size(); ++i)
    if (sides_[i].SeatBits == left.Seats) gone = i;
  // This side's own seats: the sender lost this side, and its link closing tells the rest.
  if (gone == sides_.size() || gone == from) return Drop("a report on seats no other side plays");
  TSide& side = sides_[gone];
  if (side.Retired) return Drop("a report on a side that already stands still");
  // One side's report is enough to give the connection up here too: this closes the link and,
  // unless that side had finished, sends this side's own report, which the others are waiting for.
  if (!side.Gone) OnPeerGone(gone, nullptr);
  side.ReportFrom[from] = true;
  // A report must start at or before the first tick missing here. If this side holds 100 ticks and
  // the report starts at 120, ticks 100 to 119 are lost to it and no common stopping point can be
  // reached.
  const int64_t count = SideCount(side);
  if (left.FirstTick > count)
    throw ENetError("the sides that stay cannot agree where " + side.Link->PeerName() +
                    " stopped (commands from tick " + std::to_string(left.FirstTick) +
                    ", this side holds " + std::to_string(count) + ")");
  // The commands lie tick by tick, so one seat's column is every stride-th entry: with two seats,
  // the second seat's command for the report's fourth tick is at 3 * 2 + 1 = 7.
  const size_t stride = side.Seats.size(), ticks = left.Commands.size() / stride;
  try {
    for (size_t k = 0; k < stride; ++k) {
      std::vector<uint8_t> column;
      for (size_t t = 0; t < ticks; ++t) column.push_back(left.Commands[t * stride + k]);
      session_.AddRemoteCommands(side.Seats[k], left.FirstTick, column);
    }
  } catch (const ENetPacketError& error) {
    Drop(error.what());
  }
  TryRetire(gone);
}

// Decodes one packet and passes it on by type. Goodbyes, byes and reports count as signs of life
// on arrival, while input is left to OnInput, which asks for progress.
void TNetSession::Handle(size_t i, const std::vector<uint8_t>& packet, uint32_t nowMs) {
  TMessage message;
  try {
    message = DecodeMessage(packet);
  } catch (const ENetPacketError& error) {
    Drop(error.what());
    return;
  }
  TSide& side = sides_[i];
  if (const auto* input = std::get_if<TInputMessage>(&message)) {
    // Input from a departed side must not extend its commands: its seats may already have been
    // reported or retired at a fixed tick.
    if (side.Gone) {
      ++stats_.PacketsLate;
      return;
    }
    OnInput(i, *input, nowMs);
  } else if (const auto* goodbye = std::get_if<TGoodbyeMessage>(&message)) {
    side.LastNewMs = nowMs;
    OnGoodbye(i, *goodbye);
  } else if (const auto* bye = std::get_if<TByeMessage>(&message)) {
    side.LastNewMs = nowMs;
    OnPeerGone(i, std::make_exception_ptr(ENetLeftError(
                      "the other side left: " + SanitiseName(bye->Reason, kMaxReasonBytes))));
  } else if (const auto* left = std::get_if<TSeatsLeftMessage>(&message); left && Mesh()) {
    side.LastNewMs = nowMs;
    OnSeatsLeft(i, *left);
  } else {
    Drop(std::string("a ") + MessageName(message) + " message during play");
  }
}

// Handles the three ways a side ends its match. Leaving is an ordinary departure, a desync stops
// this side at once, and finishing is checked against the commands held here.
void TNetSession::OnGoodbye(size_t i, const TGoodbyeMessage& goodbye) {
  TSide& side = sides_[i];
  if (side.Gone) return;
  side.Goodbye = true;
  if (goodbye.Reason == TGoodbyeReason::Left)
    return OnPeerGone(i, std::make_exception_ptr(ENetLeftError(kLeftText)));
  if (goodbye.Reason == TGoodbyeReason::Desync) {
    desynced_ = true;
    side.Gone = true;
    side.Link->Close();
    throw EDesyncError("the other side found that the two sides' matches differ");
  }
  side.PeerEnd = goodbye.EndTick;
  // It finished with every command of this side up to its end, and this side has all of its own:
  // the same simulation must find the same end here.
  if (side.PeerEnd < 1 || side.PeerEnd > SideCount(side)) {
    // Cleared because the claimed end cannot be used: OnPeerGone then treats the side as one that
    // left, not as one that finished.
    side.PeerEnd = 0;
    return OnPeerGone(i, std::make_exception_ptr(ENetError(
                             "the other side finished at tick " + std::to_string(goodbye.EndTick) +
                             " without sending its commands up to it")));
  }
  // With two machines this error is only held back. It surfaces if the commands already received
  // are played out without this side finishing too; if this side has already found another end,
  // OnPeerGone throws its own error.
  OnPeerGone(i, std::make_exception_ptr(EDesyncError("the other side's match ended after tick " +
                                                     std::to_string(side.PeerEnd - 1) +
                                                     ", this side's did not")));
}

// Checks an input packet completely before changing any state, then takes its commands and updates
// the acknowledgement, travel time and lead that SendInput and FrameIntervalMs use.
void TNetSession::OnInput(size_t i, const TInputMessage& in, uint32_t nowMs) {
  TSide& side = sides_[i];
  const uint32_t arrivedMs = side.Link->LastArrivalMs();
  // The signed difference keeps the order right across wraparound: after 0xFFFFFFFF, sequence 1
  // differs by +2 and is accepted. A repeat differs by 0 and counts as stale.
  if (side.AnyInput && int32_t(in.Sequence - side.LastSequence) <= 0) {
    ++stats_.PacketsStale;
    return;
  }
  // Acknowledgements are counts as well, so one equal to the number of commands issued is valid
  // and one above it is impossible.
  const int64_t sent = int64_t(session_.LocalCommands().size());
  if (in.Ack > sent)
    return Drop("it acknowledges tick " + std::to_string(in.Ack - 1) + " but only " +
                std::to_string(sent) + " commands were sent");
  if (side.AnyInput && in.SenderTick < side.LastSenderTick) return Drop("its tick went back");
  // One past the last tick carried: 4 ticks from tick 98 give 102. Commands may run ahead of the
  // sender's own tick only by the largest input delay.
  const int64_t last = int64_t(in.FirstTick) + int64_t(InputTicks(in));
  if (last > int64_t(in.SenderTick) + kMaxInputDelay + 1)
    return Drop("commands for tick " + std::to_string(last - 1) + " at tick " +
                std::to_string(in.SenderTick));
  const int64_t remoteBefore = SideCount(side);
  // A zero mask is the two-seat form, which leaves the seat to be inferred; that works only if the
  // side has exactly one.
  if (in.Seats == 0 && side.Seats.size() != 1)
    return Drop("its commands name no seat and the other side plays several");
  // Bits outside the side's mask are seats it may not command. With the side on 0110 and a packet
  // for 1010, the remainder is 1000 and the warning names seat 3.
  if (const uint8_t foreign = uint8_t(in.Seats & ~side.SeatBits); in.Seats != 0 && foreign != 0)
    return Drop("commands for seat " + std::to_string(std::countr_zero(foreign)) +
                ", which is not the other side's");
  // Each seat's column, all checked before any is taken.
  std::array<std::vector<uint8_t>, kMaxSeats> columns;
  std::array<int, kMaxSeats> seats{};
  size_t count = 0;
  if (in.Seats == 0) {
    seats[count] = side.Seats.front();
    columns[count++] = in.Commands;
  } else {
    const size_t stride = size_t(SeatCount(in.Seats)), ticks = InputTicks(in);
    for (int seat = 0; seat < kMaxSeats; ++seat) {
      if ((in.Seats >> seat & 1) == 0) continue;
      std::vector<uint8_t>& column = columns[count];
      // Here count is both the column being filled and the seat's place within a tick. For seats 1
      // and 3, tick 2 of seat 3 is at 2 * 2 + 1 = 5.
      for (size_t t = 0; t < ticks; ++t) column.push_back(in.Commands[t * stride + count]);
      seats[count++] = seat;
    }
  }
  try {
    // Two passes, so that a bad column for a later seat is found before an earlier seat has been
    // extended.
    for (size_t k = 0; k < count; ++k)
      session_.CheckRemoteCommands(seats[k], in.FirstTick, columns[k]);
    for (size_t k = 0; k < count; ++k)
      session_.AddRemoteCommands(seats[k], in.FirstTick, columns[k]);
  } catch (const ENetPacketError& error) {
    return Drop(error.what());
  }
  // Recorded only after the packet has been accepted; a dropped one with a high sequence or tick
  // would otherwise make the good ones after it look stale.
  side.AnyInput = true;
  side.LastSequence = in.Sequence;
  side.LastSenderTick = in.SenderTick;
  // Only progress keeps the match alive: a peer repeating itself is as good as silent. With
  // more machines a side that holds every command of this one and is not what holds this one
  // back waits for a third, as this one does.
  const bool waitingTogether =
      Mesh() && in.Ack >= sent && SideCount(side) > session_.Tick() - session_.MaxPrediction();
  // New commands or a higher acknowledgement count as progress. For the shared wait, at tick 120
  // with a prediction limit of 8, the side must hold more than 112 ticks here, so that it is not
  // the one stalling this side.
  if (SideCount(side) > remoteBefore || in.Ack > side.PeerAck || waitingTogether)
    side.LastNewMs = nowMs;
  side.PeerAck = std::max<int64_t>(side.PeerAck, in.Ack);

  if (in.HasEcho) {
    // Travel time there and back, without the time the other side held the stamp: stamped at 1000,
    // back at 1080 after a hold of 20, gives 60. The first sample is taken whole, later ones weigh
    // one eighth, so a following 100 gives (7 * 60 + 100) / 8 = 65. The floor of 1 keeps 0 free to
    // mean not yet measured.
    const uint32_t sample = arrivedMs - in.EchoStamp - in.EchoHoldMs;
    // A stamp from the future or from long ago is no measurement.
    if (int32_t(sample) >= 0 && sample < 60000)
      side.RttMs = std::max((side.RttMs == 0 ? 8 * sample : 7 * side.RttMs + sample) / 8, 1u);
  }
  side.HaveEcho = true;
  side.EchoStamp = in.Stamp;
  side.EchoArrivedMs = arrivedMs;

  // Where the other side is now: its tick when it sent, plus the ticks the packet travelled.
  const int64_t remoteNow = int64_t(in.SenderTick) + int64_t(side.RttMs / 2 / kTickMs);
  // Clamped so that it fits the signed byte in which SendInput passes it on.
  side.MyLead = int32_t(std::clamp<int64_t>(session_.Tick() - remoteNow, -127, 127));
  // Each side sees the travel time the same way, so half the difference of the leads is how
  // far this side is ahead, whatever the latency in each direction.
  const int slot = side.LeadCount % kLeadWindow;
  // A running sum over a ring of the last kLeadWindow gaps: once the ring is full, the slot's old
  // value is taken out before it is overwritten. A gap is twice the real lead, so leads of 5 here
  // and -1 there give 6, meaning 3 ticks ahead.
  if (side.LeadCount >= kLeadWindow) side.LeadGapSum -= side.LeadGap[size_t(slot)];
  side.LeadGap[size_t(slot)] = side.MyLead - in.Lead;
  side.LeadGapSum += side.LeadGap[size_t(slot)];
  ++side.LeadCount;

  if (in.HasChecksum) session_.AddRemoteChecksum(in.ChecksumTick, in.Checksum);
}

// Only lengthens frames, so the side ahead slows down and the one behind keeps its normal pace.
// The longest interval wanted for any present side wins.
uint32_t TNetSession::FrameIntervalMs() const {
  // Ahead of the slowest side by a tick or more: each frame 1 ms longer (one tick caught up in
  // 16 frames); by four or more, 2 ms.
  uint32_t interval = kTickMs;
  for (const TSide& side : sides_) {
    const int samples = std::min(side.LeadCount, kLeadWindow);
    if (samples == 0 || side.Gone) continue;
    // The average is still doubled, so 2 means one tick ahead and 8 means four. A sum of 96 over
    // 32 samples gives 3, hence 1 ms more.
    const int64_t aheadTicksX2 = side.LeadGapSum / samples;
    if (aheadTicksX2 >= 8)
      interval = std::max(interval, kTickMs + 2);
    else if (aheadTicksX2 >= 2)
      interval = std::max(interval, kTickMs + 1);
  }
  return interval;
}

// Runs one frame and then sends input to the sides still present. The commands must come in the
// order of the played seats given to the constructor.
bool TNetSession::Frame(uint32_t /*nowMs*/, std::span<const uint8_t> localCommands) {
  if (localCommands.size() != played_.size())
    throw ENetError(std::to_string(localCommands.size()) + " commands for " +
                    std::to_string(played_.size()) + " local seats");
  // The computed seats' commands are the game's: none here.
  std::array<uint8_t, kMaxSeats> commands{};
  std::copy(localCommands.begin(), localCommands.end(), commands.begin());
  bool advanced = false;
  try {
    advanced = session_.AdvanceFrame(std::span(commands.data(), session_.LocalSeats().size()));
  } catch (const EDesyncError&) {
    desynced_ = true;
    throw;
  }
  // Noted after the frame so that ServiceChecked can tell whether the game has run with everything
  // received before it raises a held-back error.
  remoteSeenByFrame_ = session_.RemoteCount();
  if (FrameIntervalMs() > kTickMs) ++stats_.SlowFrames;
  // Sent even when the simulation could not advance: a stalled side must go on acknowledging and
  // repeating its commands, or both could wait for each other.
  for (TSide& side : sides_)
    if (!side.Gone) SendInput(side);
  return advanced;
}

// Sends the commands the side has not acknowledged, so a lost packet is made good by the next one
// without a separate resend.
void TNetSession::SendInput(TSide& side) {
  const std::vector<uint8_t>& local = session_.LocalCommands();
  TInputMessage m;
  m.Sequence = side.Sequence++;
  m.SenderTick = uint32_t(session_.Tick());
  m.Ack = uint32_t(SideCount(side));
  // The acknowledged count is the first tick the side lacks: with 40 acknowledged and 45 issued,
  // ticks 40 to 44 go out, up to the limit per packet.
  m.FirstTick = uint32_t(std::min<int64_t>(side.PeerAck, int64_t(local.size())));
  const size_t count = std::min(local.size() - m.FirstTick, kMaxCommandsPerPacket);
  const std::vector<int>& seats = played_;
  if (session_.Seats() == 2) {
    // Two seats, one a side: the form both sides have always read, the seat known from the role.
    m.Commands.assign(local.begin() + m.FirstTick,
                      local.begin() + std::ptrdiff_t(m.FirstTick + count));
  } else {
    // The played seats may have been given in any order, but the receiver reads the columns in
    // ascending seat order. Computed seats are left out, since they are worked out on each
    // machine.
    std::vector<int> ordered = seats;
    std::sort(ordered.begin(), ordered.end());
    for (int seat : ordered) m.Seats = uint8_t(m.Seats | 1 << seat);
    for (size_t t = m.FirstTick; t < m.FirstTick + count; ++t)
      for (int seat : ordered) m.Commands.push_back(session_.SeatCommands(seat)[t]);
  }
  m.Lead = int8_t(side.MyLead);
  // Read as late as possible: the stamp is the moment the packet leaves.
  const uint32_t nowMs = side.Link->ClockMs();
  m.Stamp = nowMs;
  if (side.HaveEcho) {
    m.HasEcho = true;
    m.EchoStamp = side.EchoStamp;
    m.EchoHoldMs = uint16_t(std::min<uint32_t>(nowMs - side.EchoArrivedMs, 65535));
  }
  if (const std::optional<TTickChecksum> sum = session_.NewestConfirmedChecksum()) {
    m.HasChecksum = true;
    m.ChecksumTick = uint32_t(sum->Tick);
    m.Checksum = sum->Sum;
  }
  const std::vector<uint8_t> bytes = EncodeMessage(m);
  side.Link->Send(bytes, false);
}

// Sends one goodbye at most, and none if nobody is left to hear it. The desync is tested first
// because a match that differs may also have reached its end. In neither case the message keeps
// its default reason.
void TNetSession::SayGoodbye() {
  if (saidGoodbye_ || PeerGone()) return;
  saidGoodbye_ = true;
  TGoodbyeMessage goodbye;
  if (desynced_) {
    goodbye.Reason = TGoodbyeReason::Desync;
  } else if (Finished()) {
    goodbye.Reason = TGoodbyeReason::Finished;
    goodbye.EndTick = uint32_t(session_.EndTick());
  }
  const std::vector<uint8_t> bytes = EncodeMessage(goodbye);
  for (TSide& side : sides_)
    if (!side.Gone) side.Link->Send(bytes, true);
}

// The end must be confirmed with no correction pending, and each side must have acknowledged the
// commands up to it or be gone. Stopping at this side's own end would cut off a side still missing
// some, as they are resent only by further frames.
bool TNetSession::Finished() const {
  const int64_t end = session_.EndTick();
  if (end <= 0 || session_.ConfirmedTicks() < end || session_.CorrectionPending()) return false;
  return std::all_of(sides_.begin(), sides_.end(),
                     [end](const TSide& s) { return s.PeerAck >= end || s.Gone; });
}

}  // namespace bb::net
