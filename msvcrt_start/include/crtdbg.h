/* The report-file part of the debug C runtime's interface, which the
 * release runtime makes do-nothing macros, as wine's crtdbg.h does the rest. */
#include_next <crtdbg.h>

#ifndef _CRTDBG_FILE_STDERR
#define _CRTDBG_MODE_FILE 0x1
#define _CRTDBG_MODE_DEBUG 0x2
#define _CRTDBG_FILE_STDERR ((void*)(long long)-5)
#endif
#ifndef _DEBUG
#ifndef _CrtSetReportFile
#define _CrtSetReportFile(t, f) ((void*)0)
#endif
#endif
