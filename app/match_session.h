#pragma once
// A run of matches apart from any window: the match being played, its seats and their inputs,
// pause and the game's own time, the tally of the run, the rematch on the same level, the sync
// test, and for network play the driver that rolls the match back and forth with the other side.
// The window, the headless game and the tests drive it frame by frame; it draws the match only on
// a surface it is handed, and it knows nothing of screens or widgets.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/match_rollback.h"
#include "app/match_rounds.h"
#include "app/player_input.h"
#include "app/replay.h"
#include "game/match.h"
#include "game/random.h"
#include "net/rollback.h"
#include "platform/input.h"
#include "resources/picture_collection.h"
#include "settings/bindings.h"

namespace bb {

class TNetMatch;
struct TNetMatchOptions;

// What a match is made from, kept for the rematch.
struct TMatchPlan {
  // The level's name as listed, and its file.
  std::string Level;
  std::filesystem::path LevelFile;
  // A kind per seat, two to four: "" a person, else another kind (see MakePlayerInput).
  std::vector<std::string> Players = std::vector<std::string>(2);
  // Where the seats past the second start (one each); none: where the level puts them (a level
  // of two has no start for them).
  std::vector<TPoint> MoreStarts;
  // The players' names, one a seat (none: the seats are not named, as in a simulation).
  std::vector<std::string> Names;
  // The rules the match is played by (the title's match setup for a local match).
  TMatchRules Rules;
};

class TMatchSession {
 public:
  // bindings: the people's keys, kept by the caller and read every tick. syncTestDepth: every
  // tick is rolled back this many ticks and played again, comparing checksums (0: off).
  TMatchSession(TPictureCollection& images, const TBindings& bindings, int32_t syncTestDepth);
  ~TMatchSession();
  TMatchSession(const TMatchSession&) = delete;
  TMatchSession& operator=(const TMatchSession&) = delete;

  // A new match of plan starting at startTick, drawing from random; beforeLevel runs on its empty
  // engine (see TMatchSetup). The last match goes first. Throws EMatchError for a plan whose
  // seats and start positions do not agree, and what loading the level, building the match or
  // making a seat's input throws; no match is left then.
  void Begin(const TMatchPlan& plan, uint32_t startTick, const TRandom& random,
             std::function<void(TSpriteEngine&)> beforeLevel);
  // The same level and seats again, from the game's time at now (paused time left out, so that
  // a replay, which keeps the game's time, starts it on the same tick).
  void Rematch(uint32_t now, const TRandom& random,
               std::function<void(TSpriteEngine&)> beforeLevel);
  // No match any more (back to the title screen).
  void End();

  // The match being played or over; none before the first and after End.
  TMatch* Match() { return match_.get(); }
  const TMatch* Match() const { return match_.get(); }
  const TMatchPlan& Plan() const { return plan_; }
  // The tick count the match being played or shown began at (the result screen's match time).
  uint32_t StartTick() const { return startTick_; }
  // The level's music theme (empty: none named).
  const std::string& LevelMusic() const { return levelMusic_; }

  // One frame of play at tick count now. Paused, nothing moves and the game's time stands
  // still. Otherwise each seat's input gives its command and the match runs one tick of the
  // time since its last (frameLag, the timer's count for the frame, held to 1..4 so that a stall
  // never lets a player jump through walls), drawn on canvas when one is given; the recorder, if
  // any, keeps the frame. A network match instead hands
  // the driver this side's command and runs what is due (fixed ticks; a frame may run none).
  // True when a tick ran. When the result is in (ResultIn), the win is counted and nobody acts
  // any more. Throws EDesyncError when the sync test or the other side finds the matches
  // different, ENetError when the other side is gone before the end.
  bool Frame(uint32_t now, int32_t frameLag, const TInput& devices, TSurface* canvas);
  // The result is in: the match is over (a network match: over and confirmed by both sides).
  bool ResultIn() const;

  // Whether the match stands still (P, Pause, or the window losing the focus).
  bool Paused() const { return paused_; }
  // Pauses or resumes a match being played; a match with a seat fed from outside never pauses.
  void SetPaused(bool paused);
  // The game's own time at tick count now: paused time left out.
  uint32_t GameTime(uint32_t now) const { return now - clockOffset_; }
  // The game's time starts again from the clock's (a first match).
  void RestartClock() { clockOffset_ = 0; }

  // Wins of each seat in this run.
  const std::vector<int32_t>& Tally() const { return tally_; }
  // The match is decided: the player still standing wins, and nobody acts any more.
  void Decided();
  // The commands handed to the last tick; none after a frame that ran no local tick.
  const std::vector<TPlayerCommand>& LastCommands() const { return lastCommands_; }
  void ForgetCommands() { lastCommands_.assign(lastCommands_.size(), TPlayerCommand{}); }
  // The sound events of the ticks run in this frame, in order (the caller clears them).
  std::vector<TSoundCue>& FrameCues() { return frameCues_; }
  const std::vector<TSoundCue>& FrameCues() const { return frameCues_; }

  // The commands of the coming tick for the seats of kind kFedSeat (a replay's frame).
  TCommandFeed& Feed() { return feed_; }
  // --- Recording ---
  // The matches of this run are written down from now on (the first to start and what follows).
  void Record();
  // The recorder (none unless Record was called).
  TReplayRecorder* Recorder() { return recorder_.get(); }
  const TReplayRecorder* Recorder() const { return recorder_.get(); }
  // A frame of the result screen at tick count now: the recorder keeps it too.
  void ResultFrame(uint32_t now, int32_t lag);

  // --- Network play ---
  // The network game being agreed or played (none: local play); it is handed over at the start
  // of the handshake and made the driver of the match once one is made from the agreement.
  void Connect(std::unique_ptr<TNetMatch> net);
  TNetMatch* Net() { return net_.get(); }
  const TNetMatch* Net() const { return net_.get(); }
  // Play begins now: the driver takes the match made from the agreement.
  void StartNet(const TNetMatchOptions& options, uint32_t now);
  // The network game ends: its link closes after the packets still queued (CloseNet), or goes
  // at once (DropNet: the next one may need its port).
  void CloseNet(uint32_t now);
  void DropNet();
  // Every frame: a closing link is let go once it is closed.
  void ServiceNet(uint32_t now);
  // The round trip to the other side of the network match being played (none: local play).
  std::optional<uint32_t> RoundTripMs() const;

  // The rounds of the match: the round being played and each seat's round wins.
  const TMatchRounds& Rounds() const { return rounds_; }
  // Runs once each later round of a match has begun (the caller's sprites over the new match).
  std::function<void()> RoundBegun;

  // The rules of every match from now on, whatever the settings say; none: the settings'.
  std::optional<TMatchRules> Rules;
  // The kinds that play the seats of every match from now on, whatever the title screen chose
  // ("" a person at the keys); none: the title screen's choice.
  std::optional<std::vector<std::string>> SeatKinds;
  // Makes each seat's input from its kind instead of MakePlayerInput (none: MakePlayerInput), for
  // a tool that watches its computer players.
  std::function<std::unique_ptr<IPlayerInput>(const std::string& kind, const TSeatContext& seat)>
      MakeInput;

 private:
  void ReadSeats(const TInput& devices);
  // The round is over: the next begins on the same level, or the match is decided.
  void RoundOver(uint32_t now);
  // The next round's match, at startTick, the round wins kept.
  void BeginNextRound(uint32_t startTick);
  bool NetFrame(uint32_t now, const TInput& devices, TSurface* canvas);

  TPictureCollection& images_;
  const TBindings& bindings_;
  int32_t syncTestDepth_;
  TMatchPlan plan_;
  uint32_t startTick_ = 0;
  std::string levelMusic_;
  std::unique_ptr<TMatch> match_;
  std::vector<std::unique_ptr<IPlayerInput>> seats_;
  TCommandFeed feed_;
  bool paused_ = false;
  // The tick count minus the game's time: grows by the time spent paused.
  uint32_t clockOffset_ = 0;
  std::vector<int32_t> tally_ = std::vector<int32_t>(2);
  std::vector<TPlayerCommand> lastCommands_ = std::vector<TPlayerCommand>(2);
  std::vector<TSoundCue> frameCues_;
  std::unique_ptr<TReplayRecorder> recorder_;
  // The sync test of the current match, made with its first tick.
  std::unique_ptr<TMatchRollback> syncGame_;
  std::unique_ptr<net::TSyncTest> syncTest_;
  // The network game and the one closing after its end (both refer to the match: they go first).
  std::unique_ptr<TNetMatch> net_, closingNet_;
  bool netDecided_ = false;
  TMatchRounds rounds_;
  // Kept for the later rounds of the match; a later round keeps the rounds counted.
  std::function<void(TSpriteEngine&)> beforeLevel_;
  bool nextRound_ = false;
};

}  // namespace bb
