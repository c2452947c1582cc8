#pragma once
// ALSA's library prints its own lines on stderr when a device does not open ("ALSA lib
// pcm.c:...: Unknown PCM default" and the like, several per try), before SDL returns the error
// the game reports in one line of its own. While one of these lives, those lines are dropped;
// after it the library prints as before (a fault during play is still heard of). Where ALSA's
// library is not installed, it does nothing.
namespace bb {

class TQuietAlsaMessages {
 public:
  TQuietAlsaMessages();
  ~TQuietAlsaMessages();
  TQuietAlsaMessages(const TQuietAlsaMessages&) = delete;
  TQuietAlsaMessages& operator=(const TQuietAlsaMessages&) = delete;

 private:
  void* library_ = nullptr;  // libasound, held while the handler is set
};

}  // namespace bb
