// The game's own network play: two headless games in this process, one hosting on a free
// loopback port, one joining it, both through the start button as a player would. Frames run
// on each game's virtual clock; the packets go over real ENet on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/net_match.h"
#include "app/net_seat_plan.h"
#include "app/net_title.h"
#include "app/player_input.h"
#include "app/screenshot.h"
#include "app/simulation.h"
#include "game/player.h"
#include "net/enet_link.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "tests/app/form_test_support.h"

namespace bb::test {
namespace {

std::unique_ptr<THeadlessGame> NetGame(bool hosting, uint16_t port,
                                       const std::filesystem::path& record = {}) {
  THeadlessOptions options{BuiltDataDir()};
  options.Net = TNetRole{hosting, "127.0.0.1", port, record};
  auto game = std::make_unique<THeadlessGame>(options);
  game->Start();
  game->TypeName(hosting ? 1 : 2, hosting ? "甲" : "乙");
  game->HandlePendingEvents();
  if (hosting) game->SelectLevel("Cross");
  game->ClickStart();
  game->HandlePendingEvents();
  return game;
}

// One frame of each game, then a moment for the packets.
void FrameBoth(THeadlessGame& host, THeadlessGame& join) {
  host.PlayFrame(16);
  join.PlayFrame(16);
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

struct TNetGames {
  std::unique_ptr<THeadlessGame> host, join;
};

// Host and joiner in play on Cross; fails the test when they do not get there in 2000 frames.
TNetGames StartBoth(const std::filesystem::path& joinRecord = {}) {
  TNetGames games;
  games.host = NetGame(true, 0);
  const uint16_t port = games.host->Form().NetPort();
  EXPECT_NE(port, 0);
  games.join = NetGame(false, port, joinRecord);
  for (int i = 0; i < 2000; ++i) {
    FrameBoth(*games.host, *games.join);
    if (games.host->Form().FGameState == kStatePlaying &&
        games.join->Form().FGameState == kStatePlaying)
      break;
  }
  EXPECT_EQ(games.host->Form().FGameState, kStatePlaying);
  EXPECT_EQ(games.join->Form().FGameState, kStatePlaying);
  return games;
}

TEST(NetForm, TheStartButtonHostsAndJoinsAndBothPlayTheHostsLevel) {
  TNetGames games = StartBoth();
  ASSERT_TRUE(games.host->Form().Match() && games.join->Form().Match());
  // The names crossed: each side shows both.
  EXPECT_EQ(games.join->Form().Edit1.Text, "甲");
  EXPECT_EQ(games.host->Form().Edit2.Text, "乙");
  // Each side walks its own player with its own keys; P does not pause a network match.
  games.host->Backend().SetKey(vk::Letter('G'), true);
  games.join->Backend().SetKey(vk::Left, true);
  games.join->Backend().PushKeyDown(vk::Letter('P'));
  const double x1 = games.host->Form().Match()->Player(0)->X;
  const double x2 = games.join->Form().Match()->Player(1)->X;
  for (int i = 0; i < 120; ++i) FrameBoth(*games.host, *games.join);
  EXPECT_FALSE(games.join->Form().Session().Paused());
  TMatch& host = *games.host->Form().Match();
  TMatch& join = *games.join->Form().Match();
  EXPECT_GT(host.Player(0)->X, x1);
  EXPECT_LT(join.Player(1)->X, x2);
  // Let both confirm everything and compare.
  games.host->Backend().SetKey(vk::Letter('G'), false);
  games.join->Backend().SetKey(vk::Left, false);
  for (int i = 0; i < 60; ++i) FrameBoth(*games.host, *games.join);
  EXPECT_EQ(host.Player(0)->X, join.Player(0)->X);
  EXPECT_EQ(host.Player(1)->X, join.Player(1)->X);
  if (const char* shot = std::getenv("BB_NET_SCREENSHOT"))
    files::WriteAll(shot, EncodeScreenshotPng(games.join->Form().DXDraw.Surface()));
}

TEST(NetForm, WhenTheOtherSideGoesTheMatchEndsWithAMessageAndTheTitleComesBack) {
  TTempDir dir;
  const std::filesystem::path record = dir.Path() / "net.replay";
  TNetGames games = StartBoth(record);
  for (int i = 0; i < 30; ++i) FrameBoth(*games.host, *games.join);
  games.host.reset();
  THeadlessGame& join = *games.join;
  for (int i = 0; i < 1000 && join.Form().FGameState != kStateTitle; ++i) {
    join.PlayFrame(16);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(join.Form().FGameState, kStateTitle);
  EXPECT_FALSE(join.Form().NetPlaying());
  ASSERT_FALSE(join.Backend().Messages().empty());
  // The host's program ended on purpose: its player left, the connection was not lost.
  EXPECT_NE(join.Backend().Messages().back().Text.find("联网对局结束：对方已离开对局"),
            std::string::npos)
      << join.Backend().Messages().back().Text;
  // What was confirmed before the end is kept and plays offline.
  const std::vector<uint8_t> bytes = files::ReadAll(record, kMaxReplayFileBytes);
  TReplay replay = ParseReplay(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), record.string());
  EXPECT_EQ(replay.Level, "Cross");
  EXPECT_GE(replay.Frames.size(), 20u);
  TSimulation offline(BuiltDataDir(), std::move(replay));
  while (offline.PlayFrame()) {
  }
  EXPECT_EQ(offline.GameState(), kStatePlaying);
}

// Played to the end: both sides show the result at once with the win counted, the link closes,
// the match is kept and plays offline to the same result, and Space goes back to the title (the
// other side is gone, no rematch).
TEST(NetForm, AMatchPlayedToTheEndShowsTheResultOnBothSidesAndIsKept) {
  TTempDir dir;
  const std::filesystem::path record = dir.Path() / "join.replay";
  TNetGames games = StartBoth(record);
  // The host stands on its bombs until its player falls.
  games.host->Backend().SetKey(vk::Letter('A'), true);
  for (int i = 0; i < 6000 && (games.host->Form().FGameState != kStateResult ||
                               games.join->Form().FGameState != kStateResult);
       ++i)
    FrameBoth(*games.host, *games.join);
  for (THeadlessGame* game : {games.host.get(), games.join.get()}) {
    ASSERT_EQ(game->Form().FGameState, kStateResult);
    EXPECT_EQ(game->Form().Session().Tally(), (std::vector<int32_t>{0, 1}));
    EXPECT_TRUE(game->Form().Match()->Player(0)->Defeated);
    EXPECT_FALSE(game->Form().NetPlaying());
    EXPECT_TRUE(game->Backend().Messages().empty());
  }
  const std::vector<uint8_t> bytes = files::ReadAll(record, kMaxReplayFileBytes);
  TSimulation offline(
      BuiltDataDir(),
      ParseReplay(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                  record.string()));
  while (offline.PlayFrame() && offline.GameState() != kStateResult) {
  }
  EXPECT_EQ(offline.GameState(), kStateResult);

  games.join->Backend().PushKeyDown(vk::Space);
  games.join->HandlePendingEvents();
  EXPECT_EQ(games.join->Form().FGameState, kStateTitle);
}

TEST(NetForm, ADesyncStopsBothSidesAndEachKeepsItsReplayAndState) {
  TTempDir dir;
  const std::filesystem::path hostRecord = dir.Path() / "host.replay";
  const std::filesystem::path joinRecord = dir.Path() / "join.replay";
  TNetGames games;
  games.host = NetGame(true, 0, hostRecord);
  games.join = NetGame(false, games.host->Form().NetPort(), joinRecord);
  for (int i = 0; i < 2000 && games.join->Form().FGameState != kStatePlaying; ++i)
    FrameBoth(*games.host, *games.join);
  ASSERT_EQ(games.join->Form().FGameState, kStatePlaying);
  for (int i = 0; i < 10; ++i) FrameBoth(*games.host, *games.join);
  // A fault only the host's match has: the next confirmed tick's checksums differ.
  games.host->Form().Match()->Player(1)->HitPoints = 3;
  for (int i = 0; i < 600 && (games.host->Form().NetPlaying() || games.join->Form().NetPlaying());
       ++i)
    FrameBoth(*games.host, *games.join);
  for (THeadlessGame* game : {games.host.get(), games.join.get()}) {
    EXPECT_EQ(game->Form().FGameState, kStateTitle);
    ASSERT_FALSE(game->Backend().Messages().empty());
    EXPECT_NE(game->Backend().Messages().back().Text.find("联网对局结束"), std::string::npos);
  }
  // Each side wrote its replay and, beside it, the message and the state it had reached.
  for (const std::filesystem::path& record : {hostRecord, joinRecord}) {
    EXPECT_TRUE(files::Exists(record)) << record;
    const std::vector<uint8_t> bytes =
        files::ReadAll(std::filesystem::path(record).concat(".txt"), kMaxReplayFileBytes);
    const std::string text(bytes.begin(), bytes.end());
    const size_t lineBreak = text.find('\n');
    ASSERT_NE(lineBreak, std::string::npos) << text;
    EXPECT_NE(text.substr(0, lineBreak).find("differ"), std::string::npos) << text;
    const auto state = nlohmann::json::parse(text.substr(lineBreak + 1));
    EXPECT_EQ(state["state"], kStatePlaying);
    EXPECT_EQ(state["players"].size(), 2u);
    EXPECT_EQ(state["grid"].size(), size_t(kGridColumns));
  }
}

TEST(NetForm, NoHostToJoinIsToldAndTheTitleStays) {
  // A port nobody listens on: ENet gives up after its connect timeout.
  auto probe = net::TEnetLink::Host("127.0.0.1", 0);
  const uint16_t unused = probe->Port();
  probe.reset();
  auto join = NetGame(false, unused);
  const auto start = std::chrono::steady_clock::now();
  while (join->Form().NetPlaying() &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
    join->PlayFrame(16);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(join->Form().NetPlaying());
  EXPECT_EQ(join->Form().FGameState, kStateTitle);
  ASSERT_FALSE(join->Backend().Messages().empty());
}

// A free loopback port (free a moment ago).
uint16_t FreePort() {
  auto probe = net::TEnetLink::Host("127.0.0.1", 0);
  return probe->Port();
}

// A game on the title screen with F5 pressed `presses` times and text typed into the address box.
std::unique_ptr<THeadlessGame> TitleGame(int presses, const std::string& address) {
  auto game = std::make_unique<THeadlessGame>(THeadlessOptions{BuiltDataDir()});
  game->Start();
  game->PlayFrame(16);
  for (int i = 0; i < presses; ++i) {
    game->Backend().PushKeyDown(kNetRoleKey);
    game->Backend().PushKeyUp(kNetRoleKey);
  }
  game->HandlePendingEvents();
  if (!address.empty()) game->Backend().PushText(address);
  game->HandlePendingEvents();
  return game;
}

TEST(NetTitle, F5ChoosesHostOrJoinAndTheAddressBoxStartsTheNetworkGame) {
  const uint16_t port = FreePort();
  auto host = TitleGame(1, std::to_string(port));
  host->TypeName(1, "甲");
  host->HandlePendingEvents();
  host->SelectLevel("Cross");
  host->ClickStart();
  host->HandlePendingEvents();
  ASSERT_TRUE(host->Form().NetPlaying());
  EXPECT_EQ(host->Form().NetPort(), port);
  auto join = TitleGame(2, "127.0.0.1:" + std::to_string(port));
  join->TypeName(2, "乙");
  join->HandlePendingEvents();
  join->ClickStart();
  join->HandlePendingEvents();
  for (int i = 0; i < 2000 && join->Form().FGameState != kStatePlaying; ++i)
    FrameBoth(*host, *join);
  EXPECT_EQ(host->Form().FGameState, kStatePlaying);
  EXPECT_EQ(join->Form().FGameState, kStatePlaying);
  EXPECT_EQ(join->Form().Edit1.Text, "甲");
}

TEST(NetTitle, ABadAddressIsToldAndALocalTitleLooksAsBefore) {
  auto game = TitleGame(2, "no:port:here");
  game->TypeName(2, "乙");
  game->HandlePendingEvents();
  game->ClickStart();
  game->HandlePendingEvents();
  EXPECT_FALSE(game->Form().NetPlaying());
  ASSERT_FALSE(game->Backend().Messages().empty());
  EXPECT_NE(game->Backend().Messages().back().Text.find("no:port:here"), std::string::npos);

  auto local = TitleGame(0, "");
  auto cycled = TitleGame(3, "");
  local->PlayFrame(16);
  cycled->PlayFrame(16);
  EXPECT_FALSE(cycled->Form().NetAddress.Visible);
  EXPECT_EQ(EncodeScreenshotPng(cycled->Form().DXDraw.Surface()),
            EncodeScreenshotPng(local->Form().DXDraw.Surface()));
}

TEST(NetTitle, ARoleFromTheCommandLineShowsOnTheTitleFromTheStart) {
  // --host 24680 and --join 127.0.0.1:24680 look as F5 and the same address typed look.
  struct {
    const char* name;
    bool hosting;
    int presses;
    std::string address;
  } const cases[] = {{"host", true, 1, "24680"}, {"join", false, 2, "127.0.0.1:24680"}};
  auto local = TitleGame(0, "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    THeadlessOptions options{BuiltDataDir()};
    options.Net = TNetRole{c.hosting, "127.0.0.1", 24680, {}};
    THeadlessGame given(options);
    given.Start();
    given.PlayFrame(16);
    EXPECT_TRUE(given.Form().NetAddress.Visible);
    EXPECT_EQ(given.Form().NetAddress.Text, c.address);
    EXPECT_NE(EncodeScreenshotPng(given.Form().DXDraw.Surface()),
              EncodeScreenshotPng(local->Form().DXDraw.Surface()));

    auto chosen = TitleGame(c.presses, c.address);
    // The command line's game has the focus in the first name box.
    chosen->Form().Controls.SetFocus(&chosen->Form().Edit1);
    chosen->PlayFrame(16);
    EXPECT_EQ(EncodeScreenshotPng(given.Form().DXDraw.Surface()),
              EncodeScreenshotPng(chosen->Form().DXDraw.Surface()));
  }
}

// Presses and lets go of key, one after another, and has them handled.
void Keys(THeadlessGame& game, std::initializer_list<uint16_t> keys) {
  for (const uint16_t key : keys) {
    game.Backend().PushKeyDown(key);
    game.Backend().PushKeyUp(key);
  }
  game.HandlePendingEvents();
}

TEST(NetTitle, F6HostsThreeOrFourSeatsAndTheJoinersTakeThemInJoinOrder) {
  for (const int seats : {3, 4}) {
    SCOPED_TRACE(std::to_string(seats) + " seats");
    const uint16_t port = FreePort();
    auto host = TitleGame(1, std::to_string(port));
    host->SelectLevel("Cross");
    // The network seats screen: seat three to the second joiner, seat four to the third.
    Keys(*host, {kNetSeatsKey, vk::Down, vk::Right, vk::Right});
    if (seats == 4) Keys(*host, {vk::Down, vk::Right, vk::Right, vk::Right});
    Keys(*host, {vk::Escape});
    host->TypeName(1, "甲");
    host->HandlePendingEvents();
    host->SelectLevel("Cross");
    host->ClickStart();
    host->HandlePendingEvents();
    ASSERT_TRUE(host->Form().NetPlaying());
    std::vector<std::unique_ptr<THeadlessGame>> joiners;
    const auto frameAll = [&] {
      host->PlayFrame(16);
      for (auto& join : joiners) join->PlayFrame(16);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    for (int j = 1; j < seats; ++j) {
      joiners.push_back(TitleGame(2, "127.0.0.1:" + std::to_string(port)));
      joiners.back()->TypeName(2, j == 1 ? "乙" : j == 2 ? "丙" : "丁");
      joiners.back()->HandlePendingEvents();
      joiners.back()->ClickStart();
      joiners.back()->HandlePendingEvents();
      // Each is welcomed before the next knocks; play waits for the last.
      for (int i = 0; i < 100; ++i) frameAll();
      if (j + 1 < seats) {
        EXPECT_NE(host->Form().FGameState, kStatePlaying);
      }
    }
    for (int i = 0; i < 2000 && host->Form().FGameState != kStatePlaying; ++i) frameAll();
    ASSERT_EQ(host->Form().FGameState, kStatePlaying);
    for (int i = 0; i < 100; ++i) frameAll();
    ASSERT_EQ(host->Form().Match()->Seats(), seats);
    // Each joiner walks its own seat, the one its place in the join order gave it.
    for (size_t j = 0; j < joiners.size(); ++j) {
      ASSERT_EQ(joiners[j]->Form().FGameState, kStatePlaying);
      ASSERT_EQ(joiners[j]->Form().Session().Net()->LocalSeats(), std::vector<int>{int(j) + 1});
      joiners[j]->Backend().SetKey(vk::Up, true);
      joiners[j]->Backend().SetKey(vk::Down, true);
    }
    std::vector<double> before;
    for (int seat = 0; seat < seats; ++seat)
      before.push_back(host->Form().Match()->Player(seat)->Y);
    for (int i = 0; i < 60; ++i) frameAll();
    for (auto& join : joiners) {
      join->Backend().SetKey(vk::Up, false);
      join->Backend().SetKey(vk::Down, false);
    }
    for (int i = 0; i < 60; ++i) frameAll();
    TMatch& hosted = *host->Form().Match();
    for (auto& join : joiners)
      for (int seat = 0; seat < seats; ++seat) {
        EXPECT_EQ(join->Form().Match()->Player(seat)->X, hosted.Player(seat)->X);
        EXPECT_EQ(join->Form().Match()->Player(seat)->Y, hosted.Player(seat)->Y);
      }
  }
}

TEST(NetTitle, TheHostGivesSeatsToTheComputerAndASecondPersonAndTheJoinerSeesWhoPlaysEach) {
  // Cross offers four seats: the host plays one on key set one and one on key set two, the
  // joiner the second, the hard computer the third; the joiner takes what it is given.
  const uint16_t port = FreePort();
  auto host = TitleGame(1, std::to_string(port));
  host->SelectLevel("Cross");
  Keys(*host, {kNetSeatsKey});
  // Seat three: joiners one and two (a third would come before a second), then the easy,
  // normal and hard computer.
  Keys(*host, {vk::Down, vk::Right, vk::Right, vk::Right, vk::Right, vk::Right});
  // Seat four: back from nobody over the controllers and the key sets past the second, to key
  // set two.
  Keys(*host, {vk::Down});
  const size_t keySets = host->Form().Settings().Bindings.Players.size();
  for (size_t i = 0; i < 1 + size_t(kSeatControllers) + keySets - 2; ++i) Keys(*host, {vk::Left});
  Keys(*host, {vk::Escape});
  host->TypeName(1, "甲");
  host->HandlePendingEvents();
  host->ClickStart();
  host->HandlePendingEvents();
  ASSERT_TRUE(host->Form().NetPlaying());
  auto join = TitleGame(2, "127.0.0.1:" + std::to_string(port));
  join->TypeName(2, "乙");
  join->HandlePendingEvents();
  join->ClickStart();
  join->HandlePendingEvents();
  for (int i = 0; i < 2000 && (host->Form().FGameState != kStatePlaying ||
                               join->Form().FGameState != kStatePlaying);
       ++i)
    FrameBoth(*host, *join);
  ASSERT_EQ(host->Form().FGameState, kStatePlaying);
  ASSERT_EQ(join->Form().FGameState, kStatePlaying);
  EXPECT_EQ(join->Form().Session().Net()->Agreement().Owners,
            (std::vector<uint8_t>{net::kHostOwner, 1, net::kComputerOwner, net::kHostOwner}));
  EXPECT_EQ(join->Form().Session().Net()->Agreement().Kinds,
            (std::vector<std::string>{"", "", "computer:hard", ""}));
  EXPECT_EQ(host->Form().Session().Net()->LocalSeats(), (std::vector<int>{0, 3}));
  EXPECT_EQ(host->Form().Session().Plan().Players,
            (std::vector<std::string>{"keys:1", kRemoteSeat, kRemoteSeat, "keys:2"}));
  EXPECT_EQ(join->Form().Session().Net()->LocalSeats(), std::vector<int>{1});
  // Each side names every seat alike: the host's two, the joiner, the computer by its strength.
  const std::vector<std::string> names = {"甲", "乙", "电脑（困难）", "甲"};
  EXPECT_EQ(join->Form().Session().Plan().Names, names);
  EXPECT_EQ(host->Form().Session().Plan().Names, names);
  // The host's first person walks right on key set one, its second down on key set two; the
  // computer moves on its own.
  TMatch& hosted = *host->Form().Match();
  const double x0 = hosted.Player(0)->X, y3 = hosted.Player(3)->Y;
  const double x2 = hosted.Player(2)->X, y2 = hosted.Player(2)->Y;
  host->Backend().SetKey(vk::Letter('G'), true);
  host->Backend().SetKey(vk::Up, true);
  for (int i = 0; i < 90; ++i) FrameBoth(*host, *join);
  host->Backend().SetKey(vk::Letter('G'), false);
  host->Backend().SetKey(vk::Up, false);
  for (int i = 0; i < 60; ++i) FrameBoth(*host, *join);
  EXPECT_GT(hosted.Player(0)->X, x0);
  EXPECT_LT(hosted.Player(3)->Y, y3);
  EXPECT_TRUE(hosted.Player(2)->X != x2 || hosted.Player(2)->Y != y2);
  TMatch& joined = *join->Form().Match();
  for (int seat = 0; seat < 4; ++seat) {
    EXPECT_EQ(joined.Player(seat)->X, hosted.Player(seat)->X) << "seat " << seat;
    EXPECT_EQ(joined.Player(seat)->Y, hosted.Player(seat)->Y) << "seat " << seat;
  }
}

TEST(NetTitle, ASeatPlanWithoutAJoinerIsToldAndNothingIsHosted) {
  auto host = TitleGame(1, std::to_string(FreePort()));
  host->SelectLevel("Cross");
  // Seat two to the easy computer: nobody would join.
  Keys(*host, {kNetSeatsKey, vk::Right, vk::Right, vk::Right, vk::Escape});
  host->TypeName(1, "甲");
  host->HandlePendingEvents();
  host->ClickStart();
  host->HandlePendingEvents();
  EXPECT_FALSE(host->Form().NetPlaying());
  ASSERT_FALSE(host->Backend().Messages().empty());
  EXPECT_EQ(host->Backend().Messages().back().Text,
            "无法开始联网对局：至少要把一个座位留给加入者（F6）。");
}

}  // namespace
}  // namespace bb::test
