/*
 * Runs whole matches without a window, on a headless backend whose clock moves only when told. A
 * constructor loads the pictures and calls StartMatch; after that each PlayFrame feeds in one
 * frame's input, from a key script or a replay, advances the clock and lets RunFrame play and, if
 * asked, draw. screen_ says whether play or the result is on, and ended_ stops further frames for
 * good. cursor_ and exitButton_ only point at sprites in the match's engine, so they have to be
 * renewed whenever that is replaced. State and Recording read out what happened.
 */
#include "app/simulation.h"

#include <deque>

#include "app/data_paths.h"
#include "app/result_screen.h"
#include "app/round_state.h"
#include "app/screens.h"
#include "game/player.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/warnings.h"
#include "resources/language_pictures.h"
#include "resources/load_resources.h"
#include "resources/map_file.h"
#include "settings/help_text.h"
#include "settings/player_names.h"
#include "texts/texts.h"
#include "texts/translation.h"
#include "ui/widgets.h"

namespace bb {

namespace {

// Where the play screen keeps its exit button, and the pictures it shows (out, over).
constexpr double kExitButtonX = 660.0, kExitButtonY = 555.0;
constexpr int32_t kExitButtonOut = 2, kExitButtonOver = 3;

// Whether pattern 0 of item, drawn at (0, 0), sets every pixel of surface.
bool CoversScreen(const TPictureCollectionItem& item, const TSurface& surface) {
  // Size alone is not enough: a transparent picture lets old pixels through, and both the pattern
  // and the picture behind it must reach the surface's width and height.
  const TRect r = item.PatternRect(0);
  return item.Prepared() && !item.Transparent && r.Left == 0 && r.Top == 0 &&
         r.Width() >= surface.Width() && r.Height() >= surface.Height() &&
         item.Picture.Width >= surface.Width() && item.Picture.Height >= surface.Height();
}

// The texts in the language of the settings, as the window shows them.
void ShowLanguage(const TSettings& settings) {
  const std::string language = LanguageOfSetting(settings.Language);
  // Only a language asked for by name can be missing; with the automatic setting a differing
  // result is normal and gives no warning.
  if (settings.Language != kAutoLanguage && language != settings.Language)
    Warn(TWarnTag::General, "no catalogue of the language \"" + settings.Language +
                                "\" is installed; the locale's is shown");
  // A catalogue that cannot be read costs a warning, not the run: the texts in force before stay.
  try {
    UseLanguage(language, LocaleDir());
  } catch (const ETranslationError& error) {
    Warn(TWarnTag::General, std::string("the texts stay as they were: ") + error.what());
  }
}

}  // namespace

// The display and the input are built on *backend_, and the display on *fonts_ too. Members are
// initialized in the order the class declares them, so the backend and fonts must be declared
// first.
TSimulation::TSimulation(const TSimOptions& options, std::optional<TReplay> replay)
    : options_(options),
      backend_(std::make_unique<THeadlessBackend>(options.ClockStart)),
      fonts_(TFontRenderer::CreateDefault()),
      display_(std::make_unique<TDisplay>(*backend_, *fonts_)),
      input_(std::make_unique<TInput>(*backend_)),
      settings_(options.Settings),
      replay_(std::move(replay)) {
  // The language comes before everything that depends on it: keyHelp_ is made just once, and the
  // pictures below are chosen by CurrentLanguage().
  ShowLanguage(settings_);
  keyHelp_ = KeyHelpLine(settings_.Bindings);
  display_->Initialize();
  LoadResources(images_, *display_, options_.DataDir);
  CheckCatalogue(images_);
  // The pictures with the words of the language shown; the run never switches back.
  try {
    TLanguagePictures().Show(images_, options_.DataDir, CurrentLanguage());
  } catch (const std::exception& error) {
    Warn(TWarnTag::General, std::string("the pictures keep the words they had: ") + error.what());
  }
  // The seed is taken as it is (0 too), and the scripted rolls come first.
  random_.Seed(options_.Seed);
  random_.Script(std::deque<int32_t>(options_.Rolls.begin(), options_.Rolls.end()));
  session_ = std::make_unique<TMatchSession>(images_, settings_.Bindings, options_.SyncTestDepth);
}

// Record has to come before StartMatch, which looks for the recorder at its end and hands it the
// match's starting data.
TSimulation::TSimulation(TSimSetup setup, std::vector<TKeyEvent> script)
    : TSimulation(setup.Game, std::nullopt) {
  script_ = std::move(script);
  if (setup.Record) session_->Record();
  StartMatch(setup);
}

namespace {

// Clock, seed, frame time and scripted rolls all come from the replay, since the match repeats
// only from the same starting values. The settings are left as a new TSimOptions has them, so the
// user's own do not reach a replay.
TSimOptions ReplayOptions(const std::filesystem::path& dataDir, const TReplay& replay,
                          const std::filesystem::path& userMapDir, bool pictures) {
  TSimOptions options;
  options.DataDir = dataDir;
  options.UserMapDir = userMapDir;
  options.ClockStart = replay.ClockStart;
  options.Seed = replay.Seed;
  options.FrameMs = replay.LagMs;
  options.Rolls = replay.Rolls;
  options.Pictures = pictures;
  return options;
}

}  // namespace

// replay_ is filled in the body, not through the delegated constructor: the order in which
// arguments are evaluated is unspecified, and a move beside ReplayOptions could empty the replay
// before it is read.
TSimulation::TSimulation(const std::filesystem::path& dataDir, TReplay replay,
                         const std::filesystem::path& userMapDir, bool pictures)
    : TSimulation(ReplayOptions(dataDir, replay, userMapDir, pictures), std::nullopt) {
  replay_ = std::move(replay);
  TSimSetup setup;
  setup.Level = replay_->Level;
  setup.Name1 = replay_->Name1;
  setup.Name2 = replay_->Name2;
  setup.MoreNames = replay_->MoreNames;
  // StartMatch wants exactly one name per seat, so the list is brought to the seats beyond the
  // first two: three seats leave one extra name.
  setup.MoreNames.resize(size_t(replay_->Seats - kMinSeats));
  setup.MoreStarts = replay_->MoreStarts;
  // A replay of commands plays whatever keys are bound: the keyboard is not read. The first
  // version kept the keys of two people.
  setup.Players.assign(size_t(replay_->Seats), replay_->Version >= 2 ? kFedSeat : "");
  // With no rules in the replay setup.Rules stays unset: StartMatch falls back on the settings'
  // rules and State adds no round state.
  if (!replay_->Rules.empty()) setup.Rules = ParseMatchRules(replay_->Rules);
  StartMatch(setup);
}

TSimulation::~TSimulation() {
  // The match's sprites go before the images they show.
  session_.reset();
}

// Checks the level, the names and the number of seats first and throws ESimError on a bad one,
// before the clock or the session is touched. Only then does it start the clock, the match and, if
// there is one, the recorder.
void TSimulation::StartMatch(const TSimSetup& setup) {
  const std::vector<std::filesystem::path> folders =
      LevelFolders(options_.DataDir, options_.UserMapDir);
  const std::vector<std::string> levels = ListMapNamesIn(folders);
  std::string listed;
  // Case is ignored in the search, but listed takes the spelling of the folder, which the plan,
  // the level's file name and the replay then use. If several names match, the last one wins.
  for (const std::string& item : levels)
    if (files::EqualsIgnoreCase(item, setup.Level)) listed = item;
  if (listed.empty()) {
    std::string names;
    for (const std::string& item : levels) names += (names.empty() ? "" : ", ") + item;
    std::string where = (options_.DataDir / "Map").string();
    if (!options_.UserMapDir.empty()) where += " or " + options_.UserMapDir.string();
    throw ESimError("Level \"" + setup.Level + "\" is not in " + where +
                    (names.empty() ? " (no levels there)" : " (levels: " + names + ")"));
  }
  // The names as the title screen's boxes keep them; the first two must be there, as there.
  names_ = {ClipName(BoxText(setup.Name1)), ClipName(BoxText(setup.Name2))};
  for (const std::string& name : setup.MoreNames) names_.push_back(ClipName(BoxText(name)));
  if (names_[0].empty()) throw ESimError(std::string(Text(TTextId::EnterNameOne)));
  if (names_[1].empty()) throw ESimError(std::string(Text(TTextId::EnterNameTwo)));

  TMatchPlan plan;
  plan.Level = listed;
  plan.LevelFile = FindLevelFile(folders, listed + kMapExtension);
  // Without players the plan gets two empty kinds, the same that a first-version replay gets.
  plan.Players =
      setup.Players.empty() ? std::vector<std::string>(size_t(kMinSeats)) : setup.Players;
  plan.MoreStarts = setup.MoreStarts;
  // Kept as an optional because State asks later whether the setup gave rules at all; the plan
  // gets the settings' rules when it did not.
  rules_ = setup.Rules;
  plan.Rules = rules_.value_or(settings_.Rules);
  const size_t seats = plan.Players.size();
  if (seats < size_t(kMinSeats) || seats > size_t(kMaxSeats))
    throw ESimError("A match has " + std::to_string(kMinSeats) + " to " +
                    std::to_string(kMaxSeats) + " players, not " + std::to_string(seats));
  // names_ holds the two fixed names plus MoreNames, so four players need exactly two more names.
  // An empty one passes here and is caught by the loop below.
  if (names_.size() != seats)
    throw ESimError(std::to_string(seats) + " players with " + std::to_string(names_.size()) +
                    " names");
  for (size_t seat = size_t(kMinSeats); seat < seats; ++seat)
    if (names_[seat].empty())
      throw ESimError("Player " + std::to_string(seat + 1) + " has no name");

  // Backend, frame timer and session all start from the same instant, and before Begin, which
  // takes its game time from now_.
  now_ = options_.ClockStart;
  backend_->SetClock(now_);
  timer_.Reset(now_);
  session_->RestartClock();
  TPictureCollectionItem& cursorImage = images_.FindImage("cursor");
  try {
    // Kept by the session for the later rounds: nothing of this frame is captured by reference.
    TPictureCollectionItem* const cursorPicture = &cursorImage;
    session_->Begin(plan, session_->GameTime(now_), random_,
                    [this, cursorPicture](TSpriteEngine& engine) {
                      // The match's cursor is the first sprite of its tree, as the window makes it.
                      cursor_ = NewSprite<TCursorSprite>(engine);
                      cursor_->Image = cursorPicture;
                      cursor_->SetZ(9999);
                    });
    session_->RoundBegun = [this] { MakeExitButton(); };
  } catch (const std::exception& error) {
    throw ESimError("Level \"" + listed + "\" cannot start: " + ErrorMessage(error));
  }
  // RoundBegun was set only after Begin had returned, so the first round's button is made here;
  // the callback serves the later rounds.
  MakeExitButton();
  screen_ = kStatePlaying;
  if (TReplayRecorder* recorder = session_->Recorder()) {
    TReplay start;
    start.Level = listed;
    start.Name1 = names_[0];
    start.Name2 = names_[1];
    start.MoreNames.assign(names_.begin() + kMinSeats, names_.end());
    start.Seed = random_.SeedValue();
    start.ClockStart = now_;
    start.LagMs = timer_.Interval;
    start.Seats = int32_t(seats);
    start.MoreStarts = session_->Plan().MoreStarts;
    // Default rules are left out of the recording, and the replay constructor reads an empty text
    // as no rules given.
    if (!plan.Rules.IsDefault()) start.Rules = FormatMatchRules(plan.Rules);
    recorder->Start(start, GameNow());
  }
}

// The sprite goes into the current match's engine, so the match must exist, and a new engine needs
// a new button. exitButton_ just points at it.
void TSimulation::MakeExitButton() {
  TPictureCollectionItem& image = images_.FindImage("button");
  TButtonSprite* button = NewSprite<TButtonSprite>(session_->Match()->Engine());
  button->Image = &image;
  button->Width = image.Width();
  button->Height = image.Height();
  button->FrameCount = 4;
  button->LoopFrames = false;
  // With no speed and no loop the picture shown depends on FirstFrame alone, which MouseMoved
  // switches between out and over.
  button->FrameSpeed = 0.0;
  button->FirstFrame = kExitButtonOut;
  button->X = kExitButtonX;
  button->Y = kExitButtonY;
  // Below the cursor's 9999, so that the cursor is drawn over the button.
  button->SetZ(999);
  exitButton_ = button;
}

void TSimulation::ApplyScript(int32_t frame) {
  // scriptNext_ carries on from frame to frame, so the script must be sorted by frame: the loop
  // stops at the first event still to come. With events at 3, 3 and 7, frame 3 applies two and
  // leaves the third waiting.
  for (; scriptNext_ < script_.size() && script_[scriptNext_].Frame <= frame; ++scriptNext_) {
    const TKeyEvent& event = script_[scriptNext_];
    // Return and Escape are the window's own keys; Space is both a key a player may have bound
    // and the result screen's rematch; every other key counts only in the frame's snapshot.
    if (event.Key != vk::Return && event.Key != vk::Escape) backend_->SetKey(event.Key, event.Down);
    if (event.Down &&
        (event.Key == vk::Return || event.Key == vk::Escape || event.Key == vk::Space))
      FormKey(event.Key);
  }
}

void TSimulation::ApplyReplayFrame(const TReplayFrame& frame) {
  // A frame lists the keys that are down, not the changes, so all are released first; otherwise a
  // key let go since the last frame would stay down.
  for (int code = 0; code < 256; ++code) backend_->SetKey(uint16_t(code), false);
  for (const uint16_t key : frame.Keys) backend_->SetKey(key, true);
  backend_->SetControllers(frame.Controllers);
  session_->Feed().Commands.assign(frame.Commands.begin(),
                                   frame.Commands.begin() + ptrdiff_t(replay_->Seats));
  // The mouse goes before the form keys, because an Escape among them sets ended_ and MouseMoved
  // would then ignore the move.
  if (frame.Mouse) MouseMoved(*frame.Mouse);
  for (const uint16_t key : frame.FormKeys) FormKey(key);
}

void TSimulation::FormKey(uint16_t key) {
  if (ended_) return;
  TReplayRecorder* recorder = session_->Recorder();
  const bool recording = recorder && recorder->Started();
  // Remembered before the key acts: Rematch puts screen_ back to playing, and the test at the end
  // would then no longer know that Space was pressed on the result.
  const bool onResult = screen_ == kStateResult;
  if (key == vk::Escape || (key == vk::Return && onResult)) ended_ = true;
  if (key == vk::Space && onResult) Rematch();
  // Space during play is left out, as it does nothing here; on the result screen it is the rematch
  // and must be kept for the replay.
  if (recording && (key != vk::Space || onResult)) recorder->FormKey(key);
}

void TSimulation::MouseMoved(TPoint where) {
  if (ended_ || screen_ != kStatePlaying) return;
  if (cursor_) {
    cursor_->X = where.X;
    cursor_->Y = where.Y;
  }
  // The hit area is the button's place and size as sprites hold them, cut to whole pixels.
  if (exitButton_) {
    const int32_t left = int32_t(exitButton_->X), top = int32_t(exitButton_->Y);
    const bool over = Contains({left, top, left + exitButton_->Width, top + exitButton_->Height},
                               where.X, where.Y);
    exitButton_->FirstFrame = over ? kExitButtonOver : kExitButtonOut;
  }
  if (TReplayRecorder* recorder = session_->Recorder(); recorder && recorder->Started())
    recorder->MouseMoved(where);
}

void TSimulation::Rematch() {
  // The old match takes its cursor and exit button with it.
  cursor_ = nullptr;
  exitButton_ = nullptr;
  TPictureCollectionItem& cursorImage = images_.FindImage("cursor");
  try {
    session_->Rematch(now_, random_, [&](TSpriteEngine& engine) {
      cursor_ = NewSprite<TCursorSprite>(engine);
      cursor_->Image = &cursorImage;
      cursor_->SetZ(9999);
    });
  } catch (const std::exception& error) {
    throw ESimError("Level \"" + session_->Plan().Level +
                    "\" cannot start again: " + ErrorMessage(error));
  }
  MakeExitButton();
  screen_ = kStatePlaying;
}

// Returns false when the replay has no frame left or the run has ended; the clock and frame_ then
// stay where they were. Input is applied before the clock moves, so the frame sees this frame's
// keys.
bool TSimulation::PlayFrame() {
  const int32_t next = frame_ + 1;
  uint32_t elapsed = options_.FrameMs;
  int32_t lag = 0;
  if (replay_) {
    if (size_t(next) >= replay_->Frames.size()) return false;
    const TReplayFrame& frame = replay_->Frames[size_t(next)];
    ApplyReplayFrame(frame);
    elapsed = frame.ElapsedMs;
    lag = frame.Lag;
  } else {
    ApplyScript(next);
  }
  if (ended_) return false;
  backend_->Advance(elapsed);
  // The timer ticks even when the replay brings its own lag, because the frame rate drawn on the
  // play screen comes from it. A lag of 0 in the replay means the timer's is used.
  const int32_t timerLag = timer_.Tick(backend_->TickCount());
  RunFrame(lag > 0 ? lag : timerLag);
  frame_ = next;
  return true;
}

void TSimulation::RunFrame(int32_t lag) {
  // Emptied at the start, not the end, so that State can still read this frame's cues after
  // PlayFrame returns.
  session_->FrameCues().clear();
  now_ = backend_->TickCount();
  input_->Update();
  if (screen_ == kStatePlaying) {
    // Without pictures the session gets a null canvas and the match is still played in full.
    TSurface* canvas = options_.Pictures ? &display_->Surface() : nullptr;
    // The frame picture is the play screen's backdrop; one that leaves some of the screen
    // uncovered lies on black.
    if (canvas && !CoversScreen(images_.FindImage("Frame"), *canvas)) canvas->Fill(0);
    const bool ticked = session_->Frame(now_, lag, *input_, canvas);
    // The switch comes before the drawing, which looks at screen_. The deciding frame still shows
    // the play screen; the result panel starts with the next one.
    if (session_->ResultIn()) screen_ = kStateResult;
    if (options_.Pictures) DrawPlayFrame(ticked);
  } else {
    session_->ResultFrame(now_, lag);
    if (options_.Pictures) DrawResultFrame();
  }
}

void TSimulation::DrawPlayFrame(bool ticked) {
  TMatch* match = session_->Match();
  // Texts are drawn again only when the match ticked, while the cursor below is painted on every
  // play frame.
  if (ticked && match) {
    TTextCanvas& canvas = display_->Canvas();
    std::vector<std::string> names = names_;
    names.resize(size_t(match->Seats()));
    DrawPlayTexts(canvas, display_->Surface(), images_, timer_.FramesPerSecond(), keyHelp_,
                  session_->Plan(), settings_.Bindings, names, match->FPlayers);
    // Built just for the line of rounds; AddRoundState has to fill Rounds, which is read on the
    // next line without a check.
    TMatchState state;
    AddRoundState(state, *session_);
    DrawRoundLine(canvas, session_->Rounds().Rules(), *state.Rounds);
  }
  // A match decided in this frame's tick shows it without the cursor.
  if (screen_ == kStatePlaying && cursor_) cursor_->Paint();
}

void TSimulation::DrawResultFrame() {
  // Cleared before the match is looked for, so without one the screen is plain black.
  display_->Surface().Fill(0);
  const TMatch* match = session_->Match();
  if (!match) return;
  TResultView view;
  const size_t seats = size_t(match->Seats());
  // Names and tally are cut or filled up to the match's seats, so that they have as many entries
  // as Defeated and Stats, which the loop fills seat by seat.
  view.Names = names_;
  view.Names.resize(seats);
  view.Places = match->Places();
  view.Tally = session_->Tally();
  view.Tally.resize(seats);
  for (size_t seat = 0; seat < seats; ++seat) {
    view.Defeated.push_back(match->Player(int32_t(seat))->Defeated);
    view.Stats.push_back(match->FStats.Of(int32_t(seat)));
  }
  view.MatchMs = match->Now() - session_->StartTick();
  DrawResultPanel(display_->Surface(), display_->Canvas(), images_, view);
}

TMatchState TSimulation::State() {
  TMatchState state = CaptureMatchState(session_->Match(), screen_, GameNow(), frame_,
                                        session_->FrameCues(), session_->Tally());
  // Round state appears only when the setup gave rules; a match on the settings' rules is reported
  // without it.
  if (rules_) AddRoundState(state, *session_);
  return state;
}

// Works on the recorder's own result and fills in the rolls and the frame time from the options.
// That replaces the timer interval StartMatch had put into LagMs, and ReplayOptions turns both
// back into options on playback.
TReplay TSimulation::Recording() const {
  const TReplayRecorder* recorder = session_->Recorder();
  if (!recorder) throw ESimError("This run keeps no replay");
  TReplay replay = recorder->Replay();
  replay.Rolls = options_.Rolls;
  replay.LagMs = options_.FrameMs;
  return replay;
}

}  // namespace bb
