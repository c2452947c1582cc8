#include "app/form_main.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <utility>

#include "app/data_paths.h"
#include "app/net_match.h"
#include "app/net_title.h"
#include "app/options_screen.h"
#include "app/player_choice.h"
#include "app/screens.h"
#include "app/screenshot.h"
#include "game/player.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/warnings.h"
#include "resources/load_resources.h"
#include "resources/map_file.h"
#include "settings/help_text.h"
#include "settings/player_input.h"
#include "settings/player_names.h"
#include "texts/translation.h"

namespace bb {

namespace {

constexpr TRect kEdit1Bounds{336, 448, 336 + 189, 448 + 20};
constexpr TRect kEdit2Bounds{336, 476, 336 + 189, 476 + 20};
constexpr TRect kComboBounds{336, 528, 336 + 189, 528 + 20};

// Why a level could not start, as the player is told it.
std::string LevelFailure(const std::string& level, const std::exception& error) {
  if (level.empty()) return std::string(Text(TTextId::NoLevelChosen));
  if (dynamic_cast<const std::bad_alloc*>(&error) || dynamic_cast<const EOutOfMemory*>(&error))
    return std::string(Text(TTextId::OutOfMemory));
  if (dynamic_cast<const EFOpenError*>(&error)) return std::string(Text(TTextId::LevelUnreadable));
  return std::string(Text(TTextId::LevelDamaged));
}

// Whether pattern 0 of item, drawn at (0, 0), sets every pixel of surface.
bool CoversSurface(const TPictureCollectionItem& item, const TSurface& surface) {
  // Being large enough is not sufficient: a transparent or unprepared picture could leave old
  // pixels showing, so the caller must still clear the surface then.
  const TRect r = item.PatternRect(0);
  return item.Prepared() && !item.Transparent && r.Left == 0 && r.Top == 0 &&
         r.Width() >= surface.Width() && r.Height() >= surface.Height() &&
         item.Picture.Width >= surface.Width() && item.Picture.Height >= surface.Height();
}

}  // namespace

TFormMain::TFormMain(TApplication& application, TFontRenderer& fonts, TFormOptions options)
    : Application(application),
      DXDraw(application.Backend(), fonts),
      DXInput(application.Backend()),
      DXImageList(&Images),
      Controls(application.Backend()),
      options_(std::move(options)),
      parts_{application, DXDraw,    DXInput,      Images,     Controls, Edit1,
             Edit2,       ComboBox1, PlayerChoice, NetAddress, FCursor,  FExitButton},
      session_(Images, settings_.Bindings, options_.SyncTestDepth) {
  DXImageList.SetDXDraw(&DXDraw);
  DXSpriteEngine.SetDXDraw(&DXDraw);

  Edit1.Bounds = kEdit1Bounds;
  Edit1.TabOrder = 1;
  Edit1.MaxLength = kMaxNameLength;
  Edit2.Bounds = kEdit2Bounds;
  Edit2.TabOrder = 2;
  Edit2.MaxLength = kMaxNameLength;
  ComboBox1.Bounds = kComboBounds;
  ComboBox1.TabOrder = 3;
  ComboBox1.ItemHeight = 12;
  Controls.Add(Edit1);
  Controls.Add(Edit2);
  Controls.Add(ComboBox1);
  for (size_t i = 0; i < PlayerChoice.size(); ++i) {
    TChoiceButton& choice = PlayerChoice[i];
    choice.Bounds = kPlayerChoiceBounds[i];
    choice.TabOrder = 4 + int32_t(i);
    choice.Items = PlayerChoiceLabels();
    Controls.Add(choice);
  }
  SetUpNetAddress(NetAddress, Controls);
  screens_.push_back(std::make_unique<TTitleScreen>(Host(), parts_));
  ScreensChanged();

  settings_ = options_.Settings;
  keyHelp_ = KeyHelpLine(settings_.Bindings);
  if (options_.Seed != 0)
    random_.Seed(options_.Seed);
  else
    random_.Seed(application.Backend().HighResolutionCounter() ^
                 (uint64_t(application.Backend().TickCount()) << 32));
}

TFormMain::~TFormMain() {
  session_.End();
  // The sprites refer to images and to the form; take the tree down while both still exist.
  DXSpriteEngine.SetDXDraw(nullptr);
  DXImageList.SetDXDraw(nullptr);
}

void TFormMain::FormCreate() {
  session_.End();
  ShowTitle();
  now_ = Application.Backend().TickCount();
  if (!options_.SettingsFile.empty()) {
    settingsStore_.emplace(options_.SettingsFile);
    TSettingsStore::TLoaded loaded = settingsStore_->Load();
    // A damaged file never stops the game: one line says what was not understood.
    if (!loaded.Warning.empty()) Warn(TWarnTag::General, loaded.Warning);
    settings_ = std::move(loaded.Settings);
  }
  ShowLanguage();
  for (TChoiceButton& choice : PlayerChoice)
    choice.Order = PlayerChoiceOrder(int32_t(settings_.Strength));
  Application.Backend().SetSmoothScaling(settings_.Scaling == TScaling::Smooth);
  if (options_.Windowed || !settings_.FullScreen) {
    DXDraw.SetBorderStyle(TBorderStyle::Dialog);
    DXDraw.Initialize();
  } else {
    EnterFullScreen();
  }
  LoadResources(Images, DXDraw, options_.DataDir, options_.Preload);
  CheckCatalogue(Images);
  ShowLanguagePictures();
  ListMaps();
  CreateCursor();
  Controls.SetFocus(&Edit1);
  Application.ResetTimer();
}

// --- Display switches ---

void TFormMain::EnterFullScreen() {
  DXDraw.Finalize();
  // The window state is saved only on the way out of window mode; saving it while already full
  // screen would overwrite the place to return to.
  if (!DXDraw.FullScreen()) {
    DXDraw.SaveWindowState();
    DXDraw.SetPointer(TPointer::Default);
    DXDraw.SetBorderStyle(TBorderStyle::None);
    DXDraw.SetFullScreen(true);
  }
  DXDraw.Initialize();
}

void TFormMain::ToggleDisplayMode() {
  DXDraw.Finalize();
  // FullScreen() still tells the old mode here, so each branch sets up the opposite one. The style
  // and mode change between Finalize and Initialize, while the display is down.
  if (DXDraw.FullScreen()) {
    DXDraw.RestoreWindowState();
    DXDraw.SetPointer(FGameState == kStateTitle ? TPointer::Default : TPointer::None);
    DXDraw.SetBorderStyle(TBorderStyle::Sizeable);
    DXDraw.SetFullScreen(false);
  } else {
    DXDraw.SaveWindowState();
    DXDraw.SetPointer(TPointer::None);
    DXDraw.SetBorderStyle(TBorderStyle::None);
    DXDraw.SetFullScreen(true);
  }
  DXDraw.Initialize();
  Application.ResetTimer();
}

// --- Cursor, controls, exit button ---

namespace {

TCursorSprite* MakeCursor(TSpriteEngine& engine, TPictureCollectionItem& image) {
  TCursorSprite* cursor = NewSprite<TCursorSprite>(engine);
  cursor->Image = &image;
  cursor->SetZ(9999);
  return cursor;
}

}  // namespace

void TFormMain::CreateCursor() {
  DXDraw.SetPointer(FGameState == kStatePlaying ? TPointer::None : TPointer::Default);
  TPictureCollectionItem& image = FindImage("cursor");
  // The previous cursor would otherwise stay in the engine for the rest of the run.
  if (FCursor) FCursor->Kill();
  FCursor = MakeCursor(Engine(), image);
}

// Brings the controls in line with FGameState, so callers set the state first. On entering play it
// also makes a new exit button, which is why it runs once per match start.
void TFormMain::ShowPlayControls() {
  const bool title = FGameState == kStateTitle;
  Edit1.Visible = title;
  Edit2.Visible = title;
  ComboBox1.Visible = title;
  // Without this a hidden name box would keep the keyboard focus during the match.
  if (!title && Controls.Focused()) Controls.SetFocus(nullptr);
  if (FGameState == kStatePlaying) {
    TPictureCollectionItem& image = FindImage("button");
    TButtonSprite* button = NewSprite<TButtonSprite>(Engine());
    button->Image = &image;
    button->Width = image.Width();
    button->Height = image.Height();
    button->FrameCount = 4;
    button->LoopFrames = false;
    // With no speed and no looping the button rests on its first frame; DXDrawMouseMove picks 2 or
    // 3 to show whether the pointer is over it.
    button->FrameSpeed = 0.0;
    button->FirstFrame = 2;
    button->X = 660.0;
    button->Y = 555.0;
    button->SetZ(999);
    FExitButton = button;
  }
}

void TFormMain::ListMaps() {
  ComboBox1.Items = ListMapNamesIn(LevelFolders(options_.DataDir, options_.UserMapDir));
  // -1 marks an empty list; otherwise the first level is preselected.
  ComboBox1.ItemIndex = ComboBox1.Items.empty() ? -1 : 0;
}

// --- Input ---

void TFormMain::HandleEvent(const TEvent& event) {
  const bool onResult = FGameState == kStateResult;
  TReplayRecorder* recorder = session_.Recorder();
  // A recorder keeps what happens after its match started, not the event that started it.
  const bool recording = recorder && recorder->Started();
  DispatchEvent(event);
  if (!recording) return;
  // Only a move during play reaches the match (the cursor and the exit button).
  if (event.Kind == TEventKind::MouseMove && FGameState == kStatePlaying)
    recorder->MouseMoved(TPoint{event.X, event.Y});
  // The keys that end the program (on the result screen, or at any time), and the one that
  // starts the next match from the result screen.
  const bool rematch = event.Key == vk::Space && onResult && !event.Shift.Alt;
  if (event.Kind == TEventKind::KeyDown && !event.Repeat &&
      (event.Key == vk::Return || event.Key == vk::Escape || rematch))
    recorder->FormKey(event.Key);
}

void TFormMain::DispatchEvent(const TEvent& event) {
  retired_.clear();
  eventsSinceFrame_ = true;
  if (TopScreen().HandleEvent(event)) return;
  switch (event.Kind) {
    case TEventKind::KeyDown:
      if (IsMuteKey(event)) {
        if (!event.Repeat) ToggleMute();
        break;
      }
      // Auto-repeat of a held Alt+Enter must not switch the display again and again.
      // Nor a held F12 save a burst of screenshots.
      if (event.Repeat && ((event.Key == vk::Return && event.Shift.Alt) || event.Key == vk::F12))
        break;
      // The form sees every key before the focused control.
      FormKeyDown(event.Key, event.Shift);
      if (!closing_) TopScreen().WidgetsEvent(event);
      break;
    case TEventKind::KeyUp:
    case TEventKind::TextInput:
    case TEventKind::MouseDown:
      TopScreen().WidgetsEvent(event);
      break;
    case TEventKind::MouseMove:
      TopScreen().WidgetsEvent(event);
      DXDrawMouseMove(event.X, event.Y);
      break;
    case TEventKind::MouseUp:
      // A release that a control took (an open level list, a box) is not the display's.
      if (TopScreen().WidgetsEvent(event)) break;
      DXDrawMouseUp(event.Button, event.X, event.Y);
      break;
    case TEventKind::Quit:
      Close();
      break;
    case TEventKind::Activated:
      DXDraw.Invalidate();
      break;
    case TEventKind::Deactivated:
      // Nobody plays while the window is in the background.
      SetPaused(true);
      // An open level list closes when the window loses the focus.
      TopScreen().WidgetsEvent(event);
      DXDraw.Invalidate();
      break;
    default:
      break;
  }
}

void TFormMain::FormKeyDown(uint16_t key, TShiftState shift) {
  if (closing_) return;
  TopScreen().KeyDown(key, shift);
  if (key == vk::Escape) Close();
  // A name box with the focus takes the key itself.
  const TControl* focused = Controls.Focused();
  if (key == vk::F12 && focused != &Edit1 && focused != &Edit2) {
    const auto saved =
        TakeScreenshot(DXDraw, [this](const std::string& text) { ShowInformation(text); });
    if (saved) notice_.Show(ScreenshotNotice(DXDraw.Canvas().Fonts(), saved->string()), now_);
  }
  // Once a close is requested the window is going away: no display switch on it.
  if (key == vk::Return && shift.Alt && !closing_) ToggleDisplayMode();
}

void TFormMain::DXDrawMouseMove(int32_t x, int32_t y) { TopScreen().MouseMove(x, y); }

void TFormMain::DXDrawMouseUp(TMouseButton button, int32_t x, int32_t y) {
  TopScreen().MouseUp(button, x, y);
}

void TFormMain::ShowInformation(const std::string& text) {
  Application.Backend().ShowMessage(TMessageKind::Information,
                                    std::string(Text(TTextId::InfoCaption)), text);
  // The box held the program: do not hand the match the time it stood open.
  Application.ResetTimer();
  DXDraw.Invalidate();
}

void TFormMain::StartMatch(bool rematch) {
  if (options_.Net) {
    BeginNetPlay();
    return;
  }
  if (Edit1.Text.empty()) {
    ShowInformation(std::string(Text(TTextId::EnterNameOne)));
    if (Edit1.CanFocus()) {
      Edit1.SetFocus();
      Edit1.SelectAll();
    }
    return;
  }
  if (Edit2.Text.empty()) {
    ShowInformation(std::string(Text(TTextId::EnterNameTwo)));
    if (Edit2.CanFocus()) {
      Edit2.SetFocus();
      Edit2.SelectAll();
    }
    return;
  }
  if (ComboBox1.Items.empty()) {
    ShowInformation(NoLevelsMessage());
    return;
  }
  // The seats past the first two that the level offers and someone plays must be named too.
  const int32_t levelSeats = rematch ? 0 : LevelSeats(ComboBox1.Text());
  for (size_t seat = 2; seat < seatPlan_.Seats.size() && int32_t(seat) < levelSeats; ++seat) {
    const TPlannedSeat& planned = seatPlan_.Seats[seat];
    if (planned.Option.Who != TSeatOption::TWho::Nobody && planned.Name.empty()) {
      ShowInformation(Text(TTextId::EnterSeatName, {SeatName(seat)}));
      return;
    }
  }
  if (!rematch) {
    now_ = Application.Backend().TickCount();
    session_.RestartClock();
  }
  if (!LaunchMatch(ComboBox1.Text(), session_.GameTime(now_), rematch) || rematch) return;
  // A recorded run starts from the first match's level, names, generator and clock.
  if (TReplayRecorder* recorder = session_.Recorder()) {
    TReplay start;
    start.Level = ComboBox1.Text();
    start.Name1 = Edit1.Text;
    start.Name2 = Edit2.Text;
    start.Seed = random_.SeedValue();
    start.ClockStart = now_;
    start.LagMs = Application.Timer.Interval;
    start.Seats = int32_t(session_.Plan().Players.size());
    start.MoreStarts = session_.Plan().MoreStarts;
    if (!session_.Plan().Rules.IsDefault()) start.Rules = FormatMatchRules(session_.Plan().Rules);
    recorder->Start(start, GameNow());
  }
}

bool TFormMain::LaunchMatch(const std::string& level, uint32_t startTick, bool rematch,
                            std::optional<std::vector<std::string>> kinds,
                            std::vector<TPoint> moreStarts, const TMatchRules& rules,
                            std::vector<std::string> names) {
  // Everything made from here on is undone if any step fails: the title screen stays.
  TCursorSprite* previousCursor = FCursor;
  try {
    PushScreen(std::make_unique<TPlayScreen>(Host(), parts_));
    // Keep the start-up cursor alive until the match is sure to start.
    FCursor = nullptr;
    DXDraw.SetPointer(TPointer::None);
    TPictureCollectionItem& cursorImage = FindImage("cursor");
    // The match's cursor is the first sprite of its tree, as it was made before the level.
    // The session keeps it for the match's later rounds: nothing captured by reference.
    TPictureCollectionItem* const cursorPicture = &cursorImage;
    const auto beforeLevel = [this, cursorPicture](TSpriteEngine& engine) {
      FCursor = MakeCursor(engine, *cursorPicture);
    };
    if (rematch) {
      session_.Rematch(now_, random_, beforeLevel);
    } else {
      if (level.empty()) throw EFOpenError(std::string(Text(TTextId::NoLevelChosen)));
      TMatchPlan plan;
      plan.Level = level;
      plan.LevelFile =
          FindLevelFile(LevelFolders(options_.DataDir, options_.UserMapDir), level + ".map");
      if (kinds) {
        plan.Players = *kinds;
        plan.MoreStarts = std::move(moreStarts);
        plan.Names = std::move(names);
      } else if (session_.SeatKinds) {
        plan.Players = *session_.SeatKinds;
      } else {
        // The seats the level offers, as the title and the seat setup fill them.
        const TPlannedMatch seats = PlanMatch(TitleSeats(), LoadLevelFile(plan.LevelFile).Starts());
        plan.Players = seats.Kinds;
        plan.Names = seats.Names;
        plan.MoreStarts = seats.MoreStarts;
      }
      // A network match plays the rules its sides agreed on.
      plan.Rules = kinds ? rules : session_.Rules.value_or(settings_.Rules);
      session_.Begin(plan, startTick, random_, beforeLevel);
    }
    // A later round is a match of its own: its exit button is made again over it.
    session_.RoundBegun = [this] { ShowPlayControls(); };
    ShowPlayControls();
    if (previousCursor) {
      previousCursor->Kill();
      DXSpriteEngine.Purge();
    }
  } catch (const std::exception& error) {
    AbandonMatch(previousCursor);
    // The player reads why in a sentence of the game's; the file's own error goes to stderr.
    Warn(TWarnTag::General, "level \"" + level + "\" cannot start: " + ErrorMessage(error));
    ShowInformation(Text(TTextId::LevelCannotStart, {level, LevelFailure(level, error)}));
    return false;
  }
  return true;
}

std::string TFormMain::NoLevelsMessage() const {
  std::string where = (options_.DataDir / "Map").string();
  if (!options_.UserMapDir.empty()) where += "\n" + options_.UserMapDir.string();
  return Text(TTextId::NoLevels, {where});
}

void TFormMain::AbandonMatch(TCursorSprite* previousCursor) {
  session_.End();
  FExitButton = nullptr;
  ShowTitle();
  FCursor = previousCursor;
  DXDraw.SetPointer(TPointer::Default);
  ShowPlayControls();
}

void TFormMain::Close() {
  // Several paths can ask for the end, such as Escape, the exit button and a quit event; the first
  // one wins and Terminate is called once.
  if (closing_) return;
  closing_ = true;
  Application.Terminate(0);
}

// --- The screens ---

void TFormMain::ScreensChanged() { gameState_ = screens_.back()->GameState(); }

void TFormMain::PushScreen(std::unique_ptr<TScreen> screen) {
  screens_.push_back(std::move(screen));
  ScreensChanged();
}

void TFormMain::PopScreen() {
  if (screens_.size() < 2) return;
  retired_.push_back(std::move(screens_.back()));
  screens_.pop_back();
  ScreensChanged();
}

void TFormMain::ReplaceScreen(std::unique_ptr<TScreen> screen) {
  retired_.push_back(std::move(screens_.back()));
  screens_.back() = std::move(screen);
  ScreensChanged();
}

void TFormMain::ShowTitle() {
  while (screens_.size() > 1) PopScreen();
}

const TOptionsMenu* TFormMain::OptionsMenu() const {
  const auto* options = dynamic_cast<const TOptionsScreen*>(screens_.back().get());
  return options ? &options->Menu() : nullptr;
}

void TFormMain::ShowResult() {
  if (session_.Net()) {
    // The other side has every command it needs: the link closes, the match is kept.
    KeepNetRecording(false);
    netResult_ = true;
    session_.CloseNet(now_);
  }
  ReplaceScreen(std::make_unique<TResultScreen>(Host(), parts_));
}

void TFormMain::Rematch() {
  if (FGameState != kStateResult || closing_) return;
  // The other side of a network match is gone: the title screen, to host or join again.
  if (netResult_) {
    netResult_ = false;
    AbandonMatch(nullptr);
    return;
  }
  // The old match takes its cursor and exit button with it.
  session_.End();
  FCursor = nullptr;
  FExitButton = nullptr;
  ShowTitle();
  StartMatch(true);
}

void TFormMain::BackToTitle() {
  if (FGameState == kStateTitle || closing_) return;
  netResult_ = false;
  if (session_.Net()) session_.DropNet();
  AbandonMatch(nullptr);
  // The names and choices are where they were; the first box takes the keys again.
  Controls.SetFocus(&Edit1);
  eventsSinceFrame_ = true;
}

TSeatPlan TFormMain::TitleSeats() const {
  TSeatPlan plan = seatPlan_;
  const std::array<const TEdit*, 2> names = {&Edit1, &Edit2};
  for (size_t seat = 0; seat < 2; ++seat) {
    plan.Seats[seat].Option =
        SeatFromTitleChoice(PlayerChoice[seat].ItemIndex, plan.Seats[seat].Option, seat);
    plan.Seats[seat].Name = names[seat]->Text;
  }
  return plan;
}

int32_t TFormMain::LevelSeats(const std::string& level) const {
  if (level.empty()) return 2;
  try {
    return LoadLevelFile(
               FindLevelFile(LevelFolders(options_.DataDir, options_.UserMapDir), level + ".map"))
        .Seats();
  } catch (const std::exception&) {
    // The start tells why the level cannot be played; until then it offers the two seats.
    return 2;
  }
}

void TFormMain::SetPaused(bool paused) { session_.SetPaused(paused); }

// --- The frame ---

void TFormMain::DXTimerTimer(int32_t lagCount) {
  retired_.clear();
  session_.FrameCues().clear();
  if (!DXDraw.Ready()) return;
  UpdateSound();
  now_ = Application.Backend().TickCount();
  DXInput.Update();
  ServiceNetPlay();
  TScreen& screen = TopScreen();
  if (!screen.NeedsFrame(eventsSinceFrame_) && !notice_.NeedsFrame(now_)) return;
  eventsSinceFrame_ = false;
  // The title and the play screen start with a picture over the whole back buffer: clearing
  // under it would be one more pass over all 960,000 bytes of it.
  const char* backdrop = screen.Backdrop();
  if (!backdrop || !CoversSurface(FindImage(backdrop), DXDraw.Surface())) DXDraw.Surface().Fill(0);
  screen.Update(lagCount);
  screen.Draw();
  notice_.Draw(DXDraw.Canvas(), now_);
  // A match decided in this frame's tick shows it without the cursor.
  if (FGameState == kStatePlaying && FCursor) FCursor->Paint();
  DXDraw.Flip();
  frameShown_ = true;
  retired_.clear();
}

void TFormMain::DrawPlayFrame(int32_t lag) {
  if (FGameState != kStatePlaying) return;
  TScreen& screen = TopScreen();
  screen.Update(lag);
  screen.Draw();
}

TPictureCollectionItem& TFormMain::FindImage(const std::string& name) {
  return Images.FindImage(name);
}

// --- Sound ---

void TFormMain::PlaySound(std::string_view name, int32_t variant) {
  if (options_.Sound) options_.Sound->Play(name, variant);
}

void TFormMain::UpdateSound() {
  // SDL's display and controllers are up once the first frame has been shown: the sound
  // starts after them, on a thread of its own.
  if (!options_.Sound || !frameShown_) return;
  options_.Sound->Start();
  options_.Sound->Update();
  options_.Sound->PlayMusic(TopScreen().Music());
}

void TFormMain::ToggleMute() {
  if (!options_.Sound) {
    notice_.Show(std::string(Text(TTextId::NoSound)), now_);
    return;
  }
  options_.Sound->ToggleMute();
  notice_.Show(std::string(Text(options_.Sound->Muted() ? TTextId::SoundOff : TTextId::SoundOn)),
               now_);
}

bool TFormMain::IsMuteKey(const TEvent& event) const {
  if (event.Key != vk::Letter('M') || event.Shift.Alt) return false;
  if (event.Shift.Ctrl) return true;
  // On the title screen the name boxes and the level list take letters.
  return FGameState != kStateTitle || Controls.Focused() == nullptr;
}

void TFormMain::ShowLanguage() {
  const std::string language = LanguageOfSetting(settings_.Language);
  if (settings_.Language != kAutoLanguage && language != settings_.Language)
    Warn(TWarnTag::General, "no catalogue of the language \"" + settings_.Language +
                                "\" is installed; the locale's is shown");
  try {
    UseLanguage(language, LocaleDir());
  } catch (const ETranslationError& error) {
    Warn(TWarnTag::General, std::string("the texts stay as they were: ") + error.what());
  }
  // Chinese keeps the original's look; other languages draw their letters with the Latin face.
  DXDraw.Canvas().Fonts().UseLatinFace(UsesLatinFace(CurrentLanguage()));
  keyHelp_ = KeyHelpLine(settings_.Bindings);
  Application.Title = std::string(Text(TTextId::Caption));
  Application.Backend().SetCaption(Application.Title);
  if (Images.Count() > 0) ShowLanguagePictures();
}

void TFormMain::ShowLanguagePictures() {
  try {
    languagePictures_.Show(Images, options_.DataDir, CurrentLanguage());
  } catch (const std::exception& error) {
    Warn(TWarnTag::General, std::string("the pictures keep the words they had: ") + error.what());
  }
}

void TFormMain::ApplySettings(const TSettings& settings) {
  const TSettings previous = std::exchange(settings_, settings);
  if (settings_.Language != previous.Language) ShowLanguage();
  keyHelp_ = KeyHelpLine(settings_.Bindings);
  for (TChoiceButton& choice : PlayerChoice)
    choice.Order = PlayerChoiceOrder(int32_t(settings_.Strength));
  if (settings_.Scaling != previous.Scaling)
    Application.Backend().SetSmoothScaling(settings_.Scaling == TScaling::Smooth);
  if (settings_.FullScreen != previous.FullScreen && settings_.FullScreen != DXDraw.FullScreen())
    ToggleDisplayMode();
  if (!settingsStore_) return;
  try {
    settingsStore_->Save(settings_);
  } catch (const std::exception& error) {
    Warn(TWarnTag::General, std::string("the settings are not kept: ") + error.what());
  }
}

}  // namespace bb
