// The play screen over the match's own picture: the help block and the hit-point bars.
#include "app/play_screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/player_input.h"
#include "app/player_labels.h"
#include "app/round_state.h"
#include "app/screens.h"
#include "app/seat_names.h"
#include "app/side_panel.h"
#include "game/player.h"
#include "platform/keys.h"
#include "texts/texts.h"
#include "ui/message_box.h"

namespace bb {

namespace {

// Cuts toward zero, so -0.5 becomes 0 and not -1 as with floor.
int32_t Trunc(double value) { return int32_t(std::trunc(value)); }

// The help block's key line runs from here to the screen's edge.
constexpr int32_t kKeyLineLeft = 150, kKeyLineRight = 790;

}  // namespace

void DrawPlayHelp(TTextCanvas& canvas, int32_t framesPerSecond, const std::string& keyHelp) {
  canvas.Brush.Style = TBrushStyle::Clear;
  canvas.Font = TFont{};
  canvas.Font.Color = clWhite;
  canvas.TextOut(150, 2, Text(TTextId::PlayHelp, {std::to_string(framesPerSecond)}));
  canvas.TextOut(kKeyLineLeft, 15, keyHelp);
  canvas.TextOut(50, 577, Text(TTextId::CreditLeft));
  canvas.TextOut(300, 577, Text(TTextId::CreditRight));
  canvas.Release();
}

// The bar is two pixels long per hit point. With 50 points at (100, 200) and no shift, the black
// frame spans 99 to 201 across and 189 to 193 down, the red bar 100 to 200 and 190 to 192, and the
// text starts at y 178. The shift moves all three together.
void DrawHitPoints(TTextCanvas& canvas, const TPlayerSprite& player, TPoint shift) {
  const double x = player.Body->X + shift.X, y = player.Body->Y + shift.Y;
  const int32_t h = player.HitPoints;
  canvas.Brush.Style = TBrushStyle::Clear;
  canvas.Font = TFont{};
  canvas.Font.Color = clBlue;
  canvas.Pen.Width = 1;
  canvas.Pen.Color = clBlack;
  canvas.Rectangle(Trunc(x - 1), Trunc(y - 11), Trunc(2.0 * h + x + 1), Trunc(y - 11 + 4));
  canvas.Pen.Color = clRed;
  canvas.Rectangle(Trunc(x), Trunc(y - 10), Trunc(2.0 * h + x), Trunc(y - 10 + 2));
  canvas.TextOut(Trunc(x), Trunc(y - 9 - 13), Text(TTextId::HitPoints, {std::to_string(h)}));
  canvas.Release();
}

namespace {

// One request per player in the players' order, which DrawPlayerLabels relies on to match boxes
// with players. The font is set first because the text widths are measured with it, and it must be
// the one DrawHitPoints writes in.
std::vector<TLabelRequest> LabelRequests(TTextCanvas& canvas,
                                         const std::vector<TPlayerSprite*>& players) {
  canvas.Font = TFont{};
  std::vector<TLabelRequest> requests;
  requests.reserve(players.size());
  for (const TPlayerSprite* player : players) {
    const std::string text = Text(TTextId::HitPoints, {std::to_string(player->HitPoints)});
    const TImageSprite& body = *player->Body;
    requests.push_back({UsualLabelBox(body.X, body.Y, player->HitPoints, canvas.TextExtent(text).X),
                        Trunc(body.Y) + body.Height});
  }
  return requests;
}

}  // namespace

namespace {

// "P1按键:" before a person's keys, "P2:" before the computer or another side; shortened, a
// person's keys alone in their order (up, down, left, right, bomb: the seat's card says more).
std::string KeyLineOf(const std::vector<TSeatCard>& cards, bool shortened) {
  std::string line;
  for (size_t seat = 0; seat < cards.size(); ++seat) {
    const TSeatCard& card = cards[seat];
    const std::string number = std::to_string(seat + 1);
    // Two spaces part the seats, with none before the first.
    line += seat ? "  " : "";
    // Only a person's entry has a short form; other seats read the same in both.
    if (card.PlayedAtKeys && shortened) {
      line += "P" + number + ": " + card.ShortKeys;
      continue;
    }
    line += card.PlayedAtKeys ? Text(TTextId::HelpPlayerKeys, {number}) : "P" + number + ":";
    for (const std::string& part : card.Lines) line += " " + part;
  }
  return line;
}

}  // namespace

std::string SeatKeyLine(TTextCanvas& canvas, const std::vector<TSeatCard>& cards) {
  canvas.Font = TFont{};
  // Four seats' keys in full run off the line: then the shorter form.
  std::string line = KeyLineOf(cards, false);
  // The line has 790 - 150 = 640 pixels. If the short form is too wide as well, FitToWidth below
  // has the last word.
  if (canvas.TextExtent(line).X > kKeyLineRight - kKeyLineLeft) line = KeyLineOf(cards, true);
  return FitToWidth(canvas.Fonts(), canvas.Font.PixelHeight(), line, kKeyLineRight - kKeyLineLeft);
}

// Decides in DrawPlayTexts between the plain help with bars at their usual places and the seat
// cards with placed labels. A changed rule, a third seat, a computer player or one rebound key is
// enough for the latter.
bool OriginalMatch(const TMatchPlan& plan, const TBindings& bindings) {
  if (!plan.Rules.IsDefault()) return false;
  // A replay's seats are drawn as the people they were (the replay of a match looks like it).
  const auto person = [](const std::string& kind) {
    return IsPersonKind(kind) || kind == kFedSeat;
  };
  return plan.Players.size() == 2 && person(plan.Players[0]) && person(plan.Players[1]) &&
         bindings == DefaultBindings();
}

std::vector<TRect> PlayerLabelBoxes(TTextCanvas& canvas,
                                    const std::vector<TPlayerSprite*>& players) {
  return PlaceLabels(LabelRequests(canvas, players));
}

// Each bar is shifted by the distance between its placed box and its usual one. A box usually at
// top 180 and placed at top 160 gives a shift of -20 down the screen; an unmoved box gives zero.
void DrawPlayerLabels(TTextCanvas& canvas, const std::vector<TPlayerSprite*>& players) {
  const std::vector<TLabelRequest> requests = LabelRequests(canvas, players);
  const std::vector<TRect> boxes = PlaceLabels(requests);
  for (size_t i = 0; i < players.size(); ++i)
    DrawHitPoints(canvas, *players[i],
                  {boxes[i].Left - requests[i].Usual.Left, boxes[i].Top - requests[i].Usual.Top});
}

void DrawRoundTrip(TTextCanvas& canvas, uint32_t roundTripMs) {
  canvas.Brush.Style = TBrushStyle::Clear;
  canvas.Font = TFont{};
  canvas.Font.Color = clWhite;
  canvas.TextOut(700, 2, Text(TTextId::RoundTrip, {std::to_string(roundTripMs)}));
  canvas.Release();
}

// The wins are joined in seat order, as in "2:1". A negative TimeLeftMs stands for a round without
// a clock and picks the text that has none.
std::string RoundLine(const TRoundState& rounds) {
  std::string wins;
  for (size_t seat = 0; seat < rounds.RoundWins.size(); ++seat)
    wins += (seat ? ":" : "") + std::to_string(rounds.RoundWins[seat]);
  const std::string round = std::to_string(rounds.Round);
  if (rounds.TimeLeftMs < 0) return Text(TTextId::RoundLine, {round, wins});
  // Rounded up, so the clock reaches 0:00 only when no time is left: 1 ms shows 0:01, and 61001 ms
  // gives 62 seconds, shown as 1:02.
  const int32_t seconds = (rounds.TimeLeftMs + 999) / 1000;
  const std::string secondsText = std::to_string(seconds % 60);
  const std::string clock =
      std::to_string(seconds / 60) + ":" + (secondsText.size() < 2 ? "0" : "") + secondsText;
  return Text(TTextId::RoundLineTimed, {round, wins, clock});
}

void DrawRoundLine(TTextCanvas& canvas, const TMatchRules& rules, const TRoundState& rounds) {
  // A single round without a time limit has nothing to tell, so the line is left out.
  if (rules.RoundsToWin <= 1 && rules.TimeLimitS == 0) return;
  canvas.Brush.Style = TBrushStyle::Clear;
  canvas.Font = TFont{};
  canvas.Font.Color = TColor(0x00FFFF);  // yellow: apart from the white help text
  // Right of the help block's first line, left of the side panel.
  canvas.TextOut(440, 2, RoundLine(rounds));
  canvas.Release();
}

void DrawNetStatus(TTextCanvas& canvas, const std::string& text) {
  canvas.Brush.Style = TBrushStyle::Clear;
  canvas.Font = TFont{};
  canvas.Font.Color = clBlack;
  // An address as long as a host name may be stays on the screen.
  canvas.TextOut(10, 34, FitToWidth(canvas.Fonts(), canvas.Font.PixelHeight(), text, 780));
  canvas.Release();
}

// P and Pause are handled before the check for a paused match, as they both open and close the
// panel. The other keys reach the panel only while it is up.
void TPlayScreen::KeyDown(uint16_t key, TShiftState shift) {
  TMatchSession& session = host_.Session();
  if (key == vk::Letter('P') || key == vk::Pause) {
    // A match that cannot stand still (the other side plays on) opens no panel.
    if (!session.Paused()) pause_.Reset();
    session.SetPaused(!session.Paused());
    return;
  }
  // Alt+Enter stays the display switch.
  if (!session.Paused() || shift.Alt) return;
  if (const auto choice = pause_.Key(key)) Choose(*choice);
}

void TPlayScreen::Choose(TPauseChoice choice) {
  switch (choice) {
    case TPauseChoice::Resume:
      host_.Session().SetPaused(false);
      break;
    case TPauseChoice::Title:
      host_.BackToTitle();
      break;
    case TPauseChoice::Quit:
      host_.Close();
      break;
  }
}

// Without an exit button no point is inside it, so callers need not check the pointer themselves.
// The position is cut to whole pixels before the test.
bool TPlayScreen::InExitButton(int32_t x, int32_t y) const {
  const TButtonSprite* button = parts_.FExitButton;
  if (!button) return false;
  const int32_t left = Trunc(button->X);
  const int32_t top = Trunc(button->Y);
  return Contains({left, top, left + button->Width, top + button->Height}, x, y);
}

void TPlayScreen::MouseMove(int32_t x, int32_t y) {
  if (parts_.FCursor) {
    parts_.FCursor->X = x;
    parts_.FCursor->Y = y;
  }
  // Frame 3 shows the button under the mouse, frame 2 the button otherwise.
  if (parts_.FExitButton) parts_.FExitButton->FirstFrame = InExitButton(x, y) ? 3 : 2;
  if (host_.Session().Paused()) pause_.Hover(x, y);
}

// The exit button is tested first and works whether or not the match is paused; the panel's
// buttons count only during a pause.
void TPlayScreen::MouseUp(TMouseButton, int32_t x, int32_t y) {
  if (InExitButton(x, y)) {
    host_.Close();
    return;
  }
  if (!host_.Session().Paused()) return;
  if (const auto choice = pause_.Click(x, y)) Choose(*choice);
}

// Runs the session for one frame, then passes on what came of it: the round trip time, the new
// sounds and at last the result. Draw relies on the ticked_ set here, so Update has to come before
// it in a frame.
void TPlayScreen::Update(int32_t lag) {
  TMatchSession& session = host_.Session();
  // The cues already listed are counted before the frame, so that only those added by it are
  // played: with 5 before and 7 after, the cues at 5 and 6 sound.
  const size_t heard = session.FrameCues().size();
  // Cleared first, so that a frame which throws leaves no tick for Draw to put texts on.
  ticked_ = false;
  try {
    ticked_ = session.Frame(host_.Now(), lag, parts_.DXInput, &parts_.DXDraw.Surface());
  } catch (...) {
    // Whatever was thrown goes to the host as the match's failure, and the session is not asked
    // for sounds or a result afterwards.
    host_.MatchFailed(std::current_exception());
    return;
  }
  roundTrip_ = session.RoundTripMs();
  for (size_t i = heard; i < session.FrameCues().size(); ++i)
    host_.PlaySound(SoundEventName(session.FrameCues()[i].Event), session.FrameCues()[i].Variant);
  // Comes after the sounds, so those of the deciding tick are still started.
  if (session.ResultIn()) host_.ShowResult();
}

void TPlayScreen::Draw() {
  TTextCanvas& canvas = parts_.DXDraw.Canvas();
  TMatchSession& session = host_.Session();
  if (session.Paused() && session.Match()) {
    // No tick runs: the last tick's picture is drawn again under the panel, so that nothing
    // drawn over it in an earlier frame (a notice) stays behind.
    session.Match()->Draw(parts_.DXDraw.Surface());
    DrawTexts();
    pause_.Draw(canvas);
    return;
  }
  // A network frame may run no tick: the last picture stays then.
  if (!ticked_ || !session.Match()) return;
  DrawTexts();
}

// keyHelp is used only for a match that passes OriginalMatch; any other builds its key line from
// the seat cards. The player labels come last and so lie over the help, the cards and the legend.
void DrawPlayTexts(TTextCanvas& canvas, TSurface& surface, const TPictureCollection& images,
                   int32_t framesPerSecond, const std::string& keyHelp, const TMatchPlan& plan,
                   const TBindings& bindings, const std::vector<std::string>& names,
                   const std::vector<TPlayerSprite*>& players) {
  if (OriginalMatch(plan, bindings)) {
    DrawPlayHelp(canvas, framesPerSecond, keyHelp);
    for (const TPlayerSprite* player : players) DrawHitPoints(canvas, *player);
    return;
  }
  const std::vector<TSeatCard> cards = SeatCards(plan, bindings, names);
  DrawPlayHelp(canvas, framesPerSecond, SeatKeyLine(canvas, cards));
  DrawSeatCards(canvas, cards);
  if (plan.Rules.PowerUps == TPowerUpSet::Extended)
    DrawExtendedPowerUps(canvas, surface, images.FindImage("legend"));
  DrawPlayerLabels(canvas, players);
}

// Needs a match in the session, since its players are read through the pointer; both calls in Draw
// come after that check.
void TPlayScreen::DrawTexts() {
  TTextCanvas& canvas = parts_.DXDraw.Canvas();
  TMatchSession& session = host_.Session();
  DrawPlayTexts(canvas, parts_.DXDraw.Surface(), parts_.Images,
                parts_.Application.Timer.FramesPerSecond(), host_.KeyHelp(), session.Plan(),
                host_.Settings().Bindings, SeatNames(parts_, session.Plan()),
                session.Match()->FPlayers);
  TMatchState state;
  // Must run before DrawRoundLine, which reads the rounds out of state.
  AddRoundState(state, session);
  DrawRoundLine(canvas, session.Rounds().Rules(), *state.Rounds);
  if (roundTrip_) DrawRoundTrip(canvas, *roundTrip_);
}

// A level that names no music of its own gets kDefaultPlayMusic.
std::string_view TPlayScreen::Music() const {
  const std::string& music = host_.Session().LevelMusic();
  return music.empty() ? std::string_view(kDefaultPlayMusic) : std::string_view(music);
}

}  // namespace bb
