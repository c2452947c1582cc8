// The seats of a match hosted from the window: what each seat may be given, what the host's plan
// makes of the offer (owners, the computer's kinds, the host's own devices, free seats moving the
// others up) and what it refuses, and the network seats screen's layout inside 800 x 600.
#include <gtest/gtest.h>

#include "app/net_seat_plan.h"
#include "app/net_seats_screen.h"
#include "app/player_input.h"
#include "bot/strength.h"
#include "net/messages.h"
#include "platform/text_canvas.h"

namespace bb {
namespace {

using TWho = TNetSeatChoice::TWho;
constexpr uint8_t kComputer = net::kComputerOwner;

// Places count from 1, since owner 0 is the host: Joiner(2) is expected to give owner 2.
TNetSeatChoice Joiner(int32_t place) { return {TWho::Joiner, place, {}}; }
// The strength travels as its integer value in the field that holds the place for a joiner.
TNetSeatChoice Computer(bot::TStrength strength) { return {TWho::Computer, int32_t(strength), {}}; }
TNetSeatChoice Local(TSeatOption device) { return {TWho::Local, 0, device}; }
const TNetSeatChoice kNobody{TWho::Nobody, 0, {}};

// Each row gives a plan and all that PlanNetMatch must make of it. A default first seat is the
// host's own. Its host kind is empty while the host plays alone, but "keys:1" once a second person
// sits at the host's machine. Seats of joiners and of the computer alike are kRemoteSeat there.
TEST(NetSeatPlanTest, APlanMakesTheOffersSeatsAndTheHostsOwnDevices) {
  // The starts in seat order. The first two never appear in MoreStarts; a later seat brings its
  // own, so with the third seat free the fourth seat's player becomes the third and still starts
  // at {560, 0}.
  const std::vector<TPoint> four = {{0, 0}, {560, 480}, {0, 480}, {560, 0}};
  const struct {
    const char* Name;
    std::array<TNetSeatChoice, kMaxPlanSeats> Seats;
    size_t LevelSeats;
    std::vector<uint8_t> Owners;
    std::vector<std::string> Kinds, HostKinds;
    std::vector<TPoint> MoreStarts;
    std::optional<TTextId> Error;
  } cases[] = {
      {"the match of two machines",
       TNetSeatPlan().Seats,
       4,
       {0, 1},
       {"", ""},
       {"", kRemoteSeat},
       {},
       std::nullopt},
      {"three joiners",
       {{{}, Joiner(1), Joiner(2), Joiner(3)}},
       4,
       {0, 1, 2, 3},
       {"", "", "", ""},
       {"", kRemoteSeat, kRemoteSeat, kRemoteSeat},
       {{0, 480}, {560, 0}},
       std::nullopt},
      {"a joiner, the computer and a second person on the controller",
       {{{}, Joiner(1), Computer(bot::TStrength::Hard), Local({TSeatOption::TWho::Controller, 2})}},
       4,
       {0, 1, kComputer, 0},
       {"", "", "computer:hard", ""},
       {"keys:1", kRemoteSeat, kRemoteSeat, "pad:2"},
       {{0, 480}, {560, 0}},
       std::nullopt},
      {"a free seat moves the next up to its start",
       {{{}, Local({TSeatOption::TWho::Keys, 1}), kNobody, Joiner(1)}},
       4,
       {0, 0, 1},
       {"", "", ""},
       {"keys:1", "", kRemoteSeat},
       {{560, 0}},
       std::nullopt},
      {"seats the level does not offer are not played",
       {{{}, Joiner(1), Joiner(2), Joiner(3)}},
       2,
       {0, 1},
       {"", ""},
       {"", kRemoteSeat},
       {},
       std::nullopt},
      {"a joiner to play two seats",
       {{{}, Joiner(1), Joiner(1), kNobody}},
       4,
       {0, 1, 1},
       {"", "", ""},
       {"", kRemoteSeat, kRemoteSeat},
       {{0, 480}},
       std::nullopt},
      {"no joiner",
       {{{}, Computer(bot::TStrength::Easy), kNobody, kNobody}},
       4,
       {0, kComputer},
       {"", "computer:easy"},
       {"", kRemoteSeat},
       {},
       TTextId::NetSeatsNoJoiner},
      {"a second joiner without a first",
       {{{}, Computer(bot::TStrength::Easy), Joiner(2), kNobody}},
       4,
       {0, kComputer, 2},
       {"", "computer:easy", ""},
       {"", kRemoteSeat, kRemoteSeat},
       {{0, 480}},
       TTextId::NetSeatsJoinerGap},
  };
  // The rows with an error compare the other fields too: a refused plan still has its owners and
  // kinds filled in.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TNetSeatPlan plan;
    plan.Seats = c.Seats;
    // Passes only the first LevelSeats starts, which is how the plan learns the level's size. With
    // 2, joiners two and three are left out without an error.
    const TNetPlannedMatch match = PlanNetMatch(
        plan, std::vector<TPoint>(four.begin(), four.begin() + ptrdiff_t(c.LevelSeats)));
    EXPECT_EQ(match.Owners, c.Owners);
    EXPECT_EQ(match.Kinds, c.Kinds);
    EXPECT_EQ(match.HostKinds, c.HostKinds);
    EXPECT_EQ(match.MoreStarts, c.MoreStarts);
    EXPECT_EQ(match.Error, c.Error);
  }
}

// Seats are counted from 0 here, so seat 3 is the fourth. The choice is judged as if it had
// already replaced what the seat holds.
TEST(NetSeatPlanTest, ChoicesThatWouldMakeNoMatchArePassedOver) {
  TNetSeatPlan plan;
  // The host holds seats 0 and 3, joiner one seats 1 and 2: both are at their limit of two.
  plan.Seats = {{{}, Joiner(1), Joiner(1), Local({TSeatOption::TWho::Keys, 1})}};
  // Joiner one has its two seats; the host its second person; joiner three needs a second first.
  EXPECT_FALSE(NetSeatChoiceFits(plan, 4, 3, Joiner(1)));
  // Replacing the host's second person leaves the joiners as 1, 1, 2, with no gap; joiner three in
  // the same seat would make 1, 1, 3.
  EXPECT_TRUE(NetSeatChoiceFits(plan, 4, 3, Joiner(2)));
  EXPECT_FALSE(NetSeatChoiceFits(plan, 4, 3, Joiner(3)));
  // Seat 2 would be the host's third, after 0 and 3. In seat 3 the same controller merely replaces
  // the key set, and the host stays at two.
  EXPECT_FALSE(NetSeatChoiceFits(plan, 4, 2, Local({TSeatOption::TWho::Controller, 1})));
  EXPECT_TRUE(NetSeatChoiceFits(plan, 4, 3, Local({TSeatOption::TWho::Controller, 1})));
  EXPECT_TRUE(NetSeatChoiceFits(plan, 4, 2, Computer(bot::TStrength::Normal)));
  // A seat the level does not offer takes nothing from the others.
  EXPECT_TRUE(NetSeatChoiceFits(plan, 2, 1, Local({TSeatOption::TWho::Controller, 1})));
  // Every seat is offered every joiner, strength and device but key set one, and nobody past the
  // first two.
  for (size_t seat = 1; seat < kMaxPlanSeats; ++seat) {
    const std::vector<TNetSeatChoice> choices = NetSeatChoices(seat, 4);
    // Only the seats from index 2 on have one choice more, nobody, because a match needs its first
    // two seats filled.
    EXPECT_EQ(choices.size(), size_t(kNetJoinerPlaces) + bot::kStrengths.size() + 3 +
                                  size_t(kSeatControllers) + (seat >= 2 ? 1 : 0));
    // Key sets are numbered from 0 in a device, so Number 0 is key set one, "keys:1" in the plans
    // above.
    for (const TNetSeatChoice& choice : choices)
      EXPECT_FALSE(choice.Who == TWho::Local && choice.Device.Who == TSeatOption::TWho::Keys &&
                   choice.Device.Number == 0);
  }
}

// Lays out the screen with one choice in all the seats at a time, for two seats and for four, then
// checks each text's box against the panel and against every other box.
TEST(NetSeatsLayoutTest, EverySeatsTextsFitTheCentredPanelClearOfEachOther) {
  const auto fonts = TFontRenderer::CreateDefault();
  TSurface surface(800, 600);
  TTextCanvas canvas(surface, *fonts);
  const TNetSeatChoice widest[] = {Joiner(3), Computer(bot::TStrength::Normal),
                                   Local({TSeatOption::TWho::Controller, 4}),
                                   Local({TSeatOption::TWho::Keys, 3}), kNobody};
  // Boxes that merely touch do not overlap: with a.Right equal to b.Left the second comparison is
  // false.
  const auto overlap = [](const TRect& a, const TRect& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
  };
  const auto inside = [](const TRect& in, const TRect& out) {
    return in.Left >= out.Left && in.Top >= out.Top && in.Right <= out.Right &&
           in.Bottom <= out.Bottom;
  };
  const TRect& b = kNetSeatsPanel;
  // Equal margins mean centred: a left edge at 100 would need the right one at 700.
  EXPECT_EQ(b.Left, 800 - b.Right);
  EXPECT_EQ(b.Top, 600 - b.Bottom);
  for (const TNetSeatChoice& choice : widest) {
    for (const size_t seats : {size_t(2), size_t(4)}) {
      TNetSeatsView view;
      view.Level = "一个名字很长的关卡名字很长";
      view.Seats = seats;
      // Fills the first seat too, though a real plan keeps that for the host; only the texts'
      // sizes matter here.
      view.Plan.Seats.fill(choice);
      const std::vector<TLaidText> laid = LayOutNetSeats(canvas, view);
      const TRect inner{b.Left + 8, b.Top + 8, b.Right - 8, b.Bottom - 4};
      for (size_t i = 0; i < laid.size(); ++i) {
        EXPECT_TRUE(inside(laid[i].Box, inner)) << laid[i].Text;
        // Starting at i + 1 tests each pair once and never a box against itself.
        for (size_t j = i + 1; j < laid.size(); ++j)
          EXPECT_FALSE(overlap(laid[i].Box, laid[j].Box)) << laid[i].Text << " / " << laid[j].Text;
      }
    }
  }
}

}  // namespace
}  // namespace bb
