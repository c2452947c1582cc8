#pragma once
// What the screens share of the window: its parts (the display, the input, the pictures, the
// title's widgets, the play screen's sprites) and the few things only the window does (move
// between screens, start a match, show a message, play a sound, close). The form is the host;
// a screen sees it only through this.
#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/match_session.h"
#include "app/net_seat_plan.h"
#include "app/screen.h"
#include "app/seat_plan.h"
#include "platform/application.h"
#include "platform/display.h"
#include "platform/input.h"
#include "resources/picture_collection.h"
#include "settings/settings.h"
#include "sprites/image_sprite.h"
#include "ui/widgets.h"

namespace bb {

// The mouse cursor picture of the play screen, centred on the mouse point.
class TCursorSprite : public TImageSprite {
 public:
  using TImageSprite::TImageSprite;
};

// The play screen's exit button; the play screen hit-tests it itself.
class TButtonSprite : public TImageSprite {
 public:
  using TImageSprite::TImageSprite;
};

// The window's parts, by reference (the form owns them).
struct TScreenParts {
  TApplication& Application;
  TDisplay& DXDraw;
  TInput& DXInput;
  TPictureCollection& Images;
  TControlSet& Controls;
  TEdit& Edit1;
  TEdit& Edit2;
  TComboBox& ComboBox1;
  std::array<TChoiceButton, 2>& PlayerChoice;
  TEdit& NetAddress;
  TCursorSprite*& FCursor;
  TButtonSprite*& FExitButton;
};

// This side of a network game: the host listens on Port (player one, chooses the level), the
// joiner connects to Address:Port (player two).
struct TNetRole {
  bool Hosting = true;
  std::string Address;
  uint16_t Port = 0;
  // Where the match is kept as a replay when it ends (empty: not kept).
  std::filesystem::path Record;
  // Hosting: who plays each seat the level offers (the host the first; by default a joiner the
  // second and nobody the rest).
  TNetSeatPlan SeatPlan;
};

class IScreenHost {
 public:
  virtual ~IScreenHost() = default;

  virtual TScreenParts& Parts() = 0;
  virtual TMatchSession& Session() = 0;
  // The tick count of the current frame.
  virtual uint32_t Now() const = 0;
  // The settings in force, and new ones put in force (and kept in the settings file).
  virtual const TSettings& Settings() const = 0;
  virtual void ApplySettings(const TSettings& settings) = 0;
  // The play screen's key line for the bindings in force.
  virtual const std::string& KeyHelp() const = 0;

  // A screen over the one on top (the options over the title), and back to the one under it.
  virtual void PushScreen(std::unique_ptr<TScreen> screen) = 0;
  virtual void PopScreen() = 0;
  // The screen on top.
  virtual const TScreen* Top() const = 0;
  // A match on the title screen's names and level (or the network game the role asks for).
  virtual void StartMatch() = 0;
  // The result is in: the result screen instead of the play screen.
  virtual void ShowResult() = 0;
  // A new match on the same level with the same names and seats, from the result screen.
  virtual void Rematch() = 0;
  // The match (played, paused or over) is left for the title screen, its names, seats and level
  // as they were.
  virtual void BackToTitle() = 0;
  // Who plays every seat, kept for the run (the seat setup screen's; seats one and two follow
  // the title's own choices and name boxes).
  virtual TSeatPlan& SeatPlan() = 0;
  // The seats a level of the title's list offers (2 when it cannot be read).
  virtual int32_t LevelSeats(const std::string& level) const = 0;

  // The network role the start button plays (none: a local match); the title screen's F5 sets it.
  virtual std::optional<TNetRole>& NetRole() = 0;
  // A network game is being set up or played; what the title screen says of it.
  virtual bool NetPlaying() const = 0;
  virtual const std::string& NetStatus() const = 0;
  // The play screen's frame failed with error (thrown by the session): a network match ends with
  // the reason told; any other failure goes on up.
  virtual void MatchFailed(std::exception_ptr error) = 0;

  virtual bool HasSound() const = 0;
  virtual void PlaySound(std::string_view name, int32_t variant = 0) = 0;
  virtual void ShowInformation(const std::string& text) = 0;
  // Closes the window: the program ends with status 0 once the current handler returns.
  virtual void Close() = 0;
};

}  // namespace bb
