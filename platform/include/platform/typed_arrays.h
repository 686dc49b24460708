// Typed serialisable arrays shared by the main program and the libraries:
// CIntArray, CLongArray, CFloatArray, CDoubleArray and CCharPtrArray.
//
// Each keeps data, size, capacity and grow-by as the stored objects expect and
// serialises (class name and schema 0, creatable by name) as:
//   count   u16 (at most 65,535)
//   items   CIntArray / CLongArray: each element's low 16 bits as a u16;
//           CFloatArray: IEEE single; CDoubleArray: IEEE double.
// An integer element therefore reads back as 0..65,535 (-1 becomes 65,535).
// CCharPtrArray writes and reads nothing at all. Storing an array of more than
// 65,535 elements raises ArchiveException instead of writing a count that
// does not match the elements.
#pragma once

#include "platform/archive.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace platform {

// The growable buffer behind the arrays. Elements are plain values; new
// elements are zero-filled.
template <class T>
class TypedArrayStorage {
public:
    TypedArrayStorage() = default;
    TypedArrayStorage(const TypedArrayStorage& other) { CopyFrom(other); }
    TypedArrayStorage& operator=(const TypedArrayStorage& other) {
        if (this != &other) CopyFrom(other);
        return *this;
    }

    int GetSize() const { return size_; }
    int GetCount() const { return size_; }
    bool IsEmpty() const { return size_ == 0; }
    int GetUpperBound() const { return size_ - 1; }
    int GetCapacity() const { return capacity_; }
    int GetGrowBy() const { return growBy_; }
    T* GetData() { return data_.get(); }
    const T* GetData() const { return data_.get(); }

    // New size 0 frees the buffer; without a buffer exactly newSize elements
    // are allocated; within the capacity the size changes (new elements
    // zeroed, the buffer kept when shrinking); otherwise the capacity becomes
    // the larger of capacity + grow-by and newSize. growBy -1 keeps the
    // stored grow-by value.
    void SetSize(int newSize, int growBy = -1) {
        if (newSize < 0) throw std::out_of_range("array size below 0");
        if (growBy != -1) growBy_ = growBy;
        if (newSize == 0) {
            data_.reset();
            size_ = capacity_ = 0;
            return;
        }
        if (!data_) {
            data_.reset(new T[static_cast<std::size_t>(newSize)]());
            size_ = capacity_ = newSize;
            return;
        }
        if (newSize <= capacity_) {
            for (int i = size_; i < newSize; ++i) data_[i] = T();
            size_ = newSize;
            return;
        }
        long long grown = static_cast<long long>(capacity_) + (growBy_ > 0 ? growBy_ : 0);
        int newCapacity = static_cast<int>(grown > newSize ? grown : newSize);
        std::unique_ptr<T[]> buffer(new T[static_cast<std::size_t>(newCapacity)]());
        for (int i = 0; i < size_; ++i) buffer[i] = data_[i];
        data_ = std::move(buffer);
        size_ = newSize;
        capacity_ = newCapacity;
    }

    void RemoveAll() { SetSize(0, -1); }

    T GetAt(int index) const { return data_[checked(index)]; }
    void SetAt(int index, T value) { data_[checked(index)] = value; }
    T& ElementAt(int index) { return data_[checked(index)]; }
    T& operator[](int index) { return data_[checked(index)]; }
    T operator[](int index) const { return data_[checked(index)]; }

    // Sets the element, growing the array to index + 1 elements first when
    // the index is not below the size.
    void SetAtGrow(int index, T value) {
        if (index < 0) throw std::out_of_range("array index below 0");
        if (index >= size_) SetSize(index + 1, -1);
        data_[index] = value;
    }
    int Add(T value) {
        int index = size_;
        SetAtGrow(index, value);
        return index;
    }

    // Removes count elements from index on; both must lie within the array.
    void RemoveAt(int index, int count = 1) {
        if (index < 0 || count < 0 || index > size_ - count) throw std::out_of_range("array range outside the array");
        for (int i = index; i + count < size_; ++i) data_[i] = data_[i + count];
        size_ -= count;
    }

private:
    std::size_t checked(int index) const {
        if (index < 0 || index >= size_) throw std::out_of_range("array index outside the array");
        return static_cast<std::size_t>(index);
    }
    void CopyFrom(const TypedArrayStorage& other) {
        data_.reset();
        size_ = capacity_ = 0;
        growBy_ = other.growBy_;
        if (other.size_ > 0) {
            SetSize(other.size_);
            for (int i = 0; i < size_; ++i) data_[i] = other.data_[i];
        }
    }

    std::unique_ptr<T[]> data_;
    int size_ = 0;
    int capacity_ = 0;
    int growBy_ = 0;
};

// The searches of the integer arrays.
template <class T>
class IntegerArrayOps : public TypedArrayStorage<T> {
public:
    bool Contains(T value) const { return Find(value) >= 0; }
    // Among the first n elements; a negative n means all of them.
    bool ContainsInFirst(T value, int n) const {
        int limit = (n < 0 || n > this->GetSize()) ? this->GetSize() : n;
        for (int i = 0; i < limit; ++i)
            if (this->GetData()[i] == value) return true;
        return false;
    }
    int Find(T value) const {
        for (int i = 0; i < this->GetSize(); ++i)
            if (this->GetData()[i] == value) return i;
        return -1;
    }
    // Sum in 32-bit integer arithmetic (wrapping like the stored values' home).
    T Sum() const {
        std::uint32_t s = 0;
        for (int i = 0; i < this->GetSize(); ++i) s += static_cast<std::uint32_t>(this->GetData()[i]);
        return static_cast<T>(s);
    }
};

class CIntArray : public Object, public IntegerArrayOps<std::int32_t> {
    TERMOVA_DECLARE_SERIAL(CIntArray)
public:
    void Serialize(Archive& ar) override;
};

class CLongArray : public Object, public IntegerArrayOps<std::int32_t> {
    TERMOVA_DECLARE_SERIAL(CLongArray)
public:
    void Serialize(Archive& ar) override;
};

class CFloatArray : public Object, public TypedArrayStorage<float> {
    TERMOVA_DECLARE_SERIAL(CFloatArray)
public:
    void Serialize(Archive& ar) override;
};

class CDoubleArray : public Object, public TypedArrayStorage<double> {
    TERMOVA_DECLARE_SERIAL(CDoubleArray)
public:
    void Serialize(Archive& ar) override;
};

// Pointers to texts the array does not own.
class CCharPtrArray : public Object, public TypedArrayStorage<const char*> {
    TERMOVA_DECLARE_SERIAL(CCharPtrArray)
public:
    void Serialize(Archive& ar) override;  // writes and reads nothing
};

}  // namespace platform
