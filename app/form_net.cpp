// The main form's network game: the start button hosts or joins, the handshake runs in the
// title screen's frames, the agreed match is made as any match is (the host's level, seed and
// start tick), and each frame of play goes through the network driver. Whatever ends it early
// (the other side leaving or falling silent, a refusal, a desync) is told in a message and the
// title screen comes back.
#include <algorithm>
#include <cstdio>

#include "app/data_paths.h"
#include "app/form_main.h"
#include "app/match_state.h"
#include "app/net_level.h"
#include "app/net_match.h"
#include "app/net_rules.h"
#include "app/net_seat_plan.h"
#include "app/screens.h"
#include "app/title_screen.h"
#include "app/version.h"
#include "bot/strength.h"
#include "game/player.h"
#include "net/enet_link.h"
#include "net/net_errors.h"
#include "platform/files.h"
#include "platform/warnings.h"
#include "resources/map_file.h"
#include "settings/player_names.h"
#include "texts/texts.h"

namespace bb {
namespace {

// The network's warnings, and its own words of what ended a match.
void NetWarn(const std::string& text) { Warn(TWarnTag::Network, text); }

// Why the match ended, in the game's words: the other side left, fell silent, or otherwise the
// sentence given. The network's own words go to stderr.
std::string EndReason(const Exception& error, TTextId otherwise) {
  NetWarn(error.what());
  if (dynamic_cast<const ENetLeftError*>(&error)) return std::string(Text(TTextId::NetOtherLeft));
  if (const auto* lost = dynamic_cast<const ENetLostError*>(&error))
    return Text(TTextId::NetFellSilent, {std::to_string(lost->SilentSeconds)});
  return std::string(Text(otherwise));
}

// A seat's name as every screen shows it: its side's player, or the computer by its strength.
std::string NetSeatName(const TNetMatch& net, int seat) {
  const std::string& kind = net.SeatKind(seat);
  for (const bot::TStrengthRow& row : bot::kStrengths)
    if (!kind.empty() && kind == bot::ComputerKind(row.Strength))
      return Text(TTextId::ComputerName, {std::string(Text(row.Label))});
  return ClipName(net.SeatName(seat));
}

std::string Endpoint(const TNetRole& role) {
  return role.Address + ":" + std::to_string(role.Port);
}

}  // namespace

void TFormMain::BeginNetPlay() {
  if (session_.Net()) return;
  // The last match's link lets go of its port at once: this one may need it.
  session_.DropNet();
  const TNetRole& role = *options_.Net;
  TEdit& own = role.Hosting ? Edit1 : Edit2;
  if (own.Text.empty()) {
    ShowInformation(
        std::string(Text(role.Hosting ? TTextId::EnterNameOne : TTextId::EnterNameTwo)));
    if (own.CanFocus()) own.SetFocus();
    return;
  }
  now_ = Application.Backend().TickCount();
  if (role.Hosting && ComboBox1.Items.empty()) return ShowInformation(NoLevelsMessage());
  const std::string level = ComboBox1.Text();
  if (role.Hosting && level.empty())
    return ShowInformation(std::string(Text(TTextId::NoLevelChosen)));
  net::TMatchOffer offer;
  if (role.Hosting) {
    try {
      offer.LevelBytes = ReadLevelBytes(options_.DataDir, options_.UserMapDir, level);
    } catch (const Exception& error) {
      NetWarn(error.what());
      return ShowInformation(Text(TTextId::NetLevelUnreadable, {level}));
    }
    // The host plays the first seat; the others go as the network seats screen says, joiners
    // taking theirs in the order they join, each seat where the level starts it.
    std::vector<TPoint> starts;
    try {
      starts = ReadWholeLevel(offer.LevelBytes).Starts();
    } catch (const Exception& error) {
      NetWarn(error.what());
      return ShowInformation(Text(TTextId::NetLevelUnreadable, {level}));
    }
    const TNetPlannedMatch seats = PlanNetMatch(role.SeatPlan, starts);
    if (seats.Error) return ShowInformation(std::string(Text(*seats.Error)));
    offer.Owners = seats.Owners;
    offer.Kinds = seats.Kinds;
    for (const TPoint& start : seats.MoreStarts) offer.MoreStarts.emplace_back(start.X, start.Y);
    netHostKinds_ = seats.HostKinds;
  }
  // Each step that can fail is told in its own sentence; the network's own words go to stderr.
  TTextId failure = role.Hosting ? TTextId::NetCannotHost : TTextId::NetCannotJoin;
  try {
    if (role.Hosting) {
      offer.HostName = Edit1.Text;
      offer.GameVersion = kVersion;
      offer.LevelName = level;
      offer.Seed =
          options_.Seed != 0 ? options_.Seed : Application.Backend().HighResolutionCounter() ^ now_;
      offer.StartTick = now_;
      // The match setup's rules, as a match at one screen would play them.
      offer.Rules = OfferedRules(session_.Rules.value_or(settings_.Rules));
      auto link = net::TEnetLink::Host("", role.Port);
      failure = TTextId::NetLevelNotSent;
      netPort_ = link->Port();
      netStatus_ = offer.Owners.size() > size_t(kMinSeats)
                       ? Text(TTextId::NetWaitingMany,
                              {std::to_string(link->Port()), std::to_string(offer.Owners.size())})
                       : Text(TTextId::NetWaiting, {std::to_string(link->Port())});
      session_.Connect(
          std::make_unique<TNetMatch>(net::TNetPeer::Host(std::move(link), offer, NetWarn)));
    } else {
      // In a match of more machines the joiners connect to each other too: the later ones to
      // this side's own port.
      net::TMeshAccess mesh;
      auto listen = net::TEnetLink::Host("", 0);
      mesh.ListenPort = listen->Port();
      mesh.Listen = std::move(listen);
      mesh.Connect = [](const std::string& address, uint16_t port) {
        return std::unique_ptr<net::INetLink>(net::TEnetLink::Join(address, port));
      };
      session_.Connect(std::make_unique<TNetMatch>(
          net::TNetPeer::Join(net::TEnetLink::Join(role.Address, role.Port), Edit2.Text, kVersion,
                              LevelLookup(options_.DataDir, options_.UserMapDir), NetWarn,
                              std::move(mesh), NetRulesCheck())));
      netStatus_ = Text(TTextId::NetConnecting, {Endpoint(role)});
    }
  } catch (const Exception& error) {
    session_.Connect(nullptr);
    netStatus_.clear();
    netPort_ = 0;
    NetWarn(error.what());
    ShowInformation(
        Text(failure, {role.Hosting && failure == TTextId::NetCannotHost ? std::to_string(role.Port)
                       : role.Hosting                                    ? level
                                                                         : Endpoint(role)}));
  }
  eventsSinceFrame_ = true;
}

void TFormMain::ServiceNetPlay() {
  session_.ServiceNet(now_);
  TNetMatch* net = session_.Net();
  if (!net || net->Started()) return;
  try {
    if (net->Agreed(now_)) StartAgreedMatch();
  } catch (const Exception& error) {
    EndNetPlay(EndReason(error, TTextId::NetNotAgreed));
  }
}

void TFormMain::StartAgreedMatch() {
  const net::TMatchAgreement& agreement = session_.Net()->Agreement();
  const std::string level = KeepAgreedLevel(agreement, options_.DataDir, options_.UserMapDir);
  netLevel_ = level;
  // The name boxes hold the first two seats' players (with two machines: the host, the joiner).
  Edit1.Text = session_.Net()->SeatName(0);
  Edit2.Text = session_.Net()->SeatName(1);
  netStatus_.clear();
  // Both sides make the same match: the agreed seed and start tick, the host's level.
  random_.Seed(agreement.Seed);
  now_ = Application.Backend().TickCount();
  session_.RestartClock();
  // This side's seats are played at the keys (one seat: either set or any controller; two: the
  // devices the host chose, a joiner's on key sets one and two); the others' come over the
  // network. Every seat is named as its side is, the computer's by its strength.
  const std::vector<std::string> kinds =
      LocalSeatKinds(agreement.LocalSeats(), agreement.Owners.size(),
                     session_.Net()->Hosting() ? netHostKinds_ : std::vector<std::string>{});
  std::vector<std::string> names;
  for (int seat = 0; seat < session_.Net()->Seats(); ++seat)
    names.push_back(NetSeatName(*session_.Net(), seat));
  std::vector<TPoint> more;
  for (const auto& [x, y] : agreement.MoreStarts) more.push_back({x, y});
  if (!LaunchMatch(level, agreement.StartTick, false, kinds, more, AgreedRules(agreement), names)) {
    EndNetPlay("");
    return;
  }
  TNetMatchOptions options;
  options.InputDelay = settings_.InputDelay;
  session_.StartNet(options, now_);
}

void TFormMain::MatchFailed(std::exception_ptr failure) {
  if (!session_.Net()) std::rethrow_exception(failure);
  try {
    std::rethrow_exception(failure);
  } catch (const EDesyncError& error) {
    // Never to happen; when it does, the match, what was found and the state this side reached
    // (as a state line) are kept to look into.
    const std::filesystem::path kept = KeepNetRecording(true);
    if (!kept.empty()) {
      const TNetMatch* net = session_.Net();
      const int32_t tick = net ? int32_t(net->Peer().Session().Rollback().Tick()) : -1;
      const std::string text =
          std::string(error.what()) + "\n" +
          MatchStateLine(CaptureMatchState(Match(), FGameState, now_, tick, {}, session_.Tally())) +
          "\n";
      try {
        files::WriteReplacing(
            std::filesystem::path(kept).concat(".txt"),
            std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
      } catch (const Exception& failed) {
        NetWarn(failed.what());
      }
    }
    NetWarn(error.what());
    EndNetPlay(std::string(Text(TTextId::NetDesync)) +
               (kept.empty() ? "" : "\n" + Text(TTextId::NetRecordKept, {kept.string()})));
  } catch (const Exception& error) {
    KeepNetRecording(false);
    EndNetPlay(EndReason(error, TTextId::NetLinkLost));
  }
}

std::filesystem::path TFormMain::KeepNetRecording(bool desync) {
  const TNetMatch* net = session_.Net();
  if (!net || !net->Started()) return {};
  std::filesystem::path path = options_.Net->Record;
  if (path.empty() && desync && !UserDataDir().empty())
    path = UserDataDir() / (net->Hosting() ? "desync-host.replay" : "desync-join.replay");
  if (path.empty()) return {};
  try {
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    if (!WriteReplayFile(path, net->Recording(netLevel_, Edit1.Text, Edit2.Text))) return {};
  } catch (const Exception& error) {
    NetWarn(error.what());
    return {};
  }
  return path;
}

void TFormMain::EndNetPlay(const std::string& message) {
  session_.CloseNet(now_);
  netStatus_.clear();
  netPort_ = 0;
  eventsSinceFrame_ = true;
  if (FGameState != kStateTitle) AbandonMatch(nullptr);
  if (!message.empty()) ShowInformation(Text(TTextId::NetEnded, {message}));
}

}  // namespace bb
