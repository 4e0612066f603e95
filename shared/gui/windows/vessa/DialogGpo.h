#pragma once
#include "gui/Area2.h"
#include "proxy/Selection.h"

#include <array>
#include <cstdint>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CPrxVessa;
class CPrxVessaManager;

// Switches the eight general-purpose outputs of a controller by hand and
// shows their states. It always works on the first controller of the
// selection it is given and follows that selection while it is open; each
// output button sends the switch straight to the controller and is lit
// only as the controller reports the output (notices 0 and 189), never by
// the press itself. Ok (or Return, or Escape) closes it with 1; there is no
// cancel, since nothing waits for the close.
//
// How the controller manager window opens it: from its "GPO" row, for a
// Pindle1 or Pindle2 only,
//     OpenDialog(CDialogGpo::CreateInto(this, manager, &selection), false);
// and it reads no result: OnDialogClosed only forgets the pointer. The
// selection must outlive the dialog (the window owns both).
//
// User-interface thread only.
class CDialogGpo : public CArea2
{
public:
    static constexpr std::int32_t kWidth = 700;
    static constexpr std::int32_t kHeight = 250;
    static constexpr int kOutputCount = 8;

    CDialogGpo(CArea2* parent, CPrxVessaManager* manager, CSelection<CPrxVessa>* selection);
    static CDialogGpo* CreateInto(CArea2* parent, CPrxVessaManager* manager, CSelection<CPrxVessa>* selection)
    {
        return new CDialogGpo(parent, manager, selection);
    }
    ~CDialogGpo() override;

    // The controller the buttons act on; null when none.
    CPrxVessa* GetTarget() const { return m_target; }
    // Output button 0..7, null beyond.
    CAreaButtonSoft* GetOutputButton(int output) const;
    CAreaButtonSoft* GetOkButton() const { return m_ok; }
    CAreaCaptionBar* GetCaptionBar() const { return m_captionBar; }

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;

private:
    static void OnButton(void* owner, CAreaButton* button);
    // The first entry of the selection becomes the target.
    void FollowSelection();
    // The buttons' lit states from the target's output mask.
    void ShowOutputs();
    // Output button of a key "1".."8", else null.
    CAreaButton* ButtonOfKey(int key) const;

    CPrxVessaManager* m_manager;
    CSelection<CPrxVessa>* m_selection;
    CPrxVessa* m_target = nullptr;
    std::array<CAreaButtonSoft*, kOutputCount> m_outputs{};
    CAreaCaptionBar* m_captionBar = nullptr;
    CAreaButtonSoft* m_ok = nullptr;
};
