/*
 * Stores the typed arrays in an archive and loads them again, as a 16-bit count followed by the
 * elements. The two integer arrays share one template with 16-bit elements, and the float and
 * double arrays share another that is given the element width and the transfer functions. The
 * pointer array stores nothing. EnsureTypedArraysRegistered registers the five classes once.
 */
#include "platform/typed_arrays.h"

namespace platform {

TERMOVA_IMPLEMENT_SERIAL(CIntArray, Object, 0)
TERMOVA_IMPLEMENT_SERIAL(CLongArray, Object, 0)
TERMOVA_IMPLEMENT_SERIAL(CFloatArray, Object, 0)
TERMOVA_IMPLEMENT_SERIAL(CDoubleArray, Object, 0)
TERMOVA_IMPLEMENT_SERIAL(CCharPtrArray, Object, 0)

namespace {

void storeCount(Archive& ar, int size) {
    // The count field has 16 bits, so 65536 elements would otherwise be recorded as 0.
    if (size > 0xFFFF)
        ar.Fail(ArchiveException::badFormat,
                "array of " + std::to_string(size) + " elements is longer than the stored count allows (65535)");
    ar.WriteU16(static_cast<std::uint16_t>(size));
}

// Integer elements keep their low 16 bits and read back unsigned.
template <class A>
void serializeWords(A& a, Archive& ar) {
    if (ar.IsStoring()) {
        storeCount(ar, a.GetSize());
        // Values outside 0 to 65535 do not survive a round trip: -1 reads back as 65535 and 70000
        // as 4464.
        for (int i = 0; i < a.GetSize(); ++i) ar.WriteU16(static_cast<std::uint16_t>(a.GetData()[i] & 0xFFFF));
    } else {
        int n = ar.ReadU16();
        // The byte count is checked before SetSize, so the array isn't resized for a count the
        // archive can't back up.
        ar.EnsureAvailable(2ull * static_cast<unsigned>(n), "array elements");
        a.SetSize(n, -1);
        for (int i = 0; i < n; ++i) a.GetData()[i] = static_cast<std::int32_t>(ar.ReadU16());
    }
}

// The width is the number of bytes one element takes in the archive and has to agree with what
// write and read transfer.
template <class A, class Write, class Read>
void serializeReals(A& a, Archive& ar, unsigned width, Write write, Read read) {
    if (ar.IsStoring()) {
        storeCount(ar, a.GetSize());
        for (int i = 0; i < a.GetSize(); ++i) write(ar, a.GetData()[i]);
    } else {
        int n = ar.ReadU16();
        ar.EnsureAvailable(static_cast<std::uint64_t>(width) * static_cast<unsigned>(n), "array elements");
        a.SetSize(n, -1);
        for (int i = 0; i < n; ++i) a.GetData()[i] = read(ar);
    }
}

}  // namespace

void CIntArray::Serialize(Archive& ar) { serializeWords(*this, ar); }
void CLongArray::Serialize(Archive& ar) { serializeWords(*this, ar); }

void CFloatArray::Serialize(Archive& ar) {
    serializeReals(*this, ar, 4, [](Archive& a, float v) { a.WriteFloat(v); }, [](Archive& a) { return a.ReadFloat(); });
}

void CDoubleArray::Serialize(Archive& ar) {
    serializeReals(*this, ar, 8, [](Archive& a, double v) { a.WriteDouble(v); },
                   [](Archive& a) { return a.ReadDouble(); });
}

// Neither a count nor elements go into the archive, and loading leaves the array as it is.
void CCharPtrArray::Serialize(Archive&) {}

void EnsureTypedArraysRegistered() {
    // Referencing the class objects keeps this unit (and its registrations)
    // in every program that reads archives.
    static const bool done = [] {
        // The initializer of a static local runs once, even when several threads arrive together,
        // so repeated calls register nothing twice.
        RegisterRuntimeClass(&CIntArray::classCIntArray);
        RegisterRuntimeClass(&CLongArray::classCLongArray);
        RegisterRuntimeClass(&CFloatArray::classCFloatArray);
        RegisterRuntimeClass(&CDoubleArray::classCDoubleArray);
        RegisterRuntimeClass(&CCharPtrArray::classCCharPtrArray);
        return true;
    }();
    (void)done;
}

}  // namespace platform
