#pragma once
#include <vector>

// Deletes the items a list owns, the last first; each is taken out of the
// list before it is deleted, so its destructor no longer finds itself there.
template <typename T>
void DeleteLastFirst(std::vector<T*>& owned)
{
    while (!owned.empty()) {
        T* last = owned.back();
        owned.pop_back();
        delete last;
    }
}
