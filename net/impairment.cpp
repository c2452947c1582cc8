/*
 * Turns a settings text such as "delay=50,loss=2" into numbers and back, and applies its delay,
 * jitter, loss and reorder values to outgoing packets. Push settles a packet's fate on entry: it
 * is dropped and counted, or held with the time it falls due, until ReleaseDue takes it out. The
 * fates depend on the seed and the order of pushes, since each push advances one shared generator.
 */
#include "net/impairment.h"

#include <charconv>

#include "net/net_errors.h"

namespace bb::net {
namespace {

uint64_t Number(std::string_view name, std::string_view value, uint64_t max) {
  uint64_t n = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
  // from_chars stops at the first character that is no digit, so the end check catches "12x"; ec
  // catches a number too big for 64 bits.
  if (value.empty() || ec != std::errc() || end != value.data() + value.size() || n > max)
    throw ENetError("bad impairment \"" + std::string(name) + "=" + std::string(value) +
                    "\": a whole number from 0 to " + std::to_string(max) + " is needed");
  return n;
}

}  // namespace

TImpairment ParseImpairment(std::string_view text) {
  TImpairment im;
  while (!text.empty()) {
    const size_t comma = text.find(',');
    const std::string_view part = text.substr(0, comma);
    // "delay=5," passes, as nothing is left after the comma, but "delay=5,,loss=1" throws on its
    // empty part.
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    const size_t eq = part.find('=');
    if (eq == std::string_view::npos)
      throw ENetError("bad impairment \"" + std::string(part) +
                      "\": delay=MS,jitter=MS,loss=PCT,reorder=PCT,seed=N,drop=PCT expected");
    const std::string_view name = part.substr(0, eq), value = part.substr(eq + 1);
    constexpr uint64_t kMaxMs = 10000;
    if (name == "delay")
      im.DelayMs = uint32_t(Number(name, value, kMaxMs));
    else if (name == "jitter")
      im.JitterMs = uint32_t(Number(name, value, kMaxMs));
    else if (name == "loss")
      im.LossPercent = uint32_t(Number(name, value, 100));
    else if (name == "reorder")
      im.ReorderPercent = uint32_t(Number(name, value, 100));
    else if (name == "seed")
      im.Seed = Number(name, value, UINT64_MAX);
    else if (name == "drop")
      im.DropPercent = uint32_t(Number(name, value, 100));
    else
      throw ENetError("unknown impairment \"" + std::string(name) +
                      "\" (delay, jitter, loss, reorder, seed, drop)");
  }
  return im;
}

std::string FormatImpairment(const TImpairment& im) {
  return "delay=" + std::to_string(im.DelayMs) + ",jitter=" + std::to_string(im.JitterMs) +
         ",loss=" + std::to_string(im.LossPercent) +
         ",reorder=" + std::to_string(im.ReorderPercent) + ",seed=" + std::to_string(im.Seed) +
         (im.DropPercent ? ",drop=" + std::to_string(im.DropPercent) : "");
}

TImpairedQueue::TImpairedQueue(const TImpairment& impairment)
    : impairment_(impairment), random_(impairment.Seed) {}

// mt19937_64's sequence is fixed by the standard (the distributions are not): plain remainders
// keep the fates the same on every machine.
uint32_t TImpairedQueue::Draw(uint32_t below) { return uint32_t(random_() % below); }

void TImpairedQueue::Push(uint32_t nowMs, std::vector<uint8_t> bytes, bool reliable) {
  // Every packet takes the same draws whatever the settings, so one setting never shifts the
  // fates another one decides.
  const uint32_t lossRoll = Draw(100), reorderRoll = Draw(100);
  // With a delay of 5 and a jitter of 10 this draws 0 to 20, so the sum runs from -5 to 15; below
  // 0 it becomes 0, as no packet can fall due before its push.
  const uint32_t jitter = Draw(2 * impairment_.JitterMs + 1);
  const int64_t delay =
      int64_t(impairment_.DelayMs) + int64_t(jitter) - int64_t(impairment_.JitterMs);
  uint32_t due = nowMs + uint32_t(delay > 0 ? delay : 0);
  if (reliable) {
    // Moved up to the previous reliable packet's time; ReleaseDue breaks the tie by push order, so
    // the two stay in order.
    if (anyReliable_ && Before(due, lastReliableDue_)) due = lastReliableDue_;
    anyReliable_ = true;
    lastReliableDue_ = due;
  } else {
    if (lossRoll < impairment_.LossPercent) {
      ++lost_;
      return;
    }
    // Held two frames longer than its neighbours: the next packets arrive first.
    if (reorderRoll < impairment_.ReorderPercent) due += 2 * 16 + impairment_.JitterMs;
  }
  held_.push_back({due, reliable, std::move(bytes)});
}

uint32_t TImpairedQueue::WaitMs(uint32_t nowMs) const {
  uint32_t wait = UINT32_MAX;
  for (const THeld& p : held_) {
    // An overdue packet gives 0, where the plain subtraction would wrap to a huge wait.
    const uint32_t w = Before(nowMs, p.DueMs) ? p.DueMs - nowMs : 0;
    if (w < wait) wait = w;
  }
  return wait;
}

}  // namespace bb::net
