#include "app/form_main.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "app/computer_commands.h"
#include "app/data_paths.h"
#include "app/net_match.h"
#include "app/net_title.h"
#include "app/options_screen.h"
#include "app/player_choice.h"
#include "app/screens.h"
#include "app/screenshot.h"
#include "game/controls.h"
#include "game/player.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "resources/load_resources.h"
#include "resources/map_file.h"
#include "settings/help_text.h"
#include "settings/player_input.h"

namespace bb {

namespace {

constexpr TRect kEdit1Bounds{336, 448, 336 + 189, 448 + 20};
constexpr TRect kEdit2Bounds{336, 476, 336 + 189, 476 + 20};
constexpr TRect kComboBounds{336, 528, 336 + 189, 528 + 20};

// The key table of the second player's states (and the two spare buttons the table names).
TInput::TAssigns KeyAssigns() {
  TInput::TAssigns assigns{};
  assigns[0] = {vk::Letter('K'), vk::Up, vk::Numpad(8)};
  assigns[1] = {vk::Letter('J'), vk::Down, vk::Numpad(2)};
  assigns[2] = {vk::Letter('H'), vk::Left, vk::Numpad(4)};
  assigns[3] = {vk::Letter('L'), vk::Right, vk::Numpad(6)};
  assigns[4] = {vk::Letter('Z'), vk::Space, 0};
  assigns[5] = {vk::Letter('X'), vk::Return, 0};
  assigns[12] = {uint16_t(vk::F1 + 1), 0, 0};
  return assigns;
}

// Whether pattern 0 of item, drawn at (0, 0), sets every pixel of surface.
bool CoversSurface(const TPictureCollectionItem& item, const TSurface& surface) {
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
      options_(std::move(options)) {
  DXInput.Assigns = KeyAssigns();
  DXImageList.SetDXDraw(&DXDraw);
  DXSpriteEngine.SetDXDraw(&DXDraw);

  Edit1.Bounds = kEdit1Bounds;
  Edit1.TabOrder = 1;
  Edit2.Bounds = kEdit2Bounds;
  Edit2.TabOrder = 2;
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
    choice.OnChange = [this, i] { PlayerChoiceChanged(i); };
    Controls.Add(choice);
  }
  SetUpNetAddress(NetAddress, Controls);

  settings_ = options_.Settings;
  keyHelp_ = KeyHelpLine(settings_.Bindings);
  if (options_.Seed != 0)
    random_.Seed(options_.Seed);
  else
    random_.Seed(application.Backend().HighResolutionCounter() ^
                 (uint64_t(application.Backend().TickCount()) << 32));
}

TFormMain::~TFormMain() {
  FMatch.reset();
  // The sprites refer to images and to the form; take the tree down while both still exist.
  DXSpriteEngine.SetDXDraw(nullptr);
  DXImageList.SetDXDraw(nullptr);
}

void TFormMain::FormCreate() {
  FMatch.reset();
  FGameState = kStateTitle;
  now_ = Application.Backend().TickCount();
  if (!options_.SettingsFile.empty()) {
    settingsStore_.emplace(options_.SettingsFile);
    TSettingsStore::TLoaded loaded = settingsStore_->Load();
    // A damaged file never stops the game: one line says what was not understood.
    if (!loaded.Warning.empty()) std::fprintf(stderr, "warning: %s\n", loaded.Warning.c_str());
    settings_ = std::move(loaded.Settings);
    keyHelp_ = KeyHelpLine(settings_.Bindings);
  }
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
  ListMaps();
  CreateCursor();
  Controls.SetFocus(&Edit1);
  Application.ResetTimer();
}

// --- Display switches ---

void TFormMain::EnterFullScreen() {
  DXDraw.Finalize();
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

void TFormMain::ShowPlayControls() {
  const bool title = FGameState == kStateTitle;
  Edit1.Visible = title;
  Edit2.Visible = title;
  ComboBox1.Visible = title;
  if (!title && Controls.Focused()) Controls.SetFocus(nullptr);
  if (FGameState == kStatePlaying) {
    TPictureCollectionItem& image = FindImage("button");
    TButtonSprite* button = NewSprite<TButtonSprite>(Engine());
    button->Image = &image;
    button->Width = image.Width();
    button->Height = image.Height();
    button->FrameCount = 4;
    button->LoopFrames = false;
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
  ComboBox1.ItemIndex = ComboBox1.Items.empty() ? -1 : 0;
}

// --- Input ---

void TFormMain::HandleEvent(const TEvent& event) {
  eventsSinceFrame_ = true;
  if (optionsMenu_ && OptionsEvent(event)) return;
  switch (event.Kind) {
    case TEventKind::KeyDown:
      if (IsMuteKey(event)) {
        if (!event.Repeat && options_.Sound) options_.Sound->ToggleMute();
        break;
      }
      // Auto-repeat of a held Alt+Enter must not switch the display again and again.
      // Nor a held F12 save a burst of screenshots.
      if (event.Repeat && ((event.Key == vk::Return && event.Shift.Alt) || event.Key == vk::F12))
        break;
      // The form sees every key before the focused control.
      FormKeyDown(event.Key, event.Shift);
      if (!closing_ && FGameState == kStateTitle) TitleControlsEvent(event);
      break;
    case TEventKind::KeyUp:
      if (FGameState == kStateTitle) Controls.HandleEvent(event);
      break;
    case TEventKind::TextInput:
      if (FGameState == kStateTitle) TitleControlsEvent(event);
      break;
    case TEventKind::MouseMove:
      if (FGameState == kStateTitle) Controls.HandleEvent(event);
      DXDrawMouseMove(event.X, event.Y);
      break;
    case TEventKind::MouseDown:
      if (FGameState == kStateTitle) TitleControlsEvent(event);
      break;
    case TEventKind::MouseUp:
      // A release that a control took (an open level list, a box) is not the display's.
      if (FGameState == kStateTitle && TitleControlsEvent(event)) break;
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
      if (FGameState == kStateTitle) Controls.HandleEvent(event);
      DXDraw.Invalidate();
      break;
    default:
      break;
  }
}

void TFormMain::FormKeyDown(uint16_t key, TShiftState shift) {
  if (closing_) return;
  if (key == vk::Return && FGameState == kStateResult) Close();
  if (key == vk::Space && FGameState == kStateResult && !shift.Alt) Rematch();
  if ((key == vk::Letter('P') || key == vk::Pause) && FGameState == kStatePlaying)
    SetPaused(!paused_);
  if (key == vk::Escape) Close();
  if (key == vk::F12) TakeScreenshot(*this);
  if (key == kOptionsKey && FGameState == kStateTitle) OpenOptions();
  for (size_t i = 0; i < PlayerChoice.size(); ++i)
    if (key == kPlayerChoiceKeys[i] && FGameState == kStateTitle)
      PlayerChoice[i].Step(shift.Shift ? -1 : 1);
  if (key == kNetRoleKey && FGameState == kStateTitle && !net_) CycleNetRole();
  // Once a close is requested the window is going away: no display switch on it.
  if (key == vk::Return && shift.Alt && !closing_) ToggleDisplayMode();
}

bool TFormMain::InExitButton(int32_t x, int32_t y) const {
  if (!FExitButton) return false;
  const int32_t left = int32_t(std::trunc(FExitButton->X));
  const int32_t top = int32_t(std::trunc(FExitButton->Y));
  return Contains({left, top, left + FExitButton->Width, top + FExitButton->Height}, x, y);
}

void TFormMain::DXDrawMouseMove(int32_t x, int32_t y) {
  if (FGameState != kStatePlaying) return;
  if (FCursor) {
    FCursor->X = x;
    FCursor->Y = y;
  }
  if (FExitButton) FExitButton->FirstFrame = InExitButton(x, y) ? 3 : 2;
}

void TFormMain::DXDrawMouseUp(TMouseButton, int32_t x, int32_t y) {
  if (FGameState == kStateTitle) {
    if (Contains(kOptionsButton, x, y)) OpenOptions();
    if (Contains(kStartArea, x, y)) {
      PlaySound("start-click");
      StartMatch();
    }
  } else if (FGameState == kStatePlaying) {
    if (InExitButton(x, y)) Close();
  } else if (FGameState == kStateResult) {
    if (Contains(kRematchButton, x, y)) Rematch();
  }
}

void TFormMain::ShowInformation(const std::string& text) {
  Application.Backend().ShowMessage(TMessageKind::Information, kInfoCaption, text);
  // The box held the program: do not hand the match the time it stood open.
  Application.ResetTimer();
  DXDraw.Invalidate();
}

void TFormMain::StartMatch(bool rematch) {
  if (titleHosting_ && !ReadNetAddress()) return;
  if (options_.Net) {
    BeginNetPlay();
    return;
  }
  if (Edit1.Text.empty()) {
    ShowInformation("请输入《玩家一》的姓名");
    if (Edit1.CanFocus()) {
      Edit1.SetFocus();
      Edit1.SelectAll();
    }
    return;
  }
  if (Edit2.Text.empty()) {
    ShowInformation("请输入《玩家二》的姓名");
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
  if (!rematch) {
    now_ = Application.Backend().TickCount();
    clockOffset_ = 0;
  }
  LaunchMatch(ComboBox1.Text(), now_ - clockOffset_);
}

bool TFormMain::LaunchMatch(const std::string& level, uint32_t startTick) {
  // Everything made from here on is undone if any step fails: the title screen stays.
  TCursorSprite* previousCursor = FCursor;
  try {
    FGameState = kStatePlaying;
    // Keep the start-up cursor alive until the match is sure to start.
    FCursor = nullptr;
    DXDraw.SetPointer(TPointer::None);
    TPictureCollectionItem& cursorImage = FindImage("cursor");
    if (level.empty()) throw EFOpenError("没有选择关卡");
    TMatchSetup setup;
    LoadMapFile(FindLevelFile(LevelFolders(options_.DataDir, options_.UserMapDir), level + ".map"),
                setup.Map, setup.StartPos, &levelMusic_);
    setup.StartTick = startTick;
    paused_ = false;
    setup.Random = random_;
    // The match's cursor is the first sprite of its tree, as it was made before the level.
    setup.BeforeLevel = [&](TSpriteEngine& engine) { FCursor = MakeCursor(engine, cursorImage); };
    FMatch = std::make_unique<TMatch>(Images, std::move(setup));
    const std::array<std::string, 2> kinds = {PlayerKindOf(PlayerChoice[0].ItemIndex),
                                              PlayerKindOf(PlayerChoice[1].ItemIndex)};
    computers_.reset();
    // The computer draws from a generator of its own, seeded like the match's.
    if (!kinds[0].empty() || !kinds[1].empty())
      computers_ = std::make_unique<TComputerCommands>(*this, kinds, random_.SeedValue());
    ShowPlayControls();
    if (previousCursor) {
      previousCursor->Kill();
      DXSpriteEngine.Purge();
    }
  } catch (const Exception& error) {
    AbandonMatch(previousCursor);
    ShowInformation("无法开始关卡“" + level + "”：" + error.what());
    return false;
  }
  return true;
}

std::string TFormMain::NoLevelsMessage() const {
  std::string where = (options_.DataDir / "Map").string();
  if (!options_.UserMapDir.empty()) where += "\n" + options_.UserMapDir.string();
  return "没有找到任何关卡。请把关卡文件（*.map）放进：\n" + where;
}

void TFormMain::AbandonMatch(TCursorSprite* previousCursor) {
  FMatch.reset();
  FExitButton = nullptr;
  FGameState = kStateTitle;
  FCursor = previousCursor;
  DXDraw.SetPointer(TPointer::Default);
  ShowPlayControls();
}

void TFormMain::Close() {
  if (closing_) return;
  closing_ = true;
  Application.Terminate(0);
}

// --- The frame ---

void TFormMain::DXTimerTimer(int32_t lagCount) {
  frameCues_.clear();
  if (!DXDraw.Ready()) return;
  UpdateSound();
  now_ = Application.Backend().TickCount();
  DXInput.Update();
  if (optionsMenu_) OptionsControllers();
  ServiceNetPlay();
  if (FGameState == kStateTitle && !optionsMenu_) {
    TTitleView view = TitleView();
    if (!eventsSinceFrame_ && shownTitle_ == view) return;
    shownTitle_ = std::move(view);
  } else {
    shownTitle_.reset();
  }
  eventsSinceFrame_ = false;
  // The title and the play screen start with a picture over the whole back buffer: clearing
  // under it would be one more pass over all 960,000 bytes of it.
  const bool covered =
      (FGameState == kStateTitle || FGameState == kStatePlaying) &&
      CoversSurface(FindImage(FGameState == kStateTitle ? "title" : "Frame"), DXDraw.Surface());
  if (!covered) DXDraw.Surface().Fill(0);
  switch (FGameState) {
    case kStateTitle:
      DrawTitleScreen();
      break;
    case kStatePlaying:
      DrawPlayFrame(std::clamp(lagCount, 1, kMaxLag));
      break;
    default:
      DrawResultScreen();
      break;
  }
  if (FGameState == kStatePlaying && FCursor) FCursor->Paint();
  if (FGameState == kStateTitle) {
    Controls.Draw(DXDraw.Canvas());
    DXDraw.Canvas().Release();
    if (PlayerChoice[0].Shown() || PlayerChoice[1].Shown())
      DrawPlayerChoiceHint(DXDraw.Canvas(),
                           (PlayerChoice[0].ItemIndex == 0) != (PlayerChoice[1].ItemIndex == 0));
    DrawOptionsButton(DXDraw.Canvas(), false);
    DrawNetTitle();
    if (optionsMenu_) DrawOptionsScreen(*optionsMenu_, DXDraw.Canvas());
  }
  DXDraw.Flip();
  frameShown_ = true;
}

// --- Sound ---

void TFormMain::PlaySound(std::string_view name, int32_t variant) {
  if (options_.Sound) options_.Sound->Play(name, variant);
}

std::string_view TFormMain::ScreenMusic() const {
  switch (FGameState) {
    case kStateTitle:
      return "title";
    case kStatePlaying:
      return levelMusic_.empty() ? std::string_view(kDefaultPlayMusic)
                                 : std::string_view(levelMusic_);
    default:
      return "";
  }
}

void TFormMain::UpdateSound() {
  // SDL's display and controllers are up once the first frame has been shown: the sound
  // starts after them, on a thread of its own.
  if (!options_.Sound || !frameShown_) return;
  options_.Sound->Start();
  options_.Sound->Update();
  options_.Sound->PlayMusic(ScreenMusic());
}

bool TFormMain::IsMuteKey(const TEvent& event) const {
  if (event.Key != vk::Letter('M') || event.Shift.Alt) return false;
  if (event.Shift.Ctrl) return true;
  // On the title screen the name boxes and the level list take letters.
  return FGameState != kStateTitle || Controls.Focused() == nullptr;
}

bool TFormMain::TitleControlsEvent(const TEvent& event) {
  if (!options_.Sound) return Controls.HandleEvent(event);
  const TTitleView before = TitleView();
  const bool taken = Controls.HandleEvent(event);
  const TTitleView after = TitleView();
  if (after.DroppedDown != before.DroppedDown || after.LevelIndex != before.LevelIndex)
    PlaySound("list-click");
  else if (after.Name1 != before.Name1 || after.Name2 != before.Name2)
    PlaySound("typing");
  return taken;
}

TFormMain::TTitleView TFormMain::TitleView() {
  TTitleView view;
  view.BackBuffer = DXDraw.Surface().Pixels();
  view.Name1 = Edit1.Text;
  view.Name2 = Edit2.Text;
  view.Level = ComboBox1.Text();
  view.Caret1 = Edit1.CaretByte();
  view.Caret2 = Edit2.CaretByte();
  view.Selection1 = Edit1.HasSelection();
  view.Selection2 = Edit2.HasSelection();
  view.DroppedDown = ComboBox1.DroppedDown();
  view.LevelIndex = ComboBox1.ItemIndex;
  view.Choices = {PlayerChoice[0].ItemIndex, PlayerChoice[1].ItemIndex};
  view.Focused = Controls.Focused();
  return view;
}

// --- The screens ---

void TFormMain::DrawTitleScreen() { bb::DrawTitleScreen(DXDraw.Surface(), Images); }

void TFormMain::DrawPlayFrame(int32_t lag) {
  if (net_) {
    NetPlayFrame();
    return;
  }
  if (paused_) {
    // The last picture stays in the back buffer; the match clock keeps its time.
    clockOffset_ = now_ - FMatch->Now();
    DrawPauseNotice(DXDraw.Canvas());
    return;
  }
  lastCommands_ = ReadCommands();
  if (options_.SyncTestDepth > 0) {
    if (!syncGame_ || &syncGame_->Match() != FMatch.get()) {
      syncGame_ = std::make_unique<TMatchRollback>(*FMatch);
      syncTest_ = std::make_unique<net::TSyncTest>(*syncGame_, options_.SyncTestDepth);
    }
    syncGame_->NextTick(now_ - clockOffset_ - FMatch->Now(), lag);
    syncTest_->Tick(lastCommands_[0].Bits(), lastCommands_[1].Bits());
  } else {
    FMatch->Tick(now_ - clockOffset_ - FMatch->Now(), lag, lastCommands_);
  }
  FMatch->Draw(DXDraw.Surface());
  frameCues_.assign(FMatch->Cues().begin(), FMatch->Cues().end());
  for (const TSoundCue& cue : frameCues_) PlaySound(SoundEventName(cue.Event), cue.Variant);
  if (FMatch->Over()) {
    // Nobody acts once the result is in.
    FGameState = kStateResult;
    CountWin();
    for (TPlayerSprite* player : FMatch->FPlayers) player->Stopped = true;
  }
  DrawPlayHelp(DXDraw.Canvas(), Application.Timer.FramesPerSecond(), keyHelp_);
  for (TPlayerSprite* player : FMatch->FPlayers) DrawHitPoints(DXDraw.Canvas(), *player);
}

void TFormMain::DrawResultScreen() {
  bb::DrawResultScreen(DXDraw.Surface(), DXDraw.Canvas(), Images,
                       FMatch ? FMatch->Player(0) : nullptr, FMatch ? FMatch->Player(1) : nullptr,
                       Edit1.Text, Edit2.Text);
  DrawRematchOffer(DXDraw.Canvas(), kRematchButton, Edit1.Text, Edit2.Text, tally_);
}

TPictureCollectionItem& TFormMain::FindImage(const std::string& name) {
  return Images.FindImage(name);
}

std::array<TPlayerCommand, 2> TFormMain::ReadCommands() {
  if (CommandSource) return CommandSource->Commands(DXInput);
  if (computers_) return computers_->Commands(DXInput);
  return bb::ReadCommands(DXInput, settings_.Bindings);
}

void TFormMain::PlayerChoiceChanged(size_t player) {
  TEdit& name = player == 0 ? Edit1 : Edit2;
  const int32_t now = PlayerChoice[player].ItemIndex;
  if (name.Text.empty() || name.Text == DefaultPlayerName(choices_[player])) {
    name.Text = DefaultPlayerName(now);
    name.SelectAll();
  }
  choices_[player] = now;
}

void TFormMain::CountWin() {
  const bool oneDown = FMatch->Player(0) && FMatch->Player(0)->Defeated;
  const bool twoDown = FMatch->Player(1) && FMatch->Player(1)->Defeated;
  if (oneDown != twoDown) ++tally_[oneDown ? 1 : 0];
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
  FMatch.reset();
  FCursor = nullptr;
  FExitButton = nullptr;
  FGameState = kStateTitle;
  StartMatch(true);
}

void TFormMain::SetPaused(bool paused) {
  if (FGameState != kStatePlaying || CommandSource || net_) return;
  paused_ = paused;
}

void TFormMain::OpenOptions() {
  if (FGameState != kStateTitle || optionsMenu_) return;
  optionsMenu_.emplace(settings_);
  lastPads_ = DXInput.Controllers();
  // The name boxes are not typed into behind the options.
  Controls.SetFocus(nullptr);
}

void TFormMain::OptionsMove(TMenuMove move) {
  optionsMenu_->Move(move);
  if (optionsMenu_->Settings() != settings_) ApplySettings(optionsMenu_->Settings());
  if (optionsMenu_->Done()) {
    optionsMenu_.reset();
    Controls.SetFocus(&Edit1);
  }
}

bool TFormMain::OptionsEvent(const TEvent& event) {
  TOptionsMenu& menu = *optionsMenu_;
  switch (event.Kind) {
    case TEventKind::KeyDown:
      if (event.Key == vk::F12 || (event.Key == vk::Return && event.Shift.Alt)) return false;
      if (menu.WaitingForKey()) {
        if (!event.Repeat) menu.KeyPressed(event.Key);
        if (menu.Settings() != settings_) ApplySettings(menu.Settings());
        return true;
      }
      switch (event.Key) {
        case vk::Up:
          OptionsMove(TMenuMove::Up);
          break;
        case vk::Down:
          OptionsMove(TMenuMove::Down);
          break;
        case vk::Left:
          OptionsMove(TMenuMove::Left);
          break;
        case vk::Right:
          OptionsMove(TMenuMove::Right);
          break;
        case vk::Return:
        case vk::Space:
          OptionsMove(TMenuMove::Activate);
          break;
        case vk::Escape:
          OptionsMove(TMenuMove::Back);
          break;
        default:
          break;
      }
      return true;
    case TEventKind::MouseMove:
      if (const auto row = OptionsRowAt(menu, event.X, event.Y)) menu.Select(*row);
      return true;
    case TEventKind::MouseUp:
      if (const auto row = OptionsRowAt(menu, event.X, event.Y); row && !menu.WaitingForKey()) {
        menu.Select(*row);
        OptionsMove(event.Button == TMouseButton::Right ? TMenuMove::Left : TMenuMove::Activate);
      }
      return true;
    case TEventKind::KeyUp:
    case TEventKind::TextInput:
    case TEventKind::MouseDown:
      return true;
    default:
      return false;
  }
}

void TFormMain::OptionsControllers() {
  const auto& pads = DXInput.Controllers();
  for (size_t i = 0; i < pads.size() && optionsMenu_; ++i) {
    const TControllerState was = i < lastPads_.size() ? lastPads_[i] : TControllerState{};
    const TControllerState& pad = pads[i];
    if (pad.Up && !was.Up) OptionsMove(TMenuMove::Up);
    if (pad.Down && !was.Down && optionsMenu_) OptionsMove(TMenuMove::Down);
    if (pad.Left && !was.Left && optionsMenu_) OptionsMove(TMenuMove::Left);
    if (pad.Right && !was.Right && optionsMenu_) OptionsMove(TMenuMove::Right);
    if (pad.Bomb && !was.Bomb && optionsMenu_) OptionsMove(TMenuMove::Activate);
  }
  lastPads_ = pads;
}

void TFormMain::ApplySettings(const TSettings& settings) {
  const TSettings previous = std::exchange(settings_, settings);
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
    std::fprintf(stderr, "warning: the settings are not kept: %s\n", error.what());
  }
}

}  // namespace bb
