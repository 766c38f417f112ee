#include "core/CoreState.h"

#include <utility>

HelperFlagState HelperFlags;

namespace core {

namespace {
std::function<void()>& BeepHandler() {
  static std::function<void()> handler;
  return handler;
}
}  // namespace

void SoundBeep() {
  if (BeepHandler()) BeepHandler()();
}

void SetBeepHandler(std::function<void()> handler) { BeepHandler() = std::move(handler); }

}  // namespace core
