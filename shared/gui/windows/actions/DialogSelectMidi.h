#pragma once
#include "gui/windows/actions/DialogActionChooser.h"

// Chooses which of the two MIDI devices a MIDI actionlist listens to, shown
// as "MIDI 1" and "MIDI 2". Nothing is chosen (2) until a row is pressed or
// a device preset; "Ok" waits for a choice. Sends nothing.
class CDialogSelectMidi : public CDialogActionChooser
{
public:
    static constexpr std::int32_t kNone = 2;

    explicit CDialogSelectMidi(CArea2* parent);

    // Presets the device; a number of 2 or more chooses none.
    void SetDevice(std::uint32_t device);
    std::uint32_t GetDevice() const { return static_cast<std::uint32_t>(GetChosenRow()); }

    // Every key is the dialog's while it is open.
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;

protected:
    std::string RowText(std::int32_t row) const override;
    std::string RowIcon(std::int32_t row) const override;
};
