// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Answer the number of files, sockets and other handles the process holds open.
int CountOpenHandles();
