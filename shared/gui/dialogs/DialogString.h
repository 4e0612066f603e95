#pragma once
#include "gui/Area2.h"

#include <cstdint>
#include <functional>
#include <string>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaEditField;
class CAreaLabel;

// Asks for one line of text: an edit field, a button that empties it, Ok and
// Cancel, and a red line telling why the text cannot be taken. By default
// the text may hold none of \ " ? * / : < > | and at most 64 bytes. Keeps
// text input started while it exists. Result 1 for Ok, 2 for Cancel.
class CDialogString : public CArea2
{
public:
    // The layout kind the desk editions use on a desktop.
    static constexpr int kDesktopLayout = 8;
    static constexpr std::size_t kMaximumBytes = 64;

    explicit CDialogString(CArea2* parent, int layoutKind = kDesktopLayout);
    static CDialogString* CreateInto(CArea2* parent, int layoutKind = kDesktopLayout)
    {
        return new CDialogString(parent, layoutKind);
    }
    ~CDialogString() override;

    // The size for a parent of pw x ph in layout kind 0..9.
    static CRect DialogSize(std::int32_t parentWidth, std::int32_t parentHeight, int layoutKind);

    std::string GetText() const;
    // Selects the whole preset text, so the first key typed replaces it.
    void SetText(const std::string& text);
    void SetCaption(const std::string& text);
    // Empty allows every character.
    void SetForbiddenCharacters(const std::string& characters);
    // A check of the whole text besides the forbidden characters: while it
    // refuses the text, Ok stays off and "Invalid value" shows in red. None
    // by default.
    void SetValueCheck(std::function<bool(const std::string& text)> check);
    void Validate();
    void ShowTextInput(bool start);

    CAreaEditField* GetField() const { return m_field; }
    CAreaLabel* GetErrorLabel() const { return m_errorLabel; }
    CAreaButtonSoft* GetOkButton() const { return m_ok; }
    CAreaButtonSoft* GetCancelButton() const { return m_cancel; }
    CAreaButtonSoft* GetClearButton() const { return m_clear; }
    CAreaCaptionBar* GetCaptionBar() const { return m_captionBar; }

    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;

private:
    static void OnButton(void* owner, CAreaButton* button);
    static void OnField(void* owner, CAreaEditField* field);

    CAreaButtonSoft* m_ok = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
    CAreaButtonSoft* m_clear = nullptr;
    CAreaEditField* m_field = nullptr;
    std::function<bool(const std::string&)> m_valueCheck;
    CAreaLabel* m_errorLabel = nullptr;
    CAreaCaptionBar* m_captionBar = nullptr;
    std::string m_forbidden;
};
