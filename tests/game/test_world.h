#pragma once
// A small real world for the match's tests: a hub with its own engine drawing on an 800 x 600
// memory surface, images made in code in the game art's sizes (every pattern a colour of its
// own), a clock that moves 16 ms a frame, keys and controllers fed through the headless backend
// and a scriptable random generator.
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
#include "game/player.h"
#include "game/player_command.h"
#include "game/random.h"
#include "platform/headless_backend.h"
#include "platform/input.h"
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

class TTestHub : public TGameHub {
 public:
  explicit TTestHub(uint32_t clock = kDefaultClock, std::vector<TImageSpec> art = GameArt());

  TPictureCollectionItem& FindImage(const std::string& name) override;
  TSpriteEngine& Engine() override { return engine_; }
  uint32_t Now() const override { return now_; }
  TRandom& Random() override { return random_; }
  void Cue(TSoundEvent event, int32_t variant = 0) override { Cues.push_back({event, variant}); }
  // The keyboard and controllers, read into each player's command every frame through the
  // default key sets.
  const TInput& Input() const { return input_; }
  // Every sound event so far, in order.
  std::vector<TSoundCue> Cues;

  // --- The level ---
  TMapCell& Cell(int32_t col, int32_t row) { return FMap[size_t(col)][size_t(row)]; }
  // Ground pattern 0 under every cell.
  void GroundEverywhere();
  void PutBox(int32_t col, int32_t row, bool pushable = true);
  void PutBuilding(int32_t col, int32_t row, int32_t kind = 2);
  void PutWalkThrough(int32_t col, int32_t row, bool breakable);
  // Start positions on cells (col, row) for the two players.
  void StartOn(int32_t col1, int32_t row1, int32_t col2, int32_t row2);
  // BuildLevel and CreatePlayers, as the form does when a match starts.
  void StartMatch();
  TPlayerSprite& P1() { return *FPlayers.at(0); }
  TPlayerSprite& P2() { return *FPlayers.at(1); }

  // --- The frame ---
  // The clock moves 16 ms per unit of lag, the input is read into the players' commands, and
  // while playing the engine runs Update, the time pass, the painting and Purge, as a match does.
  void Frame(int32_t lag = 1);
  void Frames(int32_t count, int32_t lag = 1);
  void Advance(uint32_t ms) { now_ += ms; }
  void SetClock(uint32_t now) { now_ = now; }
  void Hold(uint16_t key, bool down = true) { backend_.SetKey(key, down); }
  void ReleaseAll();
  void SetControllers(std::vector<TControllerState> pads) {
    backend_.SetControllers(std::move(pads));
  }

  // --- Looking at the world ---
  // Sprites of class T under the engine that are not killed, in creation order.
  template <class T>
  std::vector<T*> Living() {
    std::vector<T*> out;
    for (int32_t i = 0; i < engine_.ChildCount(); ++i)
      if (auto* s = dynamic_cast<T*>(engine_.ChildAt(i)); s && !s->IsDead()) out.push_back(s);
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
  THeadlessBackend backend_;
  TInput input_;
  TRandom random_;
  TSurface surface_;
  TSpriteEngine engine_;
  uint32_t now_;
  std::vector<TImageSpec> art_;
  std::vector<std::unique_ptr<TPictureCollectionItem>> images_;
};

}  // namespace bb::test
