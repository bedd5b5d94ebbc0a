// SPDX-License-Identifier: GPL-3.0-or-later
// First include of every file of the Win32 desktop: the core's own table
// records and constants (netmon/IPHLPAPI.h) come before the system headers,
// which define some of the same names (NO_ERROR, ...) as macros.
#pragma once
#include "netmon/IPHLPAPI.h"

#include <windows.h>
