/*
 * Copies the backend's keys and controllers on Update, so KeyDown gives the same answers until the
 * next Update or Clear.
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
}

bool TInput::KeyDown(int code) const { return code >= 1 && code <= 255 && keys_[size_t(code)]; }

void TInput::Clear() {
  keys_.fill(false);
  controllers_.clear();
}

}  // namespace bb
