/* Runs a program with the moment it is started handed to it:
 *   stamp_exec PROGRAM [ARGS...]
 * reads the monotonic clock, puts it in DECANT_EXEC_NS and replaces itself
 * with PROGRAM. The game and the empty SDL2 program, when they find that
 * variable, print "first-frame-us N" on stderr right after their first frame
 * is presented: N is the time from exec to that frame, loading of shared
 * libraries included, and nothing of what comes after it (shutting down). */
#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: stamp_exec PROGRAM [ARGS...]\n");
    return 2;
  }
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  char value[32];
  snprintf(value, sizeof value, "%lld", (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec);
  setenv("DECANT_EXEC_NS", value, 1);
  execvp(argv[1], argv + 1);
  perror(argv[1]);
  return 127;
}
