#include "platform/posix/FreedMemoryReuse.h"

#include <cstdlib> // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace FreedMemoryReuse {

void Enable() {
#if defined(__GLIBC__)
    // Blocks up to 32 MB (the largest the library allows here) come from the heap, and up to
    // 256 MB of free memory at its top stays.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
}

} // namespace FreedMemoryReuse
