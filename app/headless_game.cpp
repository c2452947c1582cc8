/*
 * Drives the real main form with queued input instead of a window. The constructor builds the
 * backend, fonts, application and form, and Start must come before any frame, since it runs the
 * form's FormCreate. After that RunFrame goes through the application's own loop, while PlayFrame
 * does the loop's work by hand with a time step the caller chooses. Typing and clicking only queue
 * events on the backend; they reach the form when a frame or HandlePendingEvents drains the queue.
 */
#include "app/headless_game.h"

#include <deque>

#include "app/error_texts.h"
#include "platform/keys.h"

namespace bb {

namespace {

// A headless backend that lets presented frames go.
class TFrameDroppingBackend final : public THeadlessBackend {
 public:
  using THeadlessBackend::Present;
  using THeadlessBackend::THeadlessBackend;
  // Declaring this override hides the base's other Present overloads, so the using-declaration
  // above brings them back.
  void Present(const TSurface&, int32_t, int32_t) override {}
};

}  // namespace

THeadlessGame::THeadlessGame(THeadlessOptions options) : options_(std::move(options)) {
  if (options_.KeepPresentedFrames)
    backend_ = std::make_unique<THeadlessBackend>(options_.ClockStart);
  else
    backend_ = std::make_unique<TFrameDroppingBackend>(options_.ClockStart);
  // Each object is built on the ones before it. The members are declared in the same order, so the
  // form is destroyed first and the backend last.
  fonts_ = TFontRenderer::CreateDefault();
  application_ = std::make_unique<TApplication>(*backend_);
  application_->Timer.Interval = 16;
  application_->ErrorText = ErrorBoxMessage;
  TFormOptions formOptions;
  formOptions.DataDir = options_.DataDir;
  formOptions.UserMapDir = options_.UserMapDir;
  formOptions.Seed = options_.Seed;
  formOptions.SettingsFile = options_.SettingsFile;
  formOptions.Settings = options_.Settings;
  formOptions.SyncTestDepth = options_.SyncTestDepth;
  formOptions.Sound = options_.Sound;
  formOptions.Net = options_.Net;
  form_ = std::make_unique<TFormMain>(*application_, *fonts_, formOptions);
  // The form reads a seed of 0 as "from the clock"; a fixture means exactly the seed it gives.
  form_->Random().Seed(options_.Seed);
  form_->Random().Script(std::deque<int32_t>(options_.Rolls.begin(), options_.Rolls.end()));
}

THeadlessGame::~THeadlessGame() = default;

void THeadlessGame::Start() {
  form_->FormCreate();
  application_->ResetTimer();
}

bool THeadlessGame::RunFrame() {
  if (application_->Terminated()) return false;
  // Give the loop exactly one timer interval so that one frame runs per call.
  return application_->RunFrame(Window());
}

bool THeadlessGame::PlayFrame(uint32_t elapsedMs, int32_t lag) {
  HandlePendingEvents();
  if (application_->Terminated()) return false;
  backend_->Advance(elapsedMs);
  // The timer is ticked even when the caller gives a lag, so it still learns the new time; only
  // its count is set aside. A zero or negative lag means the timer's count.
  const int32_t timerLag = application_->Timer.Tick(backend_->TickCount());
  Window().Frame(lag > 0 ? lag : timerLag);
  return true;
}

void THeadlessGame::HandlePendingEvents() {
  TEvent event;
  // Looked at before each event: whatever is queued behind the one that ends the program stays
  // unhandled.
  while (backend_->PendingEvents() && !application_->Terminated()) {
    if (backend_->WaitEvent(event, 0)) Window().HandleEvent(event);
  }
}

void THeadlessGame::ClickAt(int32_t x, int32_t y, TMouseButton button) {
  backend_->PushMouseMove(x, y);
  backend_->PushClick(x, y, button);
}

void THeadlessGame::TypeName(int player, const std::string& name) {
  const TEdit& edit = player == 1 ? form_->Edit1 : form_->Edit2;
  ClickAt(edit.Bounds.Left + 5, edit.Bounds.Top + 5);
  backend_->PushKeyDown(vk::Letter('A'), TShiftState{false, false, true});
  backend_->PushKeyUp(vk::Letter('A'), TShiftState{false, false, true});
  // The old text is selected by now, so pushed text replaces it. An empty name has nothing to
  // push, so Backspace deletes the selection instead.
  if (name.empty()) {
    backend_->PushKeyDown(vk::Back);
    backend_->PushKeyUp(vk::Back);
  } else {
    backend_->PushText(name);
  }
}

// Sets the index directly, without queued events. The name must match exactly, and an absent one
// leaves the earlier choice in place.
bool THeadlessGame::SelectLevel(const std::string& name) {
  const auto& items = form_->ComboBox1.Items;
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i] == name) {
      form_->ComboBox1.ItemIndex = int32_t(i);
      return true;
    }
  }
  return false;
}

void THeadlessGame::StartMatch(const std::string& name1, const std::string& name2,
                               const std::string& level) {
  TypeName(1, name1);
  TypeName(2, name2);
  HandlePendingEvents();
  SelectLevel(level);
  backend_->SetClock(options_.ClockStart);
  application_->ResetTimer();
  ClickStart();
  HandlePendingEvents();
}

}  // namespace bb
