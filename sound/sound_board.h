#pragma once
// What the game talks to for sound: effects by event name, music by theme name, the mute switch
// and the two volumes. It loads in the background (the sources rendered and the device opened
// off the game's thread), so no frame waits for sound; until it is ready, effects asked for are
// dropped and the music asked for starts once it is. Sound is output only: nothing here feeds
// back into the game.
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>

#include "platform/audio_device.h"
#include "sound/sound_library.h"

namespace bb {

class TSoundBoard {
 public:
  using TDeviceOpener = std::function<std::unique_ptr<IAudioDevice>()>;

  // A board for the sounds of dataDir on the device openDevice opens (it must not throw: a
  // machine without sound gets the silent device). Nothing starts yet. Warnings about bad
  // sources go to warnings, which must outlive the board.
  TSoundBoard(std::filesystem::path dataDir, TDeviceOpener openDevice, std::ostream& warnings);
  ~TSoundBoard();
  TSoundBoard(const TSoundBoard&) = delete;
  TSoundBoard& operator=(const TSoundBoard&) = delete;

  // Starts loading on a thread of its own (the first call; later ones do nothing). The game
  // starts it once its first frame is on the screen, when SDL's other subsystems are up.
  void Start();
  // Takes up the loaded sounds once they are ready (cheap when there is nothing to do); the
  // game calls it every frame. True once ready.
  bool Update();
  // Starts loading if need be and waits until the sounds are taken up (tests and tools).
  void WaitReady();

  // Starts the effect of an event: "<name>-<variant>" when variant is not 0 and that effect
  // exists, else "<name>". Unknown names are ignored (a missing sound is not an error).
  void Play(std::string_view name, int32_t variant = 0);
  // The song playing from now on ("" for none); the same theme again goes on playing.
  void PlayMusic(std::string_view theme);
  const std::string& Music() const { return music_; }

  void ToggleMute();
  bool Muted() const { return muted_; }
  // Volumes 0 .. 1.
  void SetEffectsVolume(float volume);
  void SetMusicVolume(float volume);

  // The device (nullptr until ready).
  IAudioDevice* Device() { return ready_ ? loaded_->Device.get() : nullptr; }
  // The loaded sounds (nullptr until ready).
  const TSoundLibrary* Library() const { return ready_ ? &loaded_->Library : nullptr; }

 private:
  struct TLoaded {
    TSoundLibrary Library;
    std::unique_ptr<IAudioDevice> Device;
    struct TPlayable {
      int32_t Sample = -1;
      int32_t Voices = 1;
    };
    std::map<std::string, TPlayable, std::less<>> Effects;
  };
  struct TShared;
  void ApplyVolumes();
  void StartMusic();
  // The loader thread; throws std::system_error when none can be started.
  void StartLoader();

  std::filesystem::path dataDir_;
  TDeviceOpener openDevice_;
  std::ostream& warnings_;
  std::shared_ptr<TShared> shared_;
  std::future<void> finished_;
  std::thread loader_;
  TLoaded* loaded_ = nullptr;
  bool ready_ = false;
  std::string music_;
  bool muted_ = false;
  float effectsVolume_ = 1.0f;
  float musicVolume_ = 0.6f;
  std::string variantName_;  // reused: looking a variant up allocates nothing in steady play
};

}  // namespace bb
