#include "utils/system/FreedMemory.h"

// Any library header defines __GLIBC__ when the C library is glibc's.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void ReturnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
