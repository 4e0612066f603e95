#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>

// An ordered list of plain pointers to children, for the holders of the
// personality tree, of which a big library has hundreds of thousands: one
// pointer wide, nothing allocated while it is empty. The count and the room
// live at the front of the one block that holds the items; the room grows
// by doubling, so appending stays cheap, and the list can be trimmed to its
// count once it is read. The list owns the block, not the children.
//
// The parts of std::vector's interface the holders use, with the same
// meaning: iterators stay valid until the list changes.
template <typename T>
class CPersList
{
public:
    using value_type = T*;
    using iterator = T**;
    using const_iterator = T* const*;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    CPersList() = default;
    CPersList(const CPersList&) = delete;
    CPersList& operator=(const CPersList&) = delete;
    ~CPersList() { Free(m_block); }

    size_t size() const { return m_block ? Head(m_block)->count : 0; }
    bool empty() const { return size() == 0; }
    // The items it holds room for before the block is replaced.
    size_t capacity() const { return m_block ? Head(m_block)->room : 0; }

    iterator begin() { return m_block ? Items(m_block) : nullptr; }
    iterator end() { return begin() + size(); }
    const_iterator begin() const { return m_block ? Items(m_block) : nullptr; }
    const_iterator end() const { return begin() + size(); }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

    T*& operator[](size_t index) { return Items(m_block)[index]; }
    T* const& operator[](size_t index) const { return Items(m_block)[index]; }
    T* front() const { return Items(m_block)[0]; }
    T* back() const { return Items(m_block)[size() - 1]; }

    void push_back(T* item) { insert(end(), item); }
    void pop_back() { --Head(m_block)->count; }

    // Before the position; returns the position of the item.
    iterator insert(const_iterator position, T* item)
    {
        const size_t at = static_cast<size_t>(position - begin());
        const size_t count = size();
        if (count == capacity())
            Reserve(count == 0 ? 1 : count * 2);
        T** items = Items(m_block);
        std::memmove(items + at + 1, items + at, (count - at) * sizeof(T*));
        items[at] = item;
        ++Head(m_block)->count;
        return items + at;
    }

    // Takes the items of [first, last) out; returns the position after them.
    iterator erase(const_iterator first, const_iterator last)
    {
        const size_t from = static_cast<size_t>(first - begin());
        const size_t to = static_cast<size_t>(last - begin());
        if (from == to)
            return begin() + from;
        T** items = Items(m_block);
        std::memmove(items + from, items + to, (size() - to) * sizeof(T*));
        Head(m_block)->count -= static_cast<uint32_t>(to - from);
        return items + from;
    }
    iterator erase(const_iterator position) { return erase(position, position + 1); }

    // Empty, with nothing allocated.
    void clear()
    {
        Free(m_block);
        m_block = nullptr;
    }

    // Room for exactly the items held; an empty list gives its block back.
    void shrink_to_fit()
    {
        if (size() == 0)
            clear();
        else if (size() < capacity())
            Reserve(size());
    }

private:
    struct SHead
    {
        uint32_t count;
        uint32_t room;
    };
    // The items start right after the head, which keeps them aligned.
    static_assert(sizeof(SHead) % alignof(T*) == 0);

    static SHead* Head(void* block) { return static_cast<SHead*>(block); }
    static T** Items(void* block) { return reinterpret_cast<T**>(static_cast<std::byte*>(block) + sizeof(SHead)); }
    static void Free(void* block) { ::operator delete(block); }

    // A block of the given room holding the current items.
    void Reserve(size_t room)
    {
        void* block = ::operator new(sizeof(SHead) + room * sizeof(T*));
        const size_t count = size();
        Head(block)->count = static_cast<uint32_t>(count);
        Head(block)->room = static_cast<uint32_t>(room);
        if (count > 0)
            std::memcpy(Items(block), Items(m_block), count * sizeof(T*));
        Free(m_block);
        m_block = block;
    }

    void* m_block = nullptr;
};
