/*
 * Keeps the options screen's rows, selection and message, and edits its own copy of the settings.
 * The constructor lays the rows out once; Label and Value turn a row into text, and Move,
 * KeyPressed and Select handle input. A key row works in two steps: Activate sets waiting_, then
 * KeyPressed hands the next key to BindKey and ends the wait. While waiting_ is set, Move and
 * Select leave selected_ alone, so the key goes to the row that asked for it. Other value changes
 * run through Change, which calls Step for numbers and ChangeController for controllers.
 */
#include "settings/options_menu.h"

#include <algorithm>

#include "platform/keys.h"
#include "settings/help_text.h"

namespace bb {

namespace {

constexpr const char* kActionLabels[kActionCount] = {"上", "下", "左", "右", "放雷"};
constexpr const char* kStrengthLabels[] = {"简单", "普通", "困难"};
constexpr const char* kWaitText = "请按要用的键（Esc 取消）";
constexpr const char* kReservedText = "Esc、Enter、F12、P、Pause 是游戏自己的键";

std::string PlayerLabel(size_t player) { return "P" + std::to_string(player + 1); }

// Steps value by direction within [low, high], going round the ends when wrap is on.
int32_t Step(int32_t value, int32_t direction, int32_t step, int32_t low, int32_t high, bool wrap) {
  // With wrap, a step past an end lands on the opposite end rather than carrying the excess over:
  // strength 2 stepped by +1 within 0..2 gives 3, then 0. Without wrap it stops at the end, so
  // volume 5 stepped down by 10 gives -5, then 0.
  const int32_t next = value + direction * step;
  if (wrap && next > high) return low;
  if (wrap && next < low) return high;
  return std::clamp(next, low, high);
}

}  // namespace

// Gives 2 * (5 + 1) + 9 = 21 rows, player one's block first. The list is never empty, which the
// modulo in Move relies on.
TOptionsMenu::TOptionsMenu(TSettings settings) : settings_(std::move(settings)) {
  for (size_t player = 0; player < kPlayerCount; ++player) {
    for (const TAction action : kActions) rows_.push_back({TMenuRowKind::Key, player, action});
    rows_.push_back({TMenuRowKind::Controller, player});
  }
  for (const TMenuRowKind kind :
       {TMenuRowKind::EffectsVolume, TMenuRowKind::MusicVolume, TMenuRowKind::Mute,
        TMenuRowKind::DisplayMode, TMenuRowKind::Scaling, TMenuRowKind::Strength,
        TMenuRowKind::InputDelay, TMenuRowKind::ResetBindings, TMenuRowKind::Back})
    rows_.push_back({kind});
}

std::string TOptionsMenu::Label(size_t row) const {
  const TMenuRow& r = rows_.at(row);
  switch (r.Kind) {
    case TMenuRowKind::Key:
      return PlayerLabel(r.Player) + " " + kActionLabels[size_t(r.Action)];
    case TMenuRowKind::Controller:
      return PlayerLabel(r.Player) + " 手柄";
    case TMenuRowKind::EffectsVolume:
      return "音效音量";
    case TMenuRowKind::MusicVolume:
      return "音乐音量";
    case TMenuRowKind::Mute:
      return "静音";
    case TMenuRowKind::DisplayMode:
      return "显示";
    case TMenuRowKind::Scaling:
      return "缩放";
    case TMenuRowKind::Strength:
      return "电脑强度";
    case TMenuRowKind::InputDelay:
      return "网络输入延迟";
    case TMenuRowKind::ResetBindings:
      return "恢复默认按键与手柄";
    case TMenuRowKind::Back:
      return "返回";
  }
  return {};
}

std::string TOptionsMenu::Value(size_t row) const {
  const TMenuRow& r = rows_.at(row);
  const TSettings& s = settings_;
  switch (r.Kind) {
    case TMenuRowKind::Key: {
      if (waiting_ && row == selected_) return "……";
      const auto& keys = s.Bindings.Players[r.Player][r.Action];
      if (keys.empty()) return "无";
      std::string text;
      for (const uint16_t key : keys) text += (text.empty() ? "" : " ") + KeyLabel(key);
      return text;
    }
    case TMenuRowKind::Controller: {
      const int32_t c = s.Bindings.Players[r.Player].Controller;
      return c == kNoController ? std::string("无") : "第" + std::to_string(c) + "个";
    }
    case TMenuRowKind::EffectsVolume:
      return std::to_string(s.EffectsVolume) + "%";
    case TMenuRowKind::MusicVolume:
      return std::to_string(s.MusicVolume) + "%";
    case TMenuRowKind::Mute:
      return s.Mute ? "开" : "关";
    case TMenuRowKind::DisplayMode:
      return s.FullScreen ? "全屏" : "窗口";
    case TMenuRowKind::Scaling:
      return s.Scaling == TScaling::Sharp ? "清晰" : "平滑";
    case TMenuRowKind::Strength:
      return kStrengthLabels[size_t(s.Strength)];
    case TMenuRowKind::InputDelay:
      return std::to_string(s.InputDelay);
    case TMenuRowKind::ResetBindings:
    case TMenuRowKind::Back:
      return {};
  }
  return {};
}

void TOptionsMenu::Move(TMenuMove move) {
  if (waiting_) {
    // Only leaving the wait is understood until a key comes.
    if (move == TMenuMove::Back) {
      waiting_ = false;
      message_.clear();
    }
    return;
  }
  // A message lasts until the next move outside a wait, so a refusal does not linger on another
  // row.
  message_.clear();
  switch (move) {
    case TMenuMove::Up:
      // Adding size - 1 keeps the unsigned index from going below zero: from row 0 of 21, 20 % 21
      // selects the last row.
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
          waiting_ = true;
          message_ = kWaitText;
          break;
        case TMenuRowKind::ResetBindings:
          // Replaces the keys and controllers of both players; sound, display and the rest stay.
          settings_.Bindings = DefaultBindings();
          break;
        case TMenuRowKind::Back:
          done_ = true;
          break;
        default:
          // Activate has one direction, so it wraps to reach the lower values again.
          Change(+1, true);
          break;
      }
      break;
  }
}

void TOptionsMenu::Change(int32_t direction, bool wrap) {
  const TMenuRow& r = rows_[selected_];
  TSettings& s = settings_;
  switch (r.Kind) {
    case TMenuRowKind::Controller:
      ChangeController(r.Player, direction);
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
      // Wraps even for Left and Right, unlike the volumes.
      s.Strength = TStrength(Step(int32_t(s.Strength), direction, 1, 0, 2, true));
      break;
    case TMenuRowKind::InputDelay:
      s.InputDelay = Step(s.InputDelay, direction, 1, 0, kMaxInputDelay, wrap);
      break;
    case TMenuRowKind::Key:
    case TMenuRowKind::ResetBindings:
    case TMenuRowKind::Back:
      break;
  }
}

// The next controller number round 0..kMaxController, skipping the other player's.
void TOptionsMenu::ChangeController(size_t player, int32_t direction) {
  TBindings& b = settings_.Bindings;
  int32_t c = b.Players[player].Controller;
  do {
    // Runs until a number is accepted. It ends because kNoController is never taken. With the
    // defaults, Left on player one goes from 2 to 1, which player two has, then to 0.
    c = Step(c, direction, 1, kNoController, kMaxController, true);
  } while (SetController(b, player, c) != TBindResult::Bound);
}

bool TOptionsMenu::KeyPressed(uint16_t key) {
  if (!waiting_) return false;
  // The wait ends before the outcome is known, so a refused key needs a new Activate.
  waiting_ = false;
  message_.clear();
  // Tested before BindKey, which would answer Reserved and leave a message.
  if (key == vk::Escape) return true;
  const TMenuRow& r = rows_[selected_];
  TKeyHolder holder;
  switch (BindKey(settings_.Bindings, r.Player, r.Action, key, &holder)) {
    case TBindResult::Bound:
      break;
    case TBindResult::Taken:
      message_ = KeyLabel(key) + " 已用于 " + PlayerLabel(holder.Player) + " " +
                 kActionLabels[size_t(holder.Action)];
      break;
    case TBindResult::Reserved:
      message_ = kReservedText;
      break;
    case TBindResult::Invalid:
      message_ = "这个键无法使用";
      break;
  }
  // True even when the key was refused: the press was used up by the wait.
  return true;
}

void TOptionsMenu::Select(size_t row) {
  // Returning for the row already selected keeps its message while the mouse rests on it.
  if (waiting_ || row >= rows_.size() || row == selected_) return;
  selected_ = row;
  message_.clear();
}

}  // namespace bb
