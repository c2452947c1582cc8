#pragma once
// A player: an invisible collision box that walks the grid by its controls, is stopped by bombs
// and obstacles, pushes boxes, eases past corners and lays bombs; and its Body, the figure that
// shows it. A player whose hit points run out lies dead for six seconds, then ends the match when
// its fall left at most one player standing; every player then stays in the sprite tree until the
// program ends (the result screen and the hit-point bars go on reading them, and no frame is
// stepped or painted after that one).
#include <cstdint>
#include <vector>

#include "game/game_hub.h"
#include "game/player_command.h"
#include "game/sprite_fields.h"
#include "game/sprite_kind.h"
#include "sprites/image_sprite.h"

namespace bb {

class TBombSprite;
class TObjectSprite;

// Walking bounds: the top-left corners of the first and last column and row.
constexpr double kMinX = 20, kMaxX = 580, kMinY = 40, kMaxY = 520;
constexpr uint32_t kWalkPictureMs = 100;
constexpr uint32_t kBombPauseMs = 210;
constexpr uint32_t kDefeatDelayMs = 6000;
constexpr int32_t kStartHitPoints = 10;
// Where the figure stands relative to the player's position.
constexpr int32_t kBodyOffsetY = 17;
constexpr int32_t kShadowOffsetY = 4;
// A corner nudge.
constexpr double kSlidePx = 3;
// How far a nudge reaches: a footprint overlapping an obstacle by at most this much is eased.
constexpr int32_t kSlideReachPx = 20;
// The footprint SlideAroundObject takes, whatever the player's box.
constexpr int32_t kFootprintPx = 40;

enum : uint8_t { kDirNone = 0, kDirUp = 1, kDirDown = 2, kDirLeft = 3, kDirRight = 4 };

// What the disease does to a player while it lasts.
enum : uint8_t {
  kDiseaseNone = 0,
  kDiseaseReversed = 1,  // up is down and left is right
  kDiseaseCrawl = 2,     // the walk slows to a crawl
  kDiseaseBombs = 3,     // bombs are laid unasked wherever there is one to lay
};
constexpr int32_t kDiseaseKinds = 3;
constexpr uint32_t kDiseaseMs = 10000;
// The crawl's walking speed (thousandths of a pixel per timer interval).
constexpr double kCrawlSpeed = 600.0;
// Holding the bomb key this long sets off the oldest bomb waiting for the remote.
constexpr uint32_t kRemoteHoldMs = 500;

class TPlayerSprite : public TImageSprite {
 public:
  static constexpr TSpriteKind kKind = TSpriteKind::Player;
  TPlayerSprite(TSprite* parent, TGameHub& hub, TBlankSprite) : TImageSprite(parent), hub_(hub) {
    SetKindTag(uint8_t(kKind));
  }
  // A player at (0, 0) with the first player's figure, speed 0, power 1, one bomb, 10 hit points.
  // Throws EPictureCollectionError when "player2", "shadow" or "P" is missing.
  TPlayerSprite(TSprite* parent, TGameHub& hub);

  uint32_t DeathTick = 0;
  double StepLength = 0;
  uint32_t BombTick = 0;
  uint32_t WalkTick = 0;
  int32_t WalkFrame = 0;
  bool Moving = false;
  double OldX = 0;
  double OldY = 0;
  TPictureCollectionItem* Shadow = nullptr;
  int32_t BodyOffsetX = 4;
  // This player's bombs that have not exploded; refers, never owns.
  std::vector<TBombSprite*> Bombs;
  bool Stopped = false;
  // The seat this player sits in (0 the first).
  int32_t Seat = 0;
  // What the player asks for in this tick; the match hands it over before stepping.
  TPlayerCommand Command;
  int32_t MaxBombs = 1;
  int32_t BombCount = 0;
  int32_t Power = 1;
  // Thousandths of a pixel per timer interval.
  double Speed = 0;
  uint8_t Direction = kDirNone;
  // The figure; the engine owns it.
  TImageSprite* Body = nullptr;
  int32_t HitPoints = kStartHitPoints;
  // Hit points lost to fire of blasts this player's own bombs began; decides nothing in play.
  int32_t OwnFireHits = 0;
  bool Defeated = false;
  // The dead figure is on, and DeathTick with it: the six seconds run from here.
  bool DeadShown = false;
  // Extended power-ups held: walking into a bomb kicks it, bombs wait for the remote, bombs are
  // walked over, the next hit is taken by the shield.
  bool CanKick = false;
  bool HasRemote = false;
  bool PassesBombs = false;
  bool Shielded = false;
  // The shield broke at ShieldBrokeTick: the rest of that tick's fire (a blast's pieces either
  // side of a player between two cells) is taken by it too.
  bool ShieldBroke = false;
  uint32_t ShieldBrokeTick = 0;
  // The disease caught (kDisease*) and when: it lasts kDiseaseMs and passes on by touch.
  uint8_t Disease = kDiseaseNone;
  uint32_t DiseaseTick = 0;
  // The bomb key is held, since BombHeldTick (the remote's count).
  bool BombHeld = false;
  uint32_t BombHeldTick = 0;
  using Fields = fields::List<
      fields::Value<&TPlayerSprite::DeathTick>, fields::Value<&TPlayerSprite::BombTick>,
      fields::Value<&TPlayerSprite::WalkTick>, fields::Value<&TPlayerSprite::StepLength>,
      fields::Value<&TPlayerSprite::OldX>, fields::Value<&TPlayerSprite::OldY>,
      fields::Value<&TPlayerSprite::Speed>, fields::Value<&TPlayerSprite::WalkFrame>,
      fields::Value<&TPlayerSprite::BodyOffsetX>, fields::Value<&TPlayerSprite::Seat>,
      fields::Value<&TPlayerSprite::MaxBombs>, fields::Value<&TPlayerSprite::BombCount>,
      fields::Value<&TPlayerSprite::Power>, fields::Value<&TPlayerSprite::HitPoints>,
      fields::Value<&TPlayerSprite::Moving>, fields::Value<&TPlayerSprite::Stopped>,
      fields::Value<&TPlayerSprite::Defeated>, fields::Value<&TPlayerSprite::DeadShown>,
      fields::Value<&TPlayerSprite::Direction>, fields::Command<&TPlayerSprite::Command>,
      fields::Image<&TPlayerSprite::Shadow>, fields::Ref<&TPlayerSprite::Body>,
      fields::Refs<&TPlayerSprite::Bombs>, fields::Kept<&TPlayerSprite::OwnFireHits>,
      fields::Value<&TPlayerSprite::CanKick>, fields::Value<&TPlayerSprite::HasRemote>,
      fields::Value<&TPlayerSprite::PassesBombs>, fields::Value<&TPlayerSprite::Shielded>,
      fields::Value<&TPlayerSprite::Disease>, fields::Value<&TPlayerSprite::DiseaseTick>,
      fields::Value<&TPlayerSprite::BombHeld>, fields::Value<&TPlayerSprite::BombHeldTick>,
      fields::Value<&TPlayerSprite::ShieldBroke>, fields::Value<&TPlayerSprite::ShieldBrokeTick>>;

  // Reads the controls, walks, runs the hit test and lays bombs; a defeated player only waits
  // for its delay to end the match.
  void Step(int32_t lag) override;
  // Blocked by armed bombs and solid obstacles, pushes boxes, eases past corners; the figure
  // follows.
  void Hit(TSprite& other, bool& done) override;
  // Picks the figure's picture (facing and walk, or the dead figure, from whose first showing
  // the six seconds run).
  void Elapse() override;
  // Draws the shadow.
  void Paint() override;

  // No own bomb lies on the cell whose top-left corner is nearest to (x, y).
  bool CanPlaceBomb(double x, double y) const;
  // Own depth 0; the figure takes the depth of the row the player stands in.
  void UpdateDepth(double x, double y);
  // Eases the player 3 pixels past the corner of an obstacle it walks against.
  void SlideAroundObject(TSprite& other);

 private:
  // Puts the player back where this frame's Step found it.
  void Block();
  // Moves the box of body to the neighbour cell in Direction, when that cell takes it.
  bool PushBox(TObjectSprite& body);
  // The disease's effect on this tick's controls, its end, and the remote's hold.
  TPlayerCommand AilingControls(uint32_t now);
  void HoldRemote(uint32_t now, bool held);
  // Walks into a bomb: kicks it when the player can, walks over it when the player passes bombs.
  void MeetBomb(TBombSprite& bomb);
  // This player's fall is the one after which at most one player was left standing.
  bool DecidesTheMatch(uint32_t now) const;
  void EndMatch();

  TGameHub& hub_;
};

// What a seat starts with. Seats take turns: the odd ones (1 and 3) are runners, walking faster
// with fire that reaches one cell, as player one always has; the even ones (2 and 4) are
// bombers, walking slower with fire that reaches two cells, as player two. A level for four
// places the seats so that every runner's nearest rival is a bomber and the other way round.
constexpr double kRunnerSpeed = 2000.0;
constexpr double kBomberSpeed = 1500.0;
struct TStartingTraits {
  double Speed = kRunnerSpeed;  // thousandths of a pixel per timer interval
  int32_t Power = 1;            // cells the fire reaches
  int32_t MaxBombs = 1;         // bombs out at once
  bool operator==(const TStartingTraits&) const = default;
};
// The starting traits of seat (0 the first).
TStartingTraits StartingTraits(int32_t seat);

// The figure of seat (0 the first): "player2", "player1", "player3", "player4"; and the figure
// it shows once defeated: "dead" for the first two seats, "dead3", "dead4" for the others.
const char* FigureOf(int32_t seat);
const char* DeadFigureOf(int32_t seat);

// The cell whose top-left corner is nearest to a position (exactly 20 pixels rounds down).
TPoint NearestCell(double x, double y);

// Makes a player for each start position of hub.FStartPos (hub.FPlayers, listed in
// hub.FPlayerList). Throws ERangeError for fewer than two or more than four.
void CreatePlayers(TGameHub& hub);

}  // namespace bb
