/* The whole-process yardstick: N! (13500 unless an argument gives N) from
   GMP, written as decimal digits on the standard output in one go. */

#include <gmp.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  const unsigned long n = argc > 1 ? strtoul(argv[1], NULL, 10) : 13500;
  mpz_t value;
  mpz_init(value);
  mpz_fac_ui(value, n);
  char* text = mpz_get_str(NULL, 10, value);
  puts(text);
  free(text);
  mpz_clear(value);
  return 0;
}
