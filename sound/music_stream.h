#pragma once
// Plays a song as an endless stream of mono samples, synthesized as it goes: the music costs a
// few voices' worth of CPU instead of megabytes of stored samples. At the end of the order it
// carries on from the loop's place with every voice still sounding, so the loop has no seam:
// no gap, no restart of a note's tail.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio_device.h"
#include "sound/song.h"
#include "sound/voice.h"

namespace bb {

class TMusicStream {
 public:
  explicit TMusicStream(std::shared_ptr<const TSong> song);

  // Writes the next frames of the song (overwriting out).
  void Render(float* out, size_t frames);
  // Samples rendered so far.
  int64_t Position() const { return position_; }

 private:
  // Voices per channel: a new note takes a free one while the last one fades or rings out.
  static constexpr size_t kVoicesPerChannel = 3;
  struct TChannel {
    std::array<TVoice, kVoicesPerChannel> Voices;
    size_t Current = 0;
    bool Held = false;  // the current voice's note is held (not yet released)
  };
  void PlayRow();

  std::shared_ptr<const TSong> song_;
  std::vector<TChannel> channels_;  // one per instrument
  size_t orderPlace_ = 0;
  int32_t row_ = 0;
  int64_t frameInRow_ = 0;
  int64_t position_ = 0;
};

// A song as the device's music.
class TSongAudioStream : public IAudioStream {
 public:
  explicit TSongAudioStream(std::shared_ptr<const TSong> song) : stream_(std::move(song)) {}
  void Render(float* out, size_t frames) override { stream_.Render(out, frames); }

 private:
  TMusicStream stream_;
};

}  // namespace bb
