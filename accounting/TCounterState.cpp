// SPDX-License-Identifier: GPL-3.0-or-later
#include "accounting/TCounterState.h"

TCounterState CounterState;
