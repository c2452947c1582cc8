#include "platform/audio_device_alsa.h"

#include <dlfcn.h>

namespace bb {

namespace {

// The same library SDL's ALSA driver loads (one copy per process, whoever loads it first).
constexpr const char* kAlsaSoname = "libasound.so.2";

// snd_lib_error_handler_t; a null handler puts back the library's own, which prints.
using TAlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                   const char* format, ...);
using TSetErrorHandler = int (*)(TAlsaErrorHandler handler);

void Drop(const char*, int, const char*, int, const char*, ...) {}

TSetErrorHandler SetHandlerOf(void* library) {
  return library ? reinterpret_cast<TSetErrorHandler>(dlsym(library, "snd_lib_error_set_handler"))
                 : nullptr;
}

}  // namespace

TQuietAlsaMessages::TQuietAlsaMessages() : library_(dlopen(kAlsaSoname, RTLD_LAZY | RTLD_LOCAL)) {
  if (const TSetErrorHandler set = SetHandlerOf(library_)) set(&Drop);
}

TQuietAlsaMessages::~TQuietAlsaMessages() {
  if (!library_) return;
  if (const TSetErrorHandler set = SetHandlerOf(library_)) set(nullptr);
  dlclose(library_);
}

}  // namespace bb
