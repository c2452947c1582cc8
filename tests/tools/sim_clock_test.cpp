// sim --clock-start: a match whose clock wraps past 4294967295 plays exactly like any other:
// the same frames of laying, exploding, losing hit points, dying and the result.
#include "sim_fixture.h"

namespace bb::test {
namespace {

using nlohmann::json;

class SimClockTest : public SimTest {};

// The frames of the match's events, read from a state after every frame.
struct TMilestones {
  std::vector<int> Laid, Exploded, Hurt;
  int Defeated = -1, Result = -1;
  bool operator==(const TMilestones&) const = default;
};

TMilestones Milestones(const std::vector<json>& states) {
  TMilestones m;
  for (size_t i = 1; i < states.size(); ++i) {
    const json &was = states[i - 1], &now = states[i];
    const int frame = now["frame"];
    if (now["bombs"].size() > was["bombs"].size()) m.Laid.push_back(frame);
    if (!now["fire"].empty() && was["fire"].empty()) m.Exploded.push_back(frame);
    if (now["players"][0]["hitPoints"] < was["players"][0]["hitPoints"]) m.Hurt.push_back(frame);
    if (now["players"][0]["defeated"] == true && m.Defeated < 0) m.Defeated = frame;
    if (now["state"] == 2 && m.Result < 0) m.Result = frame;
  }
  return m;
}

TEST_F(SimClockTest, AStartNearTheWrapPlaysLikeAnyOther) {
  const fs::path data = MakeData({{"Duel", kDuelLevel}});
  const fs::path bomber = WriteText(dir / "bomber.txt", "0 down A\n");
  const auto run = [&](const std::string& start) {
    return States({"sim", "--data", data.string(), "--level", "Duel", "--names", "Ann,Bob",
                   "--input", bomber.string(), "--clock-start", start, "--state-every", "1",
                   "--until-result"});
  };
  const auto wrapped = run("4294967000"), plain = run("1000000");
  ASSERT_EQ(wrapped.size(), plain.size());
  for (size_t i = 0; i < wrapped.size(); ++i) {
    EXPECT_EQ(wrapped[i]["tick"], uint32_t(4294967000u + 16u * uint32_t(i + 1))) << i;
    EXPECT_EQ(plain[i]["tick"], 1000000u + 16u * uint32_t(i + 1)) << i;
    json a = wrapped[i], b = plain[i];
    a.erase("tick");
    b.erase("tick");
    ASSERT_EQ(a, b) << "frame " << i;
  }
  const TMilestones m = Milestones(plain);
  EXPECT_EQ(Milestones(wrapped), m);
  // The whole match happened: bombs, explosions, hits, the defeat and the result.
  EXPECT_GE(m.Laid.size(), 5u);
  EXPECT_GE(m.Exploded.size(), 5u);
  EXPECT_GE(m.Hurt.size(), 5u);
  EXPECT_GT(m.Defeated, 0);
  EXPECT_EQ(m.Result, int(plain.size()) - 1);
  // The first bomb waits out the pause after the start (more than 210 ms: frame 13) and explodes
  // in the first frame more than 4000 ms after it was laid.
  ASSERT_FALSE(m.Laid.empty());
  EXPECT_EQ(m.Laid.front(), 13);
  EXPECT_EQ(m.Exploded.front(), 13 + 251);
}

}  // namespace
}  // namespace bb::test
