#pragma once
// A sprite for tests: writes what happens to it into a shared log and runs optional hooks from
// its virtual operations, so a test can make it create, kill or move sprites mid-walk.
#include <functional>
#include <string>
#include <vector>

#include "sprites/sprite.h"

namespace bb::test {

using TLog = std::vector<std::string>;

class TProbe : public TSprite {
 public:
  TProbe(TSprite* parent, std::string name, TLog* log = nullptr)
      : TSprite(parent), Name(std::move(name)), log_(log) {}
  ~TProbe() override { Write("free"); }

  std::string Name;
  std::function<void(TProbe&)> OnStep, OnPaint;
  std::function<void(TProbe&, TSprite&, bool&)> OnHit;
  std::function<bool(TProbe&, TSprite&)> OnAccepts;
  std::vector<std::string> Hits;  // names of the sprites this one hit, in order
  int32_t Steps = 0, Paints = 0;

  void Step(int32_t) override {
    ++Steps;
    Write("step");
    if (OnStep) OnStep(*this);
  }
  void Paint() override {
    ++Paints;
    Write("paint");
    if (OnPaint) OnPaint(*this);
  }
  void Hit(TSprite& other, bool& done) override {
    auto* probe = dynamic_cast<TProbe*>(&other);
    Hits.push_back(probe ? probe->Name : "?");
    if (OnHit) OnHit(*this, other, done);
  }
  bool Accepts(TSprite& other) override { return OnAccepts ? OnAccepts(*this, other) : true; }

 private:
  void Write(const std::string& what) {
    if (log_) log_->push_back(what + " " + Name);
  }
  TLog* log_;
};

// Names of the sprites in a parent's draw order.
inline std::vector<std::string> DrawNames(const TSprite& parent) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < parent.DrawCount(); ++i)
    names.push_back(static_cast<TProbe*>(parent.DrawAt(i))->Name);
  return names;
}

// Log entries that start with a verb ("paint", "step", "free"), without the verb.
inline std::vector<std::string> Only(const TLog& log, const std::string& verb) {
  std::vector<std::string> names;
  for (const auto& entry : log)
    if (entry.rfind(verb + " ", 0) == 0) names.push_back(entry.substr(verb.size() + 1));
  return names;
}

}  // namespace bb::test
