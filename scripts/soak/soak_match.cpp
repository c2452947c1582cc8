// bangbang-soak --data DIR --frames N [--every K] [--matches M] [--max-match-frames F]
//
// Plays the real game headless from the title screen to the result screen and out, match after
// match in one process, until N frames of play have run (or M matches have ended). Two simple
// computer players walk towards each other and lay bombs, so matches end the way people end
// them. Every K frames it prints "frame F match M rss_kb R"; at the end a summary line.
#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/headless_game.h"
#include "game/player.h"
#include "platform/keys.h"

using namespace bb;

namespace {

struct TOptions {
  std::filesystem::path DataDir;
  int64_t Frames = 3000;
  int64_t Every = 1000;
  int64_t Matches = -1;  // no bound
  int64_t MaxMatchFrames = 20000;
};

int64_t Number(const char* text) {
  int64_t value = 0;
  const std::string_view s(text);
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (error != std::errc() || end != s.data() + s.size() || value < 0) {
    std::fprintf(stderr, "bangbang-soak: not a number: %s\n", text);
    std::exit(2);
  }
  return value;
}

TOptions ParseOptions(int argc, char** argv) {
  TOptions options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--data")
      options.DataDir = argv[i + 1];
    else if (flag == "--frames")
      options.Frames = Number(argv[i + 1]);
    else if (flag == "--every")
      options.Every = std::max<int64_t>(1, Number(argv[i + 1]));
    else if (flag == "--matches")
      options.Matches = Number(argv[i + 1]);
    else if (flag == "--max-match-frames")
      options.MaxMatchFrames = Number(argv[i + 1]);
    else {
      std::fprintf(stderr, "bangbang-soak: unknown option %s\n", flag.c_str());
      std::exit(2);
    }
  }
  if (argc % 2 == 0 || options.DataDir.empty()) {
    std::fprintf(stderr,
                 "usage: bangbang-soak --data DIR --frames N [--every K] [--matches M] "
                 "[--max-match-frames F]\n");
    std::exit(2);
  }
  return options;
}

// Resident set size of this process in KiB.
long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

// A tiny deterministic generator for the computer players' whims.
struct TWhim {
  uint64_t State;
  uint32_t Next() {
    State = State * 6364136223846793005ULL + 1442695040888963407ULL;
    return uint32_t(State >> 33);
  }
};

struct TPlayerKeys {
  uint16_t Up, Down, Left, Right, Bomb;
};
// The default bindings: R F D G and A; the arrows and "/".
constexpr TPlayerKeys kKeys1{vk::Letter('R'), vk::Letter('F'), vk::Letter('D'), vk::Letter('G'),
                             vk::Letter('A')};
constexpr TPlayerKeys kKeys2{vk::Up, vk::Down, vk::Left, vk::Right, vk::Slash};

// One computer player: heads for the other player along the longer distance, turns aside at
// random now and then (and when it stands still), and lays a bomb when close or stuck.
class TComputerPlayer {
 public:
  TComputerPlayer(TPlayerKeys keys, uint64_t seed) : keys_(keys), whim_{seed} {}

  void Press(THeadlessBackend& backend, const TPlayerSprite& me, const TPlayerSprite& other) {
    for (uint16_t key : {keys_.Up, keys_.Down, keys_.Left, keys_.Right, keys_.Bomb})
      backend.SetKey(key, false);
    const bool stuck = me.X == lastX_ && me.Y == lastY_;
    lastX_ = me.X;
    lastY_ = me.Y;
    if (detour_ > 0) {
      --detour_;
    } else if (stuck || whim_.Next() % 64 == 0) {
      direction_ = int(whim_.Next() % 4);
      detour_ = 10 + int(whim_.Next() % 30);
    } else {
      const double dx = other.X - me.X, dy = other.Y - me.Y;
      direction_ = std::abs(dx) > std::abs(dy) ? (dx > 0 ? 3 : 2) : (dy > 0 ? 1 : 0);
    }
    const uint16_t walk[4] = {keys_.Up, keys_.Down, keys_.Left, keys_.Right};
    backend.SetKey(walk[direction_], true);
    const bool close = std::abs(other.X - me.X) + std::abs(other.Y - me.Y) < 120;
    if ((close || stuck) && whim_.Next() % 4 == 0) backend.SetKey(keys_.Bomb, true);
  }

  void ReleaseAll(THeadlessBackend& backend) const {
    for (uint16_t key : {keys_.Up, keys_.Down, keys_.Left, keys_.Right, keys_.Bomb})
      backend.SetKey(key, false);
  }

 private:
  TPlayerKeys keys_;
  TWhim whim_;
  double lastX_ = -1, lastY_ = -1;
  int direction_ = 0;
  int detour_ = 0;
};

struct TTotals {
  int64_t Frames = 0;
  int64_t Matches = 0;
  int64_t Decided = 0;  // matches that reached the result screen
};

void Report(const TTotals& totals, int64_t every) {
  if (totals.Frames % every == 0)
    std::printf("frame %lld match %lld rss_kb %ld\n", (long long)totals.Frames,
                (long long)totals.Matches, ResidentKiB());
  std::fflush(stdout);
}

// One program run: title, a match, the result screen, Enter. Returns false when the frame
// budget ran out first.
bool PlayOneMatch(const TOptions& options, TTotals& totals) {
  THeadlessOptions gameOptions;
  gameOptions.DataDir = options.DataDir;
  gameOptions.Seed = uint64_t(totals.Matches + 1);
  THeadlessGame game(gameOptions);
  game.Start();
  const auto& levels = game.Form().ComboBox1.Items;
  if (levels.empty()) {
    std::fprintf(stderr, "bangbang-soak: no levels in %s\n", options.DataDir.c_str());
    std::exit(1);
  }
  game.RunFrame();  // the title screen is drawn once
  game.StartMatch("甲", "乙", levels[size_t(totals.Matches) % levels.size()]);
  if (game.Form().FGameState != kStatePlaying) {
    std::fprintf(stderr, "bangbang-soak: the match did not start\n");
    std::exit(1);
  }
  TComputerPlayer one(kKeys1, 17 + uint64_t(totals.Matches)),
      two(kKeys2, 91 + uint64_t(totals.Matches));
  THeadlessBackend& backend = game.Backend();
  for (int64_t f = 0; f < options.MaxMatchFrames && game.Form().FGameState == kStatePlaying; ++f) {
    if (totals.Frames >= options.Frames) return false;
    TFormMain& form = game.Form();
    if (TMatch* match = form.Match(); match && match->Seats() == 2) {
      one.Press(backend, *match->Player(0), *match->Player(1));
      two.Press(backend, *match->Player(1), *match->Player(0));
    }
    if (!game.RunFrame()) break;
    ++totals.Frames;
    Report(totals, options.Every);
  }
  one.ReleaseAll(backend);
  two.ReleaseAll(backend);
  const bool decided = game.Form().FGameState == kStateResult;
  if (decided) {
    ++totals.Decided;
    game.RunFrame();  // the result screen is drawn
  }
  // Enter ends the program on the result screen, Esc anywhere.
  const uint16_t key = decided ? vk::Return : vk::Escape;
  backend.PushKeyDown(key);
  backend.PushKeyUp(key);
  game.RunUntil([&] { return game.Ended(); }, 10);
  ++totals.Matches;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const TOptions options = ParseOptions(argc, argv);
  TTotals totals;
  try {
    while (totals.Frames < options.Frames &&
           (options.Matches < 0 || totals.Matches < options.Matches))
      if (!PlayOneMatch(options, totals)) break;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bangbang-soak: %s\n", DescribeError(error).c_str());
    return 1;
  }
  std::printf("done frames %lld matches %lld decided %lld rss_kb %ld\n", (long long)totals.Frames,
              (long long)totals.Matches, (long long)totals.Decided, ResidentKiB());
  return 0;
}
