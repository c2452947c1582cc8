// Replays: key names, input scripts and replay files read and written, the headless game's
// pinned clock, seed and rolls, and a match played through the real application loop (lags,
// events, a display switch, a pause, controllers, the clock's wrap) that a replay plays back
// state for state.
#include "app/replay.h"

#include <gtest/gtest.h>

#include <span>

#include "app/match_state.h"
#include "app/simulation.h"
#include "form_test_support.h"
#include "game/match.h"
#include "game/match_snapshot.h"
#include "game/player.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "tests/game/test_world.h"

namespace bb {
namespace {

using test::BuiltDataDir;

// --- Key names ---

TEST(KeyNames, EveryCodeHasANameThatReadsBack) {
  // The refused characters are the ones the text formats use themselves: blanks part the words,
  // ":" follows key, pad and mouse, "," stands between coordinates and "#" opens a script comment.
  // A name holding one of them could not be read back from a script or a replay.
  for (int code = 1; code <= 255; ++code) {
    const std::string name = KeyName(uint16_t(code));
    EXPECT_EQ(KeyFromName(name), code) << name;
    EXPECT_EQ(name.find_first_of(" \t:,#"), std::string::npos) << name;
  }
}

TEST(KeyNames, TheGamesKeysAndOtherSpellings) {
  // Letter case does not count, and one code may have several spellings: Return and Enter are both
  // 13, Semicolon and VK186 both 186. An alias added later must keep reading back to the same
  // code.
  const std::pair<const char*, int> known[] = {
      {"R", 82},          {"f", 70},     {"D", 68},      {"G", 71},         {"A", 65},
      {"Up", 38},         {"down", 40},  {"LEFT", 37},   {"Right", 39},     {"Slash", 47},
      {"KP8", 104},       {"kp0", 96},   {"Return", 13}, {"Enter", 13},     {"Escape", 27},
      {"Esc", 27},        {"F1", 112},   {"F12", 123},   {"5", 53},         {"VK186", 186},
      {"Semicolon", 186}, {"Space", 32}, {"Alt", 18},    {"KPDivide", 111}, {"PageUp", 33},
  };
  for (const auto& [name, code] : known) EXPECT_EQ(KeyFromName(name), code) << name;
  // The near misses mark the edges of the numbered names: F0 and F13 lie outside F1 to F12, VK0
  // and VK256 outside 1 to 255, and KP10 past the digits. A leading zero (F01) or a trailing blank
  // is refused too, so nothing is trimmed or rounded to a known key.
  for (const char* unknown :
       {"", "Foo", "F13", "F0", "F01", "KP10", "VK0", "VK256", "VK", "AB", "Up "})
    EXPECT_EQ(KeyFromName(unknown), std::nullopt) << unknown;
}

// --- Input scripts ---

TEST(InputScript, EventsInFrameOrderWithCommentsAndBlankLines) {
  // The lines are out of order on purpose. Sorting goes by frame alone and is stable: both events
  // of frame 10 keep the order of the text, G up before A down. The carriage return, the
  // indentation and the capitals of DOWN must not matter.
  const auto events = ParseInputScript(
      "# player one goes right, then lays a bomb\n"
      "\n"
      "10 up G   # stops\r\n"
      "0 down G\n"
      "  10 down a\n"
      "3 DOWN Slash\n",
      "walk.txt");
  const std::vector<TKeyEvent> expected = {{0, true, vk::Letter('G')},
                                           {3, true, vk::Slash},
                                           {10, false, vk::Letter('G')},
                                           {10, true, vk::Letter('A')}};
  EXPECT_EQ(events, expected);
}

// A good first line stands before the bad one, so the error has to count lines from 1 and say 2.
TEST(InputScript, ABadLineIsNamed) {
  // A frame too large for its integer type, such as 99999999999, gets the same message as text
  // that is no number, instead of being cut down to some other frame.
  const std::pair<const char*, const char*> cases[] = {
      {"x down R", "walk.txt:2: the frame must be a whole number"},
      {"-1 down R", "walk.txt:2: the frame must be a whole number"},
      {"99999999999 down R", "walk.txt:2: the frame must be a whole number"},
      {"5 press R", "walk.txt:2: the event must be down or up"},
      {"5 down Foo", "walk.txt:2: unknown key \"Foo\""},
      {"5 down", "walk.txt:2: expected \"<frame> down|up <key>\""},
      {"5 down R R", "walk.txt:2: expected \"<frame> down|up <key>\""},
  };
  for (const auto& [line, message] : cases) {
    try {
      ParseInputScript(std::string("0 down R\n") + line + "\n", "walk.txt");
      ADD_FAILURE() << line;
    } catch (const EScriptError& error) {
      // rfind with position 0 can match at the start of the text alone, so this asks that the
      // message begins with the expected part; what follows it is free.
      EXPECT_EQ(std::string(error.what()).rfind(message, 0), 0u) << error.what();
    }
  }
}

// --- Replay files ---

// text with its first `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // Just the first match is replaced, so a caller whose text occurs more than once must give
  // enough around it to hit the right place. A text that is not found fails the test and comes
  // back unchanged, since a function that returns a value cannot use ASSERT.
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Each text fails to read with an EReplayError whose message holds its expected part.
void ExpectReplayErrors(std::span<const std::pair<std::string, std::string>> cases) {
  // The loop goes on after a failure, so one run reports every case that is accepted or wrongly
  // worded. An exception of another type is not caught here and ends the test.
  for (const auto& [text, message] : cases) {
    try {
      ParseReplay(text, "r.txt");
      ADD_FAILURE() << "accepted: " << message;
    } catch (const EReplayError& error) {
      EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
    }
  }
}

// A replay of the first version: every frame keeps its keys and controllers.
TReplay SampleReplay() {
  // The values sit at the edges of their types: the seed is 2^64 - 1, the clock start 2^32 - 1,
  // and the busy frame's 4000000000 ms does not fit a signed 32-bit number. The names hold a
  // backslash, quotes, a line break and outer blanks, which a careless writer or trimming reader
  // would lose.
  TReplay replay;
  replay.Version = 1;
  replay.Level = "My Level";
  replay.Name1 = "张三 \\ the \"first\"\nsecond line";
  replay.Name2 = " Bob ";
  replay.Seed = 18446744073709551615u;
  replay.ClockStart = 4294967295u;
  replay.LagMs = 33;
  replay.Rolls = {2, 3, -1};
  TReplayFrame plain;
  TReplayFrame busy;
  busy.ElapsedMs = 4000000000u;
  busy.Lag = 4;
  busy.Keys = {vk::Return, vk::Up, vk::Letter('A'), vk::Numpad(8), 186};
  // The flags run up, down, left, right, bomb, so the first controller is written pad:URB. The
  // second holds nothing but still gets its word, pad:-, because the position of the word tells
  // which controller it is.
  busy.Controllers = {TControllerState{true, false, false, true, true}, TControllerState{}};
  busy.Mouse = TPoint{-5, 600};
  replay.Frames = {plain, busy, plain};
  return replay;
}

TEST(ReplayFile, WritesAndReadsBackEverything) {
  const TReplay replay = SampleReplay();
  const std::string text = FormatReplay(replay);
  // The whole text is compared, so any change of the format shows here. Backslash and line break
  // are escaped to keep a name on one line, and "name2  Bob " has two blanks in front because the
  // first parts the field from its value and the second belongs to the name.
  EXPECT_EQ(text,
            "bangbang-replay 1\n"
            "level My Level\n"
            "name1 张三 \\\\ the \"first\"\\nsecond line\n"
            "name2  Bob \n"
            "seed 18446744073709551615\n"
            "clock-start 4294967295\n"
            "lag-ms 33\n"
            "rolls 2,3,-1\n"
            "# one line per frame from the match's start on: milliseconds since the previous "
            "frame, lag count,\n"
            "# keys down, each controller (pad:- or the U D L R B held), the mouse's last move "
            "(mouse:X,Y)\n"
            "frames\n"
            "16 1\n"
            "4000000000 4 Return Up A KP8 Semicolon pad:URB pad:- mouse:-5,600\n"
            "16 1\n");
  EXPECT_EQ(ParseReplay(text, "r.txt"), replay);
}

TEST(ReplayFile, NoRollsAndNoFramesReadBackEmpty) {
  TReplay replay;
  replay.Level = "Classic";
  replay.Name1 = "a";
  replay.Name2 = "b";
  // An empty list of rolls and an empty list of frames are valid content and must not be mistaken
  // for missing fields.
  EXPECT_EQ(ParseReplay(FormatReplay(replay), "r.txt"), replay);
}

// WriteReplayFile turns down a replay without frames by returning false before it touches the
// path: an older file keeps its bytes, and a path that did not exist is not created.
TEST(ReplayFile, AReplayWithoutFramesIsNeverWrittenOverAKeptOne) {
  test::TTempDir dir;
  const std::filesystem::path path = dir.Path() / "kept.replay";
  TReplay played;
  played.Level = "Classic";
  played.Frames.resize(3);
  ASSERT_TRUE(WriteReplayFile(path, played));
  // The bytes are kept as well as parsed, so that the later comparison proves the file was not
  // rewritten at all, even with equal content.
  const std::vector<uint8_t> kept = files::ReadAll(path, kMaxReplayFileBytes);
  EXPECT_EQ(ParseReplay(std::string(kept.begin(), kept.end()), "kept.replay"), played);

  TReplay none = played;
  none.Frames.clear();
  EXPECT_FALSE(WriteReplayFile(path, none));
  EXPECT_EQ(files::ReadAll(path, kMaxReplayFileBytes), kept);
  EXPECT_FALSE(WriteReplayFile(dir.Path() / "new.replay", none));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "new.replay"));
}

TEST(ReplayFile, MistakesAreNamedWithTheirLine) {
  const std::string good = FormatReplay(SampleReplay());
  const auto replaced = [&](const std::string& from, const std::string& to) {
    return Replaced(good, from, to);
  };
  const std::pair<std::string, std::string> cases[] = {
      {"", "r.txt: empty, not a replay file"},
      {"hello\n", "r.txt:1: not a replay file"},
      {replaced("bangbang-replay 1", "bangbang-replay 5"),
       "r.txt:1: replay version 5 is not known"},
      {replaced("level My Level\n", ""), "r.txt: the replay gives no \"level\""},
      {replaced("seed 18446744073709551615\n", ""), "r.txt: the replay gives no \"seed\""},
      {replaced("level My Level\n", "level My Level\nlevel Other\n"),
       "r.txt:3: \"level\" is given twice"},
      {replaced("lag-ms 33", "lag-ms 33\ncolour red"), "r.txt:8: unknown field \"colour\""},
      {replaced("seed 18446744073709551615", "seed 18446744073709551616"),
       "r.txt:5: \"seed\" must be a whole number"},
      {replaced("clock-start 4294967295", "clock-start 4294967296"),
       "r.txt:6: \"clock-start\" must be"},
      {replaced("lag-ms 33", "lag-ms 0"), "r.txt:7: \"lag-ms\" must be 1 or more"},
      {replaced("rolls 2,3,-1", "rolls 2,,3"), "r.txt:8: rolls are whole numbers"},
      {replaced("name2  Bob ", "name2 \\q"), "r.txt:4: bad escape"},
      {good.substr(0, good.find("frames\n")), "r.txt: the replay has no \"frames\" line"},
      {replaced("frames\n", ""), "r.txt:11: a frame line before the \"frames\" line"},
      {replaced("\n16 1\n", "\n16 0\n"), "a frame is \"<milliseconds> <lag count, 1 or more>"},
      {replaced("\n16 1\n", "\n16\n"), "a frame is"},
      {replaced("4000000000 4", "4000000000 4 Banana"), "unknown key \"Banana\""},
      {replaced("pad:- mouse", "pad:X mouse"), "a controller is pad:- or pad:"},
      {replaced("pad:- mouse", "pad:UU mouse"), "a controller is pad:- or pad:"},
      {replaced("mouse:-5,600", "mouse:-5"), "a frame has at most one mouse:X,Y"},
      {replaced("mouse:-5,600", "mouse:1,2 mouse:3,4"), "a frame has at most one mouse:X,Y"},
  };
  ExpectReplayErrors(cases);
}

// A replay of the second version: every frame keeps the two commands and the form's keys.
TReplay SampleCommandReplay() {
  // The header fields are taken from the first version's sample, and the frames are replaced as a
  // whole, because this version stores commands where the first stored keys and controllers.
  TReplay replay = SampleReplay();
  replay.Version = 2;
  TReplayFrame plain;
  TReplayFrame busy;
  busy.ElapsedMs = 4000000000u;
  busy.Lag = 4;
  busy.Commands = {TPlayerCommand{true, false, false, true, true}, TPlayerCommand{}};
  busy.Mouse = TPoint{-5, 600};
  TReplayFrame last;
  last.Commands = {TPlayerCommand{}, TPlayerCommand{false, true, true, false, false}};
  // These keys belong to the form and not to a player, so they are written as key: words after the
  // commands.
  last.FormKeys = {vk::Return, vk::Escape};
  replay.Frames = {plain, busy, last};
  return replay;
}

TEST(ReplayFile, CommandsReadBackFromTheSecondVersion) {
  const TReplay replay = SampleCommandReplay();
  const std::string text = FormatReplay(replay);
  EXPECT_NE(text.find("bangbang-replay 2\n"), std::string::npos);
  // A command with nothing held is written as "-", never left out, since the first word is seat
  // one's and the second seat two's. The last frame shows it: "- DL" means seat one idle and seat
  // two going down and left.
  EXPECT_NE(text.find("\nframes\n"
                      "16 1 - -\n"
                      "4000000000 4 URB - mouse:-5,600\n"
                      "16 1 - DL key:Return key:Escape\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(ParseReplay(text, "r.txt"), replay);
}

TEST(ReplayFile, BadCommandFramesAreNamedWithTheirLine) {
  const std::string good = FormatReplay(SampleCommandReplay());
  const auto replaced = [&](const std::string& from, const std::string& to) {
    return Replaced(good, from, to);
  };
  // A dropped command makes the next word take its place: with "URB" alone, the mouse word is read
  // as seat two's command and refused. Once both commands are read, a bare "R" is an unknown word,
  // since keys need the key: prefix here.
  const std::pair<std::string, std::string> cases[] = {
      {replaced("\n16 1 - -\n", "\n16 1 -\n"), "r.txt:13: a frame is"},
      {replaced("\n16 1 - -\n", "\n16 0 - -\n"), "r.txt:13: a frame is"},
      {replaced("URB -", "URX -"), "r.txt:14: a frame is"},
      {replaced("URB -", "UUB -"), "r.txt:14: a frame is"},
      {replaced("URB -", "URB"), "r.txt:14: a frame is"},
      {replaced("key:Return key:Escape\n", "key:Return key:Tab\n"),
       "r.txt:15: a frame's key is key:Return, key:Escape or key:Space"},
      {replaced("key:Return key:Escape\n", "key:Banana\n"),
       "a frame's key is key:Return, key:Escape or key:Space"},
      {replaced("mouse:-5,600", "mouse:1,2 mouse:3,4"), "a frame has at most one mouse:X,Y"},
      {replaced("mouse:-5,600", "R"), "unknown word \"R\""},
  };
  ExpectReplayErrors(cases);
}

// --- Replays of two to four seats ---

// A grass board with the seats in its four corners (seats 3 and 4 bottom-left and top-right).
TMatchSetup CornersBoard(const std::vector<TPoint>& moreStarts) {
  // The cells are 40 pixels wide, so the far corner lies at 560,480. The seed is fixed because the
  // recorded match and its replay are each built by this function and must draw the same random
  // numbers.
  TMatchSetup setup;
  for (auto& column : setup.Map)
    for (TMapCell& cell : column) cell.Ground = 1;
  setup.StartPos = {TPoint{0, 0}, TPoint{40 * 14, 40 * 12}};
  setup.MoreStarts = moreStarts;
  setup.Random.Seed(7);
  setup.StartTick = test::kDefaultClock;
  return setup;
}

// Each seat walks its own way and lays bombs now and then, so that every column matters.
std::vector<TPlayerCommand> SeatCommands(int32_t seats, int32_t tick) {
  // The way changes every 20 ticks and is shifted by the seat: at tick 50, seat 0 has 50 / 20 = 2
  // and goes left, while seat 2 has (2 + 2) % 4 = 0 and goes up. Bombs are shifted too, seat 0 at
  // tick 0 and seat 1 at tick 38. No two seats walk the same way at once, so swapped columns would
  // show in the final state.
  auto commands = std::vector<TPlayerCommand>(size_t(seats));
  for (int32_t s = 0; s < seats; ++s) {
    const int32_t way = (tick / 20 + s) % 4;
    commands[size_t(s)] =
        TPlayerCommand{way == 0, way == 1, way == 2, way == 3, (tick + 7 * s) % 45 == 0};
  }
  return commands;
}

// Version is the format number the written text must open with, and MoreStarts holds the places of
// the seats after the second, so it has Seats - 2 entries.
struct TSeatsCase {
  int32_t Seats;
  int Version;
  std::vector<TPoint> MoreStarts;
};

class ReplaySeats : public ::testing::TestWithParam<TSeatsCase> {
 protected:
  // The pictures are filled in before the test body runs, and both matches are built from the same
  // collection.
  ReplaySeats() { test::AddGameArt(images); }
  TPictureCollection images;
};

TEST_P(ReplaySeats, AMatchWrittenAndReadBackPlaysToTheSameState) {
  const TSeatsCase& seats = GetParam();
  // The match is driven without a form: every tick goes to the match and then, with the same
  // commands, to the recorder. The version is not set on the start record, so the one checked in
  // the text is what recording gives for that number of seats.
  TMatch played(images, CornersBoard(seats.MoreStarts));
  ASSERT_EQ(played.Seats(), seats.Seats);
  TReplayRecorder recorder;
  TReplay start;
  start.Level = "Corners";
  start.Seats = seats.Seats;
  start.MoreStarts = seats.MoreStarts;
  recorder.Start(start, 0);
  uint32_t now = 0;
  for (int32_t tick = 0; tick < 300; ++tick) {
    const std::vector<TPlayerCommand> commands = SeatCommands(seats.Seats, tick);
    played.Tick(16, 1, commands);
    // The recorder is told both the step and the clock after it, so the clock must move on before
    // the call: the first tick reports 16 and 16, the last 16 and 4800.
    now += 16;
    recorder.Ticked(16, now, 1, commands);
  }

  const std::string text = FormatReplay(recorder.Replay());
  EXPECT_TRUE(text.starts_with("bangbang-replay " + std::to_string(seats.Version) + "\n"))
      << text.substr(0, 40);
  // From here on the second match is fed from the parsed text alone, so a column or start lost in
  // writing cannot be hidden by the recorder's own copy.
  const TReplay read = ParseReplay(text, "r.replay");
  EXPECT_EQ(read, recorder.Replay());
  EXPECT_EQ(read.Seats, seats.Seats);
  EXPECT_EQ(read.MoreStarts, seats.MoreStarts);

  // The replay gives the extra starts, but the board and the seed come from CornersBoard again.
  // The span is cut to the replay's seats, so that Tick gets one command per seat as it did while
  // recording.
  TMatch again(images, CornersBoard(read.MoreStarts));
  for (const TReplayFrame& frame : read.Frames)
    again.Tick(frame.ElapsedMs, frame.Lag, std::span(frame.Commands.data(), size_t(read.Seats)));
  EXPECT_EQ(MatchChecksum(again), MatchChecksum(played));
  // The checksum tells only that two states differ; the positions show which seat went astray.
  for (int32_t s = 0; s < seats.Seats; ++s) {
    EXPECT_EQ(again.Player(s)->X, played.Player(s)->X) << s;
    EXPECT_EQ(again.Player(s)->Y, played.Player(s)->Y) << s;
  }
}

// Two seats must still be written in the format without seat fields, while three and four need the
// newer one. The third seat starts bottom-left at 0,480 and the fourth top-right at 560,0.
INSTANTIATE_TEST_SUITE_P(
    TwoToFour, ReplaySeats,
    ::testing::Values(TSeatsCase{2, kReplayVersion, {}},
                      TSeatsCase{3, kReplaySeatsVersion, {{0, 40 * 12}}},
                      TSeatsCase{4, kReplaySeatsVersion, {{0, 40 * 12}, {40 * 14, 0}}}));

TEST(ReplayFile, FourSeatsWriteOneColumnEachAndTheirStarts) {
  TReplay replay;
  replay.Version = kReplaySeatsVersion;
  replay.Level = "Classic";
  replay.Seats = 4;
  replay.MoreStarts = {{0, 480}, {560, 0}};
  TReplayFrame frame;
  // Seats two and three act and the outer ones stand idle, so the line must read "- U B -"; a
  // shifted or dropped column would change it.
  frame.Commands = {TPlayerCommand{}, TPlayerCommand{true, false, false, false, false},
                    TPlayerCommand{false, false, false, false, true}, TPlayerCommand{}};
  frame.Mouse = TPoint{3, 4};
  replay.Frames = {frame};
  const std::string text = FormatReplay(replay);
  EXPECT_NE(text.find("\nseats 4\nmore-starts 0,480 560,0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nframes\n16 1 - U B - mouse:3,4\n"), std::string::npos) << text;
  EXPECT_EQ(ParseReplay(text, "r.txt"), replay);
}

TEST(ReplayFile, BadSeatReplaysAreNamedWithTheirLine) {
  // Three seats need one extra start, which leaves room to test both too few positions and too
  // many.
  TReplay replay;
  replay.Version = kReplaySeatsVersion;
  replay.Level = "Classic";
  replay.Seats = 3;
  replay.MoreStarts = {{0, 480}};
  replay.Frames.resize(2);
  const std::string good = FormatReplay(replay);
  // Lines: 1 version, 2-8 level to rolls, 9 seats, 10 more-starts, 11-13 comments, 14 frames,
  // 15 and 16 the frames.
  ASSERT_NE(good.find("\nseats 3\nmore-starts 0,480\n"), std::string::npos) << good;
  const auto replaced = [&](const std::string& from, const std::string& to) {
    return Replaced(good, from, to);
  };
  const std::pair<std::string, std::string> cases[] = {
      {replaced("seats 3\n", "seats 1\n"), "r.txt:9: \"seats\" must be a whole number from 2 to 4"},
      {replaced("seats 3\n", "seats 5\n"), "r.txt:9: \"seats\" must be a whole number from 2 to 4"},
      {replaced("seats 3\n", "seats x\n"), "r.txt:9: \"seats\" must be"},
      {replaced("seats 3\n", "seats 3\nseats 3\n"), "r.txt:10: \"seats\" is given twice"},
      {replaced("seats 3\n", ""), "r.txt:13: a replay of version 3 gives \"seats\""},
      {replaced("more-starts 0,480\n", ""), "r.txt:13: a replay of version 3 gives"},
      {replaced("more-starts 0,480", "more-starts"), "r.txt:14: \"more-starts\" gives 0 positions"},
      {replaced("more-starts 0,480", "more-starts 0,480 1,1"),
       "r.txt:14: \"more-starts\" gives 2 positions; the 3 players need 1"},
      {replaced("more-starts 0,480", "more-starts 0,480 1,1 2,2"),
       "r.txt:10: \"more-starts\" is up to 2 positions X,Y on the board, not \"2,2\""},
      {replaced("more-starts 0,480", "more-starts 600,0"), "r.txt:10: \"more-starts\" is up to"},
      {replaced("more-starts 0,480", "more-starts 0,-1"), "r.txt:10: \"more-starts\" is up to"},
      {replaced("more-starts 0,480", "more-starts 0;480"), "r.txt:10: \"more-starts\" is up to"},
      {replaced("\n16 1 - - -\n16", "\n16 1 - -\n16"),
       "r.txt:15: a frame has one command for each of the 3 players, not 2"},
      {replaced("\n16 1 - - -\n16", "\n16 1 - - - -\n16"),
       "r.txt:15: a frame has one command for each of the 3 players, not 4"},
      {replaced("\n16 1 - - -\n16", "\n16 1 - - - mouse:1,1 -\n16"),
       "r.txt:15: unknown word \"-\""},
      {replaced("\n16 1 - - -\n16", "\n16 1 - - X\n16"), "r.txt:15: a frame is"},
      {replaced("bangbang-replay 3", "bangbang-replay 2"), "r.txt:9: unknown field \"seats\""},
  };
  ExpectReplayErrors(cases);
}

// --- The headless game's pinned time, seed and rolls ---

TEST(HeadlessOptions, TheMatchStartsAtClockStartWhateverRanOnTheTitleScreen) {
  THeadlessOptions options{BuiltDataDir()};
  // This is 6 ms short of 2^32, so the first 16 ms frame takes the clock past the wrap: 4294967290
  // + 16 - 4294967296 = 10.
  options.ClockStart = 4294967290u;
  THeadlessGame game(options);
  game.Start();
  for (int i = 0; i < 5; ++i) game.RunFrame();  // the title screen's frames move the clock on
  game.StartMatch("Ann", "Bob", "Classic");
  ASSERT_EQ(game.Form().FGameState, kStatePlaying);
  EXPECT_EQ(game.Form().Now(), 4294967290u);
  // The player's bomb clock begins at the match's own start, so it too must show the pinned value
  // and not the time the title screen had reached.
  EXPECT_EQ(game.Form().Match()->Player(0)->BombTick, 4294967290u);
  game.RunFrame();
  EXPECT_EQ(game.Form().Now(), 10u);  // 16 ms later, past the wrap
  game.RunFrame();
  EXPECT_EQ(game.Form().Now(), 26u);
}

TEST(HeadlessOptions, ScriptedRollsComeFirstThenTheSeededGenerator) {
  // Seed 0 is tried as well, because it must count as a seed like any other and not as "none
  // given".
  for (const uint64_t seed : {uint64_t(0), uint64_t(99)}) {
    THeadlessOptions options{BuiltDataDir()};
    options.Seed = seed;
    options.Rolls = {3, 0};
    THeadlessGame game(options);
    TRandom reference;
    reference.Seed(seed);
    TRandom& random = game.Form().Random();
    EXPECT_EQ(random.SeedValue(), seed);
    EXPECT_EQ(random.UniformBelow(4), 3);
    EXPECT_EQ(random.UniformBelow(999), 0);
    // The reference generator has drawn nothing yet, so equal numbers prove that the two scripted
    // rolls used up none of the seeded sequence.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(random.UniformBelow(999), reference.UniformBelow(999));
  }
  THeadlessOptions options{BuiltDataDir()};
  // A scripted roll must lie below the bound it is asked for; 4 is not below 4, and the draw
  // throws instead of bending the roll to fit.
  options.Rolls = {4};
  THeadlessGame game(options);
  EXPECT_THROW(game.Form().Random().UniformBelow(4), ERangeError);
}

// --- Recording the real loop ---

// Drives a game the way the real program runs: the application's own loop, key events as a
// keyboard sends them, frames that come late, a display switch, a pause, controllers.
class TLiveMatch {
 public:
  // Recording is switched on before the game starts, so the recorder is there when Recorder()
  // dereferences it, and it sees the match from its first frame.
  explicit TLiveMatch(THeadlessOptions options) : game(std::move(options)) {
    game.Form().Session().Record();
    game.Start();
  }

  const TReplayRecorder& Recorder() { return *game.Form().Session().Recorder(); }

  // Keeps the state after every frame of play that the recorder wrote down.
  void Frame() {
    // The recorder's frame count before and after tells whether this pass was recorded; a pass on
    // the title screen is not, and adds no state. That keeps states[i] paired with Frames[i],
    // which the later comparison relies on.
    const size_t before = Recorder().Replay().Frames.size();
    game.RunFrame();
    if (Recorder().Replay().Frames.size() > before) {
      ASSERT_EQ(Recorder().Replay().Frames.size(), before + 1);
      states.push_back(CaptureMatchState(
          game.Form().Match(), game.Form().FGameState, game.Form().GameNow(), int32_t(before),
          game.Form().Session().FrameCues(), game.Form().Session().Tally()));
    }
  }

  // Press and release are separate, so a key can stay held over many frames.
  void Key(uint16_t key, bool down) {
    if (down)
      game.Backend().PushKeyDown(key);
    else
      game.Backend().PushKeyUp(key);
  }

  THeadlessGame game;
  std::vector<TMatchState> states;
};

TEST(ReplayRecorder, AMatchThroughTheRealLoopReplaysStateForState) {
  THeadlessOptions options{BuiltDataDir()};
  // The wrap is 12296 ms away, about 768 frames of 16 ms, and late frames bring it nearer.
  options.ClockStart = 4294955000u;  // the clock wraps during the match
  options.Seed = 20240601;
  TLiveMatch live(options);
  THeadlessBackend& backend = live.game.Backend();

  // The title screen: frames, a start refused for want of names, the names, the level.
  live.Frame();
  live.game.ClickStart();
  live.Frame();
  // A start that the form refuses must not start the recording either.
  EXPECT_FALSE(live.Recorder().Started());
  live.game.TypeName(1, "张三");
  live.game.TypeName(2, "Bob");
  live.Frame();
  ASSERT_TRUE(live.game.SelectLevel("Classic"));
  backend.Advance(7);
  live.game.ClickStart();
  live.Frame();
  ASSERT_TRUE(live.Recorder().Started());
  // The clock start is the moment the match began, before the first frame's time passed, so it is
  // found by taking that frame's milliseconds off the present clock.
  EXPECT_EQ(live.Recorder().Replay().ClockStart,
            backend.TickCount() - live.Recorder().Replay().Frames[0].ElapsedMs);

  const uint16_t walk1[] = {vk::Letter('G'), vk::Letter('F'), vk::Letter('D'), vk::Letter('R')};
  const uint16_t walk2[] = {vk::Left, vk::Up, vk::Right, vk::Down};
  live.Key(vk::Letter('A'), true);
  live.Key(vk::Slash, true);
  int afterResult = 0;
  // The bound of 6000 stops the loop if the match never reaches a result; the assertion after the
  // loop then fails.
  for (int i = 0; i < 6000 && afterResult < 20; ++i) {
    // Adding 3 modulo 4 gives the previous key: at i = 29, G (index 0) is let go and F (index 1)
    // pressed. The other player changes every 41 passes, so after the start the two change
    // together only every 29 * 41 = 1189.
    if (i % 29 == 0) {
      live.Key(walk1[(i / 29 + 3) % 4], false);
      live.Key(walk1[(i / 29) % 4], true);
    }
    if (i % 41 == 0) {
      live.Key(walk2[(i / 41 + 3) % 4], false);
      live.Key(walk2[(i / 41) % 4], true);
    }
    if (i % 97 == 13) backend.Advance(45);  // a late frame: lag 3 or 4
    if (i % 50 == 7) backend.PushMouseMove(600 + i % 100, 500 + i % 60);
    if (i == 300) backend.PushKeyDown(vk::Return, TShiftState{false, true, false});  // Alt+Enter
    if (i == 301) backend.PushKeyUp(vk::Return);
    if (i == 400) backend.PushActive(false);
    // The focus coming back does not end the pause, so the match stands still until P is pressed
    // at i = 420.
    if (i == 405) backend.PushActive(true);
    if (i == 420) {  // the lost focus paused the match: P goes on with it
      backend.PushKeyDown(vk::Letter('P'));
      backend.PushKeyUp(vk::Letter('P'));
    }
    if (i == 500) backend.SetControllers({TControllerState{false, true, false, false, true}});
    if (i == 700) backend.SetControllers({});
    live.Frame();
    if (live.game.Form().FGameState == kStateResult)
      ++afterResult;  // the result screen is kept too
  }
  ASSERT_EQ(afterResult, 20);
  // Space a moment after the last frame: the next match, still with the keys held; its clock
  // goes on from the first match's (which stood paused for a while).
  backend.Advance(7);
  live.Key(vk::Space, true);
  live.Key(vk::Space, false);
  for (int i = 0; i < 150; ++i) live.Frame();
  ASSERT_EQ(live.game.Form().FGameState, kStatePlaying);
  live.Key(vk::Escape, true);
  live.Frame();
  ASSERT_TRUE(live.game.Ended());

  const TReplay& recorded = live.Recorder().Replay();
  ASSERT_GT(recorded.Frames.size(), 500u);
  // One state per recorded frame is needed before the two lists may be walked with one index.
  ASSERT_EQ(live.states.size(), recorded.Frames.size());
  EXPECT_EQ(recorded.Name1, "张三");
  EXPECT_EQ(recorded.Level, "Classic");
  EXPECT_EQ(recorded.Seed, 20240601u);
  // The run had all it should have for the replay to prove anything.
  bool lagged = false, moused = false, padded = false, fired = false, wrapped = false;
  for (const TReplayFrame& frame : recorded.Frames) {
    lagged = lagged || frame.Lag > 1;
    moused = moused || frame.Mouse.has_value();
    // The controller held down and its button for player two while no key said down.
    padded = padded || (frame.Commands[1].Down && frame.Commands[1].Bomb);
  }
  for (const TMatchState& state : live.states) {
    fired = fired || !state.Fire.empty();
    // The ticks begin near 2^32, so a small one can only come from after the wrap.
    wrapped = wrapped || state.Tick < 1000000;
  }
  EXPECT_TRUE(lagged && moused && padded && fired && wrapped);

  // Through the file and back, then played: the same state after every frame.
  TSimulation replay(BuiltDataDir(), ParseReplay(FormatReplay(recorded), "live.replay"));
  // Comparing after every frame names the first one that differs. ASSERT stops there, since the
  // states after it would most likely differ as well.
  for (size_t i = 0; i < live.states.size(); ++i) {
    ASSERT_TRUE(replay.PlayFrame()) << i;
    ASSERT_EQ(replay.State(), live.states[i]) << "frame " << i;
  }
  EXPECT_FALSE(replay.PlayFrame());
}

TEST(ReplayRecorder, AScriptedRunKeepsItselfAndReplaysTheSame) {
  TSimSetup setup;
  setup.Game.DataDir = BuiltDataDir();
  setup.Game.Seed = 5;
  setup.Game.ClockStart = 123456;
  setup.Game.FrameMs = 33;
  setup.Game.Rolls = {2, 3};
  setup.Level = "Classic";
  setup.Name1 = "Ann";
  setup.Name2 = "Bob";
  setup.Record = true;
  // A is down for frames 0 to 4 and F for 5 to 39; the change at frame 5 puts a release and a
  // press in one frame.
  const std::vector<TKeyEvent> script = {{0, true, vk::Letter('A')}, {5, false, vk::Letter('A')},
                                         {5, true, vk::Letter('F')}, {40, false, vk::Letter('F')},
                                         {60, true, vk::Down},       {90, true, vk::Escape}};
  TSimulation sim(setup, script);
  std::vector<TMatchState> states;
  while (sim.PlayFrame()) states.push_back(sim.State());
  ASSERT_EQ(states.size(), 90u);  // the Escape of frame 90 ended the program before it ran
  EXPECT_TRUE(sim.Ended());

  const TReplay recorded = sim.Recording();
  EXPECT_EQ(recorded.ClockStart, 123456u);
  EXPECT_EQ(recorded.LagMs, 33u);
  EXPECT_EQ(recorded.Rolls, (std::vector<int32_t>{2, 3}));
  ASSERT_EQ(recorded.Frames.size(), 90u);
  EXPECT_EQ(recorded.Frames[0].Lag, 2);
  // The key press scripted for frame 0 is already in that frame's command, as the bomb: events are
  // handed over before their frame runs.
  EXPECT_EQ(recorded.Frames[0].Commands[0], (TPlayerCommand{false, false, false, false, true}));
  EXPECT_EQ(recorded.Frames[0].Commands[1], TPlayerCommand{});
  TSimulation replay(BuiltDataDir(), recorded);
  for (const TMatchState& state : states) {
    ASSERT_TRUE(replay.PlayFrame());
    ASSERT_EQ(replay.State(), state);
  }
  // The replay ends with its last frame although it holds no Escape frame; PlayFrame returns false
  // once nothing is left to play.
  EXPECT_FALSE(replay.PlayFrame());
}

TEST(Simulation, AnUnlistedLevelOrAMatchThatCannotStartIsAnError) {
  TSimSetup setup;
  setup.Game.DataDir = BuiltDataDir();
  setup.Level = "Nowhere";
  setup.Name1 = "Ann";
  setup.Name2 = "Bob";
  try {
    TSimulation sim(setup, {});
    ADD_FAILURE();
  } catch (const ESimError& error) {
    // The message names the level asked for and also lists what there is, which is why Classic
    // must appear in it.
    EXPECT_NE(std::string(error.what()).find("Level \"Nowhere\" is not in"), std::string::npos);
    EXPECT_NE(std::string(error.what()).find("Classic"), std::string::npos);
  }
  // Getting as far as the complaint about the name proves that the level was found in lower case.
  // The text is the form's own request for player two's name, passed on by the error.
  setup.Level = "classic";  // letter case does not matter
  setup.Name2 = "";
  try {
    TSimulation sim(setup, {});
    ADD_FAILURE();
  } catch (const ESimError& error) {
    EXPECT_STREQ(error.what(), "请输入《玩家二》的姓名");
  }
}

}  // namespace
}  // namespace bb
