// CGrowableArray: the engine's contiguous, growable array.
//
// Growth rule: when an insertion needs more room, the capacity becomes
// max(needed, capacity + (capacity > 0 ? capacity : 16)), i.e. 16, 32, 64...
// A failed growth returns E_OUTOFMEMORY and leaves the array exactly as it
// was. Every index is checked: out of range gives E_INVALIDARG (or, for the
// readers, a value-initialised element) and never touches memory outside
// the array.
//
// Ownership: the array owns its storage, never what its entries point to.
// Collections of owned objects destroy their objects before RemoveAll.
//
// Elements are moved with realloc, so they must be trivially copyable; the
// engine stores pointers, ids and small plain records.
#pragma once

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

#include "win32/types.h"

// The allocator is a parameter so that tests can make growth fail on purpose.
struct CGrowableArrayCrtAllocator
{
    static void* Realloc(void* block, std::size_t bytes) { return std::realloc(block, bytes); }
    static void Free(void* block) { std::free(block); }
};

template <typename TYPE, typename Allocator = CGrowableArrayCrtAllocator> class CGrowableArray
{
    static_assert(std::is_trivially_copyable_v<TYPE>, "CGrowableArray moves its elements with realloc");

public:
    CGrowableArray() = default;
    ~CGrowableArray() { RemoveAll(); }

    CGrowableArray(const CGrowableArray& other) { *this = other; }
    CGrowableArray& operator=(const CGrowableArray& other)
    {
        if (this == &other)
            return *this;
        RemoveAll();
        if (other.m_nSize > 0 && SUCCEEDED(Reserve(other.m_nSize)))
        {
            std::memcpy(static_cast<void*>(m_pData), other.m_pData, sizeof(TYPE) * other.m_nSize);
            m_nSize = other.m_nSize;
        }
        return *this;
    }
    CGrowableArray(CGrowableArray&& other) noexcept { Swap(other); }
    CGrowableArray& operator=(CGrowableArray&& other) noexcept
    {
        if (this != &other)
        {
            RemoveAll();
            Swap(other);
        }
        return *this;
    }

    // Appends at index GetSize().
    HRESULT Add(const TYPE& value)
    {
        if (const HRESULT hr = Grow(m_nSize + 1); FAILED(hr))
            return hr;
        m_pData[m_nSize++] = value;
        return S_OK;
    }

    // Inserts before index (0..GetSize()); later entries move up by one.
    HRESULT Insert(int index, const TYPE& value)
    {
        if (index < 0 || index > m_nSize)
            return E_INVALIDARG;
        if (const HRESULT hr = Grow(m_nSize + 1); FAILED(hr))
            return hr;
        std::memmove(static_cast<void*>(m_pData + index + 1), m_pData + index,
                     sizeof(TYPE) * static_cast<std::size_t>(m_nSize - index));
        m_pData[index] = value;
        ++m_nSize;
        return S_OK;
    }

    // Removes the entry at index; later entries move down by one.
    HRESULT Remove(int index)
    {
        if (index < 0 || index >= m_nSize)
            return E_INVALIDARG;
        std::memmove(static_cast<void*>(m_pData + index), m_pData + index + 1,
                     sizeof(TYPE) * static_cast<std::size_t>(m_nSize - index - 1));
        --m_nSize;
        return S_OK;
    }

    HRESULT SetAt(int index, const TYPE& value)
    {
        if (index < 0 || index >= m_nSize)
            return E_INVALIDARG;
        m_pData[index] = value;
        return S_OK;
    }

    // Out of range gives a value-initialised element (null for pointers).
    TYPE GetAt(int index) const
    {
        if (index < 0 || index >= m_nSize)
            return TYPE{};
        return m_pData[index];
    }

    // Unchecked access for loops over 0..GetSize()-1.
    TYPE& operator[](int index) { return m_pData[index]; }
    const TYPE& operator[](int index) const { return m_pData[index]; }

    // First index holding value, searching from the front; -1 when absent.
    int IndexOf(const TYPE& value) const { return IndexOf(value, 0, m_nSize); }
    int IndexOf(const TYPE& value, int start, int count) const
    {
        if (start < 0 || count < 0 || start > m_nSize || count > m_nSize - start)
            return -1;
        for (int i = start; i < start + count; ++i)
            if (m_pData[i] == value)
                return i;
        return -1;
    }
    bool Contains(const TYPE& value) const { return IndexOf(value) >= 0; }

    // Frees the storage: size and capacity 0.
    void RemoveAll()
    {
        if (m_pData != nullptr)
            Allocator::Free(m_pData);
        m_pData = nullptr;
        m_nSize = 0;
        m_nMaxSize = 0;
    }

    // Makes room for at least capacity entries without changing the size.
    HRESULT Reserve(int capacity)
    {
        if (capacity < 0)
            return E_INVALIDARG;
        if (capacity <= m_nMaxSize)
            return S_OK;
        return Reallocate(capacity);
    }

    // Sets the size; new entries are zero-filled.
    HRESULT SetSize(int size)
    {
        if (size < 0)
            return E_INVALIDARG;
        if (size > m_nMaxSize)
            if (const HRESULT hr = Reallocate(size); FAILED(hr))
                return hr;
        if (size > m_nSize)
            std::memset(static_cast<void*>(m_pData + m_nSize), 0,
                        sizeof(TYPE) * static_cast<std::size_t>(size - m_nSize));
        m_nSize = size;
        return S_OK;
    }

    int GetSize() const { return m_nSize; }
    int GetCapacity() const { return m_nMaxSize; }
    TYPE* GetData() { return m_pData; }
    const TYPE* GetData() const { return m_pData; }

    TYPE* begin() { return m_pData; }
    TYPE* end() { return m_pData + m_nSize; }
    const TYPE* begin() const { return m_pData; }
    const TYPE* end() const { return m_pData + m_nSize; }

private:
    HRESULT Grow(int needed)
    {
        if (needed < 0)
            return E_OUTOFMEMORY; // the count itself overflowed
        if (needed <= m_nMaxSize)
            return S_OK;
        long long capacity = static_cast<long long>(m_nMaxSize) + (m_nMaxSize > 0 ? m_nMaxSize : 16);
        if (capacity < needed)
            capacity = needed;
        if (capacity > INT_MAX)
            capacity = INT_MAX;
        return Reallocate(static_cast<int>(capacity));
    }

    HRESULT Reallocate(int capacity)
    {
        if (static_cast<std::size_t>(capacity) > SIZE_MAX / sizeof(TYPE))
            return E_OUTOFMEMORY;
        void* block = Allocator::Realloc(m_pData, sizeof(TYPE) * static_cast<std::size_t>(capacity));
        if (block == nullptr)
            return E_OUTOFMEMORY; // the old block is still valid and untouched
        m_pData = static_cast<TYPE*>(block);
        m_nMaxSize = capacity;
        return S_OK;
    }

    void Swap(CGrowableArray& other) noexcept
    {
        std::swap(m_pData, other.m_pData);
        std::swap(m_nSize, other.m_nSize);
        std::swap(m_nMaxSize, other.m_nMaxSize);
    }

    TYPE* m_pData = nullptr;
    int m_nSize = 0;
    int m_nMaxSize = 0;
};
