// sim / replay: the real game run headless frame by frame from an input script or a replay,
// printing the match's state as JSON lines and saving chosen frames as PNG.
#include <charconv>
#include <chrono>
#include <iostream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/data_paths.h"
#include "app/headless_net_peer.h"
#include "app/match_state.h"
#include "app/screenshot.h"
#include "app/simulation.h"
#include "bot/command_source.h"
#include "net/endpoint.h"
#include "net/enet_link.h"
#include "net/net_errors.h"
#include "net/rollback.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/warnings.h"
#include "settings/settings_store.h"
#include "tools/commands.h"
#include "tools/file_output.h"

namespace bb::tool {

namespace {

using nlohmann::ordered_json;

// Ten minutes of play at 16 ms a frame: how long --until-result waits when --frames gives no
// bound.
constexpr int32_t kDefaultMaxFrames = 37500;

// How a run ends and what it shows on the way.
struct TRunOptions {
  std::optional<int32_t> Frames;
  bool UntilResult = false;
  int32_t StateEvery = 0;  // 0: only the last state
  std::map<int32_t, std::vector<std::string>> Screenshots;
  std::string Record;
};

std::optional<std::string> SingleValue(const TArgs& args, const std::string& option) {
  const auto values = args.Values(option);
  if (values.size() > 1) throw TUsageError(option + " is given more than once");
  if (values.empty()) return std::nullopt;
  return values.front();
}

template <class T>
T ParseNumber(const std::string& text, const std::string& option,
              T min = std::numeric_limits<T>::min()) {
  const std::optional<T> value = ParseWhole<T>(text);
  if (!value || *value < min)
    throw TUsageError(option + " must be a whole number from " + std::to_string(min) + " to " +
                      std::to_string(std::numeric_limits<T>::max()) + ": " + text);
  return *value;
}

TRunOptions ParseRunOptions(const TArgs& args) {
  TRunOptions run;
  if (const auto frames = SingleValue(args, "--frames"))
    run.Frames = ParseNumber<int32_t>(*frames, "--frames", 0);
  run.UntilResult = args.Has("--until-result");
  if (const auto every = SingleValue(args, "--state-every"))
    run.StateEvery = ParseNumber<int32_t>(*every, "--state-every", 1);
  for (const std::string& shot : args.Values("--screenshot")) {
    const size_t colon = shot.find(':');
    if (colon == std::string::npos || colon + 1 == shot.size())
      throw TUsageError("--screenshot takes FRAME:OUT.png, not " + shot);
    const int32_t frame =
        ParseNumber<int32_t>(shot.substr(0, colon), "the frame of --screenshot", 0);
    run.Screenshots[frame].push_back(shot.substr(colon + 1));
  }
  if (const auto record = SingleValue(args, "--record")) run.Record = *record;
  return run;
}

// --data, else where the game itself looks: beside the program or in an installed copy.
std::filesystem::path DataDir(const TArgs& args) {
  const auto data = SingleValue(args, "--data");
  return data ? std::filesystem::path(*data) : FindDataDir(files::ProgramDir());
}

void WriteScreenshot(TSimulation& sim, const std::string& path) {
  WriteFileReplacing(path, EncodeScreenshotPng(sim.Picture()));
}

// Plays until the run ends (at most maxFrames frames, -1: no bound), printing the states and
// saving the screenshots.
void Play(TSimulation& sim, const TRunOptions& run, int32_t maxFrames, std::ostream& out) {
  std::optional<int32_t> printed;
  const auto print = [&] {
    out << MatchStateLine(sim.State()) << "\n";
    printed = sim.Frame();
  };
  while (maxFrames < 0 || sim.Frame() + 1 < maxFrames) {
    if (!sim.PlayFrame()) break;
    const int32_t frame = sim.Frame();
    if (run.StateEvery > 0 && frame % run.StateEvery == 0) print();
    if (const auto shots = run.Screenshots.find(frame); shots != run.Screenshots.end())
      for (const std::string& path : shots->second) WriteScreenshot(sim, path);
    if (run.UntilResult && sim.GameState() == kStateResult) break;
  }
  if (printed != sim.Frame()) print();
}

// Whether the run that Play made ended as asked.
void CheckEnding(TSimulation& sim, const TRunOptions& run, int32_t maxFrames) {
  if (!run.Screenshots.empty() && run.Screenshots.rbegin()->first > sim.Frame())
    throw ESimError("Frame " + std::to_string(run.Screenshots.rbegin()->first) +
                    " was never played (the run ended after frame " + std::to_string(sim.Frame()) +
                    ")");
  // Only the bound the command set itself makes a missing result an error; --frames asked for it.
  if (run.UntilResult && !run.Frames && maxFrames >= 0 && sim.Frame() + 1 >= maxFrames &&
      !sim.Ended() && sim.GameState() != kStateResult)
    throw ESimError("No result within " + std::to_string(maxFrames) + " frames");
}

// --net host[:PORT] / join:HOST[:PORT]: this side of a networked match, headless, on the real
// clock; the state lines are those of confirmed ticks.
// The run kept as a replay (also when it did not end as asked: it shows what happened), unless
// no match was played: an empty replay is no record, and never replaces one.
void KeepRecording(const TReplay& replay, const std::string& path) {
  if (!WriteReplayFile(path, replay))
    std::cerr << "no match was played; nothing recorded in " << path << "\n";
}

// The host's seats: seat 1 its own; each of --p2 .. --pN "host" (its second), "joiner:J" (the
// J-th joiner's), a computer kind (played alike on every machine), or by default the next
// joiner's.
void ParseNetSeats(const TArgs& args, THeadlessNetSetup& setup) {
  int32_t seats = kMinSeats;
  if (const auto count = SingleValue(args, "--seats")) {
    seats = ParseNumber<int32_t>(*count, "--seats", kMinSeats);
    if (seats > kMaxSeats)
      throw TUsageError("--seats must be a whole number from " + std::to_string(kMinSeats) +
                        " to " + std::to_string(kMaxSeats) + ": " + *count);
  }
  setup.Owners = {net::kHostOwner};
  setup.Kinds = {""};
  uint8_t nextJoiner = 1;
  for (int32_t seat = 1; seat < kMaxSeats; ++seat) {
    const std::string option = "--p" + std::to_string(seat + 1);
    const auto kind = SingleValue(args, option);
    if (seat >= seats) {
      if (kind) throw TUsageError(option + " names a seat past --seats " + std::to_string(seats));
      continue;
    }
    uint8_t owner = nextJoiner;
    std::string computer;
    if (!kind) {
      ++nextJoiner;
    } else if (*kind == "host") {
      owner = net::kHostOwner;
    } else if (kind->rfind("joiner:", 0) == 0) {
      owner = uint8_t(ParseNumber<int32_t>(kind->substr(7), option + " joiner:", 1));
      if (owner > net::kMaxJoiners)
        throw TUsageError(option + " names joiner " + kind->substr(7) + " (1 to " +
                          std::to_string(net::kMaxJoiners) + ")");
      nextJoiner = std::max<uint8_t>(nextJoiner, uint8_t(owner + 1));
    } else {
      try {
        bot::MakeCommandSource(*kind, seat, 0);
      } catch (const bot::EBotPlayerError& error) {
        throw TUsageError(option + ": " + error.what());
      }
      owner = net::kComputerOwner;
      computer = *kind;
    }
    setup.Owners.push_back(owner);
    setup.Kinds.push_back(computer);
  }
  try {
    net::CheckSeatPlan(setup.Owners, setup.Kinds);
  } catch (const ENetError& error) {
    throw TUsageError(std::string("the seats make no network match: ") + error.what());
  }
}

void RunNetSim(const TArgs& args, const std::string& how, std::ostream& out) {
  for (const char* alone :
       {"--lag-ms", "--rolls", "--synctest", "--p1", "--screenshot", "--settings"})
    if (!args.Values(alone).empty())
      throw TUsageError(std::string(alone) + " does not go with --net");
  const bool hosting = how == "host" || how.rfind("host:", 0) == 0;
  if (!hosting && how.rfind("join:", 0) != 0)
    throw TUsageError("--net takes host[:PORT] or join:HOST[:PORT]: " + how);
  if (!hosting)
    for (const char* hosts : {"--seats", "--p2", "--p3", "--p4", "--rules"})
      if (!args.Values(hosts).empty())
        throw TUsageError(std::string(hosts) +
                          " is the host's: a joiner takes the seats and rules it is given");
  net::TImpairment impairment;
  net::TEndpoint endpoint{"", net::kDefaultPort};
  try {
    if (const auto impair = SingleValue(args, "--net-impair"))
      impairment = net::ParseImpairment(*impair);
    if (hosting && how.size() > 4) endpoint.Port = net::ParsePort(how.substr(5));
    if (!hosting) endpoint = net::ParseEndpoint(how.substr(5), net::kDefaultPort);
  } catch (const ENetError& error) {
    throw TUsageError(error.what());
  }

  THeadlessNetSetup setup;
  setup.DataDir = DataDir(args);
  setup.UserMapDir = UserMapDir();
  const auto level = SingleValue(args, "--level");
  if (hosting && !level) throw TUsageError("--level is required to host");
  setup.Level = level.value_or("");
  // Each side is known by its own name: the host by the first, the joiner by the second; a
  // name alone is this side's.
  setup.Name = hosting ? "Player 1" : "Player 2";
  if (const auto names = SingleValue(args, "--names")) {
    const size_t comma = names->find(',');
    if (comma != std::string::npos && names->find(',', comma + 1) != std::string::npos)
      throw TUsageError("--names takes this side's name, or two names separated by one comma: " +
                        *names);
    setup.Name = comma == std::string::npos ? *names
                 : hosting                  ? names->substr(0, comma)
                                            : names->substr(comma + 1);
  }
  if (hosting) ParseNetSeats(args, setup);
  // The host's rules are every side's.
  if (const auto rules = SingleValue(args, "--rules")) {
    try {
      setup.Rules = ParseMatchRules(*rules);
    } catch (const ERulesError& error) {
      throw TUsageError(std::string("--rules: ") + error.what());
    }
  }
  if (const auto seed = SingleValue(args, "--seed"))
    setup.Seed = ParseNumber<uint64_t>(*seed, "--seed");
  if (const auto start = SingleValue(args, "--clock-start"))
    setup.ClockStart = ParseNumber<uint32_t>(*start, "--clock-start");
  if (const auto delay = SingleValue(args, "--net-delay")) {
    setup.Match.InputDelay = ParseNumber<int32_t>(*delay, "--net-delay", 0);
    if (setup.Match.InputDelay > net::kMaxInputDelay)
      throw TUsageError("--net-delay must be a whole number from 0 to " +
                        std::to_string(net::kMaxInputDelay) + ": " + *delay);
  }
  const TRunOptions run = ParseRunOptions(args);
  setup.Match.MaxTicks = run.Frames.value_or(0);
  setup.StateEvery = run.StateEvery;
  if (const auto input = SingleValue(args, "--input")) {
    const std::vector<uint8_t> bytes = files::ReadAll(*input, kMaxScriptFileBytes);
    setup.Script = ParseInputScript(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), *input);
  }

  std::unique_ptr<net::INetLink> link =
      hosting ? std::unique_ptr<net::INetLink>(net::TEnetLink::Host("", endpoint.Port, impairment))
              : net::TEnetLink::Join(endpoint.Host, endpoint.Port, impairment);
  // A joiner takes the later joiners' connections on a port of its own, and connects to the
  // earlier ones, when the match has more than two machines.
  net::TMeshAccess mesh;
  if (!hosting) {
    auto listen = net::TEnetLink::Host("", 0, impairment);
    mesh.ListenPort = listen->Port();
    mesh.Listen = std::move(listen);
    mesh.Connect = [impairment](const std::string& address, uint16_t port) {
      return std::unique_ptr<net::INetLink>(net::TEnetLink::Join(address, port, impairment));
    };
  }
  THeadlessNetPeer peer(std::move(link), hosting, std::move(setup), std::move(mesh));
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const auto now = uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now() - start)
                                  .count());
    const bool done = peer.Step(now);
    for (const TMatchState& state : peer.TakeStates()) out << MatchStateLine(state) << "\n";
    if (done) break;
    peer.Wait(now, 5);
  }
  for (const std::string& warning : peer.Warnings()) std::cerr << "network: " << warning << "\n";
  if (peer.WarningCount() > peer.Warnings().size())
    std::cerr << "network: " << peer.WarningCount() - peer.Warnings().size() << " more warnings\n";
  std::cerr << DescribeNetPeer(peer) << "\n";
  if (!run.Record.empty()) KeepRecording(peer.Recording(), run.Record);
  if (!peer.Error().empty()) throw ESimError("The network match ended: " + peer.Error());
}

// The players' key bindings and the language of a settings file. The file is only read: a
// damaged entry keeps its default with the game's one warning on stderr, and nothing is
// repaired or written.
void UseSettingsFile(const std::string& path, TSettings& settings) {
  // A file named on the command line must be there: a mistyped name would otherwise play on
  // silently with the default keys.
  files::ReadAll(path, kMaxSettingsFileBytes);
  TSettingsStore::TLoaded loaded = TSettingsStore(path).Load(false);
  if (!loaded.Warning.empty()) Warn(std::cerr, TWarnTag::General, loaded.Warning);
  settings.Bindings = loaded.Settings.Bindings;
  settings.Language = loaded.Settings.Language;
}

// The kind of seat a --pK value names: "keys" a person the script drives, else the computer or
// one of the simple players.
constexpr const char* kKeysPlayer = "keys";

std::string SeatKind(const std::string& option, const std::string& value, int32_t seat) {
  if (value == kKeysPlayer) return "";
  try {
    bot::MakeCommandSource(value, seat, 0);
  } catch (const bot::EBotPlayerError&) {
    throw TUsageError(option + " takes " + bot::ComputerKindList() + ", idle, random or " +
                      kKeysPlayer + ": " + value);
  }
  return value;
}

// "a,b,c": exactly one name per seat, split at the commas.
std::vector<std::string> SeatNames(const std::string& names, int32_t seats) {
  std::vector<std::string> split;
  for (size_t start = 0;;) {
    const size_t comma = names.find(',', start);
    split.push_back(names.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (split.size() != size_t(seats))
    throw TUsageError("--names takes " + std::to_string(seats) +
                      " names separated by commas: " + names);
  return split;
}

void RunSim(const TArgs& args, std::ostream& out) {
  if (const auto how = SingleValue(args, "--net")) return RunNetSim(args, *how, out);
  if (SingleValue(args, "--net-impair") || SingleValue(args, "--net-delay"))
    throw TUsageError("--net-impair and --net-delay go with --net");
  TSimSetup setup;
  setup.Game.DataDir = DataDir(args);
  setup.Game.UserMapDir = UserMapDir();
  const auto level = SingleValue(args, "--level");
  if (!level) throw TUsageError("--level is required");
  setup.Level = *level;
  int32_t seats = kMinSeats;
  if (const auto count = SingleValue(args, "--seats")) {
    const auto parsed = ParseWhole<int32_t>(*count);
    if (!parsed || *parsed < kMinSeats || *parsed > kMaxSeats)
      throw TUsageError("--seats must be a whole number from " + std::to_string(kMinSeats) +
                        " to " + std::to_string(kMaxSeats) + ": " + *count);
    seats = *parsed;
  }
  const auto names = SingleValue(args, "--names");
  if (!names) throw TUsageError("--names is required");
  const std::vector<std::string> split = SeatNames(*names, seats);
  setup.Name1 = split[0];
  setup.Name2 = split[1];
  setup.MoreNames.assign(split.begin() + kMinSeats, split.end());
  if (const auto seed = SingleValue(args, "--seed"))
    setup.Game.Seed = ParseNumber<uint64_t>(*seed, "--seed");
  if (const auto start = SingleValue(args, "--clock-start"))
    setup.Game.ClockStart = ParseNumber<uint32_t>(*start, "--clock-start");
  if (const auto lag = SingleValue(args, "--lag-ms"))
    setup.Game.FrameMs = ParseNumber<uint32_t>(*lag, "--lag-ms", 1);
  if (const auto rolls = SingleValue(args, "--rolls")) {
    std::string_view bad;
    const auto parsed = ParseRolls(*rolls, &bad);
    if (!parsed || parsed->empty())
      throw TUsageError("every roll of --rolls must be a whole number from " +
                        std::to_string(std::numeric_limits<int32_t>::min()) + " to " +
                        std::to_string(std::numeric_limits<int32_t>::max()) + ": " +
                        std::string(bad));
    setup.Game.Rolls = *parsed;
  }
  if (const auto depth = SingleValue(args, "--synctest")) {
    setup.Game.SyncTestDepth = ParseNumber<int32_t>(*depth, "--synctest", 1);
    if (setup.Game.SyncTestDepth >= net::kStateSlots)
      throw TUsageError("--synctest must be a whole number from 1 to " +
                        std::to_string(net::kStateSlots - 1) + ": " + *depth);
  }
  if (const auto file = SingleValue(args, "--settings"))
    UseSettingsFile(*file, setup.Game.Settings);
  if (const auto rules = SingleValue(args, "--rules")) {
    try {
      setup.Rules = ParseMatchRules(*rules);
    } catch (const ERulesError& error) {
      throw TUsageError(std::string("--rules: ") + error.what());
    }
  }
  TRunOptions run = ParseRunOptions(args);
  setup.Record = !run.Record.empty();
  setup.Game.Pictures = !run.Screenshots.empty();
  // --pK: who plays seat K; the script drives the people's seats through their keys.
  setup.Players.assign(size_t(seats), "");
  for (int32_t seat = 0; seat < kMaxSeats; ++seat) {
    const std::string option = "--p" + std::to_string(seat + 1);
    const auto kind = SingleValue(args, option);
    if (!kind) continue;
    if (seat >= seats)
      throw TUsageError(option + " needs --seats " + std::to_string(seat + 1) + " or more");
    setup.Players[size_t(seat)] = SeatKind(option, *kind, seat);
  }
  // The seats past the level's two start where the level puts them.

  std::vector<TKeyEvent> script;
  if (const auto input = SingleValue(args, "--input")) {
    const std::vector<uint8_t> bytes = files::ReadAll(*input, kMaxScriptFileBytes);
    script = ParseInputScript(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), *input);
  }

  // Without --frames the match runs to its result.
  run.UntilResult = run.UntilResult || !run.Frames;
  TSimulation sim(std::move(setup), std::move(script));
  const int32_t maxFrames = run.Frames.value_or(kDefaultMaxFrames);
  Play(sim, run, maxFrames, out);
  if (!run.Record.empty()) KeepRecording(sim.Recording(), run.Record);
  CheckEnding(sim, run, maxFrames);
}

void RunReplay(const TArgs& args, std::ostream& out) {
  const std::string path = args.Positional[0];
  const std::vector<uint8_t> bytes = files::ReadAll(path, kMaxReplayFileBytes);
  TReplay replay = ParseReplay(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path);
  const TRunOptions run = ParseRunOptions(args);
  TSimulation sim(DataDir(args), std::move(replay), UserMapDir(), !run.Screenshots.empty());
  // A replay ends with its last frame.
  Play(sim, run, run.Frames.value_or(-1), out);
  CheckEnding(sim, run, run.Frames.value_or(-1));
}

const TRegisterCommand kSim(
    {"sim",
     "--level NAME --names P1,P2[,P3[,P4]] [--seats N] [--data DIR] [--seed N] [--input FILE] "
     "[--frames N] [--until-result] [--lag-ms MS] [--clock-start T] [--rolls LIST] "
     "[--state-every K] [--screenshot FRAME:OUT.png ...] [--record FILE] [--p1 PLAYER] ... [--p4 "
     "PLAYER] [--synctest K] [--settings FILE] [--rules RULES] [--net host[:PORT]|join:HOST[:PORT] "
     "[--net-impair delay=MS,jitter=MS,loss=PCT,reorder=PCT,seed=N,drop=PCT] [--net-delay "
     "TICKS] [--seats N] [--p2..--p4 host|joiner:J|PLAYER]]",
     0,
     {"--until-result"},
     RunSim,
     {"--data",      "--level",       "--names",    "--seed",        "--input",      "--frames",
      "--lag-ms",    "--clock-start", "--rolls",    "--state-every", "--screenshot", "--record",
      "--p1",        "--p2",          "--synctest", "--settings",    "--net",        "--net-impair",
      "--net-delay", "--seats",       "--p3",       "--p4",          "--rules"}});
const TRegisterCommand kReplay({"replay",
                                "FILE [--data DIR] [--frames N] [--until-result] [--state-every K] "
                                "[--screenshot FRAME:OUT.png ...]",
                                1,
                                {"--until-result"},
                                RunReplay,
                                {"--data", "--frames", "--state-every", "--screenshot"}});

}  // namespace

}  // namespace bb::tool
