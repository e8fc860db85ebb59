/* Declarations shared by the start-up unit's files: the few Windows and
 * universal C runtime functions it calls, declared here so that it needs
 * no headers. */
#pragma once

typedef void (*zocrt_void_fn)(void);
typedef int (*zocrt_int_fn)(void);
typedef void (__stdcall *zocrt_tls_fn)(void* module, unsigned long reason, void* reserved);

typedef struct { void* state; } zocrt_srwlock;
typedef struct { void* state; } zocrt_condition;

#define ZOCRT_DLL_PROCESS_DETACH 0
#define ZOCRT_DLL_PROCESS_ATTACH 1
#define ZOCRT_DLL_THREAD_ATTACH 2
#define ZOCRT_DLL_THREAD_DETACH 3

__declspec(dllimport) void __stdcall AcquireSRWLockExclusive(zocrt_srwlock* lock);
__declspec(dllimport) void __stdcall ReleaseSRWLockExclusive(zocrt_srwlock* lock);
__declspec(dllimport) int __stdcall SleepConditionVariableSRW(zocrt_condition* condition, zocrt_srwlock* lock,
                                                             unsigned long milliseconds, unsigned long flags);
__declspec(dllimport) void __stdcall WakeAllConditionVariable(zocrt_condition* condition);

__declspec(dllimport) void* __cdecl malloc(unsigned long long size);
__declspec(dllimport) void __cdecl free(void* block);

/* ucrtbase's module-local exit tables. */
typedef struct {
    zocrt_void_fn* first;
    zocrt_void_fn* last;
    zocrt_void_fn* end;
} zocrt_onexit_table;
__declspec(dllimport) int _initialize_onexit_table(zocrt_onexit_table* table);
__declspec(dllimport) int _register_onexit_function(zocrt_onexit_table* table, zocrt_int_fn function);
__declspec(dllimport) int _execute_onexit_table(zocrt_onexit_table* table);
__declspec(dllimport) int _crt_atexit(zocrt_void_fn function);

void __stdcall __dyn_tls_init(void* module, unsigned long reason, void* reserved);
int __tlregdtor(zocrt_void_fn dtor);

/* Sets up this module's atexit table and runs its C and C++ static
 * initialisers; 0 when that failed. */
int zocrt_run_initializers(void);
/* Runs and empties this module's atexit table. */
void zocrt_run_exit_table(void);
