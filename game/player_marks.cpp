/*
 * Shows what a player holds of the extended power-ups as a centred row of badges at the feet of
 * its figure. CreatePlayerMarks adds one sprite per entry of hub.FPlayers, so the players must be
 * made first. Paint asks HeldPowerUps afresh each time it draws, so a change in the player's
 * fields shows without any call to this sprite.
 */
#include "game/player_marks.h"

#include "game/goods.h"
#include "game/player.h"
#include "game/power_ups.h"
#include "sprites/pixel_math.h"

namespace bb {

static_assert(MarkPattern(kGoodsKick) == 0 && MarkPattern(kGoodsDisease) == 4);

TPlayerMarksSprite::TPlayerMarksSprite(TSprite* parent, TGameHub& hub, TBlankSprite)
    : TImageSprite(parent), hub_(hub) {
  SetKindTag(uint8_t(kKind));
}

TPlayerMarksSprite::TPlayerMarksSprite(TSprite* parent, TGameHub& hub, TPlayerSprite& owner)
    : TPlayerMarksSprite(parent, hub, TBlankSprite{}) {
  Image = &hub.FindImage("marks");
  Owner = &owner;
  Collides = false;
  // Reached by every time pass wherever the owner walks: the whole view.
  Width = 800;
  Height = 600;
  SetZ(kMarksZ);
}

void TPlayerMarksSprite::Paint() {
  if (!Image || !Owner || Owner->Defeated || !Owner->Body || !Engine() || !Engine()->Surface())
    return;
  const std::vector<int32_t> held = HeldPowerUps(*Owner);
  if (held.empty()) return;
  const TImageSprite& body = *Owner->Body;
  const int32_t width = int32_t(held.size()) * kMarkPx;
  int32_t x = TruncToPixel(body.X) + body.Width / 2 - width / 2;
  // At the feet: the head's space above is the hit points' label's.
  const int32_t y = TruncToPixel(body.Y) + body.Height - kMarkPx;
  // The unsigned difference stays right when the tick counter wraps. An age of 150 ms gives 0
  // (shown), 250 gives 1 (hidden), 400 gives 2 (shown again).
  const bool blinkOn = (uint32_t(hub_.Now() - Owner->DiseaseTick) / kDiseaseBlinkMs) % 2 == 0;
  for (const int32_t kind : held) {
    if (kind != kGoodsDisease || blinkOn)
      Image->DrawPattern(*Engine()->Surface(), x, y, MarkPattern(kind));
    // A hidden badge keeps its place, so the row does not jump as it blinks.
    x += kMarkPx;
  }
}

void CreatePlayerMarks(TGameHub& hub) {
  if (hub.FRules.PowerUps != TPowerUpSet::Extended) return;
  for (TPlayerSprite* player : hub.FPlayers)
    NewSprite<TPlayerMarksSprite>(hub.Engine(), hub, *player);
}

}  // namespace bb
