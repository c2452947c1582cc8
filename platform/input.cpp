/*
 * Copies the backend's keys and controllers once per Update and derives the pressed states from
 * that copy, so answers stay the same until the next Update or Clear.
 */
#include "platform/input.h"

namespace bb {

TInput::TInput(IBackend& backend) : backend_(backend) {}

void TInput::Update() {
  if (ActiveOnly && !backend_.IsActive()) {
    Clear();
    return;
  }
  backend_.ReadKeyboard(keys_);
  controllers_ = backend_.ReadControllers();

  pressed_.reset();
  for (int state = 0; state < kStateCount; ++state)
    for (const uint16_t code : Assigns[size_t(state)])
      if (KeyDown(code)) pressed_.set(size_t(state));
  // Only the first controller steers, and only the four direction states.
  if (!controllers_.empty()) {
    const TControllerState& pad = controllers_.front();
    if (pad.Up) pressed_.set(0);
    if (pad.Down) pressed_.set(1);
    if (pad.Left) pressed_.set(2);
    if (pad.Right) pressed_.set(3);
  }
}

// Code 0 is refused, so an empty slot in Assigns cannot switch its state on.
bool TInput::KeyDown(int code) const { return code >= 1 && code <= 255 && keys_[size_t(code)]; }

void TInput::Clear() {
  keys_.fill(false);
  pressed_.reset();
  controllers_.clear();
}

}  // namespace bb
