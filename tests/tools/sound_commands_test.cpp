// sound render / check / find: a source becomes a WAV file of the right length, a broken one
// one line on stderr and no file, and an effect is found where it sounds in a recording.
#include <cstring>

#include "sound/effect.h"
#include "tests/tools/tool_fixture.h"

namespace bb::test {
namespace {

class SoundToolTest : public ToolTest {
 protected:
  void WriteText(const fs::path& path, const std::string& text) {
    WriteBytes(path, {text.begin(), text.end()});
  }
  static uint32_t Little32(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= uint32_t(bytes[at + size_t(i)]) << (8 * i);
    return value;
  }
};

constexpr const char* kBlip =
    "[layer]\nwave = square\nvolume = 1\nattack = 0\ndecay = 0.1\nsustain = 0\n";

TEST_F(SoundToolTest, RendersEffectsAndMusicToWav) {
  WriteText(dir / "blip.txt", kBlip);
  WriteText(dir / "song.txt",
            "tempo = 120\norder = a b\nloop-from = 1\n[instrument i]\n[pattern a]\ni: C4 . . .\n"
            "[pattern b]\ni: E4 . - .\n");
  const auto effect =
      Json({"sound", "render", (dir / "blip.txt").string(), (dir / "blip.wav").string()});
  EXPECT_EQ(effect["kind"], "effect");
  EXPECT_EQ(effect["frames"], 4411);
  const std::vector<uint8_t> wav = ReadBytes(dir / "blip.wav");
  ASSERT_EQ(wav.size(), 44u + 2 * 4411);
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  EXPECT_EQ(Little32(wav, 24), 44100u);  // sample rate
  EXPECT_EQ(Little32(wav, 40), 2u * 4411);

  // Music: the intro (4 rows of 1/8 s) and three passes of the 4-row loop.
  const auto music = Json({"sound", "render", (dir / "song.txt").string(),
                           (dir / "song.wav").string(), "--loops", "3"});
  EXPECT_EQ(music["kind"], "music");
  EXPECT_EQ(music["frames"], 16 * 5513);
  EXPECT_EQ(music["loop_start_frame"], 4 * 5513);
  EXPECT_EQ(Json({"sound", "check", (dir / "song.txt").string()})["frames"], 8 * 5513);
}

TEST_F(SoundToolTest, ABrokenSourceGivesOneLineAndNoFile) {
  WriteText(dir / "bad.txt", "[layer]\nwave = sawtooth\n");
  const auto run = Run({"sound", "render", (dir / "bad.txt").string(), (dir / "bad.wav").string()});
  EXPECT_EQ(run.Exit, 1);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err,
            "error: ESoundSourceError: bad.txt:2: unknown wave 'sawtooth' (square, saw, sine, "
            "triangle or noise)\n");
  EXPECT_FALSE(fs::exists(dir / "bad.wav"));
  EXPECT_EQ(
      Run({"sound", "render", (dir / "bad.txt").string(), (dir / "x.wav").string(), "--loops", "0"})
          .Exit,
      2);
}

TEST_F(SoundToolTest, FindsAnEffectInARecordingOfTheOutput) {
  WriteText(dir / "blip.txt", kBlip);
  WriteText(dir / "hiss.txt", "[layer]\nwave = noise\nvolume = 1\nhold = 0.2\n");
  const auto blip = RenderEffect(ParseEffect(kBlip, "blip.txt"));
  // Two seconds of the device's stereo float; the blip at half level from 1.25 s.
  std::vector<float> recording(2 * 2 * 44100, 0.0f);
  const size_t at = size_t(1.25 * 44100);
  for (size_t i = 0; i < blip.size(); ++i)
    recording[2 * (at + i)] = recording[2 * (at + i) + 1] = 0.5f * blip[i];
  std::vector<uint8_t> bytes(recording.size() * sizeof(float));
  std::memcpy(bytes.data(), recording.data(), bytes.size());
  WriteBytes(dir / "out.raw", bytes);

  const auto found =
      Json({"sound", "find", (dir / "out.raw").string(), (dir / "blip.txt").string()});
  EXPECT_GT(found["correlation"].get<double>(), 0.99);
  EXPECT_NEAR(found["at_seconds"].get<double>(), 1.25, 0.001);
  EXPECT_EQ(found["recording_seconds"], 2.0);
  EXPECT_LT(found["elsewhere"].get<double>(), 0.05);  // silence but for the one blip
  EXPECT_LT(Json({"sound", "find", (dir / "out.raw").string(),
                  (dir / "hiss.txt").string()})["correlation"]
                .get<double>(),
            0.3);
}

}  // namespace
}  // namespace bb::test
