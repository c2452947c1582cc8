#pragma once
// The program's one window: it starts the program, owns the display, the input, the pictures
// and the title's widgets, turns mouse and keyboard into the screens' business, runs the frame
// on every timer tick, and switches between full screen and a window. What is shown is a stack
// of screens (title, options, play, result), the one on top answering; the matches themselves
// are the session's (TMatchSession), which knows nothing of the window.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/match_session.h"
#include "app/notice.h"
#include "app/play_screen.h"
#include "app/result_screen.h"
#include "app/screen.h"
#include "app/screen_host.h"
#include "app/title_screen.h"
#include "game/match.h"
#include "game/random.h"
#include "platform/application.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/text_canvas.h"
#include "resources/archive_preload.h"
#include "resources/language_pictures.h"
#include "resources/picture_collection.h"
#include "settings/options_menu.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "sound/sound_board.h"
#include "sprites/dx_sprite_engine.h"
#include "sprites/image_list.h"
#include "texts/texts.h"
#include "ui/widgets.h"

namespace bb {

struct TFormOptions {
  // The folder holding Data/ and Map/ (normally the program's own folder).
  std::filesystem::path DataDir;
  // The image archive of DataDir already being loaded (not owned); none: FormCreate loads it.
  TArchivePreload* Preload = nullptr;
  // The player's own level folder, listed after the game's own; empty: none.
  std::filesystem::path UserMapDir;
  // Start in a window instead of full screen.
  bool Windowed = false;
  // Seed for the random generator; 0: seeded from the clock.
  uint64_t Seed = 0;
  // The player's settings file, read at start and written when the options change; empty: the
  // defaults, kept for this run only.
  std::filesystem::path SettingsFile;
  // The settings in force when no settings file is given (the simulator plays with a file's
  // bindings this way without ever writing to it).
  TSettings Settings;
  // Every tick of play, roll the match back this many ticks and play them again, comparing
  // checksums (0: off). A difference stops the frame with EDesyncError.
  int32_t SyncTestDepth = 0;
  // The sound board (not owned); none: the game is silent (tests, the command line). Sound is
  // output only: the game plays the same with or without it.
  TSoundBoard* Sound = nullptr;
  // Play over the network: the start button hosts or joins instead of starting a local match.
  std::optional<TNetRole> Net;
};

class TFormMain : public IMainWindow, private IScreenHost {
 public:
  TFormMain(TApplication& application, TFontRenderer& fonts, TFormOptions options);
  ~TFormMain() override;
  TFormMain(const TFormMain&) = delete;
  TFormMain& operator=(const TFormMain&) = delete;

  // Start-up: full screen (unless windowed), images, level list, cursor. Throws on failure.
  void FormCreate();

  // --- IMainWindow ---
  void HandleEvent(const TEvent& event) override;
  void Frame(int32_t lagCount) override { DXTimerTimer(lagCount); }

  // --- Handlers: what the form answers itself, the rest to the screen on top ---
  void FormKeyDown(uint16_t key, TShiftState shift);
  void DXDrawMouseMove(int32_t x, int32_t y);
  void DXDrawMouseUp(TMouseButton button, int32_t x, int32_t y);
  void DXTimerTimer(int32_t lagCount);

  // --- Methods ---
  void EnterFullScreen();
  void ToggleDisplayMode();
  void CreateCursor();
  void ShowPlayControls();
  void ListMaps();
  // The play screen's frame (its update and drawing, the cursor left out); nothing on another
  // screen.
  void DrawPlayFrame(int32_t lag);
  // Closes the form: the program ends with status 0 once the current handler returns.
  void Close() override;
  bool Closing() const { return closing_; }

  TPictureCollectionItem& FindImage(const std::string& name);
  // The engine the form's own sprites go to: the match's while there is one, else the form's.
  TSpriteEngine& Engine() { return Match() ? Match()->Engine() : DXSpriteEngine.Engine; }
  // The tick count of the current frame.
  uint32_t Now() const override { return now_; }
  // The game's own time: the tick count less the time the match stood paused (the same as Now
  // when nothing was paused). State lines and replays go by it.
  uint32_t GameNow() const { return session_.GameTime(now_); }
  // The generator a match started now would draw from (each match takes a copy).
  TRandom& Random() { return random_; }

  // The matches of this run: the one being played or shown, pause, the tally, the commands.
  TMatchSession& Session() override { return session_; }
  const TMatchSession& Session() const { return session_; }
  // The match being played or shown on the result screen; none on the title screen.
  TMatch* Match() { return session_.Match(); }

  // --- Components ---
  TApplication& Application;
  TDisplay DXDraw;
  TInput DXInput;
  TPictureCollection Images;
  TDXImageList DXImageList;
  // Holds the form's sprites while no match is on (the start-up cursor).
  TDXSpriteEngine DXSpriteEngine;
  TControlSet Controls;
  TEdit Edit1;
  TEdit Edit2;
  TComboBox ComboBox1;
  // Who plays each side: a person (the first choice) or the computer at a strength.
  std::array<TChoiceButton, 2> PlayerChoice;
  // The network address box (the port to host on, or HOST[:PORT] to join), shown only while F5
  // has chosen a network role on the title screen.
  TEdit NetAddress;

  TButtonSprite* FExitButton = nullptr;
  TCursorSprite* FCursor = nullptr;
  // The state shown, as the screen on top has it: 0 title, 1 playing, 2 result.
  const uint8_t& FGameState = gameState_;

  const TFormOptions& Options() const { return options_; }
  // The settings in force: key bindings, sound, display, strength, delay.
  const TSettings& Settings() const override { return settings_; }
  // Leaves the match for the title screen, seats and names kept (the pause panel's and the
  // result screen's way back).
  void BackToTitle() override;
  // Who plays every seat (seats one and two as the title chooses them).
  const TSeatPlan& Seats() const { return seatPlan_; }
  // The screen on top of the stack (the one answering).
  const TScreen& ShownScreen() const { return *screens_.back(); }
  // The options screen's menu while it is shown over the title; none while closed.
  const TOptionsMenu* OptionsMenu() const;
  // The notice at the foot of the screen shown at the current frame's time (empty: none).
  const std::string& Notice() const { return notice_.TextAt(now_); }
  // The port this side listens on while it hosts a network game (0 when it does not).
  uint16_t NetPort() const { return netPort_; }
  // A network match is being set up or played.
  bool NetPlaying() const override { return session_.Net() != nullptr; }

 private:
  // --- IScreenHost ---
  TScreenParts& Parts() override { return parts_; }
  void ApplySettings(const TSettings& settings) override;
  const std::string& KeyHelp() const override { return keyHelp_; }
  void PushScreen(std::unique_ptr<TScreen> screen) override;
  void PopScreen() override;
  const TScreen* Top() const override { return screens_.back().get(); }
  void StartMatch() override { StartMatch(false); }
  void ShowResult() override;
  void Rematch() override;
  TSeatPlan& SeatPlan() override { return seatPlan_; }
  int32_t LevelSeats(const std::string& level) const override;
  std::optional<TNetRole>& NetRole() override { return options_.Net; }
  const std::string& NetStatus() const override { return netStatus_; }
  void MatchFailed(std::exception_ptr error) override;
  bool HasSound() const override { return options_.Sound != nullptr; }
  void PlaySound(std::string_view name, int32_t variant = 0) override;
  void ShowInformation(const std::string& text) override;

  // The event to the screen on top and the form's handlers (HandleEvent adds the recorder's note).
  void DispatchEvent(const TEvent& event);
  IScreenHost& Host() { return *this; }
  TScreen& TopScreen() { return *screens_.back(); }
  // The screen on top becomes screen (the one it replaces lives on to the end of the frame or
  // event, which may still be running in it).
  void ReplaceScreen(std::unique_ptr<TScreen> screen);
  // Back to the title screen at the bottom of the stack.
  void ShowTitle();
  // Shows the texts in the language the settings name, the window's caption with them, and the
  // pictures with that language's words once they are loaded.
  void ShowLanguage();
  void ShowLanguagePictures();
  void ScreensChanged();
  // Pauses or resumes a local match being played (never a network one).
  void SetPaused(bool paused);
  // A match on the title screen's names and level. A rematch goes on from the last frame's time
  // in the game's time (paused time left out), so that a replay, which keeps the game's time
  // from frame to frame, starts it on the same tick; a first match starts at the clock's now.
  void StartMatch(bool rematch);
  // Makes the match on level starting at startTick (a rematch: the session's last level and
  // seats at the game's time); false (the title screen stays, the reason told) when it cannot
  // start.
  // kinds: who plays each seat (none: the title's seats as the seat plan fills them, their
  // names and starts with them); moreStarts: where the seats past the second start, rules the
  // rules played by and names the seats' names, with kinds (a network match's, as agreed).
  bool LaunchMatch(const std::string& level, uint32_t startTick, bool rematch = false,
                   std::optional<std::vector<std::string>> kinds = std::nullopt,
                   std::vector<TPoint> moreStarts = {}, const TMatchRules& rules = {},
                   std::vector<std::string> names = {});
  void AbandonMatch(TCursorSprite* previousCursor);
  // --- Network play (form_net.cpp) ---
  // The start button with a network role: listens or connects.
  void BeginNetPlay();
  // Every frame: the handshake until the match is agreed, a closing link until it is closed.
  void ServiceNetPlay();
  void StartAgreedMatch();
  // Ends the network game with a message, back to the title screen.
  void EndNetPlay(const std::string& message);
  // Writes the network match as a replay to the --record file (on a desync, else to the user's
  // data folder); returns where, empty when it was not written.
  std::filesystem::path KeepNetRecording(bool desync);
  // The seat plan with the title's own choices and names for seats one and two.
  TSeatPlan TitleSeats() const;
  // What the information box says when the level list is empty.
  std::string NoLevelsMessage() const;
  // --- Sound (nothing here changes what the game does) ---
  // Once a frame: the board starts once the first frame is up, and the screen's music plays.
  void UpdateSound();
  // The sound off or on again, told in a notice (no sound at all: that is told).
  void ToggleMute();
  // The mute key: M where no box or list takes the letter, Ctrl+M anywhere.
  bool IsMuteKey(const TEvent& event) const;

  TFormOptions options_;
  TSettings settings_;
  // Who plays every seat of the matches started from the title.
  TSeatPlan seatPlan_;
  std::optional<TSettingsStore> settingsStore_;
  // The play screen's key line for the bindings in force.
  std::string keyHelp_;
  TLanguagePictures languagePictures_;
  TRandom random_;
  uint32_t now_ = 0;
  uint8_t gameState_ = 0;
  TScreenParts parts_;
  TMatchSession session_;
  // The screens shown, the bottom one the title; the ones taken off in the event or frame
  // running now (freed when the next one starts).
  std::vector<std::unique_ptr<TScreen>> screens_;
  std::vector<std::unique_ptr<TScreen>> retired_;
  bool closing_ = false;
  // What the title screen says of the network game being set up; whether the result shown is a
  // network match's.
  std::string netStatus_;
  bool netResult_ = false;
  uint16_t netPort_ = 0;
  // The level of the network match as this side found it (a level received may be renamed).
  std::string netLevel_;
  // Hosting: the kinds this side plays its seats by (see LocalSeatKinds).
  std::vector<std::string> netHostKinds_;
  // Events came since the last frame (a title frame without any may be skipped).
  bool eventsSinceFrame_ = true;
  // Whether a frame has been shown yet (the sound starts after it).
  bool frameShown_ = false;
  // The notice at the foot of the screen (a screenshot saved, the sound turned off or on).
  TNotice notice_;
};

}  // namespace bb
