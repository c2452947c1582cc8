// Whole networked matches of the toy game between three and four sessions in one process, each
// side linked to every other over memory links on a virtual clock, under each bad network: every
// side must end in the same state, the state an offline run of the recorded commands reaches. A
// side that leaves, or falls silent, stands still from where the others agree it stopped.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "net/memory_link.h"
#include "net/net_errors.h"
#include "net/net_session.h"
#include "tests/net/net_condition_table.h"
#include "tests/net/toy_game.h"

namespace bb::test {
namespace {

constexpr int64_t kEndTick = 600;
constexpr uint32_t kLimitMs = 120000;

uint64_t ScriptSeed(int side) { return 11 * uint64_t(side + 1); }

struct TSide {
  TToyGame Game{0x5EED};
  std::vector<std::unique_ptr<net::TMemoryLink>> Links;
  std::unique_ptr<net::TNetSession> Session;
  uint32_t NextFrameMs = 0;
  bool Done = false, Gone = false;
  std::string Error;
};

struct TMeshRun {
  std::vector<std::unique_ptr<TSide>> Sides;
};

// How a side leaves at leaveMs: it closes its links, or it is never heard again.
enum class TLeave { None, Closes, FallsSilent };

// sides sides, side k playing seat k, each linked to every other; side 0's packets suffer what
// the condition's host's do, the others' what its joiner's do, each with a generator of its own.
TMeshRun RunMesh(int sides, const TNetCondition& condition, TLeave leave = TLeave::None,
                 int leaver = 0, uint32_t leaveMs = 0) {
  TMeshRun run;
  for (int k = 0; k < sides; ++k) run.Sides.push_back(std::make_unique<TSide>());
  const auto impairment = [&](int side, int to) {
    net::TImpairment i = side == 0 ? condition.Host : condition.Join;
    i.Seed += uint64_t(side * 7 + to) * 131;
    return i;
  };
  std::vector<std::vector<net::TNetSide>> others(static_cast<size_t>(sides));
  for (int a = 0; a < sides; ++a)
    for (int b = a + 1; b < sides; ++b) {
      auto [la, lb] = net::MakeMemoryLinks(impairment(a, b), impairment(b, a));
      others[size_t(a)].push_back({la.get(), {b}});
      others[size_t(b)].push_back({lb.get(), {a}});
      run.Sides[size_t(a)]->Links.push_back(std::move(la));
      run.Sides[size_t(b)]->Links.push_back(std::move(lb));
    }
  net::TRollbackOptions options;
  options.EndTick = kEndTick;
  for (int k = 0; k < sides; ++k) {
    const std::vector<int> mine = {k};
    run.Sides[size_t(k)]->Session = std::make_unique<net::TNetSession>(
        others[size_t(k)], run.Sides[size_t(k)]->Game, sides, mine, options);
  }
  for (uint32_t now = 0; now < kLimitMs; ++now) {
    bool all = true;
    for (int k = 0; k < sides; ++k) {
      TSide& side = *run.Sides[size_t(k)];
      if (leave != TLeave::None && k == leaver && now >= leaveMs && !side.Gone) {
        side.Gone = side.Done = true;
        if (leave == TLeave::Closes) {
          side.Session->SayGoodbye();
          for (auto& link : side.Links) link->Close();
        }
      }
      if (side.Gone) {
        if (leave == TLeave::Closes)
          for (auto& link : side.Links) link->Pump(now);
        continue;
      }
      if (side.Done) continue;
      try {
        side.Session->Service(now);
        if (int32_t(now - side.NextFrameMs) >= 0) {
          const int64_t tick =
              side.Session->Rollback().Tick() + side.Session->Rollback().InputDelay();
          side.Session->Frame(now, ScriptedCommand(ScriptSeed(k), tick));
          side.NextFrameMs += side.Session->FrameIntervalMs();
        }
        if (side.Session->Finished()) {
          side.Session->SayGoodbye();
          side.Done = true;
        }
      } catch (const Exception& error) {
        side.Error = DescribeError(error);
        side.Done = true;
      }
      all = all && side.Done;
    }
    if (all) break;
  }
  // The last goodbyes out.
  for (auto& side : run.Sides)
    for (auto& link : side->Links) link->Pump(kLimitMs);
  return run;
}

// Every seat's commands as a side holds them, to the end (a seat that left: none past its end).
std::vector<std::vector<uint8_t>> Columns(const TSide& side, int seats) {
  std::vector<std::vector<uint8_t>> columns(static_cast<size_t>(seats));
  for (int seat = 0; seat < seats; ++seat)
    for (int64_t t = 0; t < kEndTick; ++t)
      columns[size_t(seat)].push_back(side.Session->Rollback().CommandAt(seat, t));
  return columns;
}

void ExpectOneMatch(const TMeshRun& run, int seats, int left = -1) {
  const TSide& first = *run.Sides[left == 0 ? 1 : 0];
  for (int k = 0; k < seats; ++k) {
    if (k == left) continue;
    SCOPED_TRACE("side " + std::to_string(k));
    const TSide& side = *run.Sides[size_t(k)];
    ASSERT_EQ(side.Error, "");
    ASSERT_TRUE(side.Session->Finished());
    EXPECT_EQ(side.Game.State().Tick, kEndTick);
    EXPECT_EQ(side.Game.State(), first.Game.State());
    EXPECT_EQ(Columns(side, seats), Columns(first, seats));
    EXPECT_LE(side.Session->Rollback().Stats().MaxDepth, net::kMaxPrediction);
  }
  EXPECT_EQ(PlayOffline(0x5EED, Columns(first, seats)), first.Game.State());
}

std::string Figures(const char* name, const TMeshRun& run) {
  std::string stalls, rollbacks, depth, sent;
  for (size_t k = 0; k < run.Sides.size(); ++k) {
    const auto& s = *run.Sides[k]->Session;
    const char* sep = k == 0 ? "" : "/";
    stalls += sep + std::to_string(s.Rollback().Stats().StallFrames);
    rollbacks += sep + std::to_string(s.Rollback().Stats().Rollbacks);
    depth += sep + std::to_string(s.Rollback().Stats().MaxDepth);
    sent += sep + std::to_string(s.Counters().BytesSent * 1000 / (uint64_t(kEndTick) * 16));
  }
  char line[400];
  std::snprintf(line, sizeof line, "%-18s stall frames %s  rollbacks %s  max depth %s  sent %s B/s",
                name, stalls.c_str(), rollbacks.c_str(), depth.c_str(), sent.c_str());
  return line;
}

struct TMeshCase {
  int Sides;
  TNetCondition Condition;
};

std::vector<TMeshCase> MeshCases() {
  std::vector<TMeshCase> cases;
  for (int sides : {3, 4})
    for (const TNetCondition& condition : kNetConditions) cases.push_back({sides, condition});
  return cases;
}

class MemoryMesh : public testing::TestWithParam<TMeshCase> {};

TEST_P(MemoryMesh, EverySideEndsInTheStateOfTheOfflineReplay) {
  const TMeshRun run = RunMesh(GetParam().Sides, GetParam().Condition);
  ExpectOneMatch(run, GetParam().Sides);
  // The scripts are what each side played, whatever the network did to the timing.
  const auto columns = Columns(*run.Sides[0], GetParam().Sides);
  for (int seat = 0; seat < GetParam().Sides; ++seat)
    for (int64_t t = 2; t < kEndTick; ++t)
      ASSERT_EQ(columns[size_t(seat)][size_t(t)], ScriptedCommand(ScriptSeed(seat), t))
          << "seat " << seat << " tick " << t;
  std::printf("%d sides %s\n", GetParam().Sides, Figures(GetParam().Condition.Name, run).c_str());
}

INSTANTIATE_TEST_SUITE_P(Conditions, MemoryMesh, testing::ValuesIn(MeshCases()),
                         [](const auto& param) {
                           return std::to_string(param.param.Sides) + "_" +
                                  param.param.Condition.Name;
                         });

TEST(MemoryMesh, ASideThatLeavesOrFallsSilentStandsStillAndTheOthersPlayOn) {
  const struct {
    const char* Name;
    TLeave Leave;
    int Sides, Leaver;
    TNetCondition Condition;
  } cases[] = {
      {"closes, four sides", TLeave::Closes, 4, 2, kNetConditions[0]},
      {"closes, three sides, lossy", TLeave::Closes, 3, 1, kNetConditions[3]},
      {"the host falls silent", TLeave::FallsSilent, 4, 0, kNetConditions[1]},
      {"falls silent, three sides", TLeave::FallsSilent, 3, 2, kNetConditions[0]},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TMeshRun run = RunMesh(c.Sides, c.Condition, c.Leave, c.Leaver, 3000);
    ExpectOneMatch(run, c.Sides, c.Leaver);
    // The leaver played its script until it went, then stood still to the end.
    const TSide& stayed = *run.Sides[c.Leaver == 0 ? 1 : 0];
    const auto column = Columns(stayed, c.Sides)[size_t(c.Leaver)];
    EXPECT_TRUE(stayed.Session->Rollback().Retired(c.Leaver));
    EXPECT_EQ(stayed.Session->Stats().SidesLeft, 1);
    const int64_t held = stayed.Session->Rollback().RemoteCount(c.Leaver);
    EXPECT_GT(held, 100);
    EXPECT_LT(held, 250);
    for (int64_t t = 2; t < held; ++t)
      ASSERT_EQ(column[size_t(t)], ScriptedCommand(ScriptSeed(c.Leaver), t)) << "tick " << t;
    for (int64_t t = held; t < kEndTick; ++t) ASSERT_EQ(column[size_t(t)], 0) << "tick " << t;
  }
}

}  // namespace
}  // namespace bb::test
