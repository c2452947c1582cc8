// Networked matches of three and four machines of the real game, each a headless peer in this
// one process over ENet on 127.0.0.1: every side sends its commands to every other, and whatever
// the network does, every side must end in the same state as every other and as the offline
// replay of the match they recorded. The computer's seats play alike on every side; a side that
// leaves stands still and the others play on.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

#include "app/headless_net_peer.h"
#include "tests/app/form_test_support.h"
#include "tests/app/net_peers.h"
#include "tests/net/net_condition_table.h"

namespace bb::test {
namespace {

constexpr int64_t kTicks = 300;

// A match's seats: who plays each (the host 0, joiners by join order, the computer) and the
// computer's kinds.
struct TSeatPlan {
  const char* Name;
  std::vector<uint8_t> Owners;
  std::vector<std::string> Kinds;
};

THeadlessNetSetup Setup(const TNetPeers& mesh, int side, const TSeatPlan& plan) {
  THeadlessNetSetup setup = mesh.Setup(side);
  setup.Owners = plan.Owners;
  setup.Kinds = plan.Kinds;
  setup.Match.MaxTicks = kTicks;
  return setup;
}

// The host and every joiner over ENet, stepped until all are done. leave: the joiner (by its
// place, 0: none) that leaves after leaveMs of play.
void RunMesh(TNetPeers& mesh, const TSeatPlan& plan, const TNetCondition& condition, int leave = 0,
             uint32_t leaveMs = 0) {
  std::vector<THeadlessNetSetup> setups;
  for (int side = 0; side < mesh.Machines(); ++side) setups.push_back(Setup(mesh, side, plan));
  mesh.StartOverEnet(setups, condition);
  std::optional<uint32_t> playStart;
  RunOverEnet(mesh, [&](uint32_t t) {
    if (!playStart && mesh.Host().Net().Started()) playStart = t;
    if (leave > 0 && playStart && t - *playStart > leaveMs) mesh.Peer(leave).Leave(t);
  });
}

void ExpectOneMatch(TNetPeers& mesh, int left = 0) {
  const THeadlessNetPeer& host = mesh.Peer(0);
  for (int side = 0; side < mesh.Machines(); ++side)
    EXPECT_EQ(mesh.Peer(side).Error(), side == left ? mesh.Peer(side).Error() : "")
        << "side " << side;
  ASSERT_EQ(host.Error(), "");
  ASSERT_TRUE(host.LastState());
  EXPECT_EQ(host.Net().ConfirmedTicks(), kTicks);
  const TReplay replay = host.Recording();
  for (int side = 1; side < mesh.Machines(); ++side) {
    if (side == left) continue;
    SCOPED_TRACE("side " + std::to_string(side));
    const THeadlessNetPeer& peer = mesh.Peer(side);
    ASSERT_EQ(peer.Error(), "");
    ASSERT_TRUE(peer.LastState());
    EXPECT_EQ(*peer.LastState(), *host.LastState());
    EXPECT_EQ(peer.Recording().Frames, replay.Frames);
  }
  EXPECT_EQ(PlayNetReplay(BuiltDataDir(), mesh.Maps(0), replay), *host.LastState());
  // And as the replay command plays it, from the file's text.
  TSimulation offline(BuiltDataDir(), ParseReplay(FormatReplay(replay), "mesh.replay"),
                      mesh.Maps(0));
  while (offline.PlayFrame()) {
  }
  EXPECT_EQ(offline.State().Players, host.LastState()->Players);
  EXPECT_EQ(offline.State().Grid, host.LastState()->Grid);
}

void PrintFigures(const char* name, const TNetPeers& mesh) {
  for (int side = 0; side < mesh.Machines(); ++side)
    std::printf("%-18s %d: %s\n", side == 0 ? name : "", side,
                DescribeNetPeer(mesh.Peer(side)).c_str());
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
  TNetPeers mesh(net::MachinesOf(GetParam().Plan->Owners));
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
  TNetPeers mesh(2);
  RunMesh(mesh, plan, kNetConditions[1]);
  ExpectOneMatch(mesh);
  // Each side sends only the seat its person plays; the computer's are decided on each side.
  EXPECT_EQ(mesh.Peer(0).Net().Peer().Session().PlayedSeats(), std::vector<int>{0});
  EXPECT_EQ(mesh.Peer(1).Net().Peer().Session().PlayedSeats(), std::vector<int>{2});
  // The seats the computer plays move, on every side alike.
  const TMatchState& last = *mesh.Peer(0).LastState();
  EXPECT_TRUE(last.Players[1].X != 580.0 || last.Players[1].Y != 520.0);
  PrintFigures("computers", mesh);
}

TEST(NetMesh, ASideThatLeavesStandsStillAndTheOthersPlayOn) {
  TNetPeers mesh(4);
  RunMesh(mesh, kFour, kNetConditions[0], 2, 1500);
  EXPECT_EQ(mesh.Peer(2).Error(), "left the match");
  ExpectOneMatch(mesh, 2);
  // Its player stood still from where the others agree it stopped, to the end.
  const TReplay replay = mesh.Peer(0).Recording();
  ASSERT_EQ(replay.Frames.size(), size_t(kTicks));
  for (size_t t = size_t(kTicks) - 100; t < replay.Frames.size(); ++t)
    EXPECT_EQ(replay.Frames[t].Commands[2].Bits(), 0) << "tick " << t;
}

}  // namespace
}  // namespace bb::test
