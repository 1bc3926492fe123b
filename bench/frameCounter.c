/* Preloaded into the viewer or the reference renderer to measure them from
 * outside: counts their buffer swaps at glfwSwapBuffers, and their draw calls
 * at the glDrawArrays and glDrawElements of frameCount.c (see there for what
 * is measured and the variables that drive it). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stddef.h>

#include "frameCount.h"

typedef struct GLFWwindow GLFWwindow;

void glfwSwapBuffers(GLFWwindow* window)
{
    static void (*realSwap)(GLFWwindow*);
    if (realSwap == NULL)
        realSwap = (void (*)(GLFWwindow*))dlsym(RTLD_NEXT, "glfwSwapBuffers");
    realSwap(window);
    countFrame();
}
