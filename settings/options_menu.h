#pragma once
// What the options screen shows and does, apart from drawing it: a list of rows (the keys and
// controller of two players at a time, the row that shows the other two, sound, display, the
// computer's strength, the network delay, reset and back), one of them selected. Moves come from
// the keyboard, a controller or the mouse; every change is made to the settings at once, and a key
// press binds a key while a key row waits.
#include <cstdint>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "texts/translation.h"

namespace bb {

enum class TMenuMove { Up, Down, Left, Right, Activate, Back };

enum class TMenuRowKind {
  Key,
  Controller,
  // Which two players' keys the rows above show: P1 and P2, or P3 and P4.
  KeyPage,
  EffectsVolume,
  MusicVolume,
  Mute,
  DisplayMode,
  Scaling,
  Strength,
  InputDelay,
  Language,
  ResetBindings,
  Back,
};

struct TMenuRow {
  TMenuRowKind Kind;
  size_t Player = 0;             // Key, Controller
  TAction Action = TAction::Up;  // Key
};

class TOptionsMenu {
 public:
  static constexpr int32_t kVolumeStep = 10;

  // languages: the values the language row offers, in order ("auto" alone when empty).
  explicit TOptionsMenu(TSettings settings, std::vector<TLanguageChoice> languages = {});

  const TSettings& Settings() const { return settings_; }
  const std::vector<TMenuRow>& Rows() const { return rows_; }
  // The players whose key rows are shown: 0 for P1 and P2, 1 for P3 and P4.
  size_t KeyPage() const { return keyPage_; }
  size_t Selected() const { return selected_; }
  // The row's name and its value as the screen shows them ("P1 上", "R K").
  std::string Label(size_t row) const;
  std::string Value(size_t row) const;
  // True while the selected key row waits for the key to bind.
  bool WaitingForKey() const { return waiting_; }
  // Why the last change was refused, or what to do next; empty when there is nothing to say.
  const std::string& Message() const { return message_; }
  // True once Back was chosen (or Back pressed outside a wait): the screen closes.
  bool Done() const { return done_; }

  // Up/Down select, Left/Right change the selected value, Activate changes it forward (or
  // starts the wait for a key, or resets, or leaves), Back cancels a wait or leaves.
  void Move(TMenuMove move);
  // A key pressed while a key row waits: binds it (or says why not) and ends the wait; Esc only
  // ends it. Returns false, doing nothing, when no row waits.
  bool KeyPressed(uint16_t key);
  // Selects a row (the mouse over it); ignored while a key row waits and for rows out of range.
  void Select(size_t row);

 private:
  void Change(int32_t direction, bool wrap);
  // The rows, the key rows those of the page's two players.
  void MakeRows();
  void ChangeController(size_t player, int32_t direction);

  TSettings settings_;
  std::vector<TLanguageChoice> languages_;
  std::vector<TMenuRow> rows_;
  size_t selected_ = 0;
  size_t keyPage_ = 0;
  bool waiting_ = false;
  bool done_ = false;
  std::string message_;
};

}  // namespace bb
