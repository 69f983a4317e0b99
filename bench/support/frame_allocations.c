// Heap allocations per frame of a whole, unmodified process, loaded with LD_PRELOAD:
//
//   MELODYBLOOM_ALLOC_LOG=out.txt LD_PRELOAD=libframe_allocations.so melodybloom --play 1 ...
//
// Every malloc, calloc, realloc and aligned allocation of every thread is counted (C++'s
// operator new and SDL_malloc end in malloc); a frame ends at each SDL_RenderPresent. At exit
// the log gets one line per frame: the frame's end as unix time in seconds, the allocations of
// all threads and those of the thread that presents. bench/frame_allocations.sh reads it.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdatomic.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* p, size_t size);
extern void* __libc_memalign(size_t alignment, size_t size);

enum { kMaxFrames = 1 << 17 };

struct Frame {
    double end;
    unsigned all;
    unsigned presenter;
};

// Static, so that keeping the record allocates nothing.
static struct Frame frames[kMaxFrames];
static atomic_uint frameCount;
static atomic_uint all;
static _Thread_local unsigned mine;

static void count(void) {
    atomic_fetch_add_explicit(&all, 1, memory_order_relaxed);
    ++mine;
}

void* malloc(size_t size) {
    count();
    return __libc_malloc(size);
}

void* calloc(size_t n, size_t size) {
    count();
    return __libc_calloc(n, size);
}

void* realloc(void* p, size_t size) {
    count();
    return __libc_realloc(p, size);
}

void* memalign(size_t alignment, size_t size) {
    count();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
    count();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
    count();
    void* p = __libc_memalign(alignment, size);
    if (!p)
        return 12; // ENOMEM
    *out = p;
    return 0;
}

void SDL_RenderPresent(void* renderer) {
    static void (*real)(void*);
    if (!real)
        real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    real(renderer);
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    unsigned index = atomic_fetch_add(&frameCount, 1);
    if (index < kMaxFrames) {
        frames[index].end = (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
        frames[index].all = atomic_exchange(&all, 0);
        frames[index].presenter = mine;
    }
    mine = 0;
}

__attribute__((destructor)) static void writeLog(void) {
    const char* path = getenv("MELODYBLOOM_ALLOC_LOG");
    if (!path)
        return;
    FILE* out = fopen(path, "w");
    if (!out)
        return;
    unsigned n = atomic_load(&frameCount);
    if (n > kMaxFrames)
        n = kMaxFrames;
    for (unsigned i = 0; i < n; ++i)
        fprintf(out, "%.6f %u %u\n", frames[i].end, frames[i].all, frames[i].presenter);
    fclose(out);
}
