#pragma once
// The computer opponent. Each tick it reads the match into a board, works out where fire will
// be (the danger map) and where it can be safely and when (the planner), now and then chooses a
// goal (a power-up, a place for a bomb that breaks boxes or catches the other player, or the way
// toward the other player) and walks there, laying a bomb only where a way out remains.
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "bot/board.h"
#include "bot/command_source.h"
#include "bot/danger.h"
#include "bot/extended_play.h"
#include "bot/fight_style.h"
#include "bot/hesitation.h"
#include "bot/kick_play.h"
#include "bot/perception.h"
#include "bot/planner.h"
#include "bot/strength.h"

namespace bb::bot {

class TComputerPlayer : public TCopyableSource<TComputerPlayer> {
 public:
  // The thinking of one tick is bounded by work, not by the clock, so that a match plays the
  // same on any machine, and its replay with it: each search takes at most kSearchWork states,
  // and the searches that only refine a choice (the other player's threat, the ways out of more
  // bombs, a trade) start only while the tick has spent less than kRefineWork. At about 0.2
  // microseconds a state the worst tick stays near 2 ms; a usual one spends a few hundred.
  static constexpr int64_t kSearchWork = 1500;
  static constexpr int64_t kRefineWork = 3000;
  // The most a tick can spend: the refining, the last refinement begun (two searches), and the
  // plan, its fallback and the check before a bomb, each search with its start.
  static constexpr int64_t kMaxTickWork = kRefineWork + 5 * (kSearchWork + kCells / 4);

  // Plays the player of a seat (0 the first) at a strength; seed comes from the match's seed.
  TComputerPlayer(int32_t player, TStrength strength, uint64_t seed);

  TPlayerCommand Decide(TGameHub& hub) override;

  // The cell it is heading for (-1 for none) and whether it means to lay a bomb there.
  int32_t Goal() const { return goal_; }
  bool GoalIsBomb() const { return goalBomb_; }
  // The searches' work so far (TPlanner::Work summed over its planners).
  int64_t Work() const { return planner_.Work() + escape_.Work() + rival_.Work(); }
  // How it sees the others: its reaction and its aiming error this match.
  const TPerception& Perception() const { return perception_; }

 private:
  struct TCandidate {
    int32_t Cell = 0;
    int32_t Score = 0;
    int32_t BombValue = 0;
    bool Checked = false;
    // Its bomb's fire would reach the other player or a cell beside it.
    bool Threatens = false;
    // A place fire will sweep, worth it only for the trap its bomb springs (see CheckTraps).
    bool Chain = false;
  };

  void Perceive();
  bool SomethingChanged();
  // A way over open ground leads from its place to the other player's, not through closed cells.
  bool ReachesRival(const TPlanner::TClosedCells& closed);
  void ChooseGoal();
  void ComputeApproach();
  // Reached in frame arrival.
  int32_t BombValue(int32_t cell, int32_t arrival, bool& threatens) const;
  // Checks the places for a bomb that would reach the other player first, the soonest reached
  // first, so that a trap is weighed even where no box makes the place worth a look.
  void CheckTraps();
  // The danger of the bombs the nearest other players could lay now, for the places it would
  // be caught in (between two of them, in a free-for-all).
  bool BuildThreat();
  // The other player finds no way out of the fire with this bomb laid (trial_ and rival_ then
  // hold the danger and its search).
  // delay: frames it is taken to stand where it is before it sees the bomb.
  bool RivalCaught(const TBoardBomb& bomb, int32_t delay);
  // The other player has a way out of the fire to come as the board stands (asked once a tick).
  bool RivalFree();
  // A way out of its bomb remains, starting at (x, y) in startFrame, were the other player to
  // answer it with a bomb where it stands (true when it cannot or is too far off to matter).
  // (With anyDistance, from wherever the other player stands.)
  bool SafeFromAnswer(const TBoardBomb& mine, double x, double y, int32_t startFrame,
                      bool anyDistance = false);
  // A bomb laid where it stands now would leave the other player no way out, and itself one.
  bool StrikeNow();
  // The bomb's value once a way out is known, or 0 when there is none.
  int32_t CheckBomb(int32_t cell, int32_t arrival, int32_t value);
  // Well ahead on hit points, with the other player caught where neither can get out of a bomb
  // laid here now: a hit each is a good trade.
  bool WorthATrade();
  void Unstick(const TPlayerCommand& cmd);
  // Its body rests on a cell, on no bomb and where no fire will reach: a place to stop and think.
  bool MayPause(const TBoardPlayer& self) const;
  // The tick has work left for searches that only refine a choice.
  bool MayRefine() const;

  int32_t me_;
  // The seat of the player it goes after this tick (ChooseRival).
  int32_t rivalSeat_ = -1;
  TStrengthTraits traits_;
  TFightStyle style_;
  std::mt19937_64 random_;
  // What it notices and when, and how long it stands and thinks (bot/perception.h,
  // bot/hesitation.h).
  TPerception perception_;
  THesitation hesitation_;

  TBoard board_, seen_;
  TDangerMap danger_, trial_;
  TPlanner planner_, escape_, rival_;
  std::vector<TCandidate> candidates_;
  std::array<int32_t, kCells> approach_{};
  std::vector<int32_t> queue_;

  // Cells found blocked in practice, and until which tick they are kept out of the plans.
  std::array<int64_t, kCells> avoidUntil_{};
  // Cells the plans keep out of this tick.
  TPlanner::TClosedCells closed_{};
  // And the cells a way out of a bomb it lays keeps out of.
  TPlanner::TClosedCells layClosed_{};
  // And the cells no goal lies on, not even the one it stands on (the disease's, a kicked
  // bomb's way).
  TPlanner::TClosedCells shunned_{};

  int64_t tick_ = 0;
  // Where each player stood last tick, and the last tick it moved.
  struct TSpot {
    double X = -1, Y = -1;
  };
  std::array<TSpot, kMaxSeats> lastSeen_{};
  std::array<int64_t, kMaxSeats> movedTick_{};
  int64_t rivalFreeTick_ = -1;
  bool rivalFree_ = true;
  int64_t tickWorkStart_ = 0;
  int64_t nextGoalTick_ = 0;
  int32_t goal_ = -1;
  bool goalBomb_ = false;
  bool goalChain_ = false;
  bool trade_ = false;
  // The last tick a bomb of the other player lay: trades are for a fight, not for a sitting
  // target.
  int64_t rivalBombTick_ = -1000000;
  uint64_t signature_ = 0;
  double lastX_ = -1, lastY_ = -1;
  int32_t stuckTicks_ = 0;
  // The bomb key held for the remote (extended rules).
  TRemoteTrigger remote_;
  TKicker kicker_;
};

}  // namespace bb::bot
