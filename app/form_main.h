#pragma once
// The program's one window: it starts the program, holds the game state, runs the frame on
// every timer tick, turns mouse and keyboard into state changes and the players' commands, and
// switches between full screen and a window. The match itself is its own object (TMatch), made
// when a match starts; the screens draw it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/command_source.h"
#include "app/match_rollback.h"
#include "game/match.h"
#include "game/random.h"
#include "net/rollback.h"
#include "platform/application.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/text_canvas.h"
#include "resources/archive_preload.h"
#include "resources/picture_collection.h"
#include "settings/options_menu.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "sound/sound_board.h"
#include "sprites/dx_sprite_engine.h"
#include "sprites/image_list.h"
#include "sprites/image_sprite.h"
#include "ui/widgets.h"

namespace bb {

// The mouse cursor picture of the play screen, centred on the mouse point.
class TCursorSprite : public TImageSprite {
 public:
  using TImageSprite::TImageSprite;
};

// The play screen's exit button; the form hit-tests it itself.
class TButtonSprite : public TImageSprite {
 public:
  using TImageSprite::TImageSprite;
};

class TNetMatch;

// This side of a network game: the host listens on Port (player one, chooses the level), the
// joiner connects to Address:Port (player two).
struct TNetRole {
  bool Hosting = true;
  std::string Address;
  uint16_t Port = 0;
  // Where the match is kept as a replay when it ends (empty: not kept).
  std::filesystem::path Record;
};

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

// The music of the play screen when the level names no theme.
constexpr const char* kDefaultPlayMusic = "field";

constexpr const char* kCaption = "砰砰屋单机测试版";
constexpr const char* kInfoCaption = "提示";
constexpr TRect kStartArea{580, 440, 660, 520};
// The result screen's rematch button (the Space key does the same).
constexpr TRect kRematchButton{100, 368, 270, 396};
// Most lag handed to the match in one frame, so a stall never lets a player jump through walls.
constexpr int32_t kMaxLag = 4;

class TFormMain : public IMainWindow {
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

  // --- Handlers ---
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
  void DrawTitleScreen();
  void DrawPlayFrame(int32_t lag);
  void DrawResultScreen();
  // Closes the form: the program ends with status 0 once the current handler returns.
  void Close();
  bool Closing() const { return closing_; }

  TPictureCollectionItem& FindImage(const std::string& name);
  // The engine the form's own sprites go to: the match's while there is one, else the form's.
  TSpriteEngine& Engine() { return FMatch ? FMatch->Engine() : DXSpriteEngine.Engine; }
  // The tick count of the current frame.
  uint32_t Now() const { return now_; }
  // The game's own time: the tick count less the time the match stood paused (the same as Now
  // when nothing was paused). State lines and replays go by it.
  uint32_t GameNow() const { return now_ - clockOffset_; }
  // The generator a match started now would draw from (each match takes a copy).
  TRandom& Random() { return random_; }

  // The match being played or shown on the result screen; none on the title screen.
  TMatch* Match() { return FMatch.get(); }
  // The sound events of the match's tick in the last frame, in order; none when no tick ran
  // in it (the title and result screens). The form plays them on the sound board.
  const std::vector<TSoundCue>& FrameCues() const { return frameCues_; }
  // Where the players' commands come from; none: the keyboard and controllers through the
  // default key sets. Not owned.
  ICommandSource* CommandSource = nullptr;
  // The commands handed to the last tick of the match.
  const std::array<TPlayerCommand, 2>& LastCommands() const { return lastCommands_; }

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
  uint8_t FGameState = kStateTitle;
  std::unique_ptr<TMatch> FMatch;

  const TFormOptions& Options() const { return options_; }
  // Wins of player one and player two in this run of the program.
  const std::array<int32_t, 2>& Tally() const { return tally_; }
  // Whether the match stands still (P, Pause, or the window losing the focus).
  bool Paused() const { return paused_; }
  // A new match on the same level with the same names and settings, from the result screen.
  void Rematch();
  // Pauses or resumes a local match being played; a match fed by a command source (a replay,
  // the network) never pauses.
  void SetPaused(bool paused);
  // The port this side listens on while it hosts a network game (0 when it does not).
  uint16_t NetPort() const { return netPort_; }
  // A network match is being set up or played.
  bool NetPlaying() const { return net_ != nullptr; }
  // The options screen over the title (F2 or its button); none while closed.
  const std::optional<TOptionsMenu>& OptionsMenu() const { return optionsMenu_; }
  void OpenOptions();
  // The settings in force: key bindings, sound, display, strength, delay.
  const TSettings& Settings() const { return settings_; }
  // Puts new settings in force at once and keeps them in the settings file (a failure to write
  // is reported once on stderr; the game goes on with them).
  void ApplySettings(const TSettings& settings);

 private:
  // A match on the title screen's names and level. A rematch goes on from the last frame's time
  // in the game's time (paused time left out), so that a replay, which keeps the game's time
  // from frame to frame, starts it on the same tick; a first match starts at the clock's now.
  void StartMatch(bool rematch = false);
  // Makes the match on level starting at startTick; false (the title screen stays, the reason
  // told) when it cannot start.
  bool LaunchMatch(const std::string& level, uint32_t startTick);
  void AbandonMatch(TCursorSprite* previousCursor);
  // --- Network play (form_net.cpp) ---
  // The start button with a network role: listens or connects.
  void BeginNetPlay();
  // Every frame: the handshake until the match is agreed, a closing link until it is closed.
  void ServiceNetPlay();
  void StartAgreedMatch();
  // The play screen's frame of a network match.
  void NetPlayFrame();
  // Ends the network game with a message, back to the title screen.
  void EndNetPlay(const std::string& message);
  // --- Network play from the title screen (net_title.cpp) ---
  // F5: local, host, join, local again.
  void CycleNetRole();
  // The role chosen on the title screen, its address read from the box; false (told why) when
  // the box does not hold one.
  bool ReadNetAddress();
  void DrawNetTitle();
  // Writes the network match as a replay to the --record file (on a desync, else to the user's
  // data folder); returns where, empty when it was not written.
  std::filesystem::path KeepNetRecording(bool desync);
  std::array<TPlayerCommand, 2> ReadCommands();
  // A player's choice changed: a name box still empty or holding the name the computer was
  // given takes the new choice's default name.
  void PlayerChoiceChanged(size_t player);
  // Adds the match just over to the tally: the player still standing won.
  void CountWin();
  // What the information box says when the level list is empty.
  std::string NoLevelsMessage() const;
  void ShowInformation(const std::string& text);
  // --- Sound (nothing here changes what the game does) ---
  void PlaySound(std::string_view name, int32_t variant = 0);
  // The music of the screen shown: the title's, the level's, none on the result screen.
  std::string_view ScreenMusic() const;
  // Once a frame: the board starts once the first frame is up, and the screen's music plays.
  void UpdateSound();
  // The mute key: M where no box or list takes the letter, Ctrl+M anywhere.
  bool IsMuteKey(const TEvent& event) const;
  // A title-screen event through the controls, with the click or tick of what it changed.
  bool TitleControlsEvent(const TEvent& event);
  void DrawHelpBlock();
  bool InExitButton(int32_t x, int32_t y) const;

  // What a title frame shows besides its fixed picture, as far as the form can see it.
  struct TTitleView {
    const uint16_t* BackBuffer = nullptr;
    std::string Name1, Name2, Level;
    size_t Caret1 = 0, Caret2 = 0;
    bool Selection1 = false, Selection2 = false, DroppedDown = false;
    int32_t LevelIndex = -1;
    std::array<int32_t, 2> Choices{};
    const TControl* Focused = nullptr;
    bool operator==(const TTitleView&) const = default;
  };
  TTitleView TitleView();

  TFormOptions options_;
  TSettings settings_;
  std::optional<TSettingsStore> settingsStore_;
  // The play screen's key line for the bindings in force.
  std::string keyHelp_;
  TRandom random_;
  // The choices as they were before the last change (for the default names).
  std::array<int32_t, 2> choices_{};
  // The commands of a match with a computer side, made when it starts; none for two people.
  std::unique_ptr<ICommandSource> computers_;
  uint32_t now_ = 0;
  std::array<TPlayerCommand, 2> lastCommands_{};
  std::array<int32_t, 2> tally_{};
  bool paused_ = false;
  std::optional<TOptionsMenu> optionsMenu_;
  // The controllers' directions and button in the last frame, so a push moves the menu once.
  std::vector<TControllerState> lastPads_;
  // Hands the options screen one event; true when it took it.
  bool OptionsEvent(const TEvent& event);
  void OptionsMove(TMenuMove move);
  void OptionsControllers();
  // The tick count minus the match clock: grows by the time spent paused, so that the match
  // clock stands still meanwhile and goes on from there.
  uint32_t clockOffset_ = 0;
  // The sync test of the current match (SyncTestDepth), made with its first tick.
  std::unique_ptr<TMatchRollback> syncGame_;
  std::unique_ptr<net::TSyncTest> syncTest_;
  std::vector<TSoundCue> frameCues_;
  bool closing_ = false;
  // The network game being agreed or played; the one closing after its end; what the title
  // screen says of it; whether the result shown is a network match's.
  std::unique_ptr<TNetMatch> net_, closingNet_;
  std::string netStatus_;
  bool netResult_ = false;
  // The role F5 chose on the title screen (none: the command line's, or a local match).
  std::optional<bool> titleHosting_;
  uint16_t netPort_ = 0;
  // The level of the network match as this side found it (a level received may be renamed).
  std::string netLevel_;
  // Nothing on the title screen moves by itself: a title frame with no event since the last
  // one and the same view is already in the back buffer (and presented), so it is not drawn
  // again.
  bool eventsSinceFrame_ = true;
  std::optional<TTitleView> shownTitle_;
  // The level's music theme (empty: kDefaultPlayMusic); whether a frame has been shown yet.
  std::string levelMusic_;
  bool frameShown_ = false;
};

}  // namespace bb
