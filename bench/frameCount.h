/* The measurement shared by the preloaded frame counters: countFrame is
 * called after every buffer swap of the program under test, and counts it as
 * a frame only when a draw call came since the swap before (a toolkit's own
 * swap, of a window just made, draws nothing and is no frame). The draw calls
 * are counted by the glDrawArrays and glDrawElements defined here, which the
 * program's own calls reach through the preload and a lookup by name through
 * drawWrapperFor. */
#ifndef SNGVIEW_BENCH_FRAME_COUNT_H
#define SNGVIEW_BENCH_FRAME_COUNT_H

void countFrame(void);

/* For a lookup of `name` that found `found`: the counting wrapper of that draw
 * function (which then calls `found`), or NULL when `name` is no draw call. */
void* drawWrapperFor(const char* name, void* found);

#endif
