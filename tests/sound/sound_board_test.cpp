// The sound board over the silent device: events find their effect (a variant's own, else the
// plain one), unknown names and a muted board play nothing, a bad source is left out with one
// warning, and the music follows the theme asked for even before loading ends.
#include "sound/sound_board.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "platform/files.h"

namespace bb {
namespace {

namespace fs = std::filesystem;

class SoundBoardTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "bb-sound-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::create_directories(dir_ / kEffectsFolder);
    fs::create_directories(dir_ / kMusicFolder);
    const std::string blip = "[layer]\nwave = sine\ndecay = 0.02\nsustain = 0\n";
    for (const char* name : {"explosion", "powerup-taken", "powerup-taken-2"})
      Write(kEffectsFolder, name, blip);
    Write(kEffectsFolder, "broken", "[layer]\nwave = wobbly\n");
    Write(kMusicFolder, "title", "order = a\n[instrument lead]\n[pattern a]\nlead: C4 . E4 .\n");
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const char* folder, const std::string& name, const std::string& text) {
    files::WriteAll(dir_ / folder / (name + ".txt"),
                    std::vector<uint8_t>(text.begin(), text.end()));
  }

  // A board on a silent device it lets the test look at.
  std::unique_ptr<TSoundBoard> MakeBoard() {
    auto board = std::make_unique<TSoundBoard>(
        dir_, [] { return std::make_unique<TSilentAudioDevice>(); }, warnings_);
    return board;
  }
  static TSilentAudioDevice& Silent(TSoundBoard& board) {
    return *static_cast<TSilentAudioDevice*>(board.Device());
  }

  fs::path dir_;
  std::ostringstream warnings_;
};

TEST_F(SoundBoardTest, EventsPlayTheirVariantElseThePlainEffect) {
  auto board = MakeBoard();
  board->WaitReady();
  // The samples are numbered in name order: explosion, powerup-taken, powerup-taken-2.
  board->Play("powerup-taken", 2);
  board->Play("powerup-taken", 3);
  board->Play("explosion");
  board->Play("no-such-sound");
  board->Play("powerup-taken", 0);
  EXPECT_EQ(Silent(*board).Played(), (std::vector<int32_t>{2, 1, 0, 1}));
}

TEST_F(SoundBoardTest, ABadSourceIsLeftOutWithOneWarning) {
  auto board = MakeBoard();
  board->WaitReady();
  EXPECT_EQ(board->Library()->Effects.count("broken"), 0u);
  EXPECT_EQ(board->Library()->Effects.size(), 3u);
  const std::string warnings = warnings_.str();
  EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1) << warnings;
  EXPECT_NE(warnings.find("broken.txt:2: unknown wave 'wobbly'"), std::string::npos) << warnings;
}

TEST_F(SoundBoardTest, MutedPlaysNothingUntilUnmuted) {
  auto board = MakeBoard();
  board->WaitReady();
  board->ToggleMute();
  EXPECT_TRUE(board->Muted());
  board->Play("explosion");
  EXPECT_TRUE(Silent(*board).Played().empty());
  board->ToggleMute();
  board->Play("explosion");
  EXPECT_EQ(Silent(*board).Played().size(), 1u);
}

TEST_F(SoundBoardTest, MusicAskedForBeforeLoadingEndsStartsOnceReady) {
  auto board = MakeBoard();
  board->PlayMusic("title");
  board->WaitReady();
  EXPECT_TRUE(Silent(*board).HasMusic());
  board->PlayMusic("no-such-theme");
  EXPECT_FALSE(Silent(*board).HasMusic());
  board->PlayMusic("title");
  EXPECT_TRUE(Silent(*board).HasMusic());
}

TEST_F(SoundBoardTest, AMissingDataFolderGivesASilentBoard) {
  TSoundBoard board(
      dir_ / "nowhere", [] { return std::make_unique<TSilentAudioDevice>(); }, warnings_);
  board.WaitReady();
  board.Play("explosion");
  EXPECT_TRUE(Silent(board).Played().empty());
  EXPECT_TRUE(warnings_.str().empty());
}

// The game ends right after the board starts loading: the display library shuts down next,
// so no device may be opened, or be still opening, once the board is gone.
TEST_F(SoundBoardTest, EndingWhileLoadingLeavesNoDeviceOpening) {
  struct TOpenings {
    std::atomic<int> Calls{0};
    std::atomic<bool> Active{false};
  };
  for (int round = 0; round < 5; ++round) {
    auto openings = std::make_shared<TOpenings>();
    {
      TSoundBoard board(
          dir_,
          [openings] {
            openings->Active = true;
            ++openings->Calls;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            openings->Active = false;
            return std::make_unique<TSilentAudioDevice>();
          },
          warnings_);
      board.Start();
      if (round % 2 == 1)
        while (openings->Calls == 0) std::this_thread::yield();
    }
    EXPECT_FALSE(openings->Active) << "round " << round;
    const int calls = openings->Calls;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(openings->Calls, calls) << "round " << round;
  }
}

}  // namespace
}  // namespace bb
