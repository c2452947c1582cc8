#pragma once
// Message boxes in the game's window: the box is drawn over the picture last shown and runs on
// the backend's events until OK, Enter, Space or Esc closes it, or the program is asked to end
// (the window closed, SIGTERM or SIGINT, which SDL turns into a quit).
#include "platform/backend.h"
#include "platform/display.h"

namespace bb {

class TWindowMessages final : public IMessageView {
 public:
  explicit TWindowMessages(TDisplay& display) : display_(display) {}
  TMessageOutcome Show(TMessageKind kind, const std::string& caption,
                       const std::string& text) override;

 private:
  TDisplay& display_;
};

// Sets a backend's message view for the life of the object, and takes it off again.
class TMessageViewScope {
 public:
  TMessageViewScope(IBackend& backend, IMessageView& view) : backend_(backend) {
    backend_.SetMessageView(&view);
  }
  ~TMessageViewScope() { backend_.SetMessageView(nullptr); }
  TMessageViewScope(const TMessageViewScope&) = delete;
  TMessageViewScope& operator=(const TMessageViewScope&) = delete;

 private:
  IBackend& backend_;
};

}  // namespace bb
