#pragma once

// Keeps memory the program frees for its own reuse instead of handing it back to the kernel
// at once.
//
// Every regrouping of the history builds and drops some twenty megabytes of short-lived
// blocks on a long history. With the C library's default settings, blocks that size are
// mapped fresh from the kernel, zeroed page by page on first touch and unmapped again when
// dropped, which costs about a third of the regrouping. With this, large blocks come from the
// program's own heap and freed memory stays there (up to a quarter of a gigabyte kept) for
// the next regrouping. Only the GNU C library has these settings; elsewhere it does nothing.
namespace FreedMemoryReuse {

void Enable();

} // namespace FreedMemoryReuse
