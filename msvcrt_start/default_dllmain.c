/* DllMain of a DLL that defines none; linked only where it is missing. */
int __stdcall DllMain(void* module, unsigned long reason, void* reserved) {
    (void)module; (void)reason; (void)reserved;
    return 1;
}
