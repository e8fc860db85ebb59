/* The entry point of a console program: the C runtime's arguments, the
 * static initialisers, main, and exit, which runs what atexit registered
 * (the process's exit table runs this program's). */
#include "crt_start.h"

int main(int argc, char** argv, char** envp);

__declspec(dllimport) void _set_app_type(int type);
__declspec(dllimport) int _configure_narrow_argv(int mode);
__declspec(dllimport) int _initialize_narrow_environment(void);
__declspec(dllimport) int* __p___argc(void);
__declspec(dllimport) char*** __p___argv(void);
__declspec(dllimport) char** _get_initial_narrow_environment(void);
__declspec(dllimport) __attribute__((noreturn)) void exit(int status);

#define ZOCRT_CONSOLE_APP 1
#define ZOCRT_ARGV_UNEXPANDED 1

int mainCRTStartup(void) {
    _set_app_type(ZOCRT_CONSOLE_APP);
    _configure_narrow_argv(ZOCRT_ARGV_UNEXPANDED);
    _initialize_narrow_environment();
    if (!zocrt_run_initializers() || _crt_atexit(zocrt_run_exit_table) != 0) exit(255);
    exit(main(*__p___argc(), *__p___argv(), _get_initial_narrow_environment()));
}
