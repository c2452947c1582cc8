#include "platform/sdl_mixer_library.h"

#include <SDL2/SDL.h>

#include <mutex>
#include <string>

#include "platform/audio_device.h"

namespace bb {

namespace {

// The name the library is installed under for every SDL_mixer 2 release.
constexpr const char* kMixerSoname = "libSDL2_mixer-2.0.so.0";

template <class F>
void Find(void* library, const char* name, F& function) {
  function = reinterpret_cast<F>(SDL_LoadFunction(library, name));
  if (!function) throw EAudioError(std::string("SDL_mixer: ") + SDL_GetError());
}

TMixerLibrary Load() {
  void* library = SDL_LoadObject(kMixerSoname);
  if (!library) throw EAudioError(std::string("SDL_mixer: ") + SDL_GetError());
  // Kept loaded for good: the mixer's audio thread may run until the very end.
  TMixerLibrary mixer;
  Find(library, "Mix_OpenAudioDevice", mixer.OpenAudioDevice);
  Find(library, "Mix_CloseAudio", mixer.CloseAudio);
  Find(library, "Mix_AllocateChannels", mixer.AllocateChannels);
  Find(library, "Mix_QuickLoad_RAW", mixer.QuickLoadRaw);
  Find(library, "Mix_FreeChunk", mixer.FreeChunk);
  Find(library, "Mix_PlayChannelTimed", mixer.PlayChannelTimed);
  Find(library, "Mix_Playing", mixer.Playing);
  Find(library, "Mix_Volume", mixer.Volume);
  Find(library, "Mix_HaltChannel", mixer.HaltChannel);
  Find(library, "Mix_HookMusic", mixer.HookMusic);
  Find(library, "Mix_SetPostMix", mixer.SetPostMix);
  return mixer;
}

}  // namespace

const TMixerLibrary& MixerLibrary() {
  // Tried again after a failure: the error is thrown to every caller that asks.
  static std::mutex mutex;
  static TMixerLibrary mixer;
  static bool loaded = false;
  const std::lock_guard lock(mutex);
  if (!loaded) {
    mixer = Load();
    loaded = true;
  }
  return mixer;
}

}  // namespace bb
