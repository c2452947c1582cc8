#include "sound/sound_board.h"

#include <atomic>
#include <chrono>
#include <future>
#include <system_error>

#include "platform/warnings.h"
#include "sound/music_stream.h"

namespace bb {

// What the loader thread fills; shared, so that a loader stuck in a sound driver can be left
// behind when the game ends.
struct TSoundBoard::TShared {
  TLoaded Loaded;
  std::atomic<bool> Done{false};
  // Set when the game ends: a loader that has not opened the device yet never does.
  std::atomic<bool> Cancelled{false};
  std::promise<void> Finished;
};

namespace {
// How long the end of the game waits for a loader inside a sound driver. The display library
// must not shut down under a device being opened, so the wait is generous; only a driver stuck
// longer than this is left behind.
constexpr auto kLoaderEndWait = std::chrono::seconds(5);
}  // namespace

TSoundBoard::TSoundBoard(std::filesystem::path dataDir, TDeviceOpener openDevice,
                         std::ostream& warnings)
    : dataDir_(std::move(dataDir)),
      openDevice_(std::move(openDevice)),
      warnings_(warnings),
      shared_(std::make_shared<TShared>()),
      finished_(shared_->Finished.get_future()) {}

void TSoundBoard::Start() {
  if (loader_.joinable() || ready_ || shared_->Done.load(std::memory_order_acquire)) return;
  try {
    StartLoader();
  } catch (const std::system_error& error) {
    // No thread to be had (a memory limit): the game plays on silent.
    Warn(warnings_, TWarnTag::General, "no sound (" + std::string(error.what()) + ")");
    shared_->Loaded.Device = std::make_unique<TSilentAudioDevice>();
    shared_->Done.store(true, std::memory_order_release);
    shared_->Finished.set_value();
  }
}

void TSoundBoard::StartLoader() {
  loader_ = std::thread(
      [shared = shared_, dataDir = dataDir_, openDevice = openDevice_, &warnings = warnings_] {
        TLoaded& loaded = shared->Loaded;
        loaded.Library = LoadSoundLibrary(dataDir, warnings);
        if (shared->Cancelled.load(std::memory_order_acquire)) {
          shared->Done.store(true, std::memory_order_release);
          shared->Finished.set_value();
          return;
        }
        loaded.Device = openDevice();
        try {
          // The device keeps its own copy of each sample: the rendered one is let go.
          for (auto& [name, effect] : loaded.Library.Effects) {
            loaded.Effects[name] = {loaded.Device->AddSample(effect.Samples), effect.Voices};
            std::vector<float>().swap(effect.Samples);
          }
        } catch (const std::exception& error) {
          // A device that takes no samples plays none: the game goes on silent.
          Warn(warnings, TWarnTag::General, "no sound (" + std::string(error.what()) + ")");
          loaded.Effects.clear();
          loaded.Device = std::make_unique<TSilentAudioDevice>();
        }
        shared->Done.store(true, std::memory_order_release);
        shared->Finished.set_value();
      });
}

TSoundBoard::~TSoundBoard() {
  if (!loader_.joinable()) return;
  shared_->Cancelled.store(true, std::memory_order_release);
  // The loader is waited for, so that no device is being opened while the display library
  // shuts down; only one stuck in a sound driver is left behind, not to keep the game from
  // ending.
  if (finished_.wait_for(kLoaderEndWait) == std::future_status::ready)
    loader_.join();
  else
    loader_.detach();
}

bool TSoundBoard::Update() {
  if (ready_) return true;
  if (!shared_->Done.load(std::memory_order_acquire)) return false;
  if (loader_.joinable()) loader_.join();
  loaded_ = &shared_->Loaded;
  ready_ = true;
  ApplyVolumes();
  StartMusic();
  return true;
}

void TSoundBoard::WaitReady() {
  if (ready_) return;
  Start();
  finished_.wait();
  Update();
}

void TSoundBoard::Play(std::string_view name, int32_t variant) {
  if (!Update() || muted_) return;
  const auto& effects = loaded_->Effects;
  auto found = effects.end();
  if (variant != 0) {
    variantName_.assign(name);
    variantName_ += '-';
    variantName_ += std::to_string(variant);
    found = effects.find(variantName_);
  }
  if (found == effects.end()) found = effects.find(name);
  if (found == effects.end()) return;
  loaded_->Device->Play(found->second.Sample, 1.0f, found->second.Voices);
}

void TSoundBoard::PlayMusic(std::string_view theme) {
  if (theme == music_) return;
  music_ = theme;
  if (ready_) StartMusic();
}

void TSoundBoard::StartMusic() {
  const auto song = loaded_->Library.Songs.find(music_);
  if (song == loaded_->Library.Songs.end())
    loaded_->Device->SetMusic(nullptr);
  else
    loaded_->Device->SetMusic(std::make_unique<TSongAudioStream>(song->second));
}

void TSoundBoard::ToggleMute() {
  muted_ = !muted_;
  ApplyVolumes();
}

void TSoundBoard::SetEffectsVolume(float volume) {
  effectsVolume_ = volume;
  ApplyVolumes();
}

void TSoundBoard::SetMusicVolume(float volume) {
  musicVolume_ = volume;
  ApplyVolumes();
}

void TSoundBoard::ApplyVolumes() {
  if (ready_) loaded_->Device->SetVolumes(effectsVolume_, musicVolume_, muted_);
}

}  // namespace bb
