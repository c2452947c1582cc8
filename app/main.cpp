// The program's entry: reads the few command-line options, opens the real window, runs the
// main form until it closes, and turns start-up failures into one clear message and status 1.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <string>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/data_paths.h"
#include "app/error_texts.h"
#include "app/form_main.h"
#include "app/replay.h"
#include "app/version.h"
#include "net/endpoint.h"
#include "net/enet_link.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_backend.h"
#include "platform/soon.h"
#include "platform/warnings.h"
#include "sound/sound_board.h"
#include "texts/texts.h"
#include "texts/translation.h"
#include "ui/window_messages.h"

namespace {

constexpr const char* kUsage =
    "usage: bangbang [--windowed] [--record FILE] [--host [PORT] | --join HOST[:PORT]] [--help] "
    "[--version]\n";

constexpr const char* kHelp =
    "BangBang (砰砰屋) - a two-player maze-and-bombs game for one keyboard and one screen.\n"
    "\n"
    "Options:\n"
    "  --windowed   start in an 800 x 600 window instead of full screen\n"
    "  --record FILE  keep the match in FILE (play it back: bangbang-tool replay FILE)\n"
    "  --host [PORT]  play over the network as player one: the start button waits for the\n"
    "               other player on PORT (UDP, 24680 unless given); your level is played\n"
    "  --join HOST[:PORT]  play over the network as player two, joining HOST's game\n"
    "  --help       show this text\n"
    "  --version    show the version\n"
    "\n"
    "Keys:\n"
    "  Player one:  R up, F down, D left, G right, A lays a bomb\n"
    "  Player two:  arrows (or K J H L, or keypad 8 2 4 6) walk, / lays a bomb\n"
    "  Game controllers: the first drives player two, the second player one\n"
    "  Esc ends the program; Alt+Enter switches between full screen and a window;\n"
    "  Enter ends the program on the result screen; F12 saves a screenshot (not while\n"
    "  typing a name); M mutes and unmutes the sound (Ctrl+M while a name box or the\n"
    "  level list has the focus).\n"
    "\n"
    "Type both names on the title screen, choose a level and click the start button.\n"
    "Over the network: F5 on the title screen chooses host or join (or use --host/--join);\n"
    "type the port to host on or the host's address, your own name, and click start.\n"
    "\n"
    "Folders:\n"
    "  Data/gameRes.Dat and Map/*.map beside the program, else in ../share/bangbang\n"
    "  beside the program's folder (an installed copy).\n"
    "  Your own levels: $XDG_DATA_HOME/bangbang/Map (~/.local/share/bangbang/Map).\n"
    "  Screenshots: the pictures folder (xdg-user-dir PICTURES), else ~/Pictures,\n"
    "  else $XDG_DATA_HOME/bangbang/screenshots; named bangbang-YYYYmmdd-HHMMSS.png.\n"
    "See bangbang(6).\n";

// The catalogue the locale names (none in the C locale), until the settings are read: the
// errors of the start show in it. One that cannot be used leaves the game's own texts, after
// one line on stderr.
void ShowLanguageOfLocale() {
  try {
    bb::UseLanguage(bb::LanguageOfSetting(bb::kAutoLanguage), bb::LocaleDir());
  } catch (const std::exception& error) {
    bb::Warn(bb::TWarnTag::General, std::string("the game's own texts are shown: ") + error.what());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const auto started = std::chrono::steady_clock::now();
#if defined(__GLIBC__)
  // Start-up frees megabytes (the unpacked archive) just before it asks for megabytes again (the
  // pictures prepared for the screen). Kept in the heap instead of going back to the system, the
  // memory is used again without a page fault every 4 KiB, which cost more than the copying.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 32 << 20);
#endif
  bb::TFormOptions options;
  std::string recordPath;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("bangbang %s\n", bb::kVersion);
      return 0;
    }
    if (arg == "--windowed") {
      options.Windowed = true;
      continue;
    }
    if (arg == "--record" && i + 1 < argc) {
      recordPath = argv[++i];
      continue;
    }
    try {
      if (arg == "--host") {
        options.Net = bb::TNetRole{true, "", bb::net::kDefaultPort, {}};
        // The port is optional: a next argument that is not an option is it.
        if (i + 1 < argc && argv[i + 1][0] != '-')
          options.Net->Port = bb::net::ParsePort(argv[++i]);
        continue;
      }
      if (arg == "--join" && i + 1 < argc) {
        const bb::net::TEndpoint endpoint =
            bb::net::ParseEndpoint(argv[++i], bb::net::kDefaultPort);
        options.Net = bb::TNetRole{false, endpoint.Host, endpoint.Port, {}};
        continue;
      }
    } catch (const std::exception& error) {
      std::fprintf(stderr, "bangbang: %s\n%s", error.what(), kUsage);
      return 2;
    }
    std::fprintf(stderr, "bangbang: unknown option '%s'\n%s", arg.c_str(), kUsage);
    return 2;
  }
  // A network match is kept from its confirmed ticks, not from this side's frames.
  if (options.Net) options.Net->Record = std::exchange(recordPath, {});
  options.DataDir = bb::FindDataDir(bb::files::ProgramDir());
  bb::SetLocaleDir(bb::FindLocaleDir(bb::files::ProgramDir()));
  ShowLanguageOfLocale();
  options.UserMapDir = bb::UserMapDir();
  options.SettingsFile = bb::SettingsFile();
  // The archive and the font are looked for while SDL opens the display: each takes about as
  // long. Their errors come out where they would have without this, after the display's.
  bb::TArchivePreload preload(options.DataDir);
  options.Preload = &preload;
  auto fontsLater = bb::RunSoon([] { return bb::TFontRenderer::CreateDefault(); });

  std::unique_ptr<bb::IBackend> backend;
  try {
    bb::TSdlOptions sdl;
    sdl.Caption = std::string(bb::Text(bb::TTextId::Caption));
    const auto icon = options.DataDir / "icon.png";
    if (bb::files::Exists(icon)) sdl.IconPath = icon.string();
    // For measuring start-up: the milliseconds from here to the first frame on the screen.
    if (std::getenv("BANGBANG_TRACE_STARTUP"))
      sdl.FirstPresent = [started] {
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - started;
        std::fprintf(stderr, "startup: %.1f ms to the first frame (%.1f ms of CPU)\n", took.count(),
                     1000.0 * double(std::clock()) / CLOCKS_PER_SEC);
      };
    backend = bb::CreateSdlBackend(sdl);
  } catch (const std::exception& error) {
    std::cerr << bb::DescribeError(error) << "\n";
    return 1;
  }

  // The sounds load and the sound device opens on a thread of their own once the first frame is
  // up; a machine without sound plays on silent, after one line on stderr.
  bb::TSoundBoard sound(
      options.DataDir, [] { return bb::OpenSdlAudioDeviceOrSilent(std::cerr); }, std::cerr);
  options.Sound = &sound;

  bb::TApplication application(*backend);
  application.Title = std::string(bb::Text(bb::TTextId::Caption));
  application.ErrorText = bb::ErrorBoxMessage;
  try {
    auto fonts = fontsLater.get();
    bb::TFormMain form(application, *fonts, options);
    // Every box from here on is drawn in the game's window with the game's font.
    bb::TWindowMessages messages(form.DXDraw);
    const bb::TMessageViewScope messageView(*backend, messages);
    try {
      form.FormCreate();
    } catch (const std::exception& error) {
      application.Fail(error, std::string(bb::Text(bb::TTextId::Caption)));
      return 1;
    }
    if (recordPath.empty()) return application.Run(form);
    form.Session().Record();
    const int status = application.Run(form);
    return bb::SaveRecording(*form.Session().Recorder(), recordPath) ? status : 1;
  } catch (const std::exception& error) {
    application.Fail(error, std::string(bb::Text(bb::TTextId::Caption)));
    return 1;
  }
}
