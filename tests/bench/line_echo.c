/* The start-up yardstick: a plain C program that does what reaching the
   first prompt takes, one line written and one read, then one line more. */

#include <stdio.h>

int main(void) {
  char line[256];
  fputs("N ? ", stdout);
  fflush(stdout);
  if (fgets(line, sizeof line, stdin) != NULL) fputs(line, stdout);
  return 0;
}
