#include "app/form_main.h"

#include <algorithm>
#include <cmath>

#include "app/data_paths.h"
#include "app/screens.h"
#include "app/screenshot.h"
#include "game/controls.h"
#include "game/player.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "resources/map_file.h"
#include "resources/load_resources.h"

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
  if (options_.Windowed) {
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
  if (key == vk::Escape) Close();
  if (key == vk::F12) TakeScreenshot(*this);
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
    if (Contains(kStartArea, x, y)) {
      PlaySound("start-click");
      StartMatch();
    }
  } else if (FGameState == kStatePlaying) {
    if (InExitButton(x, y)) Close();
  }
}

void TFormMain::ShowInformation(const std::string& text) {
  Application.Backend().ShowMessage(TMessageKind::Information, kInfoCaption, text);
  // The box held the program: do not hand the match the time it stood open.
  Application.ResetTimer();
  DXDraw.Invalidate();
}

void TFormMain::StartMatch() {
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
  // Everything made from here on is undone if any step fails: the title screen stays.
  TCursorSprite* previousCursor = FCursor;
  const std::string level = ComboBox1.Text();
  now_ = Application.Backend().TickCount();
  try {
    FGameState = kStatePlaying;
    // Keep the start-up cursor alive until the match is sure to start.
    FCursor = nullptr;
    DXDraw.SetPointer(TPointer::None);
    TPictureCollectionItem& cursorImage = FindImage("cursor");
    if (ComboBox1.ItemIndex < 0) throw EFOpenError("没有选择关卡");
    TMatchSetup setup;
    LoadMapFile(FindLevelFile(LevelFolders(options_.DataDir, options_.UserMapDir), level + ".map"),
                setup.Map, setup.StartPos, &levelMusic_);
    setup.StartTick = now_;
    setup.Random = random_;
    // The match's cursor is the first sprite of its tree, as it was made before the level.
    setup.BeforeLevel = [&](TSpriteEngine& engine) { FCursor = MakeCursor(engine, cursorImage); };
    FMatch = std::make_unique<TMatch>(Images, std::move(setup));
    ShowPlayControls();
    if (previousCursor) {
      previousCursor->Kill();
      DXSpriteEngine.Purge();
    }
  } catch (const Exception& error) {
    AbandonMatch(previousCursor);
    ShowInformation("无法开始关卡“" + level + "”：" + error.what());
  }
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
  if (FGameState == kStateTitle) {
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
      return levelMusic_.empty() ? std::string_view(kDefaultPlayMusic) : std::string_view(levelMusic_);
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
  view.Focused = Controls.Focused();
  return view;
}

// --- The screens ---

void TFormMain::DrawTitleScreen() { bb::DrawTitleScreen(DXDraw.Surface(), Images); }

void TFormMain::DrawPlayFrame(int32_t lag) {
  lastCommands_ = ReadCommands();
  FMatch->Tick(now_ - FMatch->Now(), lag, lastCommands_[0], lastCommands_[1], &DXDraw.Surface());
  frameCues_.assign(FMatch->Cues().begin(), FMatch->Cues().end());
  for (const TSoundCue& cue : frameCues_) PlaySound(SoundEventName(cue.Event), cue.Variant);
  if (FMatch->Over()) {
    // Nobody acts once the result is in.
    FGameState = kStateResult;
    if (FMatch->FPlayer1) FMatch->FPlayer1->Stopped = true;
    if (FMatch->FPlayer2) FMatch->FPlayer2->Stopped = true;
  }
  DrawPlayHelp(DXDraw.Canvas(), Application.Timer.FramesPerSecond());
  if (FMatch->FPlayer1) DrawHitPoints(DXDraw.Canvas(), *FMatch->FPlayer1);
  if (FMatch->FPlayer2) DrawHitPoints(DXDraw.Canvas(), *FMatch->FPlayer2);
}

void TFormMain::DrawResultScreen() {
  bb::DrawResultScreen(DXDraw.Surface(), DXDraw.Canvas(), Images,
                       FMatch ? FMatch->FPlayer1 : nullptr, FMatch ? FMatch->FPlayer2 : nullptr,
                       Edit1.Text, Edit2.Text);
}

TPictureCollectionItem& TFormMain::FindImage(const std::string& name) {
  return Images.FindImage(name);
}

std::array<TPlayerCommand, 2> TFormMain::ReadCommands() {
  if (CommandSource) return CommandSource->Commands(DXInput);
  return {ReadControls(DXInput, FMatch->FPlayer1 ? FMatch->FPlayer1->ControlSet : 0),
          ReadControls(DXInput, FMatch->FPlayer2 ? FMatch->FPlayer2->ControlSet : 1)};
}

}  // namespace bb
