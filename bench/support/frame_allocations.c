// Heap allocations per frame of a whole, unmodified process, loaded with LD_PRELOAD:
//
//   MELODYBLOOM_ALLOC_LOG=out.txt LD_PRELOAD=libframe_allocations.so melodybloom --play 1 ...
//
// Every malloc, calloc, realloc and aligned allocation of every thread is counted (C++'s
// operator new and SDL_malloc end in malloc); a frame ends at each SDL_RenderPresent. At exit
// the log gets one line per frame: the frame's end as unix time in seconds, the allocations of
// all threads and those of the thread that presents. bench/frame_allocations.sh reads it.
//
// With MELODYBLOOM_ALLOC_TRACE=trace.txt, the allocations from the frame numbered
// MELODYBLOOM_ALLOC_TRACE_FROM on (default 300, past loading) also record where they come from:
// each distinct call stack once, written at exit as "count frames smallest largest after" (the
// allocations, the frames they were made in, their sizes in bytes, 1 if all came after the last
// frame) and one line
// per return address, "module offset symbol" (offsets for addr2line).
#define _GNU_SOURCE
#include <dlfcn.h>
#include <execinfo.h>
#include <stdatomic.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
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

enum { kDepth = 40, kStacks = 1 << 12 };

struct Stack {
    void* at[kDepth];
    int depth;
    unsigned frames; // presented frames it was seen in
    unsigned count;
    unsigned lastFrame;
    size_t smallest, largest; // bytes asked for
};

static struct Stack stacks[kStacks];
static atomic_flag stacksLock = ATOMIC_FLAG_INIT;
static unsigned stacksDropped;
static int tracing;                  // 1 once MELODYBLOOM_ALLOC_TRACE is read and set
static unsigned traceFrom = 300;
static _Thread_local int inTrace; // backtrace() may allocate on its first call

static void record(size_t size) {
    if (inTrace)
        return;
    unsigned frame = atomic_load_explicit(&frameCount, memory_order_relaxed);
    if (frame < traceFrom)
        return;
    inTrace = 1;
    void* at[kDepth];
    int depth = backtrace(at, kDepth);
    uint64_t hash = 1469598103934665603ull;
    for (int i = 0; i < depth; ++i)
        hash = (hash ^ (uint64_t)(uintptr_t)at[i]) * 1099511628211ull;
    while (atomic_flag_test_and_set_explicit(&stacksLock, memory_order_acquire))
        ;
    unsigned slot = (unsigned)(hash % kStacks);
    int kept = 0;
    for (unsigned probe = 0; probe < kStacks && !kept; ++probe, slot = (slot + 1) % kStacks) {
        struct Stack* s = &stacks[slot];
        if (s->count == 0) {
            memcpy(s->at, at, sizeof(void*) * (size_t)depth);
            s->depth = depth;
        } else if (s->depth != depth || memcmp(s->at, at, sizeof(void*) * (size_t)depth)) {
            continue;
        }
        if (s->count == 0 || s->lastFrame != frame)
            ++s->frames;
        if (s->count == 0 || size < s->smallest)
            s->smallest = size;
        if (size > s->largest)
            s->largest = size;
        s->lastFrame = frame;
        ++s->count;
        kept = 1;
    }
    if (!kept)
        ++stacksDropped;
    atomic_flag_clear_explicit(&stacksLock, memory_order_release);
    inTrace = 0;
}

static void count(size_t size) {
    atomic_fetch_add_explicit(&all, 1, memory_order_relaxed);
    ++mine;
    if (tracing)
        record(size);
}

__attribute__((constructor)) static void startTrace(void) {
    if (!getenv("MELODYBLOOM_ALLOC_TRACE"))
        return;
    const char* from = getenv("MELODYBLOOM_ALLOC_TRACE_FROM");
    if (from)
        traceFrom = (unsigned)strtoul(from, NULL, 10);
    void* warm[4];
    inTrace = 1;
    backtrace(warm, 4); // loads the unwinder now, not inside a counted frame
    inTrace = 0;
    tracing = 1;
}

void* malloc(size_t size) {
    count(size);
    return __libc_malloc(size);
}

void* calloc(size_t n, size_t size) {
    count(n * size);
    return __libc_calloc(n, size);
}

void* realloc(void* p, size_t size) {
    count(size);
    return __libc_realloc(p, size);
}

void* memalign(size_t alignment, size_t size) {
    count(size);
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
    count(size);
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
    count(size);
    void* p = __libc_memalign(alignment, size);
    if (!p)
        return 12; // ENOMEM
    *out = p;
    return 0;
}

// While tracing, libraries stay loaded (SDL unloads the GL driver at exit), so that the stacks
// can still be named when they are written.
int dlclose(void* handle) {
    static int (*real)(void*);
    if (tracing)
        return 0;
    if (!real)
        real = (int (*)(void*))dlsym(RTLD_NEXT, "dlclose");
    return real(handle);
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

__attribute__((destructor)) static void writeTrace(void) {
    const char* path = getenv("MELODYBLOOM_ALLOC_TRACE");
    if (!path || !tracing)
        return;
    tracing = 0;
    FILE* out = fopen(path, "w");
    if (!out)
        return;
    unsigned n = atomic_load(&frameCount);
    fprintf(out, "# frames %u to %u, %u stacks not kept\n", traceFrom, n, stacksDropped);
    Dl_info self;
    if (!dladdr((void*)&record, &self))
        self.dli_fbase = NULL;
    for (unsigned i = 0; i < kStacks; ++i) {
        const struct Stack* s = &stacks[i];
        if (s->count == 0)
            continue;
        // Made after the last frame (the closing screenshot, shutting down) or not.
        fprintf(out, "%u %u %zu %zu %d\n", s->count, s->frames, s->smallest, s->largest,
                s->frames == 1 && s->lastFrame == n);
        for (int j = 0; j < s->depth; ++j) {
            Dl_info info = {0};
            if (dladdr(s->at[j], &info) && info.dli_fbase == self.dli_fbase)
                continue; // the counter's own frames
            if (info.dli_fname)
                // The return address less one lies inside the call.
                fprintf(out, "  %s 0x%lx %s\n", info.dli_fname,
                        (unsigned long)((uintptr_t)s->at[j] - 1 - (uintptr_t)info.dli_fbase),
                        info.dli_sname ? info.dli_sname : "?");
            else
                fprintf(out, "  ? %p ?\n", s->at[j]);
        }
    }
    fclose(out);
}
