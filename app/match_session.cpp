#include "app/match_session.h"

#include <algorithm>
#include <array>

#include "app/net_match.h"
#include "game/player.h"
#include "resources/map_file.h"

namespace bb {

TMatchSession::TMatchSession(TPictureCollection& images, const TBindings& bindings,
                             int32_t syncTestDepth)
    : images_(images), bindings_(bindings), syncTestDepth_(syncTestDepth) {}

TMatchSession::~TMatchSession() {
  closingNet_.reset();
  net_.reset();
  End();
}

void TMatchSession::Begin(const TMatchPlan& plan, uint32_t startTick, const TRandom& random,
                          std::function<void(TSpriteEngine&)> beforeLevel) {
  End();
  plan_ = plan;
  try {
    TMatchSetup setup;
    std::vector<TPoint> levelStarts;
    LoadMapFile(plan_.LevelFile, setup.Map, setup.StartPos, &levelMusic_, &levelStarts);
    setup.StartTick = startTick;
    startTick_ = startTick;
    setup.Random = random;
    beforeLevel_ = beforeLevel;
    setup.BeforeLevel = std::move(beforeLevel);
    setup.Rules = plan_.Rules;
    const size_t seats = plan_.Players.size();
    // The seats past the second start where the plan says, else where the level does.
    if (plan_.MoreStarts.empty() && seats > size_t(kMinSeats) &&
        levelStarts.size() >= seats - size_t(kMinSeats))
      plan_.MoreStarts.assign(levelStarts.begin(),
                              levelStarts.begin() + ptrdiff_t(seats - size_t(kMinSeats)));
    setup.MoreStarts = plan_.MoreStarts;
    if (seats != size_t(kMinSeats) + plan_.MoreStarts.size())
      throw EMatchError(std::to_string(seats) + " seats with " +
                        std::to_string(size_t(kMinSeats) + plan_.MoreStarts.size()) +
                        " start positions");
    paused_ = false;
    match_ = std::make_unique<TMatch>(images_, std::move(setup));
    int32_t people = 0;
    for (const std::string& kind : plan_.Players) people += IsPersonKind(kind) ? 1 : 0;
    seats_.resize(seats);
    lastCommands_.assign(seats, TPlayerCommand{});
    // The tally belongs to the seats of the run: it starts again when their number changes.
    if (tally_.size() != seats) tally_.assign(seats, 0);
    if (!nextRound_) rounds_.Reset(plan_.Rules, seats);
    for (size_t seat = 0; seat < seats; ++seat) {
      const TSeatContext context{int32_t(seat), &bindings_, people, random.SeedValue(), &feed_};
      seats_[seat] = MakeInput ? MakeInput(plan_.Players[seat], context)
                               : MakePlayerInput(plan_.Players[seat], context);
    }
  } catch (...) {
    End();
    throw;
  }
}

void TMatchSession::Rematch(uint32_t now, const TRandom& random,
                            std::function<void(TSpriteEngine&)> beforeLevel) {
  const TMatchPlan plan = plan_;
  End();
  Begin(plan, GameTime(now), random, std::move(beforeLevel));
}

void TMatchSession::End() {
  syncTest_.reset();
  syncGame_.reset();
  seats_.clear();
  match_.reset();
}

void TMatchSession::ReadSeats(const TInput& devices) {
  for (size_t seat = 0; seat < seats_.size(); ++seat)
    lastCommands_[seat] = seats_[seat] ? seats_[seat]->Command(devices, *match_) : TPlayerCommand{};
}

namespace {
// Most lag handed to the match in one frame, so a stall never lets a player jump through walls.
constexpr int32_t kMaxLag = 4;
}  // namespace

bool TMatchSession::Frame(uint32_t now, int32_t frameLag, const TInput& devices, TSurface* canvas) {
  if (!match_) return false;
  if (net_ && net_->Started()) return NetFrame(now, devices, canvas);
  if (paused_) {
    // The match clock keeps its time.
    clockOffset_ = now - match_->Now();
    return false;
  }
  ReadSeats(devices);
  const int32_t lag = std::clamp(frameLag, 1, kMaxLag);
  const int64_t ticksBefore = match_->Ticks();
  const uint32_t clockBefore = match_->Now();
  const uint32_t elapsed = GameTime(now) - match_->Now();
  if (syncTestDepth_ > 0) {
    if (!syncGame_) {
      syncGame_ = std::make_unique<TMatchRollback>(*match_);
      syncTest_ = std::make_unique<net::TSyncTest>(*syncGame_, syncTestDepth_);
    }
    syncGame_->NextTick(elapsed, lag);
    std::array<uint8_t, net::kMaxSeats> bits{};
    for (size_t seat = 0; seat < lastCommands_.size(); ++seat)
      bits[seat] = lastCommands_[seat].Bits();
    syncTest_->Tick(std::span(bits.data(), lastCommands_.size()));
  } else {
    match_->Tick(elapsed, lag, lastCommands_);
  }
  if (recorder_ && match_->Ticks() > ticksBefore)
    recorder_->Ticked(match_->Now() - clockBefore, GameTime(now), frameLag, lastCommands_);
  if (canvas) match_->Draw(*canvas);
  frameCues_.insert(frameCues_.end(), match_->Cues().begin(), match_->Cues().end());
  if (match_->Over()) RoundOver(now);
  return true;
}

void TMatchSession::RoundOver(uint32_t now) {
  if (!rounds_.RoundEnded(*match_)) {
    Decided();
    return;
  }
  BeginNextRound(GameTime(now));
}

void TMatchSession::BeginNextRound(uint32_t startTick) {
  // The next round draws on from where the last one's generator stands.
  const TRandom random = match_->Random();
  const TMatchPlan plan = plan_;
  nextRound_ = true;
  try {
    Begin(plan, startTick, random, beforeLevel_);
  } catch (...) {
    nextRound_ = false;
    throw;
  }
  nextRound_ = false;
  rounds_.NextRound();
  if (RoundBegun) RoundBegun();
}

void TMatchSession::Record() {
  if (!recorder_) recorder_ = std::make_unique<TReplayRecorder>();
}

void TMatchSession::ResultFrame(uint32_t now, int32_t lag) {
  if (recorder_) recorder_->Idle(GameTime(now), lag);
}

bool TMatchSession::NetFrame(uint32_t now, const TInput& devices, TSurface* canvas) {
  // This side's seats read their inputs, in seat order; the other sides' come through the
  // driver, and so do the computer's, which it plays alike on every side.
  std::array<uint8_t, net::kMaxSeats> local{};
  size_t count = 0;
  for (const auto& seat : seats_)
    if (seat && !seat->Remote()) local[count++] = seat->Command(devices, *match_).Bits();
  const int64_t before = net_->Peer().Session().Rollback().Tick();
  net_->Step(now, std::span<const uint8_t>(local.data(), count), canvas);
  // Every seat's command of the newest tick, the remote ones as their inputs yield them.
  feed_.Commands.resize(seats_.size());
  for (size_t seat = 0; seat < seats_.size(); ++seat)
    feed_.Commands[seat] = net_->SeatCommand(int(seat));
  for (size_t seat = 0; seat < seats_.size(); ++seat)
    lastCommands_[seat] = seats_[seat] && seats_[seat]->Remote()
                              ? seats_[seat]->Command(devices, *match_)
                              : feed_.Commands[seat];
  for (const TSoundCue& cue : net_->TakeCues()) frameCues_.push_back(cue);
  if (net_->Finished() && !netDecided_) {
    netDecided_ = true;
    // The last round's win counts as the earlier ones' did (a match of one round: no matter).
    if (match_->Over()) rounds_.RoundEnded(*match_);
    Decided();
  }
  return net_->Peer().Session().Rollback().Tick() > before;
}

bool TMatchSession::ResultIn() const {
  if (net_ && net_->Started()) return net_->Finished();
  return match_ && match_->Over();
}

void TMatchSession::StartNet(const TNetMatchOptions& options, uint32_t now) {
  netDecided_ = false;
  net_->Start(*match_, options, now);
  // Rounds change on every side at the same confirmed tick, each side making the next round as
  // a match at one screen does (from the ended one's clock and generator).
  TMatchRollback& game = net_->Game();
  game.RoundFollows = [this](const TMatch& ended) {
    TMatchRounds rounds = rounds_;
    return rounds.RoundEnded(ended);
  };
  game.NextRound = [this]() -> TMatch& {
    rounds_.RoundEnded(*match_);
    BeginNextRound(match_->Now());
    return *match_;
  };
}

void TMatchSession::Connect(std::unique_ptr<TNetMatch> net) { net_ = std::move(net); }

void TMatchSession::DropNet() { closingNet_.reset(); }

void TMatchSession::CloseNet(uint32_t now) {
  if (!net_) return;
  net_->Close(now);
  closingNet_ = std::move(net_);
}

std::optional<uint32_t> TMatchSession::RoundTripMs() const {
  if (!net_ || !net_->Started()) return std::nullopt;
  return net_->RoundTripMs();
}

void TMatchSession::ServiceNet(uint32_t now) {
  if (closingNet_ && closingNet_->Closed(now)) closingNet_.reset();
}

void TMatchSession::SetPaused(bool paused) {
  if (!match_ || match_->Over() || net_) return;
  for (const auto& seat : seats_)
    if (seat && !seat->Pausable()) return;
  paused_ = paused;
}

void TMatchSession::Decided() {
  // The one seat still standing wins; none or several standing: nobody's win. A match of rounds
  // is won by the seat with the round wins it asks for.
  const int32_t standing =
      rounds_.Rules().RoundsToWin > 1 ? rounds_.Winner() : StandingSeat(*match_);
  if (standing >= 0 && size_t(standing) < tally_.size()) ++tally_[size_t(standing)];
  // Nobody acts once the result is in.
  for (TPlayerSprite* player : match_->FPlayers) player->Stopped = true;
}

}  // namespace bb
