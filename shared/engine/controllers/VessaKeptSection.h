#pragma once
#include <memory>

class TiXmlElement;

// A section of a controller's configuration the desk does not read into
// records of its own yet: it keeps the element it last read and writes it
// back as it was. It asks the controller for nothing and sends nothing.
class CVessaKeptSection
{
public:
    CVessaKeptSection();
    ~CVessaKeptSection();
    CVessaKeptSection(const CVessaKeptSection&) = delete;
    CVessaKeptSection& operator=(const CVessaKeptSection&) = delete;

    // Keeps a copy of the element; null keeps nothing.
    void ReadXml(const TiXmlElement* element);
    // The kept element's attributes and children into the element, which
    // is already named.
    void WriteXml(TiXmlElement* element) const;
    // Forgets the kept element.
    void Reset();
    bool IsEmpty() const { return !m_kept; }

private:
    std::unique_ptr<TiXmlElement> m_kept;
};
