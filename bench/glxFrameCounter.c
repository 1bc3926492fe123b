/* Preloaded to count buffer swaps one level lower, at glXSwapBuffers, where a
 * Windows program under Wine and a GLFW program on Linux meet: both reach it
 * through a function pointer, GLFW by dlsym on libGL, Wine's X11 driver by
 * glXGetProcAddressARB (itself found by dlsym). So dlsym is wrapped, and for
 * those two names hands out wrappers that count; so it does for the draw
 * calls, which Wine looks up by name too (see frameCount.c for what is
 * measured). Every other lookup is passed on as asked. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <string.h>

#include "frameCount.h"

typedef void (*Function)(void);
typedef void (*SwapBuffers)(void* display, unsigned long drawable);
typedef Function (*GetProcAddress)(const unsigned char* name);

static SwapBuffers realSwapBuffers;
static GetProcAddress realGetProcAddress;

static void countingSwapBuffers(void* display, unsigned long drawable)
{
    realSwapBuffers(display, drawable);
    countFrame();
}

static void* swapWrapperFor(void* found)
{
    realSwapBuffers = (SwapBuffers)found;
    return (void*)countingSwapBuffers;
}

static Function countingGetProcAddress(const unsigned char* name)
{
    Function found = realGetProcAddress(name);
    if (found == NULL)
        return found;
    if (strcmp((const char*)name, "glXSwapBuffers") == 0)
        return (Function)swapWrapperFor((void*)found);
    void* draw = drawWrapperFor((const char*)name, (void*)found);
    return draw != NULL ? (Function)draw : found;
}

void* dlsym(void* handle, const char* name)
{
    static void* (*realDlsym)(void*, const char*);
    if (realDlsym == NULL)
        realDlsym = (void* (*)(void*, const char*))dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.2.5");
    void* found = realDlsym(handle, name);
    if (found == NULL || handle == RTLD_NEXT)
        return found;
    if (strcmp(name, "glXSwapBuffers") == 0)
        return swapWrapperFor(found);
    if (strcmp(name, "glXGetProcAddressARB") == 0 || strcmp(name, "glXGetProcAddress") == 0) {
        realGetProcAddress = (GetProcAddress)found;
        return (void*)countingGetProcAddress;
    }
    void* draw = drawWrapperFor(name, found);
    return draw != NULL ? draw : found;
}
