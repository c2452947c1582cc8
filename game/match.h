#pragma once
// One match: the level, the sprite engine with every sprite of the match, a player per seat (two
// to four), the match clock and the random generator. It advances one tick at a time from the
// time that passed, the lag count and one command per seat, and draws the tick's picture on a
// surface when asked after the tick. It needs no window, no display and no keyboard: where the
// commands come from is its caller's business.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "game/game_hub.h"
#include "game/ground_layer.h"
#include "game/match_rules.h"
#include "game/player_command.h"
#include "game/random.h"
#include "game/sound_events.h"
#include "platform/errors.h"
#include "resources/map_types.h"
#include "resources/picture_collection.h"
#include "sprites/sprite.h"

namespace bb {

// The screen the match is played on: the engine's view.
constexpr int32_t kMatchViewWidth = 800;
constexpr int32_t kMatchViewHeight = 600;

// Commands for another number of seats than the match has, or a setup with too many seats.
BB_DECLARE_ERROR(EMatchError, Exception)

struct TMatchSetup {
  // The level as loaded from its file: the grid and the first two seats' start positions.
  TMapGrid Map{};
  TStartPositions StartPos{};
  // Start positions of seats 3 and 4 (none: a match of two), given as the level's are.
  std::vector<TPoint> MoreStarts;
  // The generator the match draws from, seeded (and perhaps scripted) by the caller.
  TRandom Random;
  // The tick count the match starts at.
  uint32_t StartTick = 0;
  // The rules the match is played by (the defaults: the original game's).
  TMatchRules Rules;
  // Runs on the empty engine before the level is built: sprites made here come first in the
  // tree, as a cursor made when the match starts does.
  std::function<void(TSpriteEngine&)> BeforeLevel;
};

class TMatch : public TGameHub {
 public:
  // Builds the level and a player per seat; throws EMatchError for more than four seats and
  // what building throws (a missing image, say). images must outlive the match.
  TMatch(TPictureCollection& images, TMatchSetup setup);
  ~TMatch() override;
  TMatch(const TMatch&) = delete;
  TMatch& operator=(const TMatch&) = delete;

  // One tick: the clock moves on by elapsedMs, the players take their commands (one per seat,
  // in seat order; another count throws EMatchError and changes nothing), every sprite steps
  // (lag), the time pass runs (fuses, fire lifetimes, pictures, the defeat delay) and the sprites
  // killed in the tick leave the match. Nothing is drawn.
  void Tick(uint32_t elapsedMs, int32_t lag, std::span<const TPlayerCommand> commands);
  // Draws the picture of the last tick on canvas (the frame picture, then what the tick showed,
  // in the order it showed it). Drawing or not changes nothing of the match.
  void Draw(TSurface& canvas);
  int32_t Seats() const { return SeatCount(); }
  // Ticks run so far.
  int64_t Ticks() const { return ticks_; }
  // The sound events of the last tick, in the order they happened.
  const std::vector<TSoundCue>& Cues() const { return cues_; }
  // Whether a player's defeat delay has run out and the result is in.
  bool Over() const { return FMatchPhase == kMatchOver; }
  // Each seat's place, 1 the best: every player standing shares the first; a fallen player comes
  // after all who stand and all who fell later, and players who fell in the same tick share
  // their place (the places of the others are skipped: 1, 2, 2, 4).
  std::vector<int32_t> Places() const;

  // The frame picture and floor tiles, kept drawn between ticks.
  TGroundLayer Ground;

  // --- TGameHub ---
  TPictureCollectionItem& FindImage(const std::string& name) override;
  TSpriteEngine& Engine() override { return engine_; }
  uint32_t Now() const override { return now_; }
  TRandom& Random() override { return random_; }
  void Cue(TSoundEvent event, int32_t variant = 0) override { cues_.push_back({event, variant}); }

 protected:
  // A match whose level and players are made by Start, for a fixture that changes the grid and
  // the start positions, or looks its images up elsewhere, before they are made.
  struct TLaterStart {};
  TMatch(TPictureCollection& images, TMatchSetup setup, TLaterStart);
  // Builds the level from FMap and a player per start position of FStartPos.
  void Start();
  // Puts the clock at now.
  void SetNow(uint32_t now) { now_ = now; }

 private:
  // Saves and puts back the clock, the tick count and the generator with the world.
  friend class TMatchSnapshot;
  friend uint64_t MatchChecksum(TMatch& match);

  TPictureCollection& images_;
  TSpriteEngine engine_;
  TRandom random_;
  uint32_t now_ = 0;
  int64_t ticks_ = 0;
  std::vector<TSoundCue> cues_;
};

}  // namespace bb
