/*
 * Runs the options screen as a small state machine over a list of rows. Move handles navigation
 * and passes value changes to Change, which edits settings_ according to the selected row's kind.
 * Activating a key row sets waiting_; from then on Move accepts only Back, and KeyPressed takes
 * the next key and hands it to BindKey. Label and Value build their text from the current settings
 * at each call, so a change needs no refresh, while the rows are rebuilt when the key page turns.
 */
#include "settings/options_menu.h"

#include <algorithm>

#include "platform/keys.h"
#include "settings/help_text.h"
#include "texts/texts.h"

namespace bb {

namespace {

// The page count below is a whole division, so kPlayerCount must be a multiple of this, or the
// last players would have no page.
constexpr size_t kPagePlayers = 2;
constexpr size_t kKeyPages = kPlayerCount / kPagePlayers;

std::string PlayerLabel(size_t player) { return "P" + std::to_string(player + 1); }

// Steps value by direction within [low, high], going round the ends when wrap is on.
int32_t Step(int32_t value, int32_t direction, int32_t step, int32_t low, int32_t high, bool wrap) {
  // Wrapping lands on the opposite end and does not carry the excess over: within 0..8, 8 + 1
  // gives 0 and 0 - 1 gives 8. Without wrap the same steps stay at 8 and 0.
  const int32_t next = value + direction * step;
  if (wrap && next > high) return low;
  if (wrap && next < low) return high;
  return std::clamp(next, low, high);
}

}  // namespace

TOptionsMenu::TOptionsMenu(TSettings settings, std::vector<TLanguageChoice> languages)
    : settings_(std::move(settings)), languages_(std::move(languages)) {
  // The language row indexes this list, so it must hold at least one entry. The name may stay
  // empty because Value shows a translated text for "auto".
  if (languages_.empty()) languages_.push_back({std::string(kAutoLanguage), ""});
  MakeRows();
}

void TOptionsMenu::MakeRows() {
  // Each page gives 2 * (5 + 1) = 12 rows and the fixed ones add 11, so the list has 23 rows on
  // either page and selected_ stays valid across a rebuild.
  rows_.clear();
  // Two players' rows at a time: all four would not fit the panel.
  for (size_t player = kPagePlayers * keyPage_; player < kPagePlayers * (keyPage_ + 1); ++player) {
    for (const TAction action : kActions) rows_.push_back({TMenuRowKind::Key, player, action});
    rows_.push_back({TMenuRowKind::Controller, player});
  }
  for (const TMenuRowKind kind :
       {TMenuRowKind::KeyPage, TMenuRowKind::EffectsVolume, TMenuRowKind::MusicVolume,
        TMenuRowKind::Mute, TMenuRowKind::DisplayMode, TMenuRowKind::Scaling,
        TMenuRowKind::Strength, TMenuRowKind::InputDelay, TMenuRowKind::Language,
        TMenuRowKind::ResetBindings, TMenuRowKind::Back})
    rows_.push_back({kind});
}

// at() throws std::out_of_range for a row past the end; Value does the same.
std::string TOptionsMenu::Label(size_t row) const {
  const TMenuRow& r = rows_.at(row);
  switch (r.Kind) {
    case TMenuRowKind::Key:
      return PlayerLabel(r.Player) + " " + ActionLabel(r.Action);
    case TMenuRowKind::Controller:
      return Text(TTextId::OptionsController, {PlayerLabel(r.Player)});
    case TMenuRowKind::KeyPage:
      return std::string(Text(TTextId::OptionsKeysShown));
    case TMenuRowKind::EffectsVolume:
      return std::string(Text(TTextId::OptionsEffectsVolume));
    case TMenuRowKind::MusicVolume:
      return std::string(Text(TTextId::OptionsMusicVolume));
    case TMenuRowKind::Mute:
      return std::string(Text(TTextId::OptionsMute));
    case TMenuRowKind::DisplayMode:
      return std::string(Text(TTextId::OptionsDisplay));
    case TMenuRowKind::Scaling:
      return std::string(Text(TTextId::OptionsScaling));
    case TMenuRowKind::Strength:
      return std::string(Text(TTextId::OptionsStrength));
    case TMenuRowKind::InputDelay:
      return std::string(Text(TTextId::OptionsInputDelay));
    case TMenuRowKind::Language:
      return std::string(Text(TTextId::OptionsLanguage));
    case TMenuRowKind::ResetBindings:
      return std::string(Text(TTextId::OptionsResetBindings));
    case TMenuRowKind::Back:
      return std::string(Text(TTextId::OptionsBack));
  }
  return {};
}

std::string TOptionsMenu::Value(size_t row) const {
  const TMenuRow& r = rows_.at(row);
  const TSettings& s = settings_;
  switch (r.Kind) {
    case TMenuRowKind::Key: {
      // Only the selected row can be waiting, so the other key rows go on showing their keys.
      if (waiting_ && row == selected_) return std::string(Text(TTextId::OptionsWaiting));
      const auto& keys = s.Bindings.Players[r.Player][r.Action];
      if (keys.empty()) return std::string(Text(TTextId::NoKey));
      std::string text;
      for (const uint16_t key : keys) text += (text.empty() ? "" : " ") + KeyLabel(key);
      return text;
    }
    case TMenuRowKind::Controller: {
      const int32_t c = s.Bindings.Players[r.Player].Controller;
      return c == kNoController ? std::string(Text(TTextId::NoKey))
                                : Text(TTextId::ControllerNumber, {std::to_string(c)});
    }
    case TMenuRowKind::KeyPage:
      // Pages count from 0 and labels from 1: page 1 covers players 2 and 3, shown as P3 and P4.
      return Text(TTextId::OptionsKeysOf,
                  {PlayerLabel(kPagePlayers * keyPage_), PlayerLabel(kPagePlayers * keyPage_ + 1)});
    case TMenuRowKind::EffectsVolume:
      return std::to_string(s.EffectsVolume) + "%";
    case TMenuRowKind::MusicVolume:
      return std::to_string(s.MusicVolume) + "%";
    case TMenuRowKind::Mute:
      return std::string(Text(s.Mute ? TTextId::On : TTextId::Off));
    case TMenuRowKind::DisplayMode:
      return std::string(Text(s.FullScreen ? TTextId::FullScreen : TTextId::Windowed));
    case TMenuRowKind::Scaling:
      return std::string(
          Text(s.Scaling == TScaling::Sharp ? TTextId::ScalingSharp : TTextId::ScalingSmooth));
    case TMenuRowKind::Strength:
      return std::string(Text(bot::StrengthRow(s.Strength).Label));
    case TMenuRowKind::InputDelay:
      return std::to_string(s.InputDelay);
    case TMenuRowKind::Language: {
      // Tested before the list is searched, since the list's own "auto" entry may have an empty
      // name.
      if (s.Language == kAutoLanguage) return std::string(Text(TTextId::LanguageAuto));
      for (const TLanguageChoice& choice : languages_)
        if (choice.Setting == s.Language) return choice.Name;
      return s.Language;  // a catalogue named in the settings file but not installed
    }
    case TMenuRowKind::ResetBindings:
    case TMenuRowKind::Back:
      return {};
  }
  return {};
}

// Ends with done_ set when the screen should close; nothing clears it again, so each opening of
// the screen needs a new menu.
void TOptionsMenu::Move(TMenuMove move) {
  if (waiting_) {
    // Only leaving the wait is understood until a key comes.
    if (move == TMenuMove::Back) {
      waiting_ = false;
      message_.clear();
    }
    return;
  }
  // A message belongs to the move before it, so each move outside a wait starts with none.
  message_.clear();
  switch (move) {
    case TMenuMove::Up:
      // Adding the size before taking 1 away keeps the unsigned value from going below zero: from
      // row 0 of 23, (0 + 23 - 1) % 23 is 22, the last row.
      selected_ = (selected_ + rows_.size() - 1) % rows_.size();
      break;
    case TMenuMove::Down:
      selected_ = (selected_ + 1) % rows_.size();
      break;
    case TMenuMove::Left:
      Change(-1, false);
      break;
    case TMenuMove::Right:
      Change(+1, false);
      break;
    case TMenuMove::Back:
      done_ = true;
      break;
    case TMenuMove::Activate:
      switch (rows_[selected_].Kind) {
        case TMenuRowKind::Key:
          // The binding itself is made in KeyPressed; until then selected_ must not move, which
          // Move and Select both see to.
          waiting_ = true;
          message_ = Text(TTextId::OptionsWaitKey);
          break;
        case TMenuRowKind::ResetBindings:
          // Resets all four players, controllers included, not just the two on the page shown.
          settings_.Bindings = DefaultBindings();
          break;
        case TMenuRowKind::Back:
          done_ = true;
          break;
        default:
          // Activate can only go forward, so it wraps; otherwise a volume at its maximum could not
          // be changed by it any more. Left and Right pass false and stop at the ends.
          Change(+1, true);
          break;
      }
      break;
  }
}

// wrap matters only to the volumes and the input delay. The page, strength, language and
// controller rows go round in every case, and the on/off rows flip whichever the direction.
void TOptionsMenu::Change(int32_t direction, bool wrap) {
  const TMenuRow& r = rows_[selected_];
  TSettings& s = settings_;
  switch (r.Kind) {
    case TMenuRowKind::Controller:
      ChangeController(r.Player, direction);
      break;
    case TMenuRowKind::KeyPage:
      // The page row keeps its place: the rows above it are as many on every page.
      keyPage_ = size_t(Step(int32_t(keyPage_), direction, 1, 0, int32_t(kKeyPages) - 1, true));
      // Clears rows_, which leaves r dangling, so r must not be read after this call.
      MakeRows();
      break;
    case TMenuRowKind::EffectsVolume:
      s.EffectsVolume = Step(s.EffectsVolume, direction, kVolumeStep, 0, kMaxVolume, wrap);
      break;
    case TMenuRowKind::MusicVolume:
      s.MusicVolume = Step(s.MusicVolume, direction, kVolumeStep, 0, kMaxVolume, wrap);
      break;
    case TMenuRowKind::Mute:
      s.Mute = !s.Mute;
      break;
    case TMenuRowKind::DisplayMode:
      s.FullScreen = !s.FullScreen;
      break;
    case TMenuRowKind::Scaling:
      s.Scaling = s.Scaling == TScaling::Sharp ? TScaling::Smooth : TScaling::Sharp;
      break;
    case TMenuRowKind::Strength:
      // The strength is stepped as an index into bot::kStrengths, so the enum's values must run
      // from 0 in the order of that table.
      s.Strength = TStrength(
          Step(int32_t(s.Strength), direction, 1, 0, int32_t(bot::kStrengths.size()) - 1, true));
      break;
    case TMenuRowKind::InputDelay:
      s.InputDelay = Step(s.InputDelay, direction, 1, 0, kMaxInputDelay, wrap);
      break;
    case TMenuRowKind::Language: {
      // Round the choices; a setting that is none of them goes on from "auto".
      size_t at = 0;
      for (size_t i = 0; i < languages_.size(); ++i)
        if (languages_[i].Setting == s.Language) at = i;
      const int32_t count = int32_t(languages_.size());
      // With a single choice both directions come back to index 0, so the setting becomes that
      // choice.
      s.Language = languages_[size_t(Step(int32_t(at), direction, 1, 0, count - 1, true))].Setting;
      break;
    }
    case TMenuRowKind::Key:
    case TMenuRowKind::ResetBindings:
    case TMenuRowKind::Back:
      break;
  }
}

// The next controller number round 0..kMaxController, skipping the other players'.
void TOptionsMenu::ChangeController(size_t player, int32_t direction) {
  TBindings& b = settings_.Bindings;
  int32_t c = b.Players[player].Controller;
  // SetController does the skipping by refusing numbers in use. With the defaults, P3 going right
  // from 0 is refused 1 and 2 and gets 3. The loop ends because kNoController is accepted for
  // every player.
  do {
    c = Step(c, direction, 1, kNoController, kMaxController, true);
  } while (SetController(b, player, c) != TBindResult::Bound);
}

// True means the key was used up by the wait, even when it was refused or was Esc.
bool TOptionsMenu::KeyPressed(uint16_t key) {
  if (!waiting_) return false;
  // The wait ends before the key is judged, so after a refusal the row has to be activated again
  // for another try.
  waiting_ = false;
  message_.clear();
  // Esc is a reserved key, so without this test cancelling would show the KeyReserved message.
  if (key == vk::Escape) return true;
  const TMenuRow& r = rows_[selected_];
  TKeyHolder holder;
  // holder is filled in only for Taken, the one case that reads it.
  switch (BindKey(settings_.Bindings, r.Player, r.Action, key, &holder)) {
    case TBindResult::Bound:
      break;
    case TBindResult::Taken:
      message_ = Text(TTextId::KeyTaken,
                      {KeyLabel(key), PlayerLabel(holder.Player), ActionLabel(holder.Action)});
      break;
    case TBindResult::Reserved:
      message_ = Text(TTextId::KeyReserved);
      break;
    case TBindResult::Invalid:
      message_ = Text(TTextId::KeyUnusable);
      break;
  }
  return true;
}

void TOptionsMenu::Select(size_t row) {
  // Selecting the current row again returns early, so a mouse resting on it does not wipe the
  // message.
  if (waiting_ || row >= rows_.size() || row == selected_) return;
  selected_ = row;
  message_.clear();
}

}  // namespace bb
