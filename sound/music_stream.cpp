/*
 * Plays a song row by row into blocks of whatever size the caller asks for. Render splits a block
 * at row borders, lets PlayRow start, release or replace notes at each row's first frame, and
 * mixes the active voices in between. The place in the song is kept between calls, so block
 * borders and row borders need not meet.
 */
#include "sound/music_stream.h"

#include <algorithm>

namespace bb {

// The song must not be null, as its instruments are counted here. song_ is declared before
// channels_ and so is already set when the count is read.
TMusicStream::TMusicStream(std::shared_ptr<const TSong> song)
    : song_(std::move(song)), channels_(song_->Instruments.size()) {}

void TMusicStream::PlayRow() {
  const TPattern& pattern = song_->Patterns[size_t(song_->Order[orderPlace_])];
  // An instrument the pattern does not list is left alone, so a note it holds carries on into this
  // pattern.
  for (const TPatternChannel& line : pattern.Channels) {
    TChannel& channel = channels_[size_t(line.Instrument)];
    const TNoteEvent& event = line.Rows[size_t(row_)];
    switch (event.Kind) {
      case TNoteEvent::TKind::Hold:
        break;
      case TNoteEvent::TKind::Release:
        channel.Voices[channel.Current].Release();
        channel.Held = false;
        break;
      case TNoteEvent::TKind::Note: {
        if (channel.Held) channel.Voices[channel.Current].Cut();
        // A free voice if there is one; else the one after the current, the longest playing.
        size_t next = (channel.Current + 1) % kVoicesPerChannel;
        for (size_t i = 0; i < kVoicesPerChannel; ++i)
          if (!channel.Voices[i].Active()) next = i;
        channel.Voices[next].Start(song_->Instruments[size_t(line.Instrument)], event.FrequencyHz,
                                   false);
        channel.Current = next;
        channel.Held = true;
        break;
      }
    }
  }
}

void TMusicStream::Render(float* out, size_t frames) {
  std::fill(out, out + frames, 0.0f);
  const int64_t framesPerRow = song_->FramesPerRow();
  size_t done = 0;
  while (done < frames) {
    if (frameInRow_ == 0) PlayRow();
    // Ends at the block's end or the row's, whichever comes first. With rows of 1000 frames, 900
    // of them played, a block of 256 is mixed as 100 and then 156.
    const size_t run =
        size_t(std::min<int64_t>(int64_t(frames - done), framesPerRow - frameInRow_));
    for (TChannel& channel : channels_)
      for (TVoice& voice : channel.Voices)
        if (voice.Active()) voice.MixInto(out + done, run);
    done += run;
    frameInRow_ += int64_t(run);
    if (frameInRow_ == framesPerRow) {
      frameInRow_ = 0;
      if (++row_ == song_->Patterns[size_t(song_->Order[orderPlace_])].Rows) {
        row_ = 0;
        // Only the place moves back to the loop; the voices are untouched.
        if (++orderPlace_ == song_->Order.size()) orderPlace_ = size_t(song_->LoopFrom);
      }
    }
  }
  const float volume = float(song_->Volume);
  for (size_t i = 0; i < frames; ++i) out[i] *= volume;
  position_ += int64_t(frames);
}

}  // namespace bb
