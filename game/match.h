#pragma once
// One match: the level, the sprite engine with every sprite of the match, both players, the
// match clock and the random generator. It advances one tick at a time from the time that passed,
// the lag count and one command per player, and it draws itself on a surface when asked. It
// needs no window, no display and no keyboard: where the commands come from is its caller's
// business.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "game/game_hub.h"
#include "game/ground_layer.h"
#include "game/player_command.h"
#include "game/random.h"
#include "game/sound_events.h"
#include "resources/map_types.h"
#include "resources/picture_collection.h"
#include "sprites/sprite.h"

namespace bb {

// The screen the match is played on: the engine's view.
constexpr int32_t kMatchViewWidth = 800;
constexpr int32_t kMatchViewHeight = 600;

struct TMatchSetup {
  // The level as loaded from its file.
  TMapGrid Map{};
  TStartPositions StartPos{};
  // The generator the match draws from, seeded (and perhaps scripted) by the caller.
  TRandom Random;
  // The tick count the match starts at.
  uint32_t StartTick = 0;
  // Runs on the empty engine before the level is built: sprites made here come first in the
  // tree, as a cursor made when the match starts does.
  std::function<void(TSpriteEngine&)> BeforeLevel;
};

class TMatch : public TGameHub {
 public:
  // Builds the level and both players; throws what building throws (a missing image, say).
  // images must outlive the match.
  TMatch(TPictureCollection& images, TMatchSetup setup);
  ~TMatch() override;
  TMatch(const TMatch&) = delete;
  TMatch& operator=(const TMatch&) = delete;

  // One tick: the clock moves on by elapsedMs, the players take their commands, every sprite
  // steps (lag), the time pass runs (fuses, fire lifetimes, pictures, the defeat delay), the
  // picture of the tick is drawn on canvas when one is given, and the sprites killed in the tick
  // are freed. The state that results is the same with or without a canvas.
  void Tick(uint32_t elapsedMs, int32_t lag, TPlayerCommand player1, TPlayerCommand player2,
            TSurface* canvas = nullptr);
  // Ticks run so far.
  int64_t Ticks() const { return ticks_; }
  // The sound events of the last tick, in the order they happened.
  const std::vector<TSoundCue>& Cues() const { return cues_; }
  // Whether a player's defeat delay has run out and the result is in.
  bool Over() const { return FGameState == kStateResult; }

  // The frame picture and floor tiles, kept drawn between ticks.
  TGroundLayer Ground;

  // --- TGameHub ---
  TPictureCollectionItem& FindImage(const std::string& name) override;
  TSpriteEngine& Engine() override { return engine_; }
  uint32_t Now() const override { return now_; }
  TRandom& Random() override { return random_; }
  void Cue(TSoundEvent event, int32_t variant = 0) override { cues_.push_back({event, variant}); }

 private:
  void Draw(TSurface& canvas);

  TPictureCollection& images_;
  TSpriteEngine engine_;
  TRandom random_;
  uint32_t now_ = 0;
  int64_t ticks_ = 0;
  std::vector<TSoundCue> cues_;
};

}  // namespace bb
