// The settings file's text: every setting survives a round trip, and damaged text of every kind
// gives the defaults for the damaged entries and keeps the rest.
#include "settings/settings_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/keys.h"
#include "settings/setting_names.h"

namespace bb {
namespace {

// Every setting away from its default, and entries of a newer version.
TSettings Changed() {
  // Everything starts at its default, and a reader that loses an entry hands back that default. A
  // new setting therefore needs a value of its own here, or the round trip cannot notice its loss.
  TSettings s;
  // Players count from 0 here and from 1 in the file, so Players[0] is written as keys.player1.
  s.Bindings.Players[0][TAction::Up] = {vk::Letter('W')};
  // Key lists compare as vectors, so the order of the two keys has to survive as well.
  s.Bindings.Players[0][TAction::Bomb] = {vk::Space, vk::Tab};
  // An action with no key at all must stay empty and not fall back to its default, Slash. A bare
  // "keys.player1.up =" counts as damage further down, so the writer has to spell an empty list in
  // some other way.
  s.Bindings.Players[1][TAction::Bomb] = {};
  // A bare key code stands beside a named one; both must come back as the same numbers.
  s.Bindings.Players[1][TAction::Left] = {vk::Numpad(4), 186};
  // The controllers set here (1, none, 3 and 8) differ from one another because two players asking
  // for the same one is a problem. 8 must be accepted, while 9 is refused in the damage cases.
  s.Bindings.Players[0].Controller = 1;
  s.Bindings.Players[1].Controller = kNoController;
  s.Bindings.Players[2][TAction::Right] = {vk::Numpad(3), vk::Next};
  s.Bindings.Players[2].Controller = 3;
  s.Bindings.Players[3][TAction::Bomb] = {};
  s.Bindings.Players[3].Controller = 8;
  s.EffectsVolume = 35;
  s.MusicVolume = 0;
  s.Mute = true;
  s.FullScreen = false;
  s.Scaling = TScaling::Smooth;
  s.Strength = TStrength::Hard;
  // 4 has to be readable; the damage cases show 5 refused.
  s.InputDelay = 4;
  // The values are given by position, and several neighbours convert into each other, so
  // reordering the members of the rules type would change this line's meaning without a compile
  // error.
  s.Rules = {3, 90, true, 20, false, true, TPowerUpSet::Extended};
  // The second name looks like a real one, but there are only four players, so it too must travel
  // as an unknown entry with its text untouched.
  s.Unknown = {{"video.vsync", "adaptive"}, {"keys.player5.up", "Q"}};
  return s;
}

TEST(SettingsTextTest, EverySettingSurvivesARoundTrip) {
  // The defaults go through as well as the changed settings, since a fresh file holds nothing
  // else.
  for (const TSettings& s : {TSettings{}, Changed()}) {
    const std::string text = FormatSettings(s);
    const TParsedSettings parsed = ParseSettings(text);
    EXPECT_TRUE(parsed.Problems.empty()) << ::testing::PrintToString(parsed.Problems);
    EXPECT_EQ(parsed.Settings, s) << text;
    // Writing the settings a second time must give the same text, which would also show a
    // difference that the comparison of settings passes over.
    EXPECT_EQ(FormatSettings(parsed.Settings), text);
  }
}

TEST(SettingsTextTest, TheFileNamesEverySettingAsTheReadmeDoes) {
  const std::string text = FormatSettings(TSettings{});
  // Each expected line carries its line end, so a longer value cannot pass for a shorter one:
  // "sound.effects = 1000" would not match.
  for (const char* line : {"keys.player1.up = R\n",
                           "keys.player1.bomb = A\n",
                           "keys.player2.up = Up K KP8\n",
                           "keys.player2.bomb = Slash\n",
                           "controller.player1 = 2\n",
                           "controller.player2 = 1\n",
                           "keys.player3.up = Home\n",
                           "keys.player3.right = PageDown\n",
                           "keys.player3.bomb = Insert\n",
                           "keys.player4.up = 8\n",
                           "keys.player4.bomb = Y\n",
                           "controller.player3 = none\n",
                           "controller.player4 = none\n",
                           "sound.effects = 100\n",
                           "sound.music = 100\n",
                           "sound.mute = false\n",
                           "display.mode = fullscreen\n",
                           "display.scaling = sharp\n",
                           "computer.strength = normal\n",
                           "network.input_delay = 2\n",
                           "rules.rounds = 1\n",
                           "rules.time = none\n",
                           "rules.sudden_death = off\n",
                           "rules.hp_cap = none\n",
                           "rules.heal = on\n",
                           "rules.equal_starts = off\n",
                           "rules.powerups = original\n",
                           "language = auto\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  // The count catches a setting added without a thought for this list: 4 players with 5 actions
  // and a controller each make 24, then sound 3, display 2, strength 1, input delay 1, rules 7 and
  // language 1 make 39.
  EXPECT_EQ(SettingNames().size(), 39u);
}

TEST(SettingsTextTest, HandWrittenSpellingsAreRead) {
  // One text gathers the liberties allowed to a person: spaces and tabs around a line, no spaces
  // at the equals sign, a carriage return, a comment, any case, and a comma between keys.
  const TParsedSettings parsed = ParseSettings(
      "  keys.player1.up=w   \r\n"
      "# a comment\n"
      "\tkeys.player2.bomb = space, kp0\n"
      "display.mode = WINDOW\n"
      "sound.mute = yes\n"
      "controller.player2 = none");  // no line end at the end
  EXPECT_TRUE(parsed.Problems.empty()) << ::testing::PrintToString(parsed.Problems);
  const TSettings& s = parsed.Settings;
  EXPECT_EQ(s.Bindings.Players[0][TAction::Up], (std::vector<uint16_t>{vk::Letter('W')}));
  // The parentheses around the vector are needed: the macro would otherwise take the comma inside
  // the braces as the start of another argument.
  EXPECT_EQ(s.Bindings.Players[1][TAction::Bomb],
            (std::vector<uint16_t>{vk::Space, vk::Numpad(0)}));
  // Full screen is on and mute is off by default, so these two values can only come from the text.
  EXPECT_FALSE(s.FullScreen);
  EXPECT_TRUE(s.Mute);
  EXPECT_EQ(s.Bindings.Players[1].Controller, kNoController);
}

TEST(SettingsTextTest, DamagedEntriesKeepTheirDefaultsAndTheRestIsRead) {
  // Each case is a row of data, and its check captures nothing, which lets the lambda turn into
  // the plain function pointer stored here.
  struct {
    const char* name;
    // A std::string and not a C string, because some cases contain NUL bytes and are built with an
    // explicit length.
    std::string text;
    // The count is exact, so one damaged entry reported twice fails just as one passed over in
    // silence does.
    size_t problems;
    // What must hold of the settings read (besides the problem count).
    bool (*check)(const TSettings&);
  } const cases[] = {
      {"empty", "", 0, [](const TSettings& s) { return s == TSettings{}; }},
      {"no equals sign", "keys.player1.up R\nsound.music = 5\n", 1,
       [](const TSettings& s) { return s.MusicVolume == 5 && s.Bindings == DefaultBindings(); }},
      {"no name", " = 5\n", 1, [](const TSettings& s) { return s == TSettings{}; }},
      {"odd characters in the name", "sound.Music = 5\nsöund = 1\n", 2,
       [](const TSettings& s) { return s == TSettings{}; }},
      {"volume too loud", "sound.effects = 101\n", 1,
       [](const TSettings& s) { return s.EffectsVolume == 100; }},
      {"volume no number", "sound.effects = loud\nsound.music = 7x\nsound.music = -1\n", 3,
       [](const TSettings& s) { return s.EffectsVolume == 100 && s.MusicVolume == 100; }},
      {"input delay out of range", "network.input_delay = 5\n", 1,
       [](const TSettings& s) { return s.InputDelay == 2; }},
      {"unknown choice",
       "display.scaling = blurry\ncomputer.strength = godlike\nsound.mute = maybe\n", 3,
       [](const TSettings& s) { return s == TSettings{}; }},
      {"no such key", "keys.player1.up = Hyper\n", 1,
       [](const TSettings& s) { return s == TSettings{}; }},
      {"empty key list", "keys.player1.up =\n", 1,
       [](const TSettings& s) { return s == TSettings{}; }},
      {"the game's own key", "keys.player1.bomb = Escape\n", 1,
       [](const TSettings& s) { return s == TSettings{}; }},
      {"a key twice in one entry", "keys.player1.bomb = Q Q\n", 1,
       [](const TSettings& s) { return s == TSettings{}; }},
      {"set twice: the first holds", "sound.music = 10\nsound.music = 20\n", 1,
       [](const TSettings& s) { return s.MusicVolume == 10; }},
      {"two entries take one key: the first holds",
       "keys.player1.bomb = Q\nkeys.player2.bomb = Q\n", 1,
       [](const TSettings& s) {
         // Both entries were written by hand, so the second is refused and counted, and player
         // two's bomb goes back to its default, Slash.
         return s.Bindings.Players[0][TAction::Bomb] == std::vector<uint16_t>{vk::Letter('Q')} &&
                s.Bindings.Players[1][TAction::Bomb] == std::vector<uint16_t>{vk::Slash};
       }},
      {"a default key given away is dropped from its default action", "keys.player1.up = K\n", 0,
       [](const TSettings& s) {
         // K belongs to player two's up by default (Up K KP8). A written entry outranks a default,
         // so K moves without a problem and the other two keys stay.
         return s.Bindings.Players[0][TAction::Up] == std::vector<uint16_t>{vk::Letter('K')} &&
                s.Bindings.Players[1][TAction::Up] ==
                    std::vector<uint16_t>{vk::Up, vk::Numpad(8)} &&
                IsValid(s.Bindings);
       }},
      {"a default controller given away becomes none", "controller.player1 = 1\n", 0,
       [](const TSettings& s) {
         // By default player one has controller 2 and player two has 1. Player two is left with
         // none and is not handed the freed 2.
         return s.Bindings.Players[0].Controller == 1 &&
                s.Bindings.Players[1].Controller == kNoController;
       }},
      {"one controller for both players", "controller.player1 = 1\ncontroller.player2 = 1\n", 1,
       [](const TSettings& s) {
         // The settings end as in the case before, but here player two's own line asked for the
         // taken controller and so counts as a problem.
         return s.Bindings.Players[0].Controller == 1 &&
                s.Bindings.Players[1].Controller == kNoController;
       }},
      {"controller out of range", "controller.player1 = 9\ncontroller.player2 = 0\n", 2,
       [](const TSettings& s) { return s == TSettings{}; }},
      {"binary garbage", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 3,
       [](const TSettings& s) { return s == TSettings{}; }},
      {"a NUL in a value", std::string("sound.music = 5\0 1\n", 19), 1,
       [](const TSettings& s) { return s == TSettings{}; }},
      {"an overlong line", "future.thing = " + std::string(2000, 'x') + "\nsound.music = 3\n", 1,
       [](const TSettings& s) { return s.MusicVolume == 3 && s.Unknown.empty(); }},
      {"rules out of range",
       "rules.rounds = 0\nrules.time = 3601\nrules.hp_cap = 1000\nrules.powerups = all\n"
       "rules.heal = maybe\nrules.rounds = 2,time=90\n",
       6, [](const TSettings& s) { return s == TSettings{}; }},
      {"rules by hand", "rules.time = 0\nrules.hp_cap = NONE\nrules.heal = No\n", 0,
       [](const TSettings& s) { return s.Rules.TimeLimitS == 0 && !s.Rules.PowerUpsHeal; }},
      {"a default key of player three given away leaves it none",
       "keys.player1.up = Home\nkeys.player4.left = Insert Delete\n", 0,
       [](const TSettings& s) {
         // Home and Insert are player three's default up and bomb keys. One entry may strip
         // several actions at once, and an action left without keys is still valid.
         return s.Bindings.Players[0][TAction::Up] == std::vector<uint16_t>{vk::Home} &&
                s.Bindings.Players[2][TAction::Up].empty() &&
                s.Bindings.Players[2][TAction::Left].empty() &&
                s.Bindings.Players[2][TAction::Bomb].empty() &&
                s.Bindings.Players[3][TAction::Left] ==
                    std::vector<uint16_t>{vk::Insert, vk::Delete};
       }},
      {"player three takes player two's controller", "controller.player3 = 1\n", 0,
       [](const TSettings& s) {
         // Only the player who loses the controller changes; player one keeps the default 2.
         return s.Bindings.Players[2].Controller == 1 &&
                s.Bindings.Players[1].Controller == kNoController &&
                s.Bindings.Players[0].Controller == 2;
       }},
      {"one controller for players three and four",
       "controller.player3 = 5\ncontroller.player4 = 5\n", 1,
       [](const TSettings& s) {
         // Player four's refused entry falls back to the default, which is none.
         return s.Bindings.Players[2].Controller == 5 &&
                s.Bindings.Players[3].Controller == kNoController;
       }},
      {"player four's key taken by player three first",
       "keys.player3.bomb = Y\nkeys.player4.bomb = Y\n", 1,
       [](const TSettings& s) {
         // Y is player four's own default, yet it is not held back for that player: the earlier
         // line takes it, and the later request for it is a clash.
         return s.Bindings.Players[2][TAction::Bomb] == std::vector<uint16_t>{vk::Letter('Y')} &&
                s.Bindings.Players[3][TAction::Bomb].empty();
       }},
      {"unknown entries are kept, not damage", "video.vsync = on\nkeys.player5.up = Q\n", 0,
       [](const TSettings& s) { return s.Unknown.size() == 2 && s.Unknown[1].second == "Q"; }},
  };
  for (const auto& c : cases) {
    const TParsedSettings parsed = ParseSettings(c.text);
    EXPECT_EQ(parsed.Problems.size(), c.problems)
        << c.name << ": " << ::testing::PrintToString(parsed.Problems);
    EXPECT_TRUE(c.check(parsed.Settings)) << c.name;
    // Whatever the damage, the bindings handed back must be usable, so this holds for every row
    // and not only for those about keys.
    EXPECT_TRUE(IsValid(parsed.Settings.Bindings)) << c.name;
    // Whatever was read is written out so that it reads back the same, without problems.
    const TParsedSettings again = ParseSettings(FormatSettings(parsed.Settings));
    // A problem must not outlive one save: actions without keys and players without a controller,
    // as left by the cases above, have to be written in a form that reads back without complaint.
    EXPECT_TRUE(again.Problems.empty()) << c.name;
    EXPECT_EQ(again.Settings, parsed.Settings) << c.name;
  }
}

TEST(SettingsTextTest, AProblemNamesItsLineAndWhy) {
  const TParsedSettings parsed =
      ParseSettings("\n# x\nsound.effects = 101\nkeys.player1.bomb = Q\nkeys.player2.bomb = Q\n");
  // An assertion, because the entries are indexed next and a shorter list would be read past its
  // end.
  ASSERT_EQ(parsed.Problems.size(), 2u);
  EXPECT_EQ(parsed.Problems[0],
            "line 3: sound.effects cannot be \"101\": a whole number 0..100 is wanted");
  // A clash is reported at the later line and names the entry that already holds the key.
  EXPECT_EQ(parsed.Problems[1],
            "line 5: keys.player2.bomb cannot be \"Q\": a key of it is already bound to "
            "keys.player1.bomb");
}

TEST(SettingsTextTest, ARuleReadsAsTheRulesTextReadsIt) {
  TSettings s;
  SetSetting(s, "rules.time", "90");
  SetSetting(s, "rules.hp_cap", "20");
  SetSetting(s, "rules.powerups", "Extended");
  // Comparing with the rules parser ties the two spellings together, so a rule cannot mean one
  // thing in the file and another in the rules text.
  EXPECT_EQ(s.Rules, ParseMatchRules("time=90,hp_cap=20,powerups=extended"));
  // A try block and not EXPECT_THROW, since the message is examined as well.
  try {
    SetSetting(s, "rules.rounds", "10");
    ADD_FAILURE() << "rounds 10 was taken";
  } catch (const ESettingsError& e) {
    // The rules parser's own message is carried inside the setting's, so the limits 1 to 9 are
    // worded in one place.
    EXPECT_EQ(std::string(e.what()),
              "rules.rounds cannot be \"10\": Rule \"rounds=10\": expected a whole number from 1 "
              "to 9");
  }
  // A refused value leaves the rules exactly as the three accepted calls set them.
  EXPECT_EQ(s.Rules, ParseMatchRules("time=90,hp_cap=20,powerups=extended"));
}

TEST(SettingsTextTest, SettingsByName) {
  TSettings s;
  SetSetting(s, "keys.player2.down", "S, KP5");
  // Reading gives the file's spelling, with a space where the comma was, and not the text passed
  // in.
  EXPECT_EQ(GetSetting(s, "keys.player2.down"), "S KP5");
  SetSetting(s, "display.scaling", "Smooth");
  EXPECT_EQ(GetSetting(s, "display.scaling"), "smooth");
  SetSetting(s, "language", "en");
  EXPECT_EQ(GetSetting(s, "language"), "en");
  // A copy to compare with at the end: none of the refused calls below may change anything.
  const TSettings before = s;
  // A language is "auto" or a catalogue's name, never a path nor a locale's spelling.
  for (const char* language : {"../../etc", "en/x", "", "EN", "en_US.UTF-8", "Auto"})
    EXPECT_THROW(SetSetting(s, "language", language), ESettingsError) << language;
  // S went to player two's down key above, so this is a clash and the call throws instead of
  // taking it away.
  EXPECT_THROW(SetSetting(s, "keys.player1.left", "S"), ESettingsError);
  // Setting a name nobody knows is an error here, whereas the file reader keeps such an entry.
  EXPECT_THROW(SetSetting(s, "sound.volume", "3"), ESettingsError);
  // The beginning of a name is not a name.
  EXPECT_THROW(GetSetting(s, "keys"), ESettingsError);
  EXPECT_EQ(s, before);
}

}  // namespace
}  // namespace bb
