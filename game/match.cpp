#include "game/match.h"

#include "game/level.h"
#include "game/player.h"

namespace bb {

TMatch::TMatch(TPictureCollection& images, TMatchSetup setup)
    : images_(images), random_(std::move(setup.Random)), now_(setup.StartTick) {
  engine_.SetView(kMatchViewWidth, kMatchViewHeight);
  FMap = setup.Map;
  FStartPos = setup.StartPos;
  FGameState = kStatePlaying;
  if (setup.BeforeLevel) setup.BeforeLevel(engine_);
  BuildLevel(*this);
  CreatePlayers(*this);
}

TMatch::~TMatch() {
  // The lists refer to sprites; the tree goes with the engine.
  FLevelSprites.clear();
  FPlayerList.clear();
  FPlayer1 = FPlayer2 = nullptr;
}

TPictureCollectionItem& TMatch::FindImage(const std::string& name) {
  return images_.FindImage(name);
}

void TMatch::Tick(uint32_t elapsedMs, int32_t lag, TPlayerCommand player1, TPlayerCommand player2,
                  TSurface* canvas) {
  cues_.clear();
  now_ += elapsedMs;
  ++ticks_;
  if (FPlayer1) FPlayer1->Command = player1;
  if (FPlayer2) FPlayer2->Command = player2;
  engine_.Update(lag);
  engine_.TimePass();
  if (canvas) Draw(*canvas);
  engine_.Purge();
}

void TMatch::Draw(TSurface& canvas) {
  engine_.SetSurface(&canvas);
  // The frame picture goes down first; what the tick showed (fire shown at once during the
  // step, then everything the time pass reached) is painted over it in that order.
  Ground.Draw(canvas, FindImage("Frame"), &engine_);
}

}  // namespace bb
