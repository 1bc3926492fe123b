/* The measurement shared by the preloaded frame counters: called once after
 * every buffer swap of the program under test. */
#ifndef SNGVIEW_BENCH_FRAME_COUNT_H
#define SNGVIEW_BENCH_FRAME_COUNT_H

void countFrame(void);

#endif
