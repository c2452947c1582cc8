// What network play costs apart from the game: writing and reading an input packet, and the
// rollback session's own work per frame when every frame corrects the last eight ticks (a game
// whose save, load and tick are next to free, so the figure is the session's alone). The cost
// of the match's own save, restore and re-simulation is measured beside the match.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "net/memory_link.h"
#include "net/messages.h"
#include "net/net_session.h"
#include "net/rollback.h"

namespace bb {
namespace {

net::TInputMessage FullWindowInput() {
  net::TInputMessage m;
  m.Sequence = 1000;
  m.SenderTick = 5000;
  m.Ack = 4990;
  m.FirstTick = 4992;
  m.Commands.assign(11, 9);
  m.HasEcho = m.HasChecksum = true;
  return m;
}

void BM_NetEncodeInput(benchmark::State& state) {
  const net::TInputMessage m = FullWindowInput();
  for (auto _ : state) benchmark::DoNotOptimize(net::EncodeMessage(m));
}
BENCHMARK(BM_NetEncodeInput);

void BM_NetDecodeInput(benchmark::State& state) {
  const std::vector<uint8_t> bytes = net::EncodeMessage(FullWindowInput());
  for (auto _ : state) benchmark::DoNotOptimize(net::DecodeMessage(bytes));
  state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_NetDecodeInput);

class TTinyGame : public net::IRollbackGame {
 public:
  void SaveState(int slot) override { slots_[slot] = state_; }
  void LoadState(int slot) override { state_ = slots_[slot]; }
  void AdvanceTick(std::span<const uint8_t> commands, bool) override {
    state_ = (state_ ^ (commands[0] | commands[1] << 5)) * 0x100000001b3ull;
  }
  uint64_t Checksum() override { return state_; }

 private:
  uint64_t state_ = 1;
  uint64_t slots_[net::kStateSlots] = {};
};

// Every frame the other side's command of eight ticks ago arrives, and differs from the
// prediction: eight ticks loaded and simulated again, each frame.
void BM_NetRollbackSessionEightTickCorrection(benchmark::State& state) {
  TTinyGame game;
  net::TRollbackSession session(game, 0, {});
  for (int i = 0; i < net::kMaxPrediction; ++i) session.AdvanceFrame(1);
  uint8_t command = 0;
  for (auto _ : state) {
    command = uint8_t((command + 1) & 0x1F);
    const uint8_t one[1] = {command};
    session.AddRemoteCommands(session.RemoteCount(), one);
    session.AdvanceFrame(3);
  }
  state.counters["depth"] = double(session.Stats().MaxDepth);
}
BENCHMARK(BM_NetRollbackSessionEightTickCorrection);

// Both sides of a match over memory links: per iteration one frame on each side, with the
// packets written, queued, read and checked.
void BM_NetSessionFramePair(benchmark::State& state) {
  auto [hostLink, joinLink] = net::MakeMemoryLinks();
  TTinyGame hostGame, joinGame;
  net::TNetSession host(*hostLink, hostGame, 0, {}), join(*joinLink, joinGame, 1, {});
  uint32_t now = 0;
  for (auto _ : state) {
    now += net::kTickMs;
    host.Service(now);
    join.Service(now);
    host.Frame(now, uint8_t(now / 64 % 32));
    join.Frame(now, uint8_t(now / 80 % 32));
  }
  state.counters["bytes_per_frame"] =
      double(hostLink->Counters().BytesSent) / double(std::max<int64_t>(1, host.Rollback().Tick()));
}
BENCHMARK(BM_NetSessionFramePair);

}  // namespace
}  // namespace bb
