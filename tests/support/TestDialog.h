#pragma once
// A small dialog in the house look for the input tests: a caption bar down
// its left side, a question, and Ok and Cancel soft buttons in the lower
// right corner. Return presses Ok and Escape presses Cancel, each pressed on
// key down and released on key up, so that the click and the result (1 for
// Ok, 2 for Cancel) come from the release.
#include "gui/Area2.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaLabel.h"

class CTestDialog : public CArea2
{
public:
    explicit CTestDialog(CArea2* parent) : CArea2(parent, false, 400, 200)
    {
        SetName("CTestDialog");
        SetBackgroundColour(CColourRgba(48, 48, 48, 255));
        caption = CAreaCaptionBar::CreateInto(this, false);
        caption->SetRect(CRect(0, 0, 50, 200));
        caption->SetCaption("Question", false, true);
        question = CAreaLabel::CreateInto(this, false, true);
        question->SetRect(CRect(60, 40, 320, 30));
        question->SetText("Go on with the test?", false, false);
        ok = CAreaButtonSoft::CreateInto(this, false);
        ok->SetRect(CRect(180, 150, 100, 40));
        ok->SetText("Ok", false);
        ok->SetOnClick(this, [](void* owner, CAreaButton*) { static_cast<CTestDialog*>(owner)->Finish(1); });
        cancel = CAreaButtonSoft::CreateInto(this, false);
        cancel->SetRect(CRect(290, 150, 100, 40));
        cancel->SetText("Cancel", false);
        cancel->SetOnClick(this, [](void* owner, CAreaButton*) { static_cast<CTestDialog*>(owner)->Finish(2); });
    }

    void OnKeyDown(int key, bool& handled) override
    {
        if (CAreaButton* button = ButtonOf(key)) {
            button->SimulatePress();
            handled = true;
        }
    }
    void OnKeyUp(int key, bool& handled) override
    {
        if (CAreaButton* button = ButtonOf(key)) {
            button->SimulateRelease();
            handled = true;
        }
    }

    // The result of the last test dialog that finished, for the tests to read
    // after it was deleted.
    static int& LastResult()
    {
        static int result = 0;
        return result;
    }

    CAreaCaptionBar* caption = nullptr;
    CAreaLabel* question = nullptr;
    CAreaButtonSoft* ok = nullptr;
    CAreaButtonSoft* cancel = nullptr;

private:
    CAreaButton* ButtonOf(int key) const
    {
        if (key == 13)
            return ok;
        if (key == 27)
            return cancel;
        return nullptr;
    }
    void Finish(int result)
    {
        LastResult() = result;
        SetDialogResult(result);
    }
};
