/* The fiber-local storage functions, which wine declares in winbase.h. */
#pragma once
#include <windows.h>
