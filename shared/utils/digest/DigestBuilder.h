#pragma once
#include "utils/digest/Digest.h"
#include "utils/digest/SHA1.h"

#include <cstdint>
#include <string>
#include <type_traits>

class CColourRgba;
class CDate;
class CTime;

// Turns the fields of an object into one digest. Every value is fed as its
// text, back to back without separators (feeding 7 then 12 equals feeding
// "712"), so each object kind keeps a fixed order of its own. One builder
// serves one digest: construct, feed, GetDigest once.
class CDigestBuilder
{
public:
    CDigestBuilder() = default;
    CDigestBuilder(const CDigestBuilder&) = delete;
    CDigestBuilder& operator=(const CDigestBuilder&) = delete;

    void AddUnsigned(uint32_t value);                     // "%u"
    void AddEnum(uint32_t value);                         // "%u" of its number
    template <typename E>
        requires std::is_enum_v<E>
    void AddEnum(E value)
    {
        AddEnum(static_cast<uint32_t>(value));
    }
    void AddInt(int32_t value);                           // "%i"
    void AddFloat(float value);                           // "%f" of the value as double
    void AddString(const std::string& text);              // all bytes, no terminator
    void AddDigest(const CDigest& digest);                // five words, each as AddUnsigned
    void AddTime(const CTime& time);                      // storage text, "[-]HH-MM-SS-hh"
    void AddDate(const CDate& date);                      // "YYYY-MM-DD", wildcards "XXXX", "XX"
    void AddColour(const CColourRgba& colour);            // "0xRRGGBB", alpha left out

    // A personality reference (engine or proxy side) is fed as its text form.
    template <typename Reference>
    void AddPersReference(const Reference& reference)
    {
        AddString(reference.GetText());
    }

    // The SHA-1 of everything fed. Taking it again gives the same digest; a
    // builder fed after its digest was taken gives zero words.
    CDigest GetDigest();

private:
    void Feed(const char* text, size_t length);

    SHA1 m_sha;
};
