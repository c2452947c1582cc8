#pragma once
// A small real world for the match's tests: a match whose grid and start positions the test sets
// before the level is built, drawing on an 800 x 600 memory surface, images made in code in the
// game art's sizes (every pattern a colour of its own), the seats' commands held as buttons, a
// clock that moves 16 ms a tick and a scriptable random generator.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/bomb.h"
#include "game/game_hub.h"
#include "game/goods.h"
#include "game/level.h"
#include "game/match.h"
#include "game/player.h"
#include "game/player_command.h"
#include "game/random.h"
#include "platform/surface.h"
#include "resources/picture_collection.h"
#include "sprites/sprite.h"

namespace bb::test {

constexpr uint32_t kFrameMs = 16;
constexpr uint32_t kDefaultClock = 1000000;

struct TImageSpec {
  std::string Name;
  int32_t PatternWidth, PatternHeight, Patterns;
};

// The game's art as sizes: name, pattern size, pattern count (laid out in one row).
std::vector<TImageSpec> GameArt();

// The colour pattern i of the image at position index of the art shows (RGB565).
uint16_t PatternColour(size_t index, int32_t pattern);

// The art as a prepared picture collection, with an opaque 800 x 600 "Frame" picture under the
// field, for matches that look their images up by name.
void AddGameArt(TPictureCollection& images, const std::vector<TImageSpec>& art = GameArt());

// The commands of a tick of a match of two.
inline std::array<TPlayerCommand, 2> Two(TPlayerCommand one = {}, TPlayerCommand two = {}) {
  return {one, two};
}

// A button of a seat's command, for a test that holds it down as a player would.
struct TPress {
  int32_t Seat;
  uint8_t Bit;  // of TPlayerCommand::Bits
};
constexpr TPress kUp1{0, 1}, kDown1{0, 2}, kLeft1{0, 4}, kRight1{0, 8}, kBomb1{0, 16};
constexpr TPress kUp2{1, 1}, kDown2{1, 2}, kLeft2{1, 4}, kRight2{1, 8}, kBomb2{1, 16};

// Images held apart from the match, so that the match can be made after them.
struct TTestArt {
  TPictureCollection Unused;
};

class TTestHub : private TTestArt, public TMatch {
 public:
  explicit TTestHub(uint32_t clock = kDefaultClock, std::vector<TImageSpec> art = GameArt());

  // The art made in code (RemoveImage takes an image away), the frame picture black.
  TPictureCollectionItem& FindImage(const std::string& name) override;

  // --- The level ---
  TMapCell& Cell(int32_t col, int32_t row) { return FMap[size_t(col)][size_t(row)]; }
  // Ground pattern 0 under every cell.
  void GroundEverywhere();
  void PutBox(int32_t col, int32_t row, bool pushable = true);
  void PutBuilding(int32_t col, int32_t row, int32_t kind = 2);
  void PutWalkThrough(int32_t col, int32_t row, bool breakable);
  // Start positions on cells (col, row) for the two players.
  void StartOn(int32_t col1, int32_t row1, int32_t col2, int32_t row2);
  // Builds the level and the players from the grid and start positions as they are now.
  void StartMatch() { Start(); }
  TPlayerSprite& P1() { return *FPlayers.at(0); }
  TPlayerSprite& P2() { return *FPlayers.at(1); }

  // --- The frame ---
  // While the match is played: one tick of 16 ms per unit of lag with the commands held, and
  // its picture drawn on the screen. Once it is over the clock only moves on, as the game's
  // screen stops ticking then.
  void Frame(int32_t lag = 1);
  void Frames(int32_t count, int32_t lag = 1);
  void Advance(uint32_t ms) { SetNow(Now() + ms); }
  void SetClock(uint32_t now) { SetNow(now); }
  // Holds a button of a seat's command down (or lets it go) for the frames that follow.
  void Hold(TPress press, bool down = true);
  void ReleaseAll() { held_ = {}; }
  // The commands held, by seat.
  std::array<TPlayerCommand, 2>& Held() { return held_; }

  // --- Looking at the world ---
  // Sprites of class T under the engine that are not killed, in creation order.
  template <class T>
  std::vector<T*> Living() {
    std::vector<T*> out;
    for (int32_t i = 0; i < Engine().ChildCount(); ++i)
      if (auto* s = dynamic_cast<T*>(Engine().ChildAt(i)); s && !s->IsDead()) out.push_back(s);
    return out;
  }
  // Fire pieces alive, by cell: pattern.
  std::map<std::pair<int32_t, int32_t>, int32_t> FireCells();
  // A bomb laid for owner on cell (col, row), as the owner's Step lays it.
  TBombSprite& LayBomb(TPlayerSprite& owner, int32_t col, int32_t row);
  // The body recorded for cell (col, row), or none.
  TObjectSprite* BodyAt(int32_t col, int32_t row);
  const TSurface& Screen() const { return surface_; }
  uint16_t ColourOf(const std::string& name, int32_t pattern) const;
  void RemoveImage(const std::string& name);

 private:
  TSurface surface_;
  std::vector<TImageSpec> art_;
  std::vector<std::unique_ptr<TPictureCollectionItem>> images_;
  std::unique_ptr<TPictureCollectionItem> frame_;
  std::array<TPlayerCommand, 2> held_{};
};

}  // namespace bb::test
