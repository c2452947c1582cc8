// What the player types and what the peer sends, read safely: names, level file names,
// addresses and impairment settings.
#include "net/peer_text.h"

#include <gtest/gtest.h>

#include "net/endpoint.h"
#include "net/impairment.h"
#include "net/net_errors.h"

namespace bb::net {
namespace {

// What is kept is the part after the last slash or backslash, without the dots and spaces at its
// ends; if nothing is left, as with "dir/" or "...", the name becomes "level". Broken bytes vanish
// here, while SanitiseName puts a question mark for them. The literal before "C1" is closed first
// because a hex escape takes in the hex digits that follow it, and C and 1 are such digits.
TEST(PeerText, LevelNamesFromThePeerCannotNameAPath) {
  const struct {
    const char* From;
    const char* To;
  } cases[] = {
      {"Classic", "Classic"},
      {"../../etc/passwd", "passwd"},
      {"..", "level"},
      {"...", "level"},
      {"", "level"},
      {"C:\\Windows\\win.ini", "win.ini"},
      {"dir/", "level"},
      {".hidden", "hidden"},
      {"  spaced . ", "spaced"},
      {"a\0b", "a"},
      {"tab\there:*?", "tabhere"},
      {"迷宫 2", "迷宫 2"},
      {"bad\xff\xfeutf8", "badutf8"},
      // Characters that are not drawn would make the name look like another one.
      {"\u202Egnp.exe", "gnp.exe"},
      {"Mine\u2066\u2069\u200B\u200D\uFEFF", "Mine"},
      {"a\u2028b\u00ADc", "abc"},
      {"\xC2\x85"
       "C1",
       "C1"},
  };
  for (const auto& c : cases) EXPECT_EQ(SafeFileName(c.From), c.To) << c.From;
  EXPECT_EQ(SafeFileName(std::string(300, 'x')).size(), 64u);
}

TEST(PeerText, NamesLoseControlCharactersAndBrokenUtf8) {
  EXPECT_EQ(SanitiseName("Ann", 32), "Ann");
  // Only the escape byte goes; the printable rest of the terminal sequence stays as plain text.
  EXPECT_EQ(SanitiseName("A\nn\x1b[2J", 32), "An[2J");
  EXPECT_EQ(SanitiseName("x\xc3", 32), "x?");
  EXPECT_EQ(SanitiseName("\xed\xa0\x80", 32), "???");  // a surrogate
  EXPECT_EQ(SanitiseName("\xc0\xaf", 32), "??");       // an overlong '/'
  // These characters take three bytes each, so a limit of 7 holds two of them, 6 bytes, and the
  // last byte stays unused.
  EXPECT_EQ(SanitiseName("安娜安娜", 7), "安娜");      // cut between characters, not inside
}

TEST(PeerText, HashesTellFilesApart) {
  const std::vector<uint8_t> a = {1, 2, 3}, b = {1, 2, 4};
  EXPECT_NE(Fnv1a64(a), Fnv1a64(b));
  // With no bytes to mix in, the hash is the starting value of FNV-1a.
  EXPECT_EQ(Fnv1a64({}), 0xcbf29ce484222325ull);
}

TEST(Endpoint, HostAndOptionalPort) {
  EXPECT_EQ(ParseEndpoint("example.org", 24680), (TEndpoint{"example.org", 24680}));
  EXPECT_EQ(ParseEndpoint("10.0.0.2:7000", 24680), (TEndpoint{"10.0.0.2", 7000}));
  // Ports run from 1 to 65535, and a second colon is refused, so an IPv6 address such as ::1 does
  // not read.
  for (const char* bad :
       {"", ":7000", "host:", "host:0", "host:65536", "host:12ab", "::1", "h:1:2"})
    EXPECT_THROW(ParseEndpoint(bad, 24680), ENetError) << bad;
}

TEST(Impairment, SettingsReadInAnyOrderAndRefuseNonsense) {
  EXPECT_EQ(ParseImpairment("loss=5,delay=100,seed=9,jitter=20,reorder=10"),
            (TImpairment{100, 20, 5, 10, 9}));
  EXPECT_EQ(ParseImpairment(""), TImpairment{});
  EXPECT_EQ(ParseImpairment(FormatImpairment({1, 2, 3, 4, 5})), (TImpairment{1, 2, 3, 4, 5}));
  EXPECT_EQ(ParseImpairment("drop=40,seed=3"), (TImpairment{0, 0, 0, 0, 3, 40}));
  // The six values differ, so two settings swapped in writing or reading would show.
  EXPECT_EQ(ParseImpairment(FormatImpairment({1, 2, 3, 4, 5, 6})), (TImpairment{1, 2, 3, 4, 5, 6}));
  for (const char* bad :
       {"delay", "delay=", "delay=-1", "loss=101", "lag=3", "delay=1x", "delay=99999", "drop=101"})
    EXPECT_THROW(ParseImpairment(bad), ENetError) << bad;
}

// Gives each packet's arrival time, or -1 if it never came. The index travels in two bytes because
// one ends at 255: 300 is sent as 44 and 1 and read back as 44 + 256. The clock runs 20 s past the
// last packet so that late ones still count.
std::vector<int> Fates(const TImpairment& im, int packets, bool reliable = false) {
  TImpairedQueue queue(im);
  std::vector<int> arrival(size_t(packets), -1);
  for (int i = 0; i < packets; ++i)
    queue.Push(uint32_t(i * 16), {uint8_t(i), uint8_t(i >> 8)}, reliable);
  for (uint32_t now = 0; now < uint32_t(packets * 16 + 20000); ++now)
    queue.ReleaseDue(now, [&](const std::vector<uint8_t>& b, bool) {
      arrival[size_t(b[0] | b[1] << 8)] = int(now);
    });
  return arrival;
}

TEST(Impairment, TheSameSeedGivesTheSameFates) {
  const TImpairment im{100, 20, 20, 10, 42};
  EXPECT_EQ(Fates(im, 200), Fates(im, 200));
  TImpairment other = im;
  other.Seed = 43;
  EXPECT_NE(Fates(im, 200), Fates(other, 200));
}

TEST(Impairment, LossDelayAndJitterStayInTheirBounds) {
  const std::vector<int> arrival = Fates({100, 20, 20, 0, 1}, 1000);
  int lost = 0;
  for (int i = 0; i < 1000; ++i) {
    if (arrival[size_t(i)] < 0) {
      ++lost;
      continue;
    }
    const int delay = arrival[size_t(i)] - i * 16;
    EXPECT_GE(delay, 80);
    EXPECT_LE(delay, 120);
  }
  // A loss of 20 percent makes about 200 of 1000. The seed is fixed, so the count does not vary
  // between runs.
  EXPECT_GT(lost, 150);
  EXPECT_LT(lost, 250);
}

TEST(Impairment, ReliablePacketsAreNeverLostNorOvertaken) {
  const std::vector<int> arrival = Fates({30, 25, 50, 50, 3}, 300, true);
  for (size_t i = 0; i < arrival.size(); ++i) {
    ASSERT_GE(arrival[i], 0) << i;
    if (i > 0) {
      // Equal times are allowed, since two packets may come due in the same millisecond.
      EXPECT_GE(arrival[i], arrival[i - 1]) << i;
    }
  }
}

TEST(Impairment, ReorderingLetsLaterPacketsOvertake) {
  // With no jitter and no loss, only the reorder setting can make a packet arrive before the one
  // sent ahead of it, and no -1 can be mistaken for an early arrival.
  const std::vector<int> arrival = Fates({0, 0, 0, 30, 4}, 200);
  int overtaken = 0;
  for (size_t i = 1; i < arrival.size(); ++i) overtaken += arrival[i] < arrival[i - 1];
  EXPECT_GT(overtaken, 20);
}

}  // namespace
}  // namespace bb::net
