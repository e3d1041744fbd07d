/* Debian's Qt source leaves out Wacom's wintab.h; Wine's copy (from
   libwine-dev, put beside this file by build-deps.sh) declares the same
   interface but leans on two Wine macros and lacks Wacom's API. */
#ifndef MILTOA_WINTAB_H
#define MILTOA_WINTAB_H

#include <windows.h>

#ifndef DECL_WINELIB_TYPE_AW
#define DECL_WINELIB_TYPE_AW(type) typedef __MINGW_NAME_AW(type) type;
#endif
#ifndef WINELIB_NAME_AW
#define WINELIB_NAME_AW(name) __MINGW_NAME_AW(name)
#endif
#ifndef API
#define API WINAPI
#endif

#include "wine/wintab.h"

#endif
