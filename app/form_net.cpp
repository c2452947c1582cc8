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
#include "app/screens.h"
#include "app/title_screen.h"
#include "app/version.h"
#include "game/player.h"
#include "net/enet_link.h"
#include "net/net_errors.h"
#include "platform/files.h"
#include "platform/warnings.h"
#include "resources/map_file.h"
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
    // The host plays the first seat; the joiners take the others in the order they join, each
    // where the level starts it.
    const int32_t seats = std::clamp<int32_t>(role.Seats, kMinSeats, kMaxSeats);
    offer.Owners = {net::kHostOwner};
    offer.Kinds = {""};
    for (int32_t seat = 1; seat < seats; ++seat) {
      offer.Owners.push_back(uint8_t(seat));
      offer.Kinds.push_back("");
    }
    if (seats > kMinSeats) {
      std::vector<TPoint> more;
      try {
        more = ReadWholeLevel(offer.LevelBytes).MoreStarts;
      } catch (const Exception& error) {
        NetWarn(error.what());
        return ShowInformation(Text(TTextId::NetLevelUnreadable, {level}));
      }
      if (more.size() + kMinSeats < size_t(seats))
        return ShowInformation(
            Text(TTextId::NetLevelSeats, {level, std::to_string(more.size() + kMinSeats)}));
      for (size_t i = 0; i + kMinSeats < size_t(seats); ++i)
        offer.MoreStarts.emplace_back(more[i].X, more[i].Y);
    }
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
  // This side's seat is played at the keys (either set, any controller); the others' come over
  // the network.
  std::vector<std::string> kinds(agreement.Owners.size(), kRemoteSeat);
  for (int seat : agreement.LocalSeats()) kinds[size_t(seat)] = "";
  std::vector<TPoint> more;
  for (const auto& [x, y] : agreement.MoreStarts) more.push_back({x, y});
  if (!LaunchMatch(level, agreement.StartTick, false, kinds, more, AgreedRules(agreement))) {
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
