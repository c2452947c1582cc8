// The manual's pictures of the extended power-ups and of sudden death (docs/shots, made by
// scripts/powerup-pictures.sh): each is played again as the script plays it, and the frame it
// saves still shows what the manual says of it.
#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "sim_fixture.h"

namespace bb::test {
namespace {

using nlohmann::json;

const fs::path kShots = fs::path(BB_SOURCE_DIR) / "docs" / "shots";

struct TPicture {
  std::string Name, Input, Rolls, Rules, File;
  int Frame = 0;
};

// The pictures docs/shots/pictures.tsv lists.
std::vector<TPicture> ListedPictures() {
  std::vector<TPicture> pictures;
  std::istringstream lines(ReadText(kShots / "pictures.tsv"));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    TPicture picture;
    fields >> picture.Name >> picture.Input >> picture.Frame >> picture.Rolls >> picture.Rules >>
        picture.File;
    EXPECT_FALSE(fields.fail()) << line;
    pictures.push_back(picture);
  }
  return pictures;
}

// The state lines of a picture's run, by frame, and the frame it shows.
struct TRun {
  std::map<int, json> States;
  int Frame = 0;

  const json& At(int frame) const { return States.at(frame); }
  const json& Player(int frame, int seat) const { return At(frame)["players"][size_t(seat)]; }
  bool Holds(int frame, int seat, int kind) const {
    const json& held = Player(frame, seat)["held"];
    return std::find(held.begin(), held.end(), kind) != held.end();
  }
  // The first frame after `from` whose sounds hold `sound`, or -1.
  int FirstSound(const std::string& sound, int from = -1) const {
    for (const auto& [frame, state] : States) {
      const json& sounds = state["sounds"];
      if (frame > from && std::find(sounds.begin(), sounds.end(), sound) != sounds.end())
        return frame;
    }
    return -1;
  }
  // The kinds of the power-ups lying on the field in frame.
  std::vector<int> PowerUpKinds(int frame) const {
    std::vector<int> kinds;
    for (const json& powerUp : At(frame)["powerups"]) kinds.push_back(powerUp["kind"]);
    return kinds;
  }
  // How many cells of the grid hold an obstacle in frame, and whether (col, row) does.
  int ClosedCells(int frame) const {
    int closed = 0;
    for (const json& column : At(frame)["grid"])
      for (const json& cell : column) closed += cell != 0;
    return closed;
  }
  bool Closed(int frame, int col, int row) const {
    return At(frame)["grid"][size_t(col)][size_t(row)] != 0;
  }
  // The bombs of `owner` (1 to 4) lying in frame, as {col, row}.
  std::vector<std::pair<int, int>> Bombs(int frame, int owner) const {
    std::vector<std::pair<int, int>> bombs;
    for (const json& bomb : At(frame)["bombs"])
      if (bomb["owner"] == owner) bombs.emplace_back(bomb["col"], bomb["row"]);
    return bombs;
  }
};

constexpr int kFrameMs = 16;
constexpr int kFuseFrames = 4000 / kFrameMs;
constexpr int kCellPx = 40;
constexpr int CellX(int col) { return 20 + kCellPx * col; }
constexpr int CellY(int row) { return 40 + kCellPx * row; }
constexpr int kColumns = 15, kRows = 13;
// How many frames each run plays past its picture, for what follows it.
constexpr int kFramesAfter = 100;

struct TClaim {
  const char* Name;
  std::function<void(const TRun&)> Check;
};

const TClaim kClaims[] = {
    {"kick",
     [](const TRun& run) {
       const int f = run.Frame, kicked = run.FirstSound("kick");
       ASSERT_GT(kicked, 0);
       ASSERT_LT(kicked, f);
       EXPECT_TRUE(run.Holds(f, 0, 4));
       // Laid on (2, 0), the bomb slides along the top row: mid-way in the picture, then
       // resting against the stone of (9, 0).
       EXPECT_EQ(run.Bombs(kicked - 1, 1), (std::vector<std::pair<int, int>>{{2, 0}}));
       const auto sliding = run.Bombs(f, 1);
       ASSERT_EQ(sliding.size(), 1u);
       EXPECT_GT(sliding[0].first, 3);
       EXPECT_LT(sliding[0].first, 7);
       EXPECT_EQ(sliding[0].second, 0);
       EXPECT_NE(run.At(f)["grid"][9][0], 0);
       EXPECT_EQ(run.Bombs(f + 30, 1), (std::vector<std::pair<int, int>>{{8, 0}}));
     }},
    {"remote",
     [](const TRun& run) {
       const int f = run.Frame;
       EXPECT_TRUE(run.Holds(f, 0, 5));
       ASSERT_EQ(run.Bombs(f, 1), (std::vector<std::pair<int, int>>{{1, 0}}));
       // It has lain there longer than an ordinary fuse.
       int laid = f;
       while (laid > 0 && run.Bombs(laid - 1, 1) == run.Bombs(f, 1)) --laid;
       EXPECT_GT(f - laid, kFuseFrames);
       // The bomb key held half a second sets it off.
       const int fired = run.FirstSound("remote", f);
       ASSERT_GT(fired, f);
       EXPECT_TRUE(run.Bombs(fired, 1).empty());
       EXPECT_EQ(run.FirstSound("explosion", f), fired);
     }},
    {"pass",
     [](const TRun& run) {
       const int f = run.Frame;
       EXPECT_TRUE(run.Holds(f, 0, 6));
       ASSERT_EQ(run.Bombs(f, 2), (std::vector<std::pair<int, int>>{{7, 2}}));
       // Player one stands on the third row inside the bomb's cell, further than the bomb
       // would let anybody come (her box is 36 pixels wide).
       const json& one = run.Player(f, 0);
       EXPECT_EQ(one["y"], CellY(2));
       EXPECT_GT(one["x"], CellX(7) - 36);
       EXPECT_LT(one["x"], CellX(8));
       // And she walks on through it while it still lies there.
       int through = f;
       while (through < f + kFramesAfter && run.Player(through, 0)["x"] < CellX(8)) ++through;
       EXPECT_EQ(run.Bombs(through, 2), (std::vector<std::pair<int, int>>{{7, 2}}));
     }},
    {"shield",
     [](const TRun& run) {
       const int f = run.Frame, broke = run.FirstSound("shield-broken");
       ASSERT_GT(broke, 0);
       ASSERT_LE(broke, f);
       EXPECT_TRUE(run.Holds(broke - 1, 0, 7));
       EXPECT_FALSE(run.Holds(f, 0, 7));
       // Player one on (3, 2), in the reach of player two's fire, which burns in the picture;
       // nobody loses a hit point.
       const json& one = run.Player(f, 0);
       EXPECT_EQ(one["x"], CellX(3));
       EXPECT_EQ(one["y"], CellY(2));
       EXPECT_EQ(one["hitPoints"], run.Player(broke - 1, 0)["hitPoints"]);
       EXPECT_FALSE(run.At(f)["fire"].empty());
       EXPECT_EQ(run.FirstSound("hit"), -1);
     }},
    {"disease",
     [](const TRun& run) {
       const int f = run.Frame, infected = run.FirstSound("infected");
       ASSERT_GT(infected, 0);
       ASSERT_LT(infected, f);
       // Player one took the skull; player two caught it from her by the touch.
       EXPECT_TRUE(run.Holds(infected - 1, 0, 8));
       EXPECT_FALSE(run.Holds(infected - 1, 1, 8));
       EXPECT_TRUE(run.Holds(f, 0, 8));
       EXPECT_TRUE(run.Holds(f, 1, 8));
       // Reversed keys: player two walks up to her and, "up" still held, away downwards.
       EXPECT_LT(run.Player(infected, 1)["y"], run.Player(infected - 20, 1)["y"]);
       EXPECT_GT(run.Player(f, 1)["y"], run.Player(infected, 1)["y"]);
     }},
    {"badges",
     [](const TRun& run) {
       const int f = run.Frame;
       // A badge at each player's feet (her kick, his shield), both still standing, and the
       // skull of the other crate left on the field.
       EXPECT_EQ(run.Player(f, 0)["held"], json::array({4}));
       EXPECT_EQ(run.Player(f, 1)["held"], json::array({7}));
       for (int seat : {0, 1}) EXPECT_GT(run.Player(f, seat)["hitPoints"], 0);
       EXPECT_EQ(run.PowerUpKinds(f), std::vector<int>{8});
       EXPECT_TRUE(run.Bombs(f, 1).empty() && run.Bombs(f, 2).empty());
       EXPECT_TRUE(run.At(f)["fire"].empty());
     }},
    {"sudden_death",
     [](const TRun& run) {
       const int f = run.Frame, closing = run.FirstSound("sudden-death");
       ASSERT_GT(closing, 0);
       ASSERT_LT(closing, f);
       // The round's time ran out, and the arena began to close at once.
       EXPECT_GT(run.At(closing - 1)["timeLeft"], 0);
       EXPECT_EQ(run.At(closing)["timeLeft"], 0);
       EXPECT_EQ(run.At(f)["timeLeft"], 0);
       // The edge is closed all round, where it was open before; the next ring is closing.
       int edgeOpenBefore = 0, nextRingClosed = 0, nextRing = 0;
       for (int col = 0; col < kColumns; ++col)
         for (int row = 0; row < kRows; ++row) {
           const bool edge = col == 0 || row == 0 || col == kColumns - 1 || row == kRows - 1;
           const bool next =
               !edge && (col == 1 || row == 1 || col == kColumns - 2 || row == kRows - 2);
           if (edge) {
             EXPECT_TRUE(run.Closed(f, col, row)) << col << "," << row;
             edgeOpenBefore += !run.Closed(closing - 1, col, row);
           }
           if (next) {
             ++nextRing;
             nextRingClosed += run.Closed(f, col, row) && !run.Closed(closing - 1, col, row);
           }
         }
       EXPECT_GT(edgeOpenBefore, 30);
       EXPECT_GT(nextRingClosed, 0);
       EXPECT_LT(nextRingClosed, nextRing / 2);
       EXPECT_GT(run.ClosedCells(f + kFramesAfter - 1), run.ClosedCells(f));
       // Both players stand in the open middle, their badges at their feet.
       for (int seat : {0, 1}) {
         const json& player = run.Player(f, seat);
         EXPECT_GT(player["hitPoints"], 0);
         EXPECT_FALSE(run.Closed(f, (int(player["x"]) - 20 + kCellPx / 2) / kCellPx,
                                 (int(player["y"]) - 40 + kCellPx / 2) / kCellPx));
         EXPECT_EQ(player["held"].size(), 1u);
       }
     }},
};

TEST(PowerUpPicturesListTest, EveryListedPictureHasItsClaimAndNoneIsMissing) {
  std::set<std::string> listed, claimed;
  for (const TPicture& picture : ListedPictures()) listed.insert(picture.Name);
  for (const TClaim& claim : kClaims) claimed.insert(claim.Name);
  EXPECT_EQ(listed, claimed);
}

class PowerUpPictureTest : public SimTest, public testing::WithParamInterface<TClaim> {};

TEST_P(PowerUpPictureTest, TheSavedFrameShowsThePowerUpAtWork) {
  const std::vector<TPicture> pictures = ListedPictures();
  const auto picture = std::find_if(pictures.begin(), pictures.end(),
                                    [](const TPicture& p) { return p.Name == GetParam().Name; });
  ASSERT_NE(picture, pictures.end());
  const fs::path data = MakeData({{"Workshop", ReadText(kShots / "Workshop.txt")}});
  const fs::path png = dir / "picture.png";
  const std::string frame = std::to_string(picture->Frame);
  const auto states =
      States({"sim", "--data", data.string(), "--level", "Workshop", "--names", "Ann,Bob",
              "--rules", picture->Rules, "--input", (kShots / picture->Input).string(), "--rolls",
              picture->Rolls, "--frames", std::to_string(picture->Frame + kFramesAfter),
              "--state-every", "1", "--screenshot", frame + ":" + png.string()});
  const TPngPixels shot = ReadPngPixels(png);
  EXPECT_EQ(std::pair(shot.Width, shot.Height), std::pair(800, 600));
  TRun run;
  run.Frame = picture->Frame;
  for (const json& state : states) run.States[state["frame"]] = state;
  ASSERT_EQ(run.States.size(), size_t(picture->Frame + kFramesAfter));
  GetParam().Check(run);
}

INSTANTIATE_TEST_SUITE_P(Pictures, PowerUpPictureTest, testing::ValuesIn(kClaims),
                         [](const testing::TestParamInfo<TClaim>& claim) {
                           return std::string(claim.param.Name);
                         });

}  // namespace
}  // namespace bb::test
