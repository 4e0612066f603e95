#pragma once

#include <cstdint>

class CIpAddress;
class CVessa;
class CVessaOwner;

// The driver of a discovered controller: the class of its model family,
// with its worker thread started under the given name. A model whose
// family has no driver of its own yet gets the base driver.
CVessa* MakeVessaDriver(CVessaOwner* owner, const CIpAddress& address, std::int32_t model,
                        const char* threadName);
