#pragma once
// Every text the player can see, in one table keyed by an id. Text() is the one lookup: it gives
// the game's own Chinese text, or its translation when a catalogue is in use (po/: the Chinese
// text is the msgid, the id's name the msgctxt); nothing else in the game spells a visible text
// out.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace bb {

enum class TTextId : uint16_t {
  // --- Captions ---
  Caption,
  InfoCaption,
  OkButton,
  // --- The computer's strengths ---
  StrengthEasy,
  StrengthNormal,
  StrengthHard,
  // --- The title screen ---
  ChoicePerson,
  ChoiceComputer,
  ComputerName,
  ChoiceHint,
  ChoiceHintAlone,
  OptionsButton,
  SeatsButton,
  RulesButton,
  TitleHelp,
  // --- What the seats start with ---
  SeatTraits,
  // --- The options screen ---
  OptionsTitle,
  OptionsHint,
  ActionUp,
  ActionDown,
  ActionLeft,
  ActionRight,
  ActionBomb,
  OptionsController,
  OptionsKeysShown,
  OptionsKeysOf,
  OptionsEffectsVolume,
  OptionsMusicVolume,
  OptionsMute,
  OptionsDisplay,
  OptionsScaling,
  OptionsStrength,
  OptionsInputDelay,
  OptionsLanguage,
  LanguageAuto,
  LanguageName,
  OptionsResetBindings,
  OptionsBack,
  OptionsWaiting,
  NoKey,
  ControllerNumber,
  On,
  Off,
  FullScreen,
  Windowed,
  ScalingSharp,
  ScalingSmooth,
  OptionsWaitKey,
  KeyReserved,
  KeyTaken,
  KeyUnusable,
  // --- The seat setup screen ---
  SeatsTitle,
  SeatsHeaderSeat,
  SeatsHeaderWho,
  SeatsHeaderName,
  NumberOne,
  NumberTwo,
  NumberThree,
  NumberFour,
  SeatOnKeys,
  SeatOnController,
  SeatNobody,
  SeatTraitsFast,
  SeatTraitsSlow,
  SeatsOfLevel,
  SeatsOfTwoSeatLevel,
  SeatsEqualStarts,
  SeatsHint,
  EnterSeatName,
  // --- The match setup screen ---
  RulesTitle,
  RulesRounds,
  RulesTimeLimit,
  RulesSuddenDeath,
  RulesHitPointCap,
  RulesHeal,
  RulesEqualStarts,
  RulesPowerUps,
  RulesRoundsHint,
  RulesTimeLimitHint,
  RulesSuddenDeathHint,
  RulesHitPointCapHint,
  RulesHealHint,
  RulesEqualStartsHint,
  RulesPowerUpsHint,
  RulesBackHint,
  RulesNone,
  RulesOneRound,
  RulesSeconds,
  PowerUpsOriginal,
  PowerUpsExtended,
  // --- The play screen ---
  PlayHelp,
  HelpPlayerKeys,
  CreditLeft,
  CreditRight,
  HitPoints,
  Paused,
  PauseResume,
  PauseToTitle,
  PauseQuit,
  PauseKeys,
  RoundTrip,
  RoundLine,
  RoundLineTimed,
  SeatComputer,
  SeatRemote,
  SeatReplay,
  PowerUpBomb,
  PowerUpFire,
  PowerUpSpeed,
  PowerUpKick,
  PowerUpRemote,
  PowerUpPass,
  PowerUpShield,
  PowerUpDisease,
  // --- The result screen ---
  Won,
  Lost,
  Rematch,
  Tally,
  SeatName,
  ToTitle,
  PlacesHeading,
  PlaceLine,
  MatchTime,
  StatsPlayer,
  StatsBombs,
  StatsBoxes,
  StatsPowerUps,
  StatsHitsDealt,
  StatsHitsTaken,
  TallyOfMany,
  TallyEntry,
  NameSeparator,
  // --- Information boxes ---
  EnterNameOne,
  EnterNameTwo,
  NoLevels,
  NoLevelChosen,
  LevelCannotStart,
  LevelUnreadable,
  LevelDamaged,
  OutOfMemory,
  ScreenshotNotSaved,
  ScreenshotNoHome,
  // --- Notices at the foot of the screen ---
  ScreenshotSaved,
  SoundOff,
  SoundOn,
  NoSound,
  // --- Network play ---
  NetHostRole,
  NetJoinRole,
  NetThisSideOne,
  NetThisSideTwo,
  NetWaiting,
  NetConnecting,
  NetBadPort,
  NetBadAddress,
  NetCannotHost,
  NetCannotJoin,
  NetLevelUnreadable,
  NetLevelNotSent,
  NetEnded,
  NetNotAgreed,
  NetLinkLost,
  NetOtherLeft,
  NetFellSilent,
  NetDesync,
  NetRecordKept,
  NetSeatCount,
  NetWaitingMany,
  NetLevelSeats,
  Count  // not a text: the number of them
};

// The text of id in the language shown (texts/translation.h): the game's own Chinese unless a
// catalogue is in use.
std::string_view Text(TTextId id);
// The game's own Chinese text of id, whatever the language: a catalogue's msgid.
std::string_view OriginalText(TTextId id);
// The context of id in the catalogues: the name of the id ("Caption").
std::string_view TextContext(TTextId id);
// Text(id) with "{1}", "{2}", ... replaced by args in order; a placeholder without its argument
// is left as it is.
std::string Text(TTextId id, std::initializer_list<std::string_view> args);
// The text with its placeholders filled, for a text already looked up.
std::string FillPlaceholders(std::string_view text, std::initializer_list<std::string_view> args);

}  // namespace bb
