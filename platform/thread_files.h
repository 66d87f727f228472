// The table of open files a worker thread uses.
#pragma once

namespace pelmoraw::platform {

// Gives the calling thread a table of open files of its own (a copy of the
// process's as it stands), so the files it opens and closes do not contend
// with those of the other threads for one table, and each call on one of
// them is the cheaper call of a single thread. Descriptors the thread opens
// from then on are its own, and it sees none that other threads open later:
// for a thread that opens, reads and closes its own files. Where the system
// cannot, the thread goes on with the shared table.
void UseOwnFileTable();

}  // namespace pelmoraw::platform
