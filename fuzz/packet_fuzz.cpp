// Packets come from anyone who knows the port. The input is read two ways: whole, as one packet
// (it must decode or fail with ENetPacketError, and a decoded message must encode to bytes that
// decode to it again); and cut into packets (a length byte before each) that are fed, in order,
// to a joiner's handshake, to a session in play and to a session of three machines (the packets
// from either other side in turn). None may fail but with the game's network errors: a refusal,
// the other side gone, or a checksum that differs.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_targets.h"
#include "net/handshake.h"
#include "net/memory_link.h"
#include "net/messages.h"
#include "net/net_errors.h"
#include "net/net_session.h"

using namespace bb;
using namespace bb::net;

namespace {

// The smallest game rollback can drive: its state is a hash of every command.
class TCounterGame : public IRollbackGame {
 public:
  void SaveState(int slot) override { slots_[size_t(slot)] = state_; }
  void LoadState(int slot) override { state_ = slots_[size_t(slot)]; }
  void AdvanceTick(std::span<const uint8_t> commands, bool) override {
    fuzz::Require(commands.size() == seats_, "a match ran a tick of another size");
    for (uint8_t c : commands) {
      fuzz::Require(c < 32, "a command of more than five bits reached the game");
      state_ = (state_ ^ c) * 0x100000001b3ull;
    }
  }
  explicit TCounterGame(size_t seats = 2) : seats_(seats) {}
  uint64_t Checksum() override { return state_; }

 private:
  size_t seats_;
  uint64_t state_ = 1;
  uint64_t slots_[kStateSlots] = {};
};

std::vector<std::vector<uint8_t>> CutIntoPackets(std::span<const uint8_t> data) {
  std::vector<std::vector<uint8_t>> packets;
  for (size_t i = 0; i < data.size();) {
    const size_t n = std::min<size_t>(data[i], data.size() - i - 1);
    packets.emplace_back(data.begin() + std::ptrdiff_t(i + 1),
                         data.begin() + std::ptrdiff_t(i + 1 + n));
    i += 1 + n;
  }
  return packets;
}

void NetworkErrorsOnly(const Exception& error) {
  fuzz::RequireClass(error, {"ENetError", "ENetLostError", "ENetLeftError", "EDesyncError"});
}

void FeedTheHandshake(const std::vector<std::vector<uint8_t>>& packets) {
  auto links = MakeMemoryLinks();
  TMemoryLink& peer = *links.first;
  TMemoryLink& mine = *links.second;
  THandshake join = THandshake::Join(mine, "fuzz", "1.0.0", [](const std::string& name) {
    fuzz::Require(name.find('/') == std::string::npos && name != "." && name != "..",
                  "a level name from the peer names a path");
    return std::nullopt;
  });
  uint32_t now = 0;
  fuzz::GameErrorsOnly(
      [&] {
        for (const auto& packet : packets) {
          peer.Send(packet, true);
          peer.Pump(++now);
          if (join.Service(now)) break;
        }
      },
      NetworkErrorsOnly);
}

void FeedTheSession(const std::vector<std::vector<uint8_t>>& packets) {
  auto links = MakeMemoryLinks();
  TMemoryLink& peer = *links.first;
  TMemoryLink& mine = *links.second;
  TCounterGame game;
  TNetSession session(mine, game, 0, {});
  uint32_t now = 0;
  fuzz::GameErrorsOnly(
      [&] {
        for (const auto& packet : packets) {
          peer.Send(packet, false);
          peer.Pump(now);
          session.Service(now);
          session.Frame(now, uint8_t(packet.size()));
          now += kTickMs;
          fuzz::Require(
              session.Rollback().Tick() - session.Rollback().RemoteCount() <= kMaxPrediction,
              "ran further ahead than the prediction window");
        }
      },
      NetworkErrorsOnly);
}

// Three machines: this side plays seat 0, the other two seats 1 and 2; each packet comes from
// one of them in turn, reliable when its first byte is odd.
void FeedTheMesh(const std::vector<std::vector<uint8_t>>& packets) {
  // Plain names, not structured bindings: clang 14 cannot capture those in the lambda below.
  auto one = MakeMemoryLinks();
  auto two = MakeMemoryLinks();
  TMemoryLink* toOne = one.first.get();
  TMemoryLink* toTwo = two.first.get();
  std::unique_ptr<TMemoryLink>& fromOne = one.second;
  std::unique_ptr<TMemoryLink>& fromTwo = two.second;
  TCounterGame game(3);
  const TNetSide sides[] = {{fromOne.get(), {1}}, {fromTwo.get(), {2}}};
  const int local[] = {0};
  TNetSession session(sides, game, 3, local, {});
  uint32_t now = 0;
  fuzz::GameErrorsOnly(
      [&] {
        for (size_t i = 0; i < packets.size(); ++i) {
          TMemoryLink& peer = i % 2 == 0 ? *toOne : *toTwo;
          peer.Send(packets[i], !packets[i].empty() && (packets[i][0] & 1) != 0);
          peer.Pump(now);
          session.Service(now);
          session.Frame(now, uint8_t(packets[i].size()));
          now += kTickMs;
          fuzz::Require(
              session.Rollback().Tick() - session.Rollback().RemoteCount() <= kMaxPrediction,
              "ran further ahead than the prediction window");
        }
      },
      NetworkErrorsOnly);
}

}  // namespace

int bb::fuzz::PacketOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  TMessage message;
  const bool ok = fuzz::GameErrorsOnly(
      [&] { message = DecodeMessage(bytes); },
      [](const Exception& error) { fuzz::RequireClass(error, {"ENetPacketError"}); });
  if (ok) {
    fuzz::GameErrorsOnly(
        [&] {
          fuzz::Require(DecodeMessage(EncodeMessage(message)) == message,
                        "a written message reads to another");
        },
        [](const Exception& error) {
          fuzz::Fault(std::string("a written message does not read: ") + error.what());
        });
  }
  const auto packets = CutIntoPackets(bytes);
  FeedTheHandshake(packets);
  FeedTheSession(packets);
  FeedTheMesh(packets);
  return 0;
}

BB_FUZZ_TARGET(fuzz::PacketOneInput)
