#pragma once
// What the computer player sees of a match in one tick: the grid's obstacles, the bombs with the
// frame each will go off in, the fire pieces with the last frame each can hurt, the power-ups
// and the players. Times are frames of the match's 16 ms tick counted from now: frame 1 is the
// tick the next command plays in.
#include <array>
#include <cstdint>
#include <vector>

#include "game/game_hub.h"

namespace bb::bot {

constexpr int32_t kCells = kGridColumns * kGridRows;
// A frame that never comes.
constexpr int32_t kForever = 1 << 20;
constexpr int32_t kTickMs = 16;
// A bomb goes off in the first frame more than the fuse after laying; its fire hurts in the
// updates of the 13 frames after that (the piece dies in the first render more than 200 ms on).
constexpr int32_t kFireFrames = 13;

constexpr int32_t CellIndex(int32_t col, int32_t row) { return col * kGridRows + row; }
constexpr int32_t ColOf(int32_t cell) { return cell / kGridRows; }
constexpr int32_t RowOf(int32_t cell) { return cell % kGridRows; }

enum class TTerrain : uint8_t { Free, WalkThrough, Box, Building };

struct TBoardCell {
  TTerrain Terrain = TTerrain::Free;
  bool Breakable = false;  // fire destroys it (a box, or a breakable walk-through obstacle)
  bool Pushable = false;   // a box a player can push
};

struct TBoardBomb {
  int32_t Cell = 0;
  int32_t Owner = 0;         // the owner's seat (0 the first)
  int32_t ExplodeFrame = 1;  // by its own fuse
  bool OwnerNear = true;     // players still walk over it
  int32_t Power = 1;
  // The first frame in whose update it may stop letting players over it: 1 when it already
  // has; else the soonest its owner, walking straight away at its speed, is more than 42 pixels
  // off along an axis (the bomb sees that after the owner's step, and holds from the next
  // update); kForever when its owner is down and it lets players over it to the end.
  int32_t CloseFrame = 1;
  // Its fire counts: the computer has noticed it (its reaction time has passed).
  bool Noticed = true;
  // Frames past ExplodeFrame it may still wait: a remote bomb goes off whenever its owner likes
  // from ExplodeFrame on, until its own long fuse; 0 for a bomb its fuse sets off.
  int32_t WaitFrames = 0;
  // The extended rules' (bot/extended_rules.h): a bomb that waits for the remote, its place
  // among its owner's waiting ones (a hold sets off the oldest first), and the frame its plain
  // four-second fuse comes in.
  bool Remote = false;
  int32_t RemoteRank = 0;
  int32_t FuseFrame = 1;
  // A kicked bomb sliding: the cell it is leaving (Cell is where it will burst); -1 for none.
  int32_t SlideFrom = -1;
};

// The first frame the bomb can hold a body of seat that stands on it then: never its owner's
// (the owner is far from it once it closes), else its CloseFrame.
constexpr int32_t HoldFrame(const TBoardBomb& bomb, int32_t seat) {
  return bomb.Owner == seat ? kForever : bomb.CloseFrame;
}
// The frames a bomb stays open for an owner that stands offset pixels off it along its farther
// axis, walking stepPx a frame.
int32_t CloseFrameOf(double offset, double stepPx);

struct TBoardFire {
  int32_t Cell = 0;
  int32_t LastFrame = 1;  // the last frame whose update it can still hurt in
};

struct TBoardGoods {
  int32_t Cell = 0;
  int32_t Kind = 1;
  // The cell beside it that its picture reaches into (a body there takes it too), or -1.
  int32_t Reach = -1;
};

struct TBoardPlayer {
  double X = 0, Y = 0;
  double StepPx = 2;  // pixels walked per frame
  int32_t Power = 1, MaxBombs = 1, BombCount = 0, HitPoints = 0;
  bool Defeated = false;
  // The pause after the last bomb is over by the next frame.
  bool BombPauseOver = false;
  // Cells of this player's own bombs (it cannot lay a second one there).
  std::vector<int32_t> BombCells;
  // The extended power-ups it holds (bot/extended_rules.h).
  bool CanKick = false, HasRemote = false, PassesBombs = false, Shielded = false;
  // The disease it walks with in the next frame (kDisease*, 0 for none) and the frames from
  // there it lasts.
  uint8_t Disease = 0;
  int32_t DiseaseFrames = 0;
  // The frame a hold of the bomb key begun earlier sets off a remote bomb if held on; 0 when
  // the key is up.
  int32_t HoldFireFrame = 0;
};

struct TBoard {
  std::array<TBoardCell, kCells> Cells{};
  std::vector<TBoardBomb> Bombs;
  std::vector<TBoardFire> Fires;
  std::vector<TBoardGoods> Goods;
  // By seat; the first Seats are the match's.
  std::array<TBoardPlayer, kMaxSeats> Players{};
  int32_t Seats = kMinSeats;
  uint32_t Now = 0;
  // Sudden death in sight: the frame each cell's steel block drops in, kForever for none soon.
  bool Closing = false;
  std::array<int32_t, kCells> ClosingFrame{};

  const TBoardCell& At(int32_t cell) const { return Cells[size_t(cell)]; }
};

// The board of the match as it stands; reads the hub, changes nothing.
void ReadBoard(TGameHub& hub, TBoard& out);

// The seat the player of seat `seat` faces: with two seats the other one; with more, the nearest
// one still standing (the first other seat when none is).
int32_t RivalOf(const TBoard& board, int32_t seat);

// The seat the computer of seat `seat` goes after in a free-for-all: of those standing, the one
// that is nearest counting each hit point it has as kHitPointCells cells more (a weak one a few
// cells further is the better target); the previous choice keeps kKeepCells of advantage, so
// that it does not turn back and forth between two. With two seats the other one.
constexpr double kHitPointCells = 0.5;
constexpr double kKeepCells = 2;
int32_t ChooseRival(const TBoard& board, int32_t seat, int32_t previous);

// The cell of a grid position's top-left corner nearest to (x, y), held to the grid.
int32_t NearestCellIndex(double x, double y);
// The side of a player's body in pixels.
constexpr int32_t kPlayerBoxPx = 36;
// How far past a cell's corner a player still fits in the cell's column or row: its 36-pixel
// box inside the 40-pixel cell.
constexpr int32_t kFitPx = 4;
// A player walking more than 5 pixels a frame may step over the 5 positions where it fits: it
// takes this many pixels more on either side as fitting.
int32_t FitSlack(double stepPx);
// Pixels along x and y from (x, y) to where the player fits in the cell, signed (negative: the
// player must go right or down).
TPoint FitOffset(double x, double y, int32_t cell, int32_t slack = 0);
// Pixels the player must walk to fit in the cell.
int32_t FitDistance(double x, double y, int32_t cell, int32_t slack = 0);
// Cells the 36-pixel box of a player at (x, y) overlaps (one to four); returns the count.
int32_t OverlappedCells(double x, double y, std::array<int32_t, 4>& cells);

}  // namespace bb::bot
