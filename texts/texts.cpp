/*
 * Keeps the game's texts in one compile-time table and looks them up by id. A text id is used
 * directly as a row number, so no search is needed, and two static_asserts check the table's order
 * and its contexts before the program can be built. Text() passes the row number and the Chinese
 * text to TranslatedText() and returns its answer, while OriginalText() and TextContext() read the
 * row itself and do not depend on the language. Texts with numbered placeholders go through the
 * Text() overload with arguments, which looks up first and fills in afterwards, so the
 * placeholders are those of the translated text.
 */
#include "texts/texts.h"

#include <array>

#include "texts/translation.h"

namespace bb {
namespace {

// A row's context (its id's name, which tells translators where the text appears) and its
// Chinese text, the catalogues' msgid; xgettext reads both from here (po/CMakeLists.txt).
#define BB_TEXT(context, chinese) context, chinese

// The order of the fields matters: BB_TEXT expands to two initializers separated by a comma, which
// land in Context and Chinese. A new field between these two, or a swap of them, would still
// compile wherever the types agree, but would put the words in the wrong place.
struct TEntry {
  // Not read by the lookups, which go by position; it is there so that InOrder() can compare each
  // row with its place in the enumeration.
  TTextId Id;
  // Together with the Chinese text this is the key of a gettext entry, so changing either one
  // parts the row from the translations already made for it. The context also keeps equal Chinese
  // apart: "无" stands in both NoKey and RulesNone, and each can be translated in its own way.
  std::string_view Context;
  // UTF-8 text that may hold placeholders such as {1}. It views a string literal, which lives as
  // long as the program, so a view of it handed out by OriginalText() does not expire.
  std::string_view Chinese;
};

// One row a text; the ids in their order, so that a row out of place fails to compile.
constexpr TEntry kTexts[] = {
    {TTextId::Caption, BB_TEXT("Caption", "砰砰屋单机测试版")},
    {TTextId::InfoCaption, BB_TEXT("InfoCaption", "提示")},
    {TTextId::OkButton, BB_TEXT("OkButton", "确定")},
    {TTextId::StrengthEasy, BB_TEXT("StrengthEasy", "简单")},
    {TTextId::StrengthNormal, BB_TEXT("StrengthNormal", "普通")},
    {TTextId::StrengthHard, BB_TEXT("StrengthHard", "困难")},
    {TTextId::ChoicePerson, BB_TEXT("ChoicePerson", "人")},
    {TTextId::ChoiceComputer, BB_TEXT("ChoiceComputer", "电脑 {1}")},
    {TTextId::ComputerName, BB_TEXT("ComputerName", "电脑（{1}）")},
    {TTextId::ChoiceHint, BB_TEXT("ChoiceHint", "F3/F4 或点左边：人 / 电脑（{1}）")},
    {TTextId::ChoiceHintAlone,
     BB_TEXT("ChoiceHintAlone", "F3/F4 或点左边换人；一人对电脑，两组按键都能用")},
    {TTextId::OptionsButton, BB_TEXT("OptionsButton", "选项 (F2)")},
    {TTextId::SeatsButton, BB_TEXT("SeatsButton", "座位 (F6)")},
    {TTextId::RulesButton, BB_TEXT("RulesButton", "规则 (F7)")},
    {TTextId::TitleHelp,
     BB_TEXT("TitleHelp",
             "输入名字，选好关卡，点击“开始”　F2 选项　F3/F4 换人　F5 联网　F6 座位　F7 规则")},
    {TTextId::SeatTraits, BB_TEXT("SeatTraits", "P1、P3 跑得快；P2、P4 火力远")},
    {TTextId::OptionsTitle, BB_TEXT("OptionsTitle", "选项")},
    {TTextId::OptionsHint,
     BB_TEXT("OptionsHint", "↑↓ 选择  ←→ 调整  Enter/空格 修改  Esc 返回   （手柄也可以）")},
    {TTextId::ActionUp, BB_TEXT("ActionUp", "上")},
    {TTextId::ActionDown, BB_TEXT("ActionDown", "下")},
    {TTextId::ActionLeft, BB_TEXT("ActionLeft", "左")},
    {TTextId::ActionRight, BB_TEXT("ActionRight", "右")},
    {TTextId::ActionBomb, BB_TEXT("ActionBomb", "放雷")},
    {TTextId::OptionsController, BB_TEXT("OptionsController", "{1} 手柄")},
    {TTextId::OptionsKeysShown, BB_TEXT("OptionsKeysShown", "显示按键")},
    // TRANSLATORS: the two players whose keys the options list shows ("P1 和 P2").
    {TTextId::OptionsKeysOf, BB_TEXT("OptionsKeysOf", "{1} 和 {2}")},
    {TTextId::OptionsEffectsVolume, BB_TEXT("OptionsEffectsVolume", "音效音量")},
    {TTextId::OptionsMusicVolume, BB_TEXT("OptionsMusicVolume", "音乐音量")},
    {TTextId::OptionsMute, BB_TEXT("OptionsMute", "静音")},
    {TTextId::OptionsDisplay, BB_TEXT("OptionsDisplay", "显示")},
    {TTextId::OptionsScaling, BB_TEXT("OptionsScaling", "缩放")},
    {TTextId::OptionsStrength, BB_TEXT("OptionsStrength", "电脑强度")},
    {TTextId::OptionsInputDelay, BB_TEXT("OptionsInputDelay", "网络输入延迟")},
    {TTextId::OptionsLanguage, BB_TEXT("OptionsLanguage", "语言")},
    {TTextId::LanguageAuto, BB_TEXT("LanguageAuto", "自动")},
    // TRANSLATORS: the name of the catalogue's language in that language ("English").
    {TTextId::LanguageName, BB_TEXT("LanguageName", "中文")},
    {TTextId::OptionsResetBindings, BB_TEXT("OptionsResetBindings", "恢复默认按键与手柄")},
    {TTextId::OptionsBack, BB_TEXT("OptionsBack", "返回")},
    {TTextId::OptionsWaiting, BB_TEXT("OptionsWaiting", "……")},
    {TTextId::NoKey, BB_TEXT("NoKey", "无")},
    {TTextId::ControllerNumber, BB_TEXT("ControllerNumber", "第{1}个")},
    {TTextId::On, BB_TEXT("On", "开")},
    {TTextId::Off, BB_TEXT("Off", "关")},
    {TTextId::FullScreen, BB_TEXT("FullScreen", "全屏")},
    {TTextId::Windowed, BB_TEXT("Windowed", "窗口")},
    {TTextId::ScalingSharp, BB_TEXT("ScalingSharp", "清晰")},
    {TTextId::ScalingSmooth, BB_TEXT("ScalingSmooth", "平滑")},
    {TTextId::OptionsWaitKey, BB_TEXT("OptionsWaitKey", "请按要用的键（Esc 取消）")},
    {TTextId::KeyReserved, BB_TEXT("KeyReserved", "Esc、Enter、F12、P、Pause 是游戏自己的键")},
    {TTextId::KeyTaken, BB_TEXT("KeyTaken", "{1} 已用于 {2} {3}")},
    {TTextId::KeyUnusable, BB_TEXT("KeyUnusable", "这个键无法使用")},
    {TTextId::SeatsTitle, BB_TEXT("SeatsTitle", "座位")},
    {TTextId::SeatsHeaderSeat, BB_TEXT("SeatsHeaderSeat", "座位")},
    {TTextId::SeatsHeaderWho, BB_TEXT("SeatsHeaderWho", "谁来玩")},
    {TTextId::SeatsHeaderName, BB_TEXT("SeatsHeaderName", "名字")},
    {TTextId::NumberOne, BB_TEXT("NumberOne", "一")},
    {TTextId::NumberTwo, BB_TEXT("NumberTwo", "二")},
    {TTextId::NumberThree, BB_TEXT("NumberThree", "三")},
    {TTextId::NumberFour, BB_TEXT("NumberFour", "四")},
    {TTextId::SeatOnKeys, BB_TEXT("SeatOnKeys", "人（按键{1}）")},
    {TTextId::SeatOnController, BB_TEXT("SeatOnController", "人（手柄 {1}）")},
    {TTextId::SeatNobody, BB_TEXT("SeatNobody", "无人")},
    {TTextId::SeatTraitsFast, BB_TEXT("SeatTraitsFast", "跑得快，火力 {1} 格")},
    {TTextId::SeatTraitsSlow, BB_TEXT("SeatTraitsSlow", "跑得慢，火力 {1} 格")},
    {TTextId::SeatsOfLevel, BB_TEXT("SeatsOfLevel", "关卡“{1}”有 {2} 个座位；无人的座位不参加")},
    {TTextId::SeatsOfTwoSeatLevel,
     BB_TEXT("SeatsOfTwoSeatLevel", "关卡“{1}”只有两个座位（四人关卡才有玩家三、四）")},
    {TTextId::SeatsEqualStarts,
     BB_TEXT("SeatsEqualStarts", "对局规则：起始能力相同（都和玩家一一样）")},
    {TTextId::SeatsHint, BB_TEXT("SeatsHint", "↑↓ 选择  ←→ 换人  Tab 改名字  Esc 返回")},
    {TTextId::EnterSeatName, BB_TEXT("EnterSeatName", "请输入《{1}》的姓名")},
    {TTextId::RulesTitle, BB_TEXT("RulesTitle", "对局规则")},
    {TTextId::RulesRounds, BB_TEXT("RulesRounds", "获胜局数")},
    {TTextId::RulesTimeLimit, BB_TEXT("RulesTimeLimit", "每局时限")},
    {TTextId::RulesSuddenDeath, BB_TEXT("RulesSuddenDeath", "时间到后缩圈")},
    {TTextId::RulesHitPointCap, BB_TEXT("RulesHitPointCap", "生命值上限")},
    {TTextId::RulesHeal, BB_TEXT("RulesHeal", "道具回复生命")},
    {TTextId::RulesEqualStarts, BB_TEXT("RulesEqualStarts", "起始能力相同")},
    {TTextId::RulesPowerUps, BB_TEXT("RulesPowerUps", "道具种类")},
    {TTextId::RulesRoundsHint, BB_TEXT("RulesRoundsHint", "先赢得这么多局的玩家获胜")},
    {TTextId::RulesTimeLimitHint, BB_TEXT("RulesTimeLimitHint", "每局最多进行的时间；无：不限时")},
    {TTextId::RulesSuddenDeathHint,
     BB_TEXT("RulesSuddenDeathHint", "时间到后场地从边缘逐格封闭，被压到就受伤；关：本局平局")},
    {TTextId::RulesHitPointCapHint,
     BB_TEXT("RulesHitPointCapHint", "生命值最多能加到多少；无：不设上限")},
    {TTextId::RulesHealHint, BB_TEXT("RulesHealHint", "拾取道具时是否回复生命值")},
    {TTextId::RulesEqualStartsHint,
     BB_TEXT("RulesEqualStartsHint", "开：所有玩家起始的速度与火力相同")},
    {TTextId::RulesPowerUpsHint, BB_TEXT("RulesPowerUpsHint", "箱子里会出现的道具")},
    {TTextId::RulesBackHint, BB_TEXT("RulesBackHint", "回到标题画面（规则已保存）")},
    {TTextId::RulesNone, BB_TEXT("RulesNone", "无")},
    {TTextId::RulesOneRound, BB_TEXT("RulesOneRound", "1（一局定胜负）")},
    {TTextId::RulesSeconds, BB_TEXT("RulesSeconds", "{1} 秒")},
    {TTextId::PowerUpsOriginal, BB_TEXT("PowerUpsOriginal", "原版三种")},
    {TTextId::PowerUpsExtended,
     BB_TEXT("PowerUpsExtended", "扩展（踢雷、遥控、穿雷、护盾、病毒）")},
    {TTextId::PlayHelp, BB_TEXT("PlayHelp", "FPS: {1} ESC 退出 ALT+ENTER 全屏幕/窗口切换")},
    {TTextId::HelpPlayerKeys, BB_TEXT("HelpPlayerKeys", "P{1}按键:")},
    {TTextId::CreditLeft, BB_TEXT("CreditLeft", "砰砰屋 BangBang - 一台电脑，两个玩家")},
    {TTextId::CreditRight, BB_TEXT("CreditRight", "美术、关卡与程序：砰砰屋制作组")},
    {TTextId::HitPoints, BB_TEXT("HitPoints", "HP:{1}")},
    {TTextId::Paused, BB_TEXT("Paused", "暂停")},
    {TTextId::PauseResume, BB_TEXT("PauseResume", "继续 (P)")},
    {TTextId::PauseToTitle, BB_TEXT("PauseToTitle", "回到标题")},
    {TTextId::PauseQuit, BB_TEXT("PauseQuit", "退出游戏 (Esc)")},
    {TTextId::PauseKeys, BB_TEXT("PauseKeys", "↑↓ 选择  Enter 确定")},
    {TTextId::RoundTrip, BB_TEXT("RoundTrip", "RTT {1} ms")},
    {TTextId::RoundLine, BB_TEXT("RoundLine", "第{1}局  胜局 {2}")},
    {TTextId::RoundLineTimed, BB_TEXT("RoundLineTimed", "第{1}局  胜局 {2}  剩余 {3}")},
    {TTextId::SeatComputer, BB_TEXT("SeatComputer", "电脑")},
    {TTextId::SeatRemote, BB_TEXT("SeatRemote", "联网对方")},
    {TTextId::SeatReplay, BB_TEXT("SeatReplay", "录像")},
    // TRANSLATORS: the side panel's short names of the power-ups, beside their pictures in two
    // narrow columns (with the extended set): a word each.
    {TTextId::PowerUpBomb, BB_TEXT("PowerUpBomb", "加雷")},
    {TTextId::PowerUpFire, BB_TEXT("PowerUpFire", "火力")},
    {TTextId::PowerUpSpeed, BB_TEXT("PowerUpSpeed", "加速")},
    {TTextId::PowerUpKick, BB_TEXT("PowerUpKick", "踢雷")},
    {TTextId::PowerUpRemote, BB_TEXT("PowerUpRemote", "遥控")},
    {TTextId::PowerUpPass, BB_TEXT("PowerUpPass", "穿雷")},
    {TTextId::PowerUpShield, BB_TEXT("PowerUpShield", "护盾")},
    {TTextId::PowerUpDisease, BB_TEXT("PowerUpDisease", "病毒")},
    {TTextId::Won, BB_TEXT("Won", "{1} 胜利！")},
    {TTextId::Lost, BB_TEXT("Lost", "{1} 失败！")},
    {TTextId::Rematch, BB_TEXT("Rematch", "再来一局 (空格)")},
    {TTextId::Tally, BB_TEXT("Tally", "本次战绩  {1} {2} : {3} {4}")},
    {TTextId::SeatName, BB_TEXT("SeatName", "玩家{1}")},
    {TTextId::ToTitle, BB_TEXT("ToTitle", "回到标题 (T)")},
    {TTextId::PlacesHeading, BB_TEXT("PlacesHeading", "名次")},
    {TTextId::PlaceLine, BB_TEXT("PlaceLine", "第{1}名  {2}")},
    {TTextId::MatchTime, BB_TEXT("MatchTime", "用时 {1}")},
    {TTextId::StatsPlayer, BB_TEXT("StatsPlayer", "玩家")},
    {TTextId::StatsBombs, BB_TEXT("StatsBombs", "放雷")},
    {TTextId::StatsBoxes, BB_TEXT("StatsBoxes", "破箱")},
    {TTextId::StatsPowerUps, BB_TEXT("StatsPowerUps", "道具")},
    {TTextId::StatsHitsDealt, BB_TEXT("StatsHitsDealt", "命中")},
    {TTextId::StatsHitsTaken, BB_TEXT("StatsHitsTaken", "受伤")},
    {TTextId::TallyOfMany, BB_TEXT("TallyOfMany", "本次战绩  {1}")},
    {TTextId::TallyEntry, BB_TEXT("TallyEntry", "{1} {2}")},
    {TTextId::NameSeparator, BB_TEXT("NameSeparator", "、")},
    {TTextId::EnterNameOne, BB_TEXT("EnterNameOne", "请输入《玩家一》的姓名")},
    {TTextId::EnterNameTwo, BB_TEXT("EnterNameTwo", "请输入《玩家二》的姓名")},
    {TTextId::NoLevels, BB_TEXT("NoLevels", "没有找到任何关卡。请把关卡文件（*.map）放进：\n{1}")},
    {TTextId::NoLevelChosen, BB_TEXT("NoLevelChosen", "没有选择关卡")},
    {TTextId::LevelCannotStart, BB_TEXT("LevelCannotStart", "无法开始关卡“{1}”：{2}")},
    {TTextId::LevelUnreadable, BB_TEXT("LevelUnreadable", "关卡文件无法打开。")},
    {TTextId::LevelDamaged, BB_TEXT("LevelDamaged", "关卡文件已损坏。")},
    {TTextId::OutOfMemory, BB_TEXT("OutOfMemory", "内存不足。")},
    // The error box's words for the errors the player can meet there (in a catalogue's
    // language; the original texts show the error's own words, as the original does).
    {TTextId::ErrorCannotOpen, BB_TEXT("ErrorCannotOpen", "无法打开文件“{1}”。")},
    {TTextId::ErrorPictureMissing, BB_TEXT("ErrorPictureMissing", "游戏数据中没有图片“{1}”。")},
    {TTextId::ErrorDataDamaged, BB_TEXT("ErrorDataDamaged", "游戏数据已损坏。")},
    {TTextId::ErrorNoFont,
     BB_TEXT("ErrorNoFont", "找不到能用的中文字体（请安装 fonts-wqy-zenhei）。")},
    {TTextId::ErrorNoDisplay, BB_TEXT("ErrorNoDisplay", "无法打开游戏的画面。")},
    {TTextId::ScreenshotNotSaved,
     BB_TEXT("ScreenshotNotSaved", "无法保存截图：无法在文件夹“{1}”中写入。")},
    {TTextId::ScreenshotNoHome,
     BB_TEXT("ScreenshotNoHome", "无法保存截图：找不到用户的主文件夹。")},
    {TTextId::ScreenshotSaved, BB_TEXT("ScreenshotSaved", "截图已保存：{1}")},
    {TTextId::SoundOff, BB_TEXT("SoundOff", "声音：关（M 打开）")},
    {TTextId::SoundOn, BB_TEXT("SoundOn", "声音：开（M 关闭）")},
    {TTextId::NoSound, BB_TEXT("NoSound", "没有声音：无法使用声音设备")},
    {TTextId::NetHostRole, BB_TEXT("NetHostRole", "联网主机 端口 (F5)")},
    {TTextId::NetJoinRole, BB_TEXT("NetJoinRole", "加入联网 地址 (F5)")},
    {TTextId::NetThisSideOne, BB_TEXT("NetThisSideOne", "本机是玩家一")},
    {TTextId::NetThisSideTwo, BB_TEXT("NetThisSideTwo", "本机是玩家二")},
    {TTextId::NetWaiting, BB_TEXT("NetWaiting", "等待对方加入：端口 {1}（Esc 退出）")},
    {TTextId::NetConnecting, BB_TEXT("NetConnecting", "正在连接 {1} …")},
    {TTextId::NetBadPort, BB_TEXT("NetBadPort", "“{1}”不是端口号：请输入 1 到 65535 之间的数。")},
    {TTextId::NetBadAddress,
     BB_TEXT("NetBadAddress", "“{1}”不是主机的地址：请输入“主机”或“主机:端口”。")},
    {TTextId::NetCannotHost,
     BB_TEXT("NetCannotHost",
             "无法开始联网对局：无法在端口 {1} 上等待对方（这个端口可能已被占用）。")},
    {TTextId::NetCannotJoin, BB_TEXT("NetCannotJoin", "无法开始联网对局：无法连接 {1}。")},
    {TTextId::NetLevelUnreadable,
     BB_TEXT("NetLevelUnreadable", "无法开始联网对局：无法读取关卡“{1}”。")},
    {TTextId::NetLevelNotSent,
     BB_TEXT("NetLevelNotSent", "无法开始联网对局：关卡“{1}”无法发给对方。")},
    {TTextId::NetEnded, BB_TEXT("NetEnded", "联网对局结束：{1}")},
    {TTextId::NetNotAgreed,
     BB_TEXT("NetNotAgreed", "没能与对方开始对局（对方没有回应，或双方的游戏版本、关卡不合）。")},
    {TTextId::NetLinkLost, BB_TEXT("NetLinkLost", "与对方的连接中断了。")},
    {TTextId::NetOtherLeft, BB_TEXT("NetOtherLeft", "对方已离开对局")},
    {TTextId::NetFellSilent,
     BB_TEXT("NetFellSilent", "与对方的连接已中断（{1} 秒没有收到对方的消息）")},
    {TTextId::NetDesync, BB_TEXT("NetDesync", "双方的对局出现了不一致。")},
    {TTextId::NetRecordKept, BB_TEXT("NetRecordKept", "对局记录：{1}")},
    {TTextId::NetSeatCount, BB_TEXT("NetSeatCount", "共 {1} 个座位（F6）")},
    {TTextId::NetWaitingMany,
     BB_TEXT("NetWaitingMany", "等待其他玩家加入：端口 {1}，共 {2} 个座位（Esc 退出）")},
    {TTextId::NetLevelSeats, BB_TEXT("NetLevelSeats", "关卡“{1}”只有 {2} 个座位。")},
    {TTextId::NetSeatsTitle, BB_TEXT("NetSeatsTitle", "联网座位")},
    {TTextId::NetSeatHost, BB_TEXT("NetSeatHost", "本机（主机）")},
    {TTextId::NetSeatHostAnyKeys, BB_TEXT("NetSeatHostAnyKeys", "两套按键或手柄都可用")},
    {TTextId::NetSeatHostKeysOne, BB_TEXT("NetSeatHostKeysOne", "按键一")},
    {TTextId::NetSeatJoiner, BB_TEXT("NetSeatJoiner", "第{1}位加入者")},
    {TTextId::NetSeatJoinerNote, BB_TEXT("NetSeatJoinerNote", "在加入者自己的机器上玩")},
    {TTextId::NetSeatLocal, BB_TEXT("NetSeatLocal", "本机 {1}")},
    {TTextId::NetSeatsOrder, BB_TEXT("NetSeatsOrder", "加入者按加入的先后坐进各自的座位")},
    {TTextId::NetSeatsHint, BB_TEXT("NetSeatsHint", "↑↓ 选择  ←→ 换人  Esc 返回")},
    {TTextId::NetSeatsNoJoiner,
     BB_TEXT("NetSeatsNoJoiner", "无法开始联网对局：至少要把一个座位留给加入者（F6）。")},
    {TTextId::NetSeatsJoinerGap,
     BB_TEXT("NetSeatsJoinerGap",
             "无法开始联网对局：加入者要按先后编号，每位一到两个座位（F6）。")},
};

// Proves that kTexts[size_t(id)] is the row of that id, which every lookup below relies on. For
// example, with the rows of InfoCaption (1) and OkButton (2) exchanged, row 1 would hold id 2 and
// the result would be false.
constexpr bool InOrder() {
  // An id inserted in the middle of the enumeration without a row is caught here, because the ids
  // after it move up by one and the next row no longer matches its place.
  for (size_t i = 0; i < std::size(kTexts); ++i)
    if (size_t(kTexts[i].Id) != i) return false;
  // The loop alone would accept a table that stops too early, since the rows it has are still in
  // order. Comparing with Count catches ids added at the end without a row; it needs Count to stay
  // the last enumerator, with the ids numbered from 0 without gaps.
  return std::size(kTexts) == size_t(TTextId::Count);
}
// To add a text, put its id and its row at the same place in both lists; to remove one, take out
// both.
static_assert(InOrder(), "one row for every text id, in the order of the ids");

// Two rows of one context would be one entry in a catalogue.
constexpr bool ContextsDiffer() {
  // The inner loop starts one past the outer one, so a row is never compared with itself and each
  // pair is looked at once. The work grows with the square of the number of rows, but it is done
  // by the compiler and costs the running game nothing.
  for (size_t i = 0; i < std::size(kTexts); ++i)
    for (size_t j = i + 1; j < std::size(kTexts); ++j)
      if (kTexts[i].Context == kTexts[j].Context) return false;
  // Only contexts are compared. Rows may share their Chinese text, as SeatsTitle and
  // SeatsHeaderSeat do with "座位".
  return true;
}
// This stops a row that was copied for a new text and given a new id but kept the old context,
// which InOrder() would let through.
static_assert(ContextsDiffer(), "every row has a context of its own");

#undef BB_TEXT

}  // namespace

// Placeholders are left as they stand: Text(TTextId::RulesSeconds) still contains "{1}". Callers
// with values to show use the overload that takes arguments.
std::string_view Text(TTextId id) {
  const size_t index = size_t(id);
  // Count itself, or a number cast to TTextId that lies past the table, gives an empty view
  // instead of a read beyond the last row.
  if (index >= std::size(kTexts)) return {};
  // The row number goes along with the Chinese text, so the numbering seen by TranslatedText() is
  // the order of this table.
  return TranslatedText(index, kTexts[index].Chinese);
}

// Goes around TranslatedText(), so the answer is the Chinese text whatever language is in use. An
// id outside the table gives an empty view.
std::string_view OriginalText(TTextId id) {
  const size_t index = size_t(id);
  return index < std::size(kTexts) ? kTexts[index].Chinese : std::string_view();
}

// The context comes from the same row as the Chinese text, so calling this and OriginalText() with
// one id yields the pair that names a catalogue entry. An id outside the table gives an empty view
// here too.
std::string_view TextContext(TTextId id) {
  const size_t index = size_t(id);
  return index < std::size(kTexts) ? kTexts[index].Context : std::string_view();
}

// Copies the text in one pass and puts arguments in place of their numbers. A translation may
// therefore reorder, repeat or omit placeholders. Inserted text is not scanned again: "{1} {2}"
// with the arguments "{2}" and "x" gives "{2} x", so a player's name containing braces is shown as
// typed.
std::string FillPlaceholders(std::string_view text, std::initializer_list<std::string_view> args) {
  std::string out;
  // Only a first guess at the size; the string grows by itself when the arguments are longer than
  // their placeholders.
  out.reserve(text.size());
  // Going byte by byte is correct for UTF-8, because every byte of a Chinese character is 0x80 or
  // above and cannot be mistaken for a brace or a digit. The length test comes before the reads at
  // i + 1 and i + 2, so a text ending in "{1" is copied without reading past its end. The lower
  // bound '1' is needed as well: "{0}" would pass the comparison with the number of arguments and
  // then point before the first one.
  for (size_t i = 0; i < text.size(); ++i) {
    // "{N}" with one digit N from 1 to the number of arguments.
    if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}' && text[i + 1] >= '1' &&
        size_t(text[i + 1] - '0') <= args.size()) {
      // Placeholders count from 1 and the list from 0, so "{2}" takes the element at begin() + 1.
      out += *(args.begin() + (text[i + 1] - '1'));
      // Skips the digit and the closing brace as far as the loop's own ++i does not. In "第{1}局"
      // the brace is at byte 3, i becomes 5, and the loop goes on at byte 6, the start of "局".
      i += 2;
      continue;
    }
    // Whatever is not a usable placeholder is kept literally, including "{12}" and a number beyond
    // the arguments: Tally filled with three values would still show "{4}".
    out += text[i];
  }
  return out;
}

// The order of the arguments is fixed by the numbers in the Chinese text: for KeyTaken, "{1} 已用于
// {2} {3}", the first is what is already used. The result owns its characters, so the arguments
// need to live only until the call returns. An id outside the table gives an empty string, as
// there is nothing to fill.
std::string Text(TTextId id, std::initializer_list<std::string_view> args) {
  return FillPlaceholders(Text(id), args);
}

}  // namespace bb
