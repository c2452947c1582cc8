#include "app/headless_game.h"

#include "platform/keys.h"

namespace bb {

THeadlessGame::THeadlessGame(THeadlessOptions options) : options_(std::move(options)) {
  backend_ = std::make_unique<THeadlessBackend>(options_.ClockStart);
  fonts_ = TFontRenderer::CreateDefault();
  application_ = std::make_unique<TApplication>(*backend_);
  application_->Timer.Interval = 16;
  TFormOptions formOptions;
  formOptions.DataDir = options_.DataDir;
  formOptions.Seed = options_.Seed;
  form_ = std::make_unique<TFormMain>(*application_, *fonts_, formOptions);
}

THeadlessGame::~THeadlessGame() = default;

void THeadlessGame::Start() {
  form_->FormCreate();
  application_->ResetTimer();
}

bool THeadlessGame::RunFrame() {
  if (application_->Terminated()) return false;
  // Give the loop exactly one timer interval so that one frame runs per call.
  return application_->RunFrame(*form_);
}

void THeadlessGame::HandlePendingEvents() {
  TEvent event;
  while (backend_->PendingEvents() && !application_->Terminated()) {
    if (backend_->WaitEvent(event, 0)) form_->HandleEvent(event);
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
  if (name.empty()) {
    backend_->PushKeyDown(vk::Back);
    backend_->PushKeyUp(vk::Back);
  } else {
    backend_->PushText(name);
  }
}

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
  ClickStart();
  HandlePendingEvents();
}

}  // namespace bb
