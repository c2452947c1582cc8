#include "platform/display.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/errors.h"
#include "platform/warnings.h"

namespace bb {

namespace {

// Sets a flag for the lifetime of a scope, also when the scope is left by an exception.
class TFlagScope {
 public:
  explicit TFlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~TFlagScope() { flag_ = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& flag_;
};

// The rows [first, last) in which two same-sized surfaces differ; first == last when they are
// equal.
struct TRowSpan {
  int32_t First = 0, Last = 0;
};

TRowSpan DifferentRows(const TSurface& a, const TSurface& b) {
  const size_t row = size_t(a.Width()) * sizeof(uint16_t);
  const auto same = [&](int32_t y) {
    return std::memcmp(a.Pixels() + size_t(y) * size_t(a.Width()),
                       b.Pixels() + size_t(y) * size_t(b.Width()), row) == 0;
  };
  TRowSpan span{0, a.Height()};
  while (span.First < span.Last && same(span.First)) ++span.First;
  while (span.Last > span.First && same(span.Last - 1)) --span.Last;
  return span;
}

}  // namespace

TDisplay::TDisplay(IBackend& backend, TFontRenderer& fonts)
    : backend_(backend), canvas_(backBuffer_, fonts) {}

TDisplay::~TDisplay() {
  // Clients may unregister themselves while being told; none of this may throw out of a
  // destructor.
  try {
    Finalize();
  } catch (...) {
  }
  try {
    Report(TDisplayReport::Destroy);
  } catch (...) {
  }
  try {
    if (backend_.VideoOpen()) backend_.CloseVideo();
  } catch (...) {
  }
}

void TDisplay::Initialize() {
  // Setting up again tears the old set-up down first, so clients always see
  // Finalize before the next Initialize.
  Finalize();
  {
    TFlagScope changing(changing_);
    try {
      backend_.OpenVideo(kWidth, kHeight, fullScreen_);
    } catch (const EDisplayError& error) {
      // The player is told which mode failed; the backend's own reason is for whoever looks
      // at the terminal.
      Warn(TWarnTag::Display, error.what());
      char message[64];
      std::snprintf(message, sizeof message, "Display mode cannot be changed (%dx%d %dbit)",
                    int(kWidth), int(kHeight), int(kBitCount));
      throw EDisplayError(message);
    }
    // The window may be a new one: it takes the pointer and frame the display asks for.
    backend_.SetPointerVisible(pointer_ == TPointer::Default);
    backend_.SetResizable(borderStyle_ == TBorderStyle::Sizeable);
    backBuffer_ = TSurface(kWidth, kHeight);
    lastPresentedValid_ = false;
    initialized_ = true;
    Report(TDisplayReport::Initialize);
    Report(TDisplayReport::Restore);
  }
}

void TDisplay::Finalize() {
  if (!initialized_) return;
  TFlagScope changing(changing_);
  // Clients are told while the back buffer still exists, so they can let go of it.
  Report(TDisplayReport::Finalize);
  initialized_ = false;
  backBuffer_ = TSurface();
  lastPresentedValid_ = false;
}

bool TDisplay::Ready() const { return initialized_ && !changing_ && !backBuffer_.Empty(); }

bool TDisplay::Flip() {
  if (!Ready()) return false;
  const bool comparable = lastPresentedValid_ && lastPresented_.Width() == backBuffer_.Width() &&
                          lastPresented_.Height() == backBuffer_.Height();
  // Only the rows that changed are copied into the kept frame and handed on as changed: in play
  // that is a band around what moved, not the whole 960,000 bytes every frame.
  const TRowSpan changed = comparable ? DifferentRows(backBuffer_, lastPresented_) : TRowSpan{};
  if (comparable && changed.First == changed.Last) return false;
  if (comparable) {
    backend_.Present(backBuffer_, changed.First, changed.Last);
    const size_t width = size_t(backBuffer_.Width());
    std::memcpy(lastPresented_.Pixels() + size_t(changed.First) * width,
                std::as_const(backBuffer_).Pixels() + size_t(changed.First) * width,
                size_t(changed.Last - changed.First) * width * sizeof(uint16_t));
  } else {
    backend_.Present(backBuffer_);
    lastPresented_.CopyFrom(backBuffer_);
  }
  lastPresentedValid_ = true;
  return true;
}

void TDisplay::SetPointer(TPointer pointer) {
  pointer_ = pointer;
  backend_.SetPointerVisible(pointer == TPointer::Default);
}

void TDisplay::SetBorderStyle(TBorderStyle style) {
  borderStyle_ = style;
  backend_.SetResizable(style == TBorderStyle::Sizeable);
}

void TDisplay::SaveWindowState() { savedPlacement_ = backend_.GetWindowPlacement(); }

void TDisplay::RestoreWindowState() {
  if (!savedPlacement_) return;
  const TWindowPlacement placement = *savedPlacement_;
  savedPlacement_.reset();
  backend_.SetWindowPlacement(placement);
}

void TDisplay::ApplyPalette(const TColorTable& table) {
  colorTable_ = table;
  defaultColorTable_ = table;
}

void TDisplay::Register(IDisplayClient* client) {
  if (!client || std::find(clients_.begin(), clients_.end(), client) != clients_.end()) return;
  clients_.push_back(client);
  if (initialized_) {
    client->DisplayReport(*this, TDisplayReport::Initialize);
    client->DisplayReport(*this, TDisplayReport::Restore);
  }
}

void TDisplay::Unregister(IDisplayClient* client) {
  const auto it = std::find(clients_.begin(), clients_.end(), client);
  if (it == clients_.end()) return;
  clients_.erase(it);
  if (initialized_) client->DisplayReport(*this, TDisplayReport::Finalize);
}

void TDisplay::Report(TDisplayReport report) {
  // A client may register or unregister others (or itself) while being told: walk a copy, and
  // skip the ones that left in the meantime.
  const std::vector<IDisplayClient*> clients = clients_;
  for (IDisplayClient* client : clients)
    if (std::find(clients_.begin(), clients_.end(), client) != clients_.end())
      client->DisplayReport(*this, report);
}

}  // namespace bb
