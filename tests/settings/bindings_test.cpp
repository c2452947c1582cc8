// The rules every binding keeps across the four key sets: no key does two things, the game's own
// keys stay the game's, a controller drives one player; a refused change changes nothing.
#include "settings/bindings.h"

#include <gtest/gtest.h>

#include "platform/keys.h"

namespace bb {
namespace {

// Key code that the conflicts table expects to be refused as Reserved, like Escape, Return, F12
// and P.
constexpr uint16_t kPause = 19;

// Players are counted from zero here, so the holder {1, Up} belongs to the second player. The
// later tests build on these defaults: controller 2 is with player 0, controller 1 with player 1,
// and Space is held by nobody, which makes it the free key to bind.
TEST(BindingsTest, TheDefaultsKeepTheRules) {
  const TBindings b = DefaultBindings();
  EXPECT_TRUE(IsValid(b));
  EXPECT_EQ(b.Players[0].Controller, 2);
  EXPECT_EQ(b.Players[1].Controller, 1);
  EXPECT_EQ(FindKey(b, vk::Numpad(8)), (TKeyHolder{1, TAction::Up}));
  EXPECT_EQ(FindKey(b, vk::Letter('A')), (TKeyHolder{0, TAction::Bomb}));
  EXPECT_FALSE(FindKey(b, vk::Space));
}

TEST(BindingsTest, KeySetsThreeAndFourTakeKeysOfTheirOwnAndNoController) {
  const TBindings b = DefaultBindings();
  const struct {
    // The cast on the digit row's entry is needed because adding 8 to Digit0 gives an int, which
    // braces would refuse to narrow to uint16_t.
    uint16_t key;
    TKeyHolder holder;
  } cases[] = {
      {vk::Home, {2, TAction::Up}},           {vk::End, {2, TAction::Down}},
      {vk::Delete, {2, TAction::Left}},       {vk::Next, {2, TAction::Right}},
      {vk::Insert, {2, TAction::Bomb}},       {uint16_t(vk::Digit0 + 8), {3, TAction::Up}},
      {vk::Letter('I'), {3, TAction::Down}},  {vk::Letter('U'), {3, TAction::Left}},
      {vk::Letter('O'), {3, TAction::Right}}, {vk::Letter('Y'), {3, TAction::Bomb}},
  };
  for (const auto& c : cases) EXPECT_EQ(FindKey(b, c.key), c.holder) << c.key;
  for (size_t player = 2; player < kPlayerCount; ++player) {
    EXPECT_EQ(b.Players[player].Controller, kNoController) << player;
    // Exactly one key per action, so a press-to-bind on these two sets replaces the whole default
    // binding.
    for (const auto& keys : b.Players[player].Keys) EXPECT_EQ(keys.size(), 1u) << player;
  }
  // The mute key works in a match: no player's key.
  EXPECT_FALSE(FindKey(b, vk::Letter('M')));
}

TEST(BindingsTest, PressToBindReplacesTheFirstKeyOrMovesAKeyOfTheSameActionToTheFront) {
  TBindings b = DefaultBindings();
  EXPECT_EQ(BindKey(b, 1, TAction::Up, vk::Letter('W')), TBindResult::Bound);
  // W took the place of the arrow key Up, which was first in the list; K and Numpad 8 keep their
  // order behind it.
  EXPECT_EQ(b.Players[1][TAction::Up],
            (std::vector<uint16_t>{vk::Letter('W'), vk::Letter('K'), vk::Numpad(8)}));
  // Numpad 8 is already third in this list, so it is moved, not added: W and K shift back one
  // place and no key is lost.
  EXPECT_EQ(BindKey(b, 1, TAction::Up, vk::Numpad(8)), TBindResult::Bound);
  EXPECT_EQ(b.Players[1][TAction::Up],
            (std::vector<uint16_t>{vk::Numpad(8), vk::Letter('W'), vk::Letter('K')}));
  // Key set four's first key goes, its others stay.
  ASSERT_EQ(SetKeys(b, 3, TAction::Up, {uint16_t(vk::Digit0 + 8), vk::Numpad(9)}),
            TBindResult::Bound);
  EXPECT_EQ(BindKey(b, 3, TAction::Up, vk::Letter('T')), TBindResult::Bound);
  EXPECT_EQ(b.Players[3][TAction::Up], (std::vector<uint16_t>{vk::Letter('T'), vk::Numpad(9)}));
  // An empty list is accepted and leaves the action without a key. The next BindKey then has no
  // first key to replace, and Space becomes the only one.
  ASSERT_EQ(SetKeys(b, 0, TAction::Bomb, {}), TBindResult::Bound);
  EXPECT_EQ(BindKey(b, 0, TAction::Bomb, vk::Space), TBindResult::Bound);
  EXPECT_EQ(b.Players[0][TAction::Bomb], (std::vector<uint16_t>{vk::Space}));
  EXPECT_TRUE(IsValid(b));
}

// Every row starts from fresh defaults, so the rows don't depend on each other or on their order.
TEST(BindingsTest, ConflictsAndTheGamesOwnKeysAreRefusedAndChangeNothing) {
  struct {
    // Index from zero; the last row passes kPlayerCount, one past the end, and expects Invalid.
    size_t player;
    TAction action;
    std::vector<uint16_t> keys;
    // The complete new list for the action. One bad entry refuses it all: with Space and A, the
    // free Space must not be bound either. Codes 0 and 256 are Invalid, and so is a list naming
    // the same key twice.
    TBindResult result;
    // Who already has the key; compared for Taken rows only, and left empty in the others.
    TKeyHolder holder;
  } const cases[] = {
      {0,
       TAction::Up,
       {vk::Letter('F')},
       TBindResult::Taken,
       {0, TAction::Down}},                                              // own other action
      {0, TAction::Up, {vk::Up}, TBindResult::Taken, {1, TAction::Up}},  // other player
      {1, TAction::Bomb, {vk::Space, vk::Letter('A')}, TBindResult::Taken, {0, TAction::Bomb}},
      {0, TAction::Bomb, {vk::Escape}, TBindResult::Reserved, {}},
      {0, TAction::Bomb, {vk::Return}, TBindResult::Reserved, {}},
      {0, TAction::Bomb, {vk::F12}, TBindResult::Reserved, {}},
      {0, TAction::Bomb, {vk::Letter('P')}, TBindResult::Reserved, {}},
      {0, TAction::Bomb, {kPause}, TBindResult::Reserved, {}},
      {0, TAction::Bomb, {0}, TBindResult::Invalid, {}},
      {0, TAction::Bomb, {256}, TBindResult::Invalid, {}},
      {0, TAction::Bomb, {vk::Space, vk::Space}, TBindResult::Invalid, {}},
      // Across all four sets.
      {2, TAction::Up, {vk::Up}, TBindResult::Taken, {1, TAction::Up}},
      {0, TAction::Bomb, {vk::Insert}, TBindResult::Taken, {2, TAction::Bomb}},
      {1, TAction::Down, {vk::Letter('I')}, TBindResult::Taken, {3, TAction::Down}},
      {3, TAction::Left, {vk::Home}, TBindResult::Taken, {2, TAction::Up}},
      {3, TAction::Bomb, {vk::Letter('A')}, TBindResult::Taken, {0, TAction::Bomb}},
      {2, TAction::Bomb, {vk::Letter('P')}, TBindResult::Reserved, {}},
      {kPlayerCount, TAction::Bomb, {vk::Space}, TBindResult::Invalid, {}},
  };
  for (const auto& c : cases) {
    TBindings b = DefaultBindings();
    TKeyHolder holder;
    EXPECT_EQ(SetKeys(b, c.player, c.action, c.keys, &holder), c.result)
        << ::testing::PrintToString(c.keys);
    EXPECT_EQ(b, DefaultBindings());
    if (c.result == TBindResult::Taken) {
      EXPECT_EQ(holder, c.holder);
    }
    // BindKey takes a single key, so only one-key rows can be repeated through it; it must give
    // the same answer as SetKeys and also leave the bindings alone.
    if (c.keys.size() == 1) {
      EXPECT_EQ(BindKey(b, c.player, c.action, c.keys[0]), c.result);
      EXPECT_EQ(b, DefaultBindings());
    }
  }
}

TEST(BindingsTest, AControllerDrivesOnePlayer) {
  TBindings b = DefaultBindings();
  EXPECT_EQ(SetController(b, 0, 1), TBindResult::Taken);
  EXPECT_EQ(SetController(b, 0, kMaxController + 1), TBindResult::Invalid);
  EXPECT_EQ(SetController(b, 0, -1), TBindResult::Invalid);
  EXPECT_EQ(b, DefaultBindings());
  // Player 1 has to give controller 1 up before player 0 can take it; the same request was refused
  // as Taken above.
  EXPECT_EQ(SetController(b, 1, kNoController), TBindResult::Bound);
  EXPECT_EQ(SetController(b, 0, 1), TBindResult::Bound);
  EXPECT_EQ(SetController(b, 1, kNoController), TBindResult::Bound);  // both may have none
  EXPECT_TRUE(IsValid(b));
  // Written straight into the field, since SetController would refuse it: players 0 and 1 now
  // share controller 1, which IsValid must notice.
  b.Players[1].Controller = 1;
  EXPECT_FALSE(IsValid(b));

  // Players three and four: any controller no other player has, never one another's.
  TBindings four = DefaultBindings();
  EXPECT_EQ(SetController(four, 2, 1), TBindResult::Taken);
  EXPECT_EQ(SetController(four, 3, 2), TBindResult::Taken);
  // Controller 3 is free in the defaults. Once player 2 has it, the next two requests for it fail,
  // whether from player 3 or from player 0.
  EXPECT_EQ(SetController(four, 2, 3), TBindResult::Bound);
  EXPECT_EQ(SetController(four, 3, 3), TBindResult::Taken);
  EXPECT_EQ(SetController(four, 0, 3), TBindResult::Taken);
  EXPECT_EQ(SetController(four, 3, 4), TBindResult::Bound);
  EXPECT_TRUE(IsValid(four));
  four.Players[3].Controller = 3;
  EXPECT_FALSE(IsValid(four));
}

// Each copy breaks one rule by editing the key lists directly, because SetKeys and BindKey would
// refuse the change.
TEST(BindingsTest, IsValidFindsEveryBrokenRule) {
  TBindings twice = DefaultBindings();
  // K is already one of player 1's keys for Up, so two players now hold it.
  twice.Players[0][TAction::Up].push_back(vk::Letter('K'));
  TBindings reserved = DefaultBindings();
  reserved.Players[1][TAction::Bomb].push_back(vk::Escape);
  TBindings zero = DefaultBindings();
  zero.Players[1][TAction::Bomb].push_back(0);
  TBindings sameAction = DefaultBindings();
  // A repeat within one action's own list counts as broken too, even though no other action is
  // involved.
  sameAction.Players[1][TAction::Bomb].push_back(vk::Slash);
  TBindings threeAndOne = DefaultBindings();
  threeAndOne.Players[2][TAction::Up].push_back(vk::Letter('R'));
  TBindings fourReserved = DefaultBindings();
  // Assigned, not appended: F12 becomes the only Bomb key, so the reserved key is the single fault
  // in this set.
  fourReserved.Players[3][TAction::Bomb] = {vk::F12};
  for (const TBindings* b : {&twice, &reserved, &zero, &sameAction, &threeAndOne, &fourReserved})
    EXPECT_FALSE(IsValid(*b));
}

}  // namespace
}  // namespace bb
