// The players' hit-point labels on boards that crowd them: a figure on the top row, four side by
// side, two on one cell, a long bar at the right edge. Every label stays inside the field (never
// over the header or the side panel), no two overlap, and a label with room keeps its usual
// place above its figure.
#include "app/player_labels.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/player_input.h"
#include "app/screens.h"
#include "game/match.h"
#include "platform/surface.h"
#include "platform/text_canvas.h"
#include "tests/game/test_world.h"

namespace bb {
namespace {

struct TCrowdCase {
  const char* Name;
  std::vector<TPoint> Starts;      // two to four, in pixels of the field as levels give them
  std::vector<int32_t> HitPoints;  // per seat; none: the start's 10
  bool UsualPlaces;                // every label has room where it always stood
};

std::string CaseName(const testing::TestParamInfo<TCrowdCase>& info) { return info.param.Name; }

class PlayerLabels : public testing::TestWithParam<TCrowdCase> {
 protected:
  static void SetUpTestSuite() { fonts_ = TFontRenderer::CreateDefault().release(); }
  static void TearDownTestSuite() { delete fonts_; }
  static TFontRenderer* fonts_;

  std::unique_ptr<TMatch> MatchOf(const TCrowdCase& c) {
    test::AddGameArt(images_);
    TMatchSetup setup;
    for (auto& column : setup.Map)
      for (TMapCell& cell : column) cell.Ground = 1;
    setup.StartPos = {c.Starts[0], c.Starts[1]};
    setup.MoreStarts.assign(c.Starts.begin() + 2, c.Starts.end());
    setup.StartTick = test::kDefaultClock;
    auto match = std::make_unique<TMatch>(images_, std::move(setup));
    // The first tick stands every figure on its start.
    match->Tick(test::kFrameMs, 1, std::vector<TPlayerCommand>(c.Starts.size()));
    for (size_t i = 0; i < c.HitPoints.size(); ++i) match->FPlayers[i]->HitPoints = c.HitPoints[i];
    return match;
  }

  TPictureCollection images_;
};
TFontRenderer* PlayerLabels::fonts_ = nullptr;

TEST_P(PlayerLabels, StayInTheFieldApartFromEachOther) {
  const TCrowdCase& c = GetParam();
  const std::unique_ptr<TMatch> match = MatchOf(c);
  TSurface screen(800, 600);
  TTextCanvas canvas(screen, *fonts_);
  const std::vector<TRect> boxes = PlayerLabelBoxes(canvas, match->FPlayers);
  ASSERT_EQ(boxes.size(), c.Starts.size());
  for (size_t i = 0; i < boxes.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "seat " << i + 1);
    EXPECT_GE(boxes[i].Left, kLabelArea.Left);
    EXPECT_GE(boxes[i].Top, kLabelArea.Top);
    EXPECT_LE(boxes[i].Right, kLabelArea.Right);
    EXPECT_LE(boxes[i].Bottom, kLabelArea.Bottom);
    for (size_t j = 0; j < i; ++j) EXPECT_FALSE(Overlaps(boxes[i], boxes[j])) << "and " << j + 1;
    const TImageSprite& body = *match->FPlayers[i]->Body;
    if (c.UsualPlaces) {
      EXPECT_EQ(boxes[i].Top, int32_t(body.Y) - 22);
      EXPECT_EQ(boxes[i].Left, int32_t(body.X) - 1);
    }
  }
  // What is drawn lies where the boxes say: nothing over the header, the frame or the panel.
  DrawPlayerLabels(canvas, match->FPlayers);
  for (int32_t y = 0; y < screen.Height(); ++y)
    for (int32_t x = 0; x < screen.Width(); ++x)
      if (screen.Pixel(x, y) != 0) {
        const bool inBox = std::any_of(boxes.begin(), boxes.end(), [&](const TRect& b) {
          return x >= b.Left && x < b.Right && y >= b.Top && y < b.Bottom;
        });
        ASSERT_TRUE(inBox) << "ink at " << x << "," << y;
      }
}

INSTANTIATE_TEST_SUITE_P(
    Crowds, PlayerLabels,
    testing::Values(
        TCrowdCase{"ApartInTheMiddle", {{120, 200}, {440, 320}}, {}, true},
        TCrowdCase{"TwoOnTheTopRow", {{0, 0}, {560, 0}}, {}, false},
        TCrowdCase{"FourSideBySideOnTheTopRow", {{0, 0}, {40, 0}, {80, 0}, {120, 0}}, {}, false},
        TCrowdCase{"FourSideBySideInTheMiddle",
                   {{200, 240}, {240, 240}, {280, 240}, {320, 240}},
                   {10, 48, 1, 10},
                   false},
        TCrowdCase{"FourOnOneCell", {{280, 200}, {280, 200}, {280, 200}, {280, 200}}, {}, false},
        TCrowdCase{"LongBarsAtTheBottomRightCorner",
                   {{560, 480}, {520, 480}, {560, 440}},
                   {48, 40, -3},
                   false}),
    CaseName);

// The placement itself, on boxes alone: the second of three labels on one place goes under the
// figure, and the third, crowded out of every clear place, still lands inside the field.
TEST(PlaceLabels, ACrowdedOutLabelStillLandsInsideTheField) {
  const TRect field{0, 0, 100, 60};
  const std::vector<TLabelRequest> labels = {
      {{10, 10, 50, 25}, 35}, {{10, 10, 50, 25}, 35}, {{10, 10, 50, 25}, 35}};
  const std::vector<TRect> boxes = PlaceLabels(labels, field);
  EXPECT_EQ(boxes[0], (TRect{10, 10, 50, 25}));
  EXPECT_EQ(boxes[1], (TRect{10, 37, 50, 52}));
  for (const TRect& box : boxes) {
    EXPECT_GE(box.Top, field.Top);
    EXPECT_LE(box.Bottom, field.Bottom);
  }
}

// Only the original two people on the default keys keep the original picture; a replay of a
// match is drawn as that match was.
TEST(OriginalMatch, IsTwoPeopleOnTheDefaultKeys) {
  TBindings rebound = DefaultBindings();
  rebound.Players[0][TAction::Bomb] = {'Q'};
  const struct {
    std::vector<std::string> Seats;
    TBindings Bindings;
    bool Original;
  } cases[] = {
      {{"", ""}, DefaultBindings(), true},
      {{kFedSeat, kFedSeat}, DefaultBindings(), true},
      {{"", ""}, rebound, false},
      {{"", "computer:hard"}, DefaultBindings(), false},
      {{"", kRemoteSeat}, DefaultBindings(), false},
      {{"", "", ""}, DefaultBindings(), false},
  };
  for (const auto& c : cases) {
    TMatchPlan plan;
    plan.Players = c.Seats;
    EXPECT_EQ(OriginalMatch(plan, c.Bindings), c.Original) << testing::PrintToString(c.Seats);
  }
}

}  // namespace
}  // namespace bb
