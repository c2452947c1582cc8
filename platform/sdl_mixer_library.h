#pragma once
// SDL_mixer, loaded when the sound device is first opened rather than with the program: the
// library brings a long tail of decoders and their libraries (fluidsynth, glib, FLAC, mpg123,
// ...) that the dynamic loader would otherwise map and relocate before the first frame, while
// the game only ever hands the mixer raw samples. Only platform/sdl_*.cpp include SDL headers.
#include <SDL2/SDL_mixer.h>

namespace bb {

// The mixer's functions the sound device uses.
struct TMixerLibrary {
  decltype(&Mix_OpenAudioDevice) OpenAudioDevice = nullptr;
  decltype(&Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&Mix_QuickLoad_RAW) QuickLoadRaw = nullptr;
  decltype(&Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
  decltype(&Mix_Playing) Playing = nullptr;
  decltype(&Mix_Volume) Volume = nullptr;
  decltype(&Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&Mix_HookMusic) HookMusic = nullptr;
  decltype(&Mix_SetPostMix) SetPostMix = nullptr;
};

// The library, loaded on the first call (from any thread) and kept for the program's life.
// Throws EAudioError "SDL_mixer: ..." when it or one of its functions cannot be found.
const TMixerLibrary& MixerLibrary();

}  // namespace bb
