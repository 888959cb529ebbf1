// Loaded with LD_PRELOAD into a test: after every third thread the process
// makes (every HELD_BACK_EVERY-th, when set), the thread that made it is held
// back for 0.3 s, as the scheduler of a busy machine can hold back a thread
// that starts others while those it started run on. A reading that counts on
// its threads starting in time hangs or loses work under it.

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <pthread.h>
#include <time.h>

namespace {

using CreateThread = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

constexpr timespec kHeldBack{0, 300'000'000};

int HeldBackEvery() {
    const char* every = std::getenv("HELD_BACK_EVERY");
    return every != nullptr && std::atoi(every) > 0 ? std::atoi(every) : 3;
}

} // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*start)(void*), void* argument) {
    static const auto create = reinterpret_cast<CreateThread>(dlsym(RTLD_NEXT, "pthread_create"));
    static const int every = HeldBackEvery();
    static std::atomic<int> made = 0;
    const int result = create(thread, attributes, start, argument);
    if (result == 0 && ++made % every == 0) {
        nanosleep(&kHeldBack, nullptr);
    }
    return result;
}
