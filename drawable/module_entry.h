// The library entry point. The loader calls it on Windows; on ELF systems a
// load-time hook (module_hook.cpp) stands in for the loader.
#pragma once

#include "drawable/ZoGiXmlDrawStream.h"

extern "C" ZODRAW_API BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);
