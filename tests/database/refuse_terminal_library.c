/* Preloaded by test_library_loading: the terminal database's library cannot
   be loaded, as on a machine without it, and each name refused is noted in
   the file that FATTORIALE_REFUSED_LIBRARIES names. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

void* dlopen(const char* file, int mode) {
  if (file != NULL && (strstr(file, "tinfo") != NULL || strstr(file, "ncurses") != NULL)) {
    const char* log = getenv("FATTORIALE_REFUSED_LIBRARIES");
    int fd = log != NULL ? open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600) : -1;
    if (fd >= 0) {
      ssize_t written = write(fd, file, strlen(file));
      written += write(fd, "\n", 1);
      (void)written;
      close(fd);
    }
    return NULL;
  }
  void* (*next)(const char*, int) = (void* (*)(const char*, int))dlsym(RTLD_NEXT, "dlopen");
  return next(file, mode);
}
