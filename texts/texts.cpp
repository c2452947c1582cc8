#include "texts/texts.h"

#include <array>

namespace bb {
namespace {

struct TEntry {
  TTextId Id;
  std::string_view Chinese;
};

// One row a text; the ids in their order, so that a row out of place fails to compile.
constexpr TEntry kTexts[] = {
    {TTextId::Caption, "砰砰屋单机测试版"},
    {TTextId::InfoCaption, "提示"},
    {TTextId::OkButton, "确定"},
    {TTextId::StrengthEasy, "简单"},
    {TTextId::StrengthNormal, "普通"},
    {TTextId::StrengthHard, "困难"},
    {TTextId::ChoicePerson, "人"},
    {TTextId::ChoiceComputer, "电脑 {1}"},
    {TTextId::ComputerName, "电脑（{1}）"},
    {TTextId::ChoiceHint, "F3/F4 或点左边：人 / 电脑（{1}）"},
    {TTextId::ChoiceHintAlone, "F3/F4 或点左边换人；一人对电脑，两组按键都能用"},
    {TTextId::OptionsButton, "选项 (F2)"},
    {TTextId::OptionsTitle, "选项"},
    {TTextId::OptionsHint, "↑↓ 选择  ←→ 调整  Enter/空格 修改  Esc 返回   （手柄也可以）"},
    {TTextId::ActionUp, "上"},
    {TTextId::ActionDown, "下"},
    {TTextId::ActionLeft, "左"},
    {TTextId::ActionRight, "右"},
    {TTextId::ActionBomb, "放雷"},
    {TTextId::OptionsController, "{1} 手柄"},
    {TTextId::OptionsEffectsVolume, "音效音量"},
    {TTextId::OptionsMusicVolume, "音乐音量"},
    {TTextId::OptionsMute, "静音"},
    {TTextId::OptionsDisplay, "显示"},
    {TTextId::OptionsScaling, "缩放"},
    {TTextId::OptionsStrength, "电脑强度"},
    {TTextId::OptionsInputDelay, "网络输入延迟"},
    {TTextId::OptionsResetBindings, "恢复默认按键与手柄"},
    {TTextId::OptionsBack, "返回"},
    {TTextId::OptionsWaiting, "……"},
    {TTextId::NoKey, "无"},
    {TTextId::ControllerNumber, "第{1}个"},
    {TTextId::On, "开"},
    {TTextId::Off, "关"},
    {TTextId::FullScreen, "全屏"},
    {TTextId::Windowed, "窗口"},
    {TTextId::ScalingSharp, "清晰"},
    {TTextId::ScalingSmooth, "平滑"},
    {TTextId::OptionsWaitKey, "请按要用的键（Esc 取消）"},
    {TTextId::KeyReserved, "Esc、Enter、F12、P、Pause 是游戏自己的键"},
    {TTextId::KeyTaken, "{1} 已用于 {2} {3}"},
    {TTextId::KeyUnusable, "这个键无法使用"},
    {TTextId::PlayHelp, "FPS: {1} ESC 退出 ALT+ENTER 全屏幕/窗口切换"},
    {TTextId::HelpPlayerKeys, "P{1}按键:"},
    {TTextId::CreditLeft, "砰砰屋 BangBang - 一台电脑，两个玩家"},
    {TTextId::CreditRight, "美术、关卡与程序：砰砰屋制作组"},
    {TTextId::HitPoints, "HP:{1}"},
    {TTextId::Paused, "暂停"},
    {TTextId::PausedHint, "按 P 继续"},
    {TTextId::RoundTrip, "RTT {1} ms"},
    {TTextId::Won, "{1} 胜利！"},
    {TTextId::Lost, "{1} 失败！"},
    {TTextId::Rematch, "再来一局 (空格)"},
    {TTextId::Tally, "本次战绩  {1} {2} : {3} {4}"},
    {TTextId::EnterNameOne, "请输入《玩家一》的姓名"},
    {TTextId::EnterNameTwo, "请输入《玩家二》的姓名"},
    {TTextId::NoLevels, "没有找到任何关卡。请把关卡文件（*.map）放进：\n{1}"},
    {TTextId::NoLevelChosen, "没有选择关卡"},
    {TTextId::LevelCannotStart, "无法开始关卡“{1}”：{2}"},
    {TTextId::LevelUnreadable, "关卡文件无法打开。"},
    {TTextId::LevelDamaged, "关卡文件已损坏。"},
    {TTextId::OutOfMemory, "内存不足。"},
    {TTextId::ScreenshotNotSaved, "无法保存截图：无法在文件夹“{1}”中写入。"},
    {TTextId::ScreenshotNoHome, "无法保存截图：找不到用户的主文件夹。"},
    {TTextId::NetHostRole, "联网主机 端口 (F5)"},
    {TTextId::NetJoinRole, "加入联网 地址 (F5)"},
    {TTextId::NetThisSideOne, "本机是玩家一"},
    {TTextId::NetThisSideTwo, "本机是玩家二"},
    {TTextId::NetWaiting, "等待对方加入：端口 {1}（Esc 退出）"},
    {TTextId::NetConnecting, "正在连接 {1} …"},
    {TTextId::NetBadPort, "“{1}”不是端口号：请输入 1 到 65535 之间的数。"},
    {TTextId::NetBadAddress, "“{1}”不是主机的地址：请输入“主机”或“主机:端口”。"},
    {TTextId::NetCannotHost,
     "无法开始联网对局：无法在端口 {1} 上等待对方（这个端口可能已被占用）。"},
    {TTextId::NetCannotJoin, "无法开始联网对局：无法连接 {1}。"},
    {TTextId::NetLevelUnreadable, "无法开始联网对局：无法读取关卡“{1}”。"},
    {TTextId::NetLevelNotSent, "无法开始联网对局：关卡“{1}”无法发给对方。"},
    {TTextId::NetEnded, "联网对局结束：{1}"},
    {TTextId::NetNotAgreed, "没能与对方开始对局（对方没有回应，或双方的游戏版本、关卡不合）。"},
    {TTextId::NetLinkLost, "与对方的连接中断了。"},
    {TTextId::NetOtherLeft, "对方已离开对局"},
    {TTextId::NetFellSilent, "与对方的连接已中断（{1} 秒没有收到对方的消息）"},
    {TTextId::NetDesync, "双方的对局出现了不一致。"},
    {TTextId::NetRecordKept, "对局记录：{1}"},
};

constexpr bool InOrder() {
  for (size_t i = 0; i < std::size(kTexts); ++i)
    if (size_t(kTexts[i].Id) != i) return false;
  return std::size(kTexts) == size_t(TTextId::Count);
}
static_assert(InOrder(), "one row for every text id, in the order of the ids");

}  // namespace

std::string_view Text(TTextId id) {
  const size_t index = size_t(id);
  return index < std::size(kTexts) ? kTexts[index].Chinese : std::string_view();
}

std::string FillPlaceholders(std::string_view text, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // "{N}" with one digit N from 1 to the number of arguments.
    if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}' && text[i + 1] >= '1' &&
        size_t(text[i + 1] - '0') <= args.size()) {
      out += *(args.begin() + (text[i + 1] - '1'));
      i += 2;
      continue;
    }
    out += text[i];
  }
  return out;
}

std::string Text(TTextId id, std::initializer_list<std::string_view> args) {
  return FillPlaceholders(Text(id), args);
}

}  // namespace bb
