/* What every module of the MSVC-ABI build needs before and around its code,
 * which Microsoft's static runtime would otherwise provide and which wine's
 * DLLs do not: the tables of static initialisers, the TLS directory with
 * the initialisers and destructors of thread_local objects, thread-safe
 * local statics, _fltused and type_info's virtual table. One
 * copy is linked into each DLL and EXE (see dll_start.c and exe_start.c). */
#include "crt_start.h"

/* Initialiser tables: the compiler puts a pointer to each C++ dynamic
 * initialiser in .CRT$XCU and C initialisers in .CRT$XIU; the linker sorts
 * the .CRT$X* sections by name, so these bounds enclose them. */
__attribute__((section(".CRT$XIA"), used)) zocrt_int_fn zocrt_xi_a[] = {0};
__attribute__((section(".CRT$XIZ"), used)) zocrt_int_fn zocrt_xi_z[] = {0};
__attribute__((section(".CRT$XCA"), used)) zocrt_void_fn zocrt_xc_a[] = {0};
__attribute__((section(".CRT$XCZ"), used)) zocrt_void_fn zocrt_xc_z[] = {0};
/* Dynamic initialisers of thread_local variables, run for each new thread. */
__attribute__((section(".CRT$XDA"), used)) zocrt_void_fn zocrt_xd_a[] = {0};
__attribute__((section(".CRT$XDZ"), used)) zocrt_void_fn zocrt_xd_z[] = {0};

/* Functions registered with atexit, static destructors among them, in a
 * table of this module's own, as Microsoft's runtime keeps one per module:
 * a DLL runs it when it is unloaded, a program when it exits. */
static zocrt_onexit_table zocrt_module_exit_table;

int atexit(zocrt_void_fn function) {
    return _register_onexit_function(&zocrt_module_exit_table, (zocrt_int_fn)function) == 0 ? 0 : -1;
}

void zocrt_run_exit_table(void) { _execute_onexit_table(&zocrt_module_exit_table); }

int zocrt_run_initializers(void) {
    if (_initialize_onexit_table(&zocrt_module_exit_table) != 0) return 0;
    for (zocrt_int_fn* f = zocrt_xi_a + 1; f < zocrt_xi_z; ++f)
        if (*f && (*f)() != 0) return 0;
    for (zocrt_void_fn* f = zocrt_xc_a + 1; f < zocrt_xc_z; ++f)
        if (*f) (*f)();
    return 1;
}

/* The TLS directory: the loader copies .tls into each thread's block and
 * calls the callbacks between __xl_a and __xl_z for every thread. */
unsigned int _tls_index = 0;
__attribute__((section(".tls"), used)) char _tls_start = 0;
__attribute__((section(".tls$ZZZ"), used)) char _tls_end = 0;
__attribute__((section(".CRT$XLA"), used)) zocrt_tls_fn __xl_a = 0;
__attribute__((section(".CRT$XLZ"), used)) zocrt_tls_fn __xl_z = 0;

/* The loader calls it for the thread that loads the module (process attach)
 * and for every thread started after (thread attach); the compiler refers
 * to it by this name wherever a thread_local needs a dynamic initialiser. */
void __stdcall __dyn_tls_init(void* module, unsigned long reason, void* reserved) {
    (void)module; (void)reserved;
    if (reason != ZOCRT_DLL_PROCESS_ATTACH && reason != ZOCRT_DLL_THREAD_ATTACH) return;
    for (zocrt_void_fn* f = zocrt_xd_a + 1; f < zocrt_xd_z; ++f)
        if (*f) (*f)();
}
__attribute__((section(".CRT$XLC"), used)) zocrt_tls_fn zocrt_dyn_tls_callback = __dyn_tls_init;

/* Destructors of this thread's thread_local objects, registered as each is
 * constructed, run in reverse order when the thread ends (and for the
 * thread that ends the process, when it does). */
#define ZOCRT_DTORS_PER_BLOCK 30
struct zocrt_dtor_block {
    struct zocrt_dtor_block* next;
    int count;
    zocrt_void_fn dtors[ZOCRT_DTORS_PER_BLOCK];
};
static __declspec(thread) struct zocrt_dtor_block* zocrt_thread_dtors;

int __tlregdtor(zocrt_void_fn dtor) {
    struct zocrt_dtor_block* block = zocrt_thread_dtors;
    if (block == 0 || block->count == ZOCRT_DTORS_PER_BLOCK) {
        block = (struct zocrt_dtor_block*)malloc(sizeof *block);
        if (block == 0) return -1;
        block->next = zocrt_thread_dtors;
        block->count = 0;
        zocrt_thread_dtors = block;
    }
    block->dtors[block->count++] = dtor;
    return 0;
}

static void __stdcall zocrt_dyn_tls_dtor(void* module, unsigned long reason, void* reserved) {
    (void)module; (void)reserved;
    if (reason != ZOCRT_DLL_PROCESS_DETACH && reason != ZOCRT_DLL_THREAD_DETACH) return;
    while (zocrt_thread_dtors) {
        struct zocrt_dtor_block* block = zocrt_thread_dtors;
        while (block->count > 0) block->dtors[--block->count]();
        zocrt_thread_dtors = block->next;
        free(block);
    }
}
__attribute__((section(".CRT$XLD"), used)) zocrt_tls_fn zocrt_dyn_tls_dtor_callback = zocrt_dyn_tls_dtor;

struct zocrt_tls_directory {
    const void* start;
    const void* end;
    const void* index;
    const void* callbacks;
    unsigned int zero_fill;
    unsigned int characteristics;
};
/* The linker points the image's TLS data directory at _tls_used. */
__attribute__((section(".rdata$T"), used)) const struct zocrt_tls_directory _tls_used = {
    &_tls_start, &_tls_end, &_tls_index, &__xl_a + 1, 0, 0};

/* Any use of floating point makes the compiler refer to this. */
int _fltused = 0x9875;

/* Thread-safe initialisation of local statics, as the compiler calls it:
 * a guard is 0 before, -1 during, and afterwards the epoch at which it was
 * done; each thread remembers the last epoch it saw, so that its later
 * checks need no lock. */
#define ZOCRT_GUARD_UNINITIALIZED 0
#define ZOCRT_GUARD_BEING_INITIALIZED (-1)
int _Init_global_epoch = (-2147483647 - 1);
__declspec(thread) int _Init_thread_epoch = (-2147483647 - 1);
static zocrt_srwlock zocrt_guard_lock;
static zocrt_condition zocrt_guard_done;

void _Init_thread_header(int* guard) {
    AcquireSRWLockExclusive(&zocrt_guard_lock);
    while (*guard == ZOCRT_GUARD_BEING_INITIALIZED)
        SleepConditionVariableSRW(&zocrt_guard_done, &zocrt_guard_lock, 0xFFFFFFFFu, 0);
    if (*guard == ZOCRT_GUARD_UNINITIALIZED)
        *guard = ZOCRT_GUARD_BEING_INITIALIZED;
    else
        _Init_thread_epoch = _Init_global_epoch;
    ReleaseSRWLockExclusive(&zocrt_guard_lock);
}

void _Init_thread_footer(int* guard) {
    AcquireSRWLockExclusive(&zocrt_guard_lock);
    ++_Init_global_epoch;
    *guard = _Init_global_epoch;
    _Init_thread_epoch = _Init_global_epoch;
    ReleaseSRWLockExclusive(&zocrt_guard_lock);
    WakeAllConditionVariable(&zocrt_guard_done);
}

/* The initialiser threw: the next caller tries again. */
void _Init_thread_abort(int* guard) {
    AcquireSRWLockExclusive(&zocrt_guard_lock);
    *guard = ZOCRT_GUARD_UNINITIALIZED;
    ReleaseSRWLockExclusive(&zocrt_guard_lock);
    WakeAllConditionVariable(&zocrt_guard_done);
}

/* The RTTI type descriptors the compiler emits point at type_info's virtual
 * table. Its one slot, the deleting destructor, is never called: type
 * descriptors are static data. */
static void* zocrt_type_info_deleting_destructor(void* self, unsigned int flags) {
    (void)flags;
    return self;
}
const void* const zocrt_type_info_vtable[1] __asm__("??_7type_info@@6B@") = {
    (const void*)zocrt_type_info_deleting_destructor};
