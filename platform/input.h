#pragma once
// Keyboard and controller input, read as one snapshot per frame: keys are asked for by virtual
// key code, controllers in the order they were attached.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/backend.h"

namespace bb {

class TInput {
 public:
  explicit TInput(IBackend& backend);

  // Read nothing while the window is not active.
  bool ActiveOnly = true;

  // Takes a new snapshot of keyboard and controllers.
  void Update();
  // True when the key with this code (1..255) was down in the snapshot; any other code: false.
  bool KeyDown(int code) const;
  // The controllers in the snapshot, in the order they were attached.
  const std::vector<TControllerState>& Controllers() const { return controllers_; }
  // Forgets the snapshot (all keys up), as while the window is inactive.
  void Clear();

 private:
  IBackend& backend_;
  std::array<bool, 256> keys_{};
  std::vector<TControllerState> controllers_;
};

}  // namespace bb
