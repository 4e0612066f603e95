#pragma once
#include "gui/dialogs/DialogString.h"
#include "utils/cues/CueNumber.h"

#include <string>

class CAreaEditField;

// The text dialog that asks for a cue number ("Set Number", "Set Link"): Ok
// is enabled only for "major" or "major.minor", each part a whole number
// from 0 to 65535; any other text is refused with a red line. "0" reads as
// 0.0, which as a link means none.
class CDialogCueNumber : public CDialogString
{
public:
    explicit CDialogCueNumber(CArea2* parent);
    static CDialogCueNumber* CreateInto(CArea2* parent) { return new CDialogCueNumber(parent); }

    // Reads "major" or "major.minor" (digits only, each part at most 65535);
    // false, with the number unchanged, for any other text.
    static bool ReadNumber(const std::string& text, CCueNumber& number);

    // The field shows the number as "major.minor".
    void SetNumber(const CCueNumber& number);
    // The number the text reads; 0.0 while it reads none.
    CCueNumber GetNumber() const;
    bool IsTextValid() const;
    // The string dialog's own checks, then the number's.
    void Check();

private:
    static void OnField(void* owner, CAreaEditField* field);
};
