// Networked matches of three and four machines of the real game, each a headless peer in this
// one process over ENet on 127.0.0.1: every side sends its commands to every other, and whatever
// the network does, every side must end in the same state as every other and as the offline
// replay of the match they recorded. The computer's seats play alike on every side; a side that
// leaves stands still and the others play on.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <set>

#include "app/headless_net_peer.h"
#include "net/enet_link.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "tests/app/form_test_support.h"
#include "tests/net/net_condition_table.h"

namespace bb::test {
namespace {

constexpr uint32_t kLimitMs = 60000;
constexpr int64_t kTicks = 300;

// One key set's half of a golden run's script; a side playing one seat reads either set.
std::vector<TKeyEvent> HalfScript(bool playerOne) {
  const std::set<uint16_t> one = {vk::Letter('R'), vk::Letter('F'), vk::Letter('D'),
                                  vk::Letter('G'), vk::Letter('A')};
  const std::set<uint16_t> two = {vk::Up, vk::Down, vk::Left, vk::Right, vk::Slash};
  const std::filesystem::path path =
      std::filesystem::path(BB_SOURCE_DIR) / "tests/golden/cross-result.input";
  const std::vector<uint8_t> bytes = files::ReadAll(path, size_t(16) << 20);
  std::vector<TKeyEvent> side;
  for (const TKeyEvent& event :
       ParseInputScript(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                        path.string()))
    if ((playerOne ? one : two).count(event.Key)) side.push_back(event);
  return side;
}

// A match's seats: who plays each (the host 0, joiners by join order, the computer) and the
// computer's kinds.
struct TSeatPlan {
  const char* Name;
  std::vector<uint8_t> Owners;
  std::vector<std::string> Kinds;
};

struct TMesh {
  std::vector<std::unique_ptr<TTempDir>> maps;
  std::vector<std::unique_ptr<THeadlessNetPeer>> peers;
};

// The joiners' packets, to the host and to each other, suffer what the condition's joiner does,
// each side with a generator of its own.
net::TImpairment JoinImpairment(const TNetCondition& condition, int side) {
  net::TImpairment impairment = condition.Join;
  impairment.Seed += uint64_t(side) * 101;
  return impairment;
}

THeadlessNetSetup Setup(int side, const std::filesystem::path& maps, const TSeatPlan& plan) {
  THeadlessNetSetup setup;
  setup.DataDir = BuiltDataDir();
  setup.UserMapDir = maps;
  setup.Name = std::string("side ") + char('A' + side);
  setup.Level = "Cross";
  setup.Seed = 7;
  setup.Owners = plan.Owners;
  setup.Kinds = plan.Kinds;
  setup.Match.MaxTicks = kTicks;
  setup.Script = HalfScript(side % 2 == 0);
  return setup;
}

// The host and every joiner over ENet, stepped until all are done or the time is up. leave:
// the joiner (by its place, 0: none) that leaves after leaveMs.
void RunMesh(TMesh& mesh, const TSeatPlan& plan, const TNetCondition& condition, int leave = 0,
             uint32_t leaveMs = 0) {
  const int machines = net::MachinesOf(plan.Owners);
  for (int side = 0; side < machines; ++side) mesh.maps.push_back(std::make_unique<TTempDir>());
  auto hostLink = net::TEnetLink::Host("127.0.0.1", 0, condition.Host);
  const uint16_t port = hostLink->Port();
  mesh.peers.push_back(std::make_unique<THeadlessNetPeer>(std::move(hostLink), true,
                                                          Setup(0, mesh.maps[0]->Path(), plan)));
  const auto start = std::chrono::steady_clock::now();
  const auto now = [&] {
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count());
  };
  std::vector<bool> done(size_t(machines), false);
  for (int side = 1; side < machines; ++side) {
    const net::TImpairment impairment = JoinImpairment(condition, side);
    net::TMeshAccess access;
    auto listen = net::TEnetLink::Host("127.0.0.1", 0, impairment);
    access.ListenPort = listen->Port();
    access.Listen = std::move(listen);
    access.Connect = [impairment](const std::string& address, uint16_t at) {
      return std::unique_ptr<net::INetLink>(net::TEnetLink::Join(address, at, impairment));
    };
    mesh.peers.push_back(std::make_unique<THeadlessNetPeer>(
        net::TEnetLink::Join("127.0.0.1", port, impairment), false,
        Setup(side, mesh.maps[size_t(side)]->Path(), plan), std::move(access)));
    // Each joiner is welcomed before the next one connects: the join order is the order made
    // here.
    for (uint32_t t = now(); t < 10000 && mesh.peers.back()->Net().Peer().JoinPlace() == 0;
         t = now()) {
      for (auto& peer : mesh.peers) peer->Step(t);
      mesh.peers[0]->Wait(t, 1);
    }
  }
  std::optional<uint32_t> playStart;
  for (uint32_t t = now(); t < kLimitMs; t = now()) {
    bool all = true;
    for (size_t side = 0; side < mesh.peers.size(); ++side) {
      THeadlessNetPeer& peer = *mesh.peers[side];
      if (!playStart && peer.Net().Started()) playStart = t;
      if (leave > 0 && int(side) == leave && playStart && t - *playStart > leaveMs) peer.Leave(t);
      done[side] = peer.Step(t);
      all = all && done[side];
    }
    if (all) break;
    mesh.peers[0]->Wait(t, 1);
  }
}

void ExpectOneMatch(TMesh& mesh, int left = 0) {
  const THeadlessNetPeer& host = *mesh.peers[0];
  for (size_t side = 0; side < mesh.peers.size(); ++side)
    EXPECT_EQ(mesh.peers[side]->Error(), side == size_t(left) ? mesh.peers[side]->Error() : "")
        << "side " << side;
  ASSERT_EQ(host.Error(), "");
  ASSERT_TRUE(host.LastState());
  EXPECT_EQ(host.Net().ConfirmedTicks(), kTicks);
  const TReplay replay = host.Recording();
  for (size_t side = 1; side < mesh.peers.size(); ++side) {
    if (int(side) == left) continue;
    SCOPED_TRACE("side " + std::to_string(side));
    const THeadlessNetPeer& peer = *mesh.peers[side];
    ASSERT_EQ(peer.Error(), "");
    ASSERT_TRUE(peer.LastState());
    EXPECT_EQ(*peer.LastState(), *host.LastState());
    EXPECT_EQ(peer.Recording().Frames, replay.Frames);
  }
  EXPECT_EQ(PlayNetReplay(BuiltDataDir(), mesh.maps[0]->Path(), replay), *host.LastState());
  // And as the replay command plays it, from the file's text.
  TSimulation offline(BuiltDataDir(), ParseReplay(FormatReplay(replay), "mesh.replay"),
                      mesh.maps[0]->Path());
  while (offline.PlayFrame()) {
  }
  EXPECT_EQ(offline.State().Players, host.LastState()->Players);
  EXPECT_EQ(offline.State().Grid, host.LastState()->Grid);
}

void PrintFigures(const char* name, const TMesh& mesh) {
  for (size_t side = 0; side < mesh.peers.size(); ++side)
    std::printf("%-18s %zu: %s\n", side == 0 ? name : "", side,
                DescribeNetPeer(*mesh.peers[side]).c_str());
}

const TSeatPlan kThree{"three", {0, 1, 2}, {"", "", ""}};
const TSeatPlan kFour{"four", {0, 1, 2, 3}, {"", "", "", ""}};

struct TMeshCase {
  const TSeatPlan* Plan;
  TNetCondition Condition;
};

std::vector<TMeshCase> MeshCases() {
  std::vector<TMeshCase> cases;
  for (const TSeatPlan* plan : {&kThree, &kFour})
    for (const TNetCondition& condition : kNetConditions) cases.push_back({plan, condition});
  return cases;
}

class NetMeshOverEnet : public testing::TestWithParam<TMeshCase> {};

TEST_P(NetMeshOverEnet, EverySideEndsInTheStateOfTheOfflineReplay) {
  TMesh mesh;
  RunMesh(mesh, *GetParam().Plan, GetParam().Condition);
  ExpectOneMatch(mesh);
  PrintFigures(GetParam().Condition.Name, mesh);
}

INSTANTIATE_TEST_SUITE_P(Conditions, NetMeshOverEnet, testing::ValuesIn(MeshCases()),
                         [](const auto& param) {
                           return std::string(param.param.Plan->Name) + "_" +
                                  param.param.Condition.Name;
                         });

TEST(NetMesh, TheComputersSeatsPlayAlikeOnEverySideAndCostNothingOnTheWire) {
  // Two people on two machines, the computer at seats two and four.
  const TSeatPlan plan{
      "computers", {0, 0xFF, 1, 0xFF}, {"", "computer:normal", "", "computer:easy"}};
  TMesh mesh;
  RunMesh(mesh, plan, kNetConditions[1]);
  ExpectOneMatch(mesh);
  // Each side sends only the seat its person plays; the computer's are decided on each side.
  EXPECT_EQ(mesh.peers[0]->Net().Peer().Session().PlayedSeats(), std::vector<int>{0});
  EXPECT_EQ(mesh.peers[1]->Net().Peer().Session().PlayedSeats(), std::vector<int>{2});
  // The seats the computer plays move, on every side alike.
  const TMatchState& last = *mesh.peers[0]->LastState();
  EXPECT_TRUE(last.Players[1].X != 580.0 || last.Players[1].Y != 520.0);
  PrintFigures("computers", mesh);
}

TEST(NetMesh, ASideThatLeavesStandsStillAndTheOthersPlayOn) {
  TMesh mesh;
  RunMesh(mesh, kFour, kNetConditions[0], 2, 1500);
  EXPECT_EQ(mesh.peers[2]->Error(), "left the match");
  ExpectOneMatch(mesh, 2);
  // Its player stood still from where the others agree it stopped, to the end.
  const TReplay replay = mesh.peers[0]->Recording();
  ASSERT_EQ(replay.Frames.size(), size_t(kTicks));
  for (size_t t = size_t(kTicks) - 100; t < replay.Frames.size(); ++t)
    EXPECT_EQ(replay.Frames[t].Commands[2].Bits(), 0) << "tick " << t;
}

}  // namespace
}  // namespace bb::test
