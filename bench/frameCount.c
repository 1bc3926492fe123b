/* Counts the frames of the program it is preloaded into, after a warm-up,
 * with the wall clock and the swapping (main) thread's CPU clock, writes one
 * result line and ends the process after a frame and time budget. A frame is
 * a buffer swap with a draw call before it. Driven by environment variables
 * so that the program under test stays unchanged:
 *   BENCH_OUT          file the result line is written to
 *   BENCH_WARMUP       frames before the measurement starts (default 1)
 *   BENCH_FRAMES       least number of measured frames; 0 ends at the first frame
 *   BENCH_SECONDS_MS   least measured wall time in milliseconds (default 0)
 *   BENCH_START_NS     CLOCK_MONOTONIC reading taken just before exec
 * The line: frames wall_s thread_cpu_s first_frame_s */
#define _GNU_SOURCE
#include "frameCount.h"

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef void (*DrawArrays)(unsigned mode, int first, int count);
typedef void (*DrawElements)(unsigned mode, int count, unsigned type, const void* indices);

static DrawArrays realDrawArrays;
static DrawElements realDrawElements;
static int drawnSinceSwap;

void glDrawArrays(unsigned mode, int first, int count)
{
    if (realDrawArrays == NULL)
        realDrawArrays = (DrawArrays)dlsym(RTLD_NEXT, "glDrawArrays");
    realDrawArrays(mode, first, count);
    drawnSinceSwap = 1;
}

void glDrawElements(unsigned mode, int count, unsigned type, const void* indices)
{
    if (realDrawElements == NULL)
        realDrawElements = (DrawElements)dlsym(RTLD_NEXT, "glDrawElements");
    realDrawElements(mode, count, type, indices);
    drawnSinceSwap = 1;
}

void* drawWrapperFor(const char* name, void* found)
{
    if (strcmp(name, "glDrawArrays") == 0) {
        realDrawArrays = (DrawArrays)found;
        return (void*)glDrawArrays;
    }
    if (strcmp(name, "glDrawElements") == 0) {
        realDrawElements = (DrawElements)found;
        return (void*)glDrawElements;
    }
    return NULL;
}

static double seconds(clockid_t clock)
{
    struct timespec now;
    clock_gettime(clock, &now);
    return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}

static long setting(const char* name, long fallback)
{
    const char* value = getenv(name);
    return value != NULL && *value != '\0' ? atol(value) : fallback;
}

static void finish(long frames, double wall, double cpu, double firstFrame)
{
    const char* path = getenv("BENCH_OUT");
    FILE* out = path != NULL ? fopen(path, "w") : stderr;
    if (out != NULL) {
        fprintf(out, "%ld %.6f %.6f %.6f\n", frames, wall, cpu, firstFrame);
        fflush(out);
    }
    _exit(0);
}

void countFrame(void)
{
    static int configured;
    static long drawnFrames, warmup, minFrames;
    static double minSeconds, firstFrame, wallStart, cpuStart;
    if (!configured) {
        configured = 1;
        warmup = setting("BENCH_WARMUP", 1);
        minFrames = setting("BENCH_FRAMES", 10);
        minSeconds = (double)setting("BENCH_SECONDS_MS", 0) / 1000.0;
    }
    if (!drawnSinceSwap)
        return;
    drawnSinceSwap = 0;
    ++drawnFrames;
    if (drawnFrames == 1) {
        const char* start = getenv("BENCH_START_NS");
        if (start != NULL)
            firstFrame = seconds(CLOCK_MONOTONIC) - (double)atoll(start) * 1e-9;
        if (minFrames == 0)
            finish(0, 0, 0, firstFrame);
    }
    if (drawnFrames == warmup) {
        wallStart = seconds(CLOCK_MONOTONIC);
        cpuStart = seconds(CLOCK_THREAD_CPUTIME_ID);
        return;
    }
    if (drawnFrames > warmup && drawnFrames - warmup >= minFrames) {
        const double wall = seconds(CLOCK_MONOTONIC) - wallStart;
        if (wall >= minSeconds)
            finish(drawnFrames - warmup, wall, seconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart, firstFrame);
    }
}
