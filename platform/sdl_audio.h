#pragma once
// The sound device over SDL2_mixer. Only platform/sdl_*.cpp include SDL headers.
#include <memory>
#include <ostream>

#include "platform/audio_device.h"

namespace bb {

// Opens the sound device of SDL's choice (SDL_AUDIODRIVER is honoured, "disk" and "dummy"
// included) at kAudioRate in stereo with a kAudioBufferFrames buffer and kMixChannels mixing
// channels. Throws EAudioError when no device opens. May take a while (a sound server's
// answer): call it off the game's thread.
std::unique_ptr<IAudioDevice> OpenSdlAudioDevice();

// OpenSdlAudioDevice, else the silent device after one line on warnings saying why.
std::unique_ptr<IAudioDevice> OpenSdlAudioDeviceOrSilent(std::ostream& warnings);

}  // namespace bb
