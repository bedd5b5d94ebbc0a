#pragma once

// Answer the number of files, sockets and other handles the process holds open.
int CountOpenHandles();
