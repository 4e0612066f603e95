#pragma once
#include <cstdint>
#include <string>

// The text items of the user interface's one clipboard (item kind 24), as
// the label editors cut, copy and paste them. The clipboard itself holds
// copies of every kind of object; this is the part of it that texts need.
// Clear and AddText notify the clipboard's observers.
//
// Implemented by the clipboard proxy.
class CTextClipboard
{
public:
    // The kind number of a text item.
    static constexpr std::int32_t kTextItem = 24;

    virtual std::uint32_t GetCount() const = 0;
    // False (and the text left alone) when the index is out of range or the
    // item there is not a text item.
    virtual bool GetTextItem(std::uint32_t index, std::string& text) const = 0;
    virtual void Clear() = 0;
    virtual void AddText(const std::string& text) = 0;

protected:
    ~CTextClipboard() = default;
};
