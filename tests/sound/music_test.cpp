// The music: the songs' loops repeat exactly and join without a gap or a click, the stream is
// the same however it is cut into blocks, held notes ring across the seam, and bad songs get
// clear errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/files.h"
#include "sound/music_stream.h"
#include "sound/song.h"
#include "sound/sound_library.h"

namespace bb {
namespace {

// Loads one of the game's songs by its bare name, which also serves as the name in parse errors.
// The song is shared because a stream takes a shared pointer to it.
std::shared_ptr<const TSong> GameSong(const std::string& name) {
  const auto bytes = files::ReadAll(std::string(BB_SOURCE_DIR) + "/assets/music/" + name + ".txt",
                                    kMaxSoundSourceBytes);
  // The parser is given a view of bytes that are gone once this function returns, so the song has
  // to own whatever it keeps.
  return std::make_shared<const TSong>(
      ParseSong({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, name));
}

// Plays a song from its start through a fresh stream, one block after another. The last block is
// cut to what is left: 600 frames in blocks of 511 are rendered as 511 and 89. A block of 0 would
// never finish.
std::vector<float> RenderFrames(std::shared_ptr<const TSong> song, size_t frames, size_t block) {
  std::vector<float> out(frames);
  TMusicStream stream(std::move(song));
  for (size_t at = 0; at < frames; at += block)
    stream.Render(out.data() + at, std::min(block, frames - at));
  return out;
}

// Covers the frames from "from" up to but not including "to". The range must not be empty, since
// the sum is divided by its length.
double Rms(const std::vector<float>& s, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
  return std::sqrt(sum / double(to - from));
}

// The largest jump between neighbouring samples, which is how a click shows. The first pair lies
// wholly inside the range, so a seam is measured only when the range reaches across it.
float LargestStep(const std::vector<float>& s, size_t from, size_t to) {
  float step = 0;
  for (size_t i = from + 1; i < to; ++i) step = std::max(step, std::abs(s[i] - s[i - 1]));
  return step;
}

class GameSongTest : public testing::TestWithParam<const char*> {};

TEST_P(GameSongTest, LoopsRepeatExactlyAndJoinWithoutGapOrClick) {
  const auto song = GameSong(GetParam());
  const auto intro = size_t(song->IntroFrames());
  const auto loop = size_t(song->LoopFrames());
  // The song must be long enough for the windows of up to 50 ms around the seams to fit well
  // inside a pass.
  ASSERT_GT(loop, size_t(kSynthRate));
  // Three passes are the least that will do: the first still lacks the tails of a pass before it,
  // which leaves the second and third to be compared.
  const auto samples = RenderFrames(song, intro + 3 * loop, 4096);

  // Once the first pass's tails have rung out, every pass is the one before.
  for (size_t i = 0; i < loop; i += 7)
    ASSERT_NEAR(samples[intro + loop + i], samples[intro + 2 * loop + i], 1e-5f)
        << "frame " << i << " of the loop";

  const size_t tenMs = kSynthRate / 100;
  // The yardstick comes from inside the second pass. The jumps into and out of that pass are left
  // out, so a click at a seam cannot raise the limit it is judged by.
  const float bodyStep = LargestStep(samples, intro + loop, intro + 2 * loop);
  // Each seam is the first frame of a new pass: the end of the first pass, then the end of the
  // second.
  for (size_t seam : {intro + loop, intro + 2 * loop}) {
    // No click: the join jumps no more than the music does anywhere else...
    EXPECT_LE(LargestStep(samples, seam - tenMs, seam + tenMs), bodyStep);
    // ...and no gap: sound on both sides of it.
    EXPECT_GT(Rms(samples, seam - 5 * tenMs, seam), 0.01);
    EXPECT_GT(Rms(samples, seam, seam + 5 * tenMs), 0.01);
  }
  // Taken over the whole rendering, intro included.
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::abs(s));
  EXPECT_LE(peak, 0.9f) << "the music leaves room for the effects";
}

TEST_P(GameSongTest, TheStreamIsTheSameHoweverItIsCutIntoBlocks) {
  const auto song = GameSong(GetParam());
  // The extra 123 frames make the rendering stop away from the row boundary, so the end is not a
  // tidy one.
  const size_t frames = size_t(song->FramesPerRow() * 40 + 123);
  const auto whole = RenderFrames(song, frames, frames);
  // With one frame per call, everything the stream needs must be carried from call to call. The
  // comparison is exact, so not even rounding may depend on the block size.
  EXPECT_EQ(RenderFrames(song, frames, 1), whole);
  EXPECT_EQ(RenderFrames(song, frames, 511), whole);
}

// The last argument names each test after its song. GoogleTest allows only letters, digits and
// underscores there, so a song file with a dash in its name would need converting.
INSTANTIATE_TEST_SUITE_P(Songs, GameSongTest, testing::Values("title", "field", "night"),
                         [](const auto& param) { return std::string(param.param); });

TEST(MusicStreamTest, ANoteHeldAtTheEndRingsOnIntoTheNextPass) {
  // The loop's last row strikes a long note and the first row holds: the note goes on.
  const auto song = std::make_shared<const TSong>(ParseSong(
      "tempo = 120\norder = a\n[instrument pad]\nwave = sine\nattack = 0\ndecay = 0\nsustain = 1\n"
      "release = 0.5\n[pattern a]\npad: . . . . . . . C4\n",
      "held.txt"));
  // The pattern has eight rows, so the note begins one row before this frame.
  const size_t loop = size_t(song->LoopFrames());
  const size_t row = size_t(song->FramesPerRow());
  const auto samples = RenderFrames(song, 2 * loop, 1000);
  // Seven rows of holds with no note struck yet must be true silence, hence the comparison with
  // exactly 0.
  EXPECT_EQ(Rms(samples, 0, loop - row), 0.0) << "nothing before the first note";
  // The same row was silent in the first pass, so what sounds here can only be the note carried
  // over the seam.
  EXPECT_GT(Rms(samples, loop, loop + row), 0.15) << "the note sounds on after the seam";
  // The ten frames on each side of the seam may jump at most 1% more than the same note does
  // during its own row.
  EXPECT_LE(LargestStep(samples, loop - 10, loop + 10),
            LargestStep(samples, loop - row, loop - 10) * 1.01f);
}

TEST(MusicStreamTest, ANewNoteTakesOverWithoutAClick) {
  const auto song =
      std::make_shared<const TSong>(ParseSong("order = a\n[instrument pad]\nwave = sine\nattack = "
                                              "0.01\ndecay = 0\nsustain = 1\n[pattern a]\n"
                                              "pad: C5 . . . G4 . . .\n",
                                              "legato.txt"));
  const size_t row = size_t(song->FramesPerRow());
  // Eight rows are one pass of the pattern: C5 fills the first four, and G4 is struck at the start
  // of the fifth, four rows in.
  const auto samples = RenderFrames(song, 8 * row, 256);
  // A sine at full level moves at most 2 pi f / rate per sample; the change of note adds
  // nothing sharper.
  const float sineStep = float(2 * 3.1416 * 523.3 / kSynthRate) * 0.5f;
  // The limit is worked out for C5, the higher and so the steeper of the two notes. Restarting the
  // wave or its attack at G4 would show as a larger jump.
  EXPECT_LE(LargestStep(samples, 4 * row - 200, 4 * row + 200), sineStep * 1.05f);
}

TEST(SongTest, BadSongsGetAnErrorNamingTheFileAndLine) {
  struct TCase {
    const char* Text;
    const char* Message;
  };
  // Every case gets this instrument, so "lead" is known and "bass" is not. A case then fails for
  // its own mistake only.
  const char* kInstrument = "[instrument lead]\nwave = square\n";
  // Mistakes that show only once the song is put together still need a line: a name missing from
  // the patterns is blamed on the order, a pattern without rows on its header.
  const TCase cases[] = {
      {"tempo = 120\n", "song.txt:1: a song needs an 'order' of patterns"},
      {"order = a\n", "song.txt:1: the order names 'a', which is no pattern"},
      {"order = a\n[pattern a]\nbass: C3\n", "song.txt:3: no instrument named 'bass'"},
      {"order = a\n[pattern a]\nlead: C3 . H3\n", "song.txt:3: 'H3' is not a row token"},
      {"tempo = 9000\norder = a\n", "song.txt:1: 'tempo' must lie in 40 .. 300, not 9000"},
      {"order = a\nloop-from = 1\n[pattern a]\nlead: C4\n",
       "song.txt:2: 'loop-from' must name a place in the order (0 .. 0)"},
      {"order = a\n[pattern a]\nlead: C4 .\n[pattern a]\nlead: C4\n",
       "song.txt:4: pattern 'a' defined twice"},
      {"order = a\n[chorus a]\n", "song.txt:2: unknown section [chorus]"},
      {"order = a\n[pattern]\n", "song.txt:2: a [pattern] needs a name"},
      {"order = a\n[pattern a]\n", "song.txt:2: pattern 'a' has no rows"},
      {"order = a\n[pattern a]\ntempo = 3\n", "song.txt:3: a pattern holds row lines only"},
      {"order = a\nlead: C4\n", "song.txt:2: row lines belong in a [pattern]"},
      {"speed = 2\norder = a\n", "song.txt:1: unknown key 'speed'"},
  };
  for (const TCase& c : cases) {
    // The instrument comes last, so that the lines counted are the case's own.
    try {
      ParseSong(std::string(c.Text) + kInstrument, "song.txt");
      ADD_FAILURE() << "no error for: " << c.Text;
    } catch (const ESoundSourceError& error) {
      // An error of another type is not caught above and fails the test by itself.
      EXPECT_NE(std::string(error.what()).find(c.Message), std::string::npos)
          << "got: " << error.what() << "\nwanted: " << c.Message;
    }
  }
}

TEST(SongTest, ChannelsGoOnOverSeveralLinesAndMustEndTogether) {
  // Each channel is spread over two lines of four rows, which are joined to make eight. The bar in
  // the first line is only there for the eye and takes up no row.
  const TSong song = ParseSong(
      "order = a\n[instrument lead]\n[instrument kick]\nnote = C2\n[pattern a]\nlead: C4 . | - .\n"
      "kick: x . x .\nlead: E4 . . .\nkick: x . . x\n",
      "lines.txt");
  ASSERT_EQ(song.Patterns.size(), 1u);
  EXPECT_EQ(song.Patterns[0].Rows, 8);
  // Row 4 is the E4 that opens the lead's second line, which proves that the line was added on and
  // did not start over.
  EXPECT_EQ(song.Patterns[0].Channels[0].Rows[4].Kind, TNoteEvent::TKind::Note);
  // An x has no pitch of its own and takes the instrument's note: C2 is 65.41 Hz.
  EXPECT_NEAR(song.Patterns[0].Channels[1].Rows[0].FrequencyHz, 65.41, 0.01);

  try {
    ParseSong(
        "order = a\n[instrument lead]\n[instrument kick]\n[pattern a]\nlead: C4 . . .\nkick: x .\n",
        "uneven.txt");
    ADD_FAILURE() << "uneven channels accepted";
  } catch (const ESoundSourceError& error) {
    EXPECT_STREQ(error.what(), "uneven.txt:4: pattern 'a': 'kick' has 2 rows, 'lead' has 4");
  }
}

}  // namespace
}  // namespace bb
