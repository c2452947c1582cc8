/*
 * Builds a complete WAV file in memory by appending a 44-byte header and then the samples to one
 * byte vector.
 */
#include "sound/wav_writer.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace bb {
namespace {

void PutText(std::vector<uint8_t>& out, std::string_view text) {
  for (char c : text) out.push_back(uint8_t(c));
}

// Least significant byte first, as RIFF wants: 0x1234 in 2 bytes goes out as 34 12.
void PutLittle(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> EncodeWav(std::span<const float> samples, int32_t channels,
                               int32_t sampleRate) {
  const uint32_t dataBytes = uint32_t(samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutText(out, "RIFF");
  // This size leaves out the 8 bytes up to its own end: 44 - 8 = 36, plus the data.
  PutLittle(out, 36 + dataBytes, 4);
  PutText(out, "WAVEfmt ");
  PutLittle(out, 16, 4);  // the format chunk's size
  PutLittle(out, 1, 2);   // PCM
  PutLittle(out, uint32_t(channels), 2);
  PutLittle(out, uint32_t(sampleRate), 4);
  PutLittle(out, uint32_t(sampleRate * channels * 2), 4);  // bytes per second
  PutLittle(out, uint32_t(channels * 2), 2);               // bytes per frame
  PutLittle(out, 16, 2);                                   // bits per sample
  PutText(out, "data");
  PutLittle(out, dataBytes, 4);
  for (float s : samples) {
    // Clamping comes first so the product fits int16_t: 1.5 gives 32767, and -1 gives -32767.
    const auto value = int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    PutLittle(out, uint16_t(value), 2);
  }
  return out;
}

}  // namespace bb
