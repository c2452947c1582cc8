#pragma once
// Keyboard and controller input, read as one snapshot per frame. Single keys are asked for by
// virtual key code; the 36 input states are built from a key assignment table (and the first
// controller's directions) like a joystick-style input component.
#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include "platform/backend.h"

namespace bb {

class TInput {
 public:
  static constexpr int kStateCount = 36;
  using TAssigns = std::array<std::array<uint16_t, 3>, kStateCount>;

  explicit TInput(IBackend& backend);

  // Up to three key codes per state (0 = none).
  TAssigns Assigns{};
  // Read nothing while the window is not active.
  bool ActiveOnly = true;

  // Takes a new snapshot of keyboard and controllers and rebuilds Pressed.
  void Update();
  // True when the key with this code (1..255) was down in the snapshot; any other code: false.
  bool KeyDown(int code) const;
  // States on in the snapshot: any assigned key down, or (states 0..3) the first controller's
  // up, down, left, right.
  const std::bitset<kStateCount>& Pressed() const { return pressed_; }
  // The controllers in the snapshot, in the order they were attached.
  const std::vector<TControllerState>& Controllers() const { return controllers_; }
  // Forgets the snapshot (all keys up), as while the window is inactive.
  void Clear();

 private:
  IBackend& backend_;
  std::array<bool, 256> keys_{};
  std::bitset<kStateCount> pressed_;
  std::vector<TControllerState> controllers_;
};

}  // namespace bb
