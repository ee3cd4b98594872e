/*
 * Fixes two malloc thresholds, which also ends glibc's own adjusting of them.
 */
#include "store/core/heap.h"

#include <malloc.h>

namespace tresolin {

void KeepFreedMemoryForReuse() {
#ifdef M_MMAP_THRESHOLD
  mallopt(M_MMAP_THRESHOLD, 8 << 20);
  mallopt(M_TRIM_THRESHOLD, 16 << 20);
#endif
}

}  // namespace tresolin
