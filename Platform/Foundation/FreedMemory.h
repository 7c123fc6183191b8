#pragma once

// How memory the process has freed goes back to the system. The allocator otherwise keeps much of
// it for later: large blocks come to be carved from its heaps once a few have been freed, and the
// free pages of its heaps stay with the process.
namespace Foundation {

// From now on every block of a megabyte or more (a picture, a video frame, a render's buffers) is
// mapped on its own and unmapped as it is freed, and a heap gives back its free end once that
// reaches a megabyte. Called once, at the start of the process, before any other thread runs.
void returnLargeBlocksWhenFreed();

// Gives back the free pages of every heap of the allocator. For a moment after large work (an
// export) has ended and let go of what it used; it takes a few milliseconds.
void returnFreedMemory();

} // namespace Foundation
