// The SDL2 backend: one window whose renderer (accelerated, else software) shows the game's
// RGB565 picture scaled with its aspect kept and black bars around it, in desktop full screen
// or as a window; SDL's events become the game's events. Depends on SDL2 (and libpng for the
// icon, sdl_icon.cpp). It never runs unseen: SDL's offscreen and dummy video drivers, which SDL
// falls back to when there is no display, are refused. It does not pace frames (no vsync
// wait): the application loop sleeps in WaitEvent until the next frame is due.
#include "platform/sdl_backend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/errors.h"
#include "platform/sdl_icon.h"
#include "platform/sdl_keymap.h"
#include "platform/sdl_renderer_choice.h"
#include "platform/warnings.h"

namespace bb {
namespace {

// Left stick travel (of 32767) below which the stick counts as centred.
constexpr int16_t kStickDeadZone = 16000;

struct SdlDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  void operator()(SDL_GameController* c) const { SDL_GameControllerClose(c); }
  void operator()(char* text) const { SDL_free(text); }
};
template <class T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;

std::string NoDisplay(const std::string& what) {
  return "No display available (" + what + "); set DISPLAY or WAYLAND_DISPLAY";
}

// Refuses the video drivers that show nothing to anybody.
void RequireVisibleDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string name = driver ? driver : "none";
  if (name == "offscreen" || name == "dummy" || name == "none")
    throw EDisplayError(NoDisplay("SDL video driver '" + name + "'"));
}

// SDL for the life of the backend: started first, quit last.
class TSdlLibrary {
 public:
  TSdlLibrary() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest: the 16-bit art stays sharp
    // Closing the window is the game's decision (it ends the program), not SDL's.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
      throw EDisplayError(NoDisplay(std::string("SDL: ") + SDL_GetError()));
    try {
      RequireVisibleDriver();
    } catch (...) {
      SDL_Quit();
      throw;
    }
  }
  // Controllers are looked for once the first frame is up: the search takes a millisecond or
  // two that the window need not wait for. Those attached already arrive as hot-plug events.
  void StartControllers() {
    if (controllersStarted_) return;
    controllersStarted_ = true;
    // A machine without controller support still plays from the keyboard.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
      Warn(TWarnTag::General, std::string("game controllers unavailable: ") + SDL_GetError());
  }
  ~TSdlLibrary() { SDL_Quit(); }
  TSdlLibrary(const TSdlLibrary&) = delete;
  TSdlLibrary& operator=(const TSdlLibrary&) = delete;

 private:
  bool controllersStarted_ = false;
};

// The system's message box runs an event loop of its own, deaf to the quit SDL makes of SIGTERM
// and SIGINT: while it is up, those signals end the program as they end any program.
class TDefaultEndSignals {
 public:
  TDefaultEndSignals() {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(SIGTERM, &byDefault, &term_);
    sigaction(SIGINT, &byDefault, &interrupt_);
  }
  ~TDefaultEndSignals() {
    sigaction(SIGTERM, &term_, nullptr);
    sigaction(SIGINT, &interrupt_, nullptr);
  }
  TDefaultEndSignals(const TDefaultEndSignals&) = delete;
  TDefaultEndSignals& operator=(const TDefaultEndSignals&) = delete;

 private:
  struct sigaction term_ {
  }, interrupt_{};
};

TShiftState ShiftOf(uint16_t mod) {
  return {(mod & KMOD_SHIFT) != 0, (mod & KMOD_ALT) != 0, (mod & KMOD_CTRL) != 0};
}

class TSdlBackend final : public IBackend {
 public:
  explicit TSdlBackend(const TSdlOptions& options) : options_(options) {
    // SDL switches text input on with the video; the name boxes ask for it when they need it.
    SDL_StopTextInput();
    normal_ = Centred(width_, height_);
    SDL_AddEventWatch(&TSdlBackend::WatchEvents, this);
  }
  ~TSdlBackend() override { SDL_DelEventWatch(&TSdlBackend::WatchEvents, this); }
  TSdlBackend(const TSdlBackend&) = delete;
  TSdlBackend& operator=(const TSdlBackend&) = delete;

  const char* Name() const override { return "sdl"; }
  uint32_t TickCount() override { return SDL_GetTicks(); }
  uint64_t HighResolutionCounter() override { return SDL_GetPerformanceCounter(); }

  // --- Video ---

  void OpenVideo(int32_t width, int32_t height, bool fullScreen) override {
    width = std::max<int32_t>(width, 1);
    height = std::max<int32_t>(height, 1);
    if (!window_) {
      CreateWindow(width, height, fullScreen);
      return;
    }
    if (width != width_ || height != height_) CreateTexture(width, height);
    if (fullScreen && !fullScreen_) {
      normal_ = CurrentPlacement();
      EnterFullScreen();
    } else if (!fullScreen && fullScreen_) {
      LeaveFullScreen();
    }
    Repaint();
  }

  // Destroys the window (and renderer); the next OpenVideo makes a new one where this one was.
  void CloseVideo() override {
    if (window_ && !fullScreen_) normal_ = CurrentPlacement();
    texture_.reset();
    renderer_.reset();
    window_.reset();
    windowIntact_ = false;
  }

  bool VideoOpen() const override { return window_ != nullptr; }

  using IBackend::Present;
  // The texture keeps the last picture: only the changed rows are uploaded.
  void Present(const TSurface& frame, int32_t firstRow, int32_t lastRow) override {
    if (!renderer_ || frame.Empty()) return;
    if (frame.Width() != width_ || frame.Height() != height_) {
      CreateTexture(frame.Width(), frame.Height());
      firstRow = 0;  // the new texture holds nothing of the last frame
      lastRow = height_;
    }
    firstRow = std::clamp(firstRow, 0, height_);
    lastRow = std::clamp(lastRow, firstRow, height_);
    if (lastRow > firstRow) {
      const size_t offset = size_t(firstRow) * size_t(width_);
      // Kept for a renderer that loses its textures; SDL's software renderer never does, and the
      // copy was a tenth of a presented frame's cost.
      if (!softwareRenderer_)
        std::memcpy(lastFrame_.Pixels() + offset, frame.Pixels() + offset,
                    size_t(lastRow - firstRow) * size_t(width_) * sizeof(uint16_t));
      const SDL_Rect band{0, firstRow, width_, lastRow - firstRow};
      SDL_UpdateTexture(texture_.get(), &band, frame.Pixels() + offset,
                        width_ * int(sizeof(uint16_t)));
    }
    RenderRows(firstRow, lastRow);
    if (options_.FirstPresent) std::exchange(options_.FirstPresent, nullptr)();
    library_.StartControllers();
  }

  void SetPointerVisible(bool visible) override {
    pointerVisible_ = visible;
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  }

  void SetSmoothScaling(bool smooth) override {
    smooth_ = smooth;
    if (!texture_) return;
    ApplyScaleMode();
    Render();
  }

  void SetCaption(const std::string& caption) override {
    options_.Caption = caption;
    if (window_) SDL_SetWindowTitle(window_.get(), caption.c_str());
  }

  void SetResizable(bool resizable) override {
    resizable_ = resizable;
    if (window_) SDL_SetWindowResizable(window_.get(), resizable ? SDL_TRUE : SDL_FALSE);
  }

  // While in full screen (or before the window exists) this is the windowed placement to go
  // back to, as the system's window placement record keeps it.
  TWindowPlacement GetWindowPlacement() override {
    if (window_ && !fullScreen_) normal_ = CurrentPlacement();
    return pending_.value_or(normal_);
  }

  void SetWindowPlacement(const TWindowPlacement& placement) override {
    if (window_ && !fullScreen_) {
      Place(placement);
      normal_ = placement;
    } else {
      pending_ = placement;
    }
  }

  // --- Events ---

  bool WaitEvent(TEvent& event, uint32_t timeoutMs) override {
    if (std::exchange(quitPending_, false)) {
      event = TEvent{.Kind = TEventKind::Quit};
      return true;
    }
    const uint32_t start = SDL_GetTicks();
    for (;;) {
      const uint32_t waited = SDL_GetTicks() - start;
      const int remaining =
          waited >= timeoutMs ? 0 : int(std::min<uint32_t>(timeoutMs - waited, INT_MAX));
      SDL_Event sdlEvent;
      if (!SDL_WaitEventTimeout(&sdlEvent, remaining)) return false;
      if (Translate(sdlEvent, event)) return true;
    }
  }

  bool IsActive() const override { return active_; }

  // --- Keyboard and controllers ---

  void ReadKeyboard(std::array<bool, 256>& down) override {
    down.fill(false);
    if (!active_) return;
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    for (int scancode = 0; scancode < count; ++scancode)
      if (state[scancode])
        if (const uint16_t key = VirtualKeyFromScancode(scancode); key != 0 && key < down.size())
          down[key] = true;
  }

  std::vector<TControllerState> ReadControllers() override {
    std::vector<TControllerState> states;
    if (!active_) return states;
    for (const auto& controller : controllers_) {
      SDL_GameController* c = controller.get();
      auto button = [c](SDL_GameControllerButton b) {
        return SDL_GameControllerGetButton(c, b) != 0;
      };
      const Sint16 x = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
      const Sint16 y = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
      TControllerState s;
      s.Up = button(SDL_CONTROLLER_BUTTON_DPAD_UP) || y < -kStickDeadZone;
      s.Down = button(SDL_CONTROLLER_BUTTON_DPAD_DOWN) || y > kStickDeadZone;
      s.Left = button(SDL_CONTROLLER_BUTTON_DPAD_LEFT) || x < -kStickDeadZone;
      s.Right = button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || x > kStickDeadZone;
      s.Bomb = button(SDL_CONTROLLER_BUTTON_A) || button(SDL_CONTROLLER_BUTTON_B);
      states.push_back(s);
    }
    return states;
  }

  // --- Text input ---

  void StartTextInput(const TRect& area) override {
    // The input method's window goes next to the box: the box in window coordinates.
    const TPoint topLeft = ToWindow(area.Left, area.Top),
                 bottomRight = ToWindow(area.Right, area.Bottom);
    SDL_Rect rect{topLeft.X, topLeft.Y, bottomRight.X - topLeft.X, bottomRight.Y - topLeft.Y};
    SDL_SetTextInputRect(&rect);
    SDL_StartTextInput();
  }

  void StopTextInput() override { SDL_StopTextInput(); }

  std::string ClipboardText() override {
    const SdlPtr<char> text(SDL_GetClipboardText());
    return text ? std::string(text.get()) : std::string();
  }

  void ShowMessage(TMessageKind kind, const std::string& caption,
                   const std::string& text) override {
    if (window_ && MessageView()) {
      const TMessageOutcome outcome = MessageView()->Show(kind, caption, text);
      if (outcome == TMessageOutcome::Quit) quitPending_ = true;
      if (outcome != TMessageOutcome::NotShown) return;
    }
    const TDefaultEndSignals endSignals;
    const Uint32 flags =
        kind == TMessageKind::Error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    if (SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), window_.get()) != 0)
      std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  }

 private:
  static TWindowPlacement Centred(int32_t width, int32_t height) {
    SDL_Rect desktop{0, 0, width, height};
    SDL_GetDisplayBounds(0, &desktop);
    return {desktop.x + (desktop.w - width) / 2, desktop.y + (desktop.h - height) / 2, width,
            height};
  }

  TWindowPlacement CurrentPlacement() const {
    TWindowPlacement p;
    SDL_GetWindowPosition(window_.get(), &p.X, &p.Y);
    SDL_GetWindowSize(window_.get(), &p.Width, &p.Height);
    return p;
  }

  // A placement left from a display that is gone is replaced by a centred window.
  static TWindowPlacement OnSomeDisplay(TWindowPlacement p, int32_t width, int32_t height) {
    if (p.Width <= 0 || p.Height <= 0) return Centred(width, height);
    const SDL_Rect window{p.X, p.Y, p.Width, p.Height};
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
      SDL_Rect bounds;
      if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_HasIntersection(&window, &bounds)) return p;
    }
    return Centred(p.Width, p.Height);
  }

  void Place(const TWindowPlacement& wanted) {
    const TWindowPlacement p = OnSomeDisplay(wanted, width_, height_);
    SDL_SetWindowSize(window_.get(), p.Width, p.Height);
    SDL_SetWindowPosition(window_.get(), p.X, p.Y);
  }

  void CreateWindow(int32_t width, int32_t height, bool fullScreen) {
    const TWindowPlacement p = OnSomeDisplay(pending_.value_or(normal_), width, height);
    pending_.reset();
    const Uint32 flags = SDL_WINDOW_HIDDEN | (resizable_ ? SDL_WINDOW_RESIZABLE : 0);
    window_.reset(SDL_CreateWindow(options_.Caption.c_str(), p.X, p.Y, p.Width, p.Height, flags));
    if (!window_) ThrowVideoError("Cannot open the game window", SDL_GetError());
    try {
      RequireVisibleDriver();
      if (!options_.IconPath.empty()) {
        std::string error;
        if (!SetSdlWindowIcon(window_.get(), options_.IconPath, error))
          Warn(TWarnTag::General, "no window icon from \"" + options_.IconPath + "\": " + error);
      }
      renderer_.reset(CreateGameRenderer(window_.get()));
      SDL_RendererInfo info;
      softwareRenderer_ = renderer_ && SDL_GetRendererInfo(renderer_.get(), &info) == 0 &&
                          (info.flags & SDL_RENDERER_SOFTWARE) != 0;
      if (!renderer_) ThrowVideoError("Cannot draw into the game window", SDL_GetError());
      CreateTexture(width, height);
    } catch (...) {
      CloseVideo();
      throw;
    }
    if (fullScreen) EnterFullScreen();
    SDL_ShowWindow(window_.get());
    SDL_RaiseWindow(window_.get());
    SDL_ShowCursor(pointerVisible_ ? SDL_ENABLE : SDL_DISABLE);
    active_ = true;
    Repaint();
  }

  // Desktop full screen asks the window manager; where there is none (a bare X server) the
  // request goes unanswered while SDL already scales for the whole desktop. So the window is
  // first made a borderless one covering the display by itself: with or without a window
  // manager, what SDL thinks and what is shown then agree.
  void EnterFullScreen() {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_.get()), 0), &bounds) == 0) {
      SDL_SetWindowBordered(window_.get(), SDL_FALSE);
      SDL_SetWindowPosition(window_.get(), bounds.x, bounds.y);
      SDL_SetWindowSize(window_.get(), bounds.w, bounds.h);
    }
    SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP);
    fullScreen_ = true;
  }

  void LeaveFullScreen() {
    SDL_SetWindowFullscreen(window_.get(), 0);
    SDL_SetWindowBordered(window_.get(), SDL_TRUE);
    SDL_SetWindowResizable(window_.get(),
                           resizable_ ? SDL_TRUE : SDL_FALSE);  // SDL ignores it in full screen
    // Put explicitly: without a window manager the window would keep the desktop's size.
    Place(pending_.value_or(normal_));
    pending_.reset();
    fullScreen_ = false;
  }

  // The picture's texture, scaled to the window by Render.
  void CreateTexture(int32_t width, int32_t height) {
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB565,
                                     SDL_TEXTUREACCESS_STREAMING, width, height));
    if (!texture_) ThrowVideoError("Cannot make the picture texture", SDL_GetError());
    ApplyScaleMode();
    width_ = width;
    height_ = height;
    if (lastFrame_.Width() != width || lastFrame_.Height() != height)
      lastFrame_ = TSurface(width, height);  // black until the first frame
    SDL_UpdateTexture(texture_.get(), nullptr, lastFrame_.Pixels(), width * int(sizeof(uint16_t)));
  }

  void ApplyScaleMode() {
    SDL_SetTextureScaleMode(texture_.get(), smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  }

  void Render() {
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    const SDL_Rect target = Letterbox();
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &target);
    SDL_RenderPresent(renderer_.get());
    windowIntact_ = softwareRenderer_;
  }

  // Shows the picture whose rows [first, last) changed. SDL's software renderer draws into the
  // window's own pixels, which stay as they were between frames: when nothing has touched them
  // since the last whole picture and the picture is shown at its own size, only the changed
  // rows are converted and copied in (the rest, bars included, is there already), which was most
  // of a frame's cost. Any other renderer, or a scaled picture, is drawn whole.
  void RenderRows(int32_t first, int32_t last) {
    const SDL_Rect target = Letterbox();
    if (!windowIntact_ || target.w != width_ || target.h != height_) {
      Render();
      return;
    }
    if (last > first) {
      const SDL_Rect from{0, first, width_, last - first},
          to{target.x, target.y + first, width_, last - first};
      SDL_RenderCopy(renderer_.get(), texture_.get(), &from, &to);
    }
    SDL_RenderPresent(renderer_.get());
  }

  // Window and renderer events that may leave the window's pixels other than the last picture
  // drawn; SDL calls this as it queues them (its renderer handles them then too), before any
  // later frame could rely on them.
  static int WatchEvents(void* self, SDL_Event* e) {
    auto* backend = static_cast<TSdlBackend*>(self);
    if (e->type == SDL_WINDOWEVENT || e->type == SDL_RENDER_TARGETS_RESET ||
        e->type == SDL_RENDER_DEVICE_RESET)
      backend->windowIntact_ = false;
    return 1;
  }

  // Exposed, resized or switched windows are redrawn here from the last picture, so the game
  // need not know about it.
  void Repaint() {
    if (renderer_ && texture_) Render();
  }

  // Where the picture goes in the window's pixels: as large as fits with its aspect kept,
  // centred, black bars on the other sides. Whole-number arithmetic, so that mouse positions
  // map back exactly (SDL's own logical size rounds 640 of 1280 to 399 of 800).
  SDL_Rect Letterbox() const {
    int outW = 0, outH = 0;
    if (!renderer_ || SDL_GetRendererOutputSize(renderer_.get(), &outW, &outH) != 0 || outW <= 0 ||
        outH <= 0)
      return {0, 0, width_, height_};
    int64_t w = outW, h = outH;
    if (int64_t(outW) * height_ <= int64_t(outH) * width_)
      h = int64_t(outW) * height_ / width_;
    else
      w = int64_t(outH) * width_ / height_;
    return {int((outW - w) / 2), int((outH - h) / 2), int(w), int(h)};
  }

  // Window points per output pixel differ on high-density screens.
  void PointScale(int& windowW, int& windowH, int& outW, int& outH) const {
    SDL_GetWindowSize(window_.get(), &windowW, &windowH);
    if (SDL_GetRendererOutputSize(renderer_.get(), &outW, &outH) != 0 || windowW <= 0 ||
        windowH <= 0)
      outW = windowW, outH = windowH;
    windowW = std::max(windowW, 1);
    windowH = std::max(windowH, 1);
  }

  // A mouse position in window points to a picture pixel, clamped to the picture (the bars
  // count as its nearest edge).
  TPoint ToPicture(int32_t x, int32_t y) const {
    if (!renderer_)
      return {std::clamp<int32_t>(x, 0, width_ - 1), std::clamp<int32_t>(y, 0, height_ - 1)};
    int windowW, windowH, outW, outH;
    PointScale(windowW, windowH, outW, outH);
    const SDL_Rect box = Letterbox();
    const int64_t px = int64_t(x) * outW / windowW - box.x,
                  py = int64_t(y) * outH / windowH - box.y;
    const int64_t lx = px < 0 ? -1 : px * width_ / std::max(box.w, 1);
    const int64_t ly = py < 0 ? -1 : py * height_ / std::max(box.h, 1);
    return {int32_t(std::clamp<int64_t>(lx, 0, width_ - 1)),
            int32_t(std::clamp<int64_t>(ly, 0, height_ - 1))};
  }

  void SetPosition(TEvent& event, int32_t x, int32_t y) const {
    const TPoint p = ToPicture(x, y);
    event.X = p.X;
    event.Y = p.Y;
  }

  // A picture pixel to window points (for the input method's window).
  TPoint ToWindow(int32_t x, int32_t y) const {
    if (!renderer_) return {x, y};
    int windowW, windowH, outW, outH;
    PointScale(windowW, windowH, outW, outH);
    const SDL_Rect box = Letterbox();
    const int64_t px = box.x + int64_t(x) * box.w / width_,
                  py = box.y + int64_t(y) * box.h / height_;
    return {int32_t(px * windowW / std::max(outW, 1)), int32_t(py * windowH / std::max(outH, 1))};
  }

  void Attach(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (const auto& c : controllers_)
      if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c.get())) == id) return;
    if (SdlPtr<SDL_GameController> c{SDL_GameControllerOpen(deviceIndex)})
      controllers_.push_back(std::move(c));
  }

  void Detach(SDL_JoystickID id) {
    std::erase_if(controllers_, [id](const SdlPtr<SDL_GameController>& c) {
      return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c.get())) == id;
    });
  }

  // True when the SDL event is one the game sees; the others are handled here.
  bool Translate(const SDL_Event& e, TEvent& out) {
    out = TEvent{};
    switch (e.type) {
      case SDL_QUIT:
        out.Kind = TEventKind::Quit;
        return true;
      case SDL_WINDOWEVENT:
        return TranslateWindow(e.window, out);
      case SDL_MOUSEMOTION:
        out.Kind = TEventKind::MouseMove;
        SetPosition(out, e.motion.x, e.motion.y);
        out.Shift = ShiftOf(uint16_t(SDL_GetModState()));
        return true;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        switch (e.button.button) {
          case SDL_BUTTON_LEFT:
            out.Button = TMouseButton::Left;
            break;
          case SDL_BUTTON_RIGHT:
            out.Button = TMouseButton::Right;
            break;
          case SDL_BUTTON_MIDDLE:
            out.Button = TMouseButton::Middle;
            break;
          default:
            return false;
        }
        out.Kind = e.type == SDL_MOUSEBUTTONDOWN ? TEventKind::MouseDown : TEventKind::MouseUp;
        SetPosition(out, e.button.x, e.button.y);
        out.Shift = ShiftOf(uint16_t(SDL_GetModState()));
        return true;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        out.Kind = e.type == SDL_KEYDOWN ? TEventKind::KeyDown : TEventKind::KeyUp;
        out.Key = VirtualKeyFromScancode(e.key.keysym.scancode);
        out.Shift = ShiftOf(e.key.keysym.mod);
        out.Repeat = e.type == SDL_KEYDOWN && e.key.repeat != 0;
        return true;
      case SDL_TEXTINPUT:
        out.Kind = TEventKind::TextInput;
        out.Text = e.text.text;
        return true;
      case SDL_CONTROLLERDEVICEADDED:
        Attach(e.cdevice.which);
        return false;
      case SDL_CONTROLLERDEVICEREMOVED:
        Detach(e.cdevice.which);
        return false;
      case SDL_RENDER_DEVICE_RESET:
        // Textures are gone with the device: make the picture's anew from the kept frame.
        if (renderer_) CreateTexture(width_, height_);
        Repaint();
        return false;
      case SDL_RENDER_TARGETS_RESET:
        Repaint();
        return false;
      default:
        return false;
    }
  }

  bool TranslateWindow(const SDL_WindowEvent& e, TEvent& out) {
    if (!window_ || e.windowID != SDL_GetWindowID(window_.get())) return false;
    switch (e.event) {
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (active_) return false;
        active_ = true;
        out.Kind = TEventKind::Activated;
        return true;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        if (!active_) return false;
        active_ = false;
        out.Kind = TEventKind::Deactivated;
        return true;
      case SDL_WINDOWEVENT_CLOSE:
        out.Kind = TEventKind::Quit;
        return true;
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESTORED:
        Repaint();
        return false;
      default:
        return false;
    }
  }

  TSdlLibrary library_;  // first: SDL quits after everything below is gone
  TSdlOptions options_;
  std::vector<SdlPtr<SDL_GameController>> controllers_;  // in the order they were attached
  SdlPtr<SDL_Window> window_;
  SdlPtr<SDL_Renderer> renderer_;
  SdlPtr<SDL_Texture> texture_;
  TSurface lastFrame_;
  bool softwareRenderer_ = false;
  // The window shows the last picture rendered and nothing has disturbed it since.
  bool windowIntact_ = false;
  int32_t width_ = 800, height_ = 600;
  bool fullScreen_ = false;
  bool resizable_ = false;
  bool smooth_ = false;
  bool pointerVisible_ = true;
  bool active_ = true;
  // The program was asked to end while a message box was up: the next event says so.
  bool quitPending_ = false;
  TWindowPlacement normal_;                  // the windowed placement (current or remembered)
  std::optional<TWindowPlacement> pending_;  // asked for while in full screen or before the window
};

}  // namespace

std::unique_ptr<IBackend> CreateSdlBackend(const TSdlOptions& options) {
  return std::make_unique<TSdlBackend>(options);
}

void ThrowVideoError(const std::string& what, const std::string& sdlError) {
  // SDL_OutOfMemory's own wording: the player is told the machine's memory ran out, not that
  // the display cannot do the mode.
  if (sdlError == "Out of memory") {
    Warn(TWarnTag::Display, what + ": " + sdlError);
    throw EOutOfMemory("Out of memory");
  }
  throw EDisplayError(what + ": " + sdlError);
}

}  // namespace bb
