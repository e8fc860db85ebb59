/* The entry point of a DLL: static initialisers on load, the functions
 * registered with atexit (static destructors among them) on unload. */
#include "crt_start.h"

int __stdcall DllMain(void* module, unsigned long reason, void* reserved);

int __stdcall _DllMainCRTStartup(void* module, unsigned long reason, void* reserved) {
    if (reason == ZOCRT_DLL_PROCESS_ATTACH) {
        if (!zocrt_run_initializers()) return 0;
        if (!DllMain(module, reason, reserved)) {
            zocrt_run_exit_table();
            return 0;
        }
        return 1;
    }
    const int result = DllMain(module, reason, reserved);
    if (reason == ZOCRT_DLL_PROCESS_DETACH) zocrt_run_exit_table();
    return result;
}
