#include "accounting/TCounterState.h"

TCounterState CounterState;
