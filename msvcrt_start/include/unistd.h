/* POSIX declares getcwd here; wine's unistd.h leaves it to direct.h. */
#include_next <unistd.h>
#include <direct.h>
