#pragma once
#include "engine/EnginePart.h"
#include "utils/time/Date.h"
#include "utils/time/Time.h"

#include <string>

class CMacro;
class CPersModel;
class TiXmlElement;

// One entry of a model's change log: who changed the personality, when, and
// what was done. Owned by its model, which creates it when it reads its
// "changelogs" element or when an edit adds one, and deletes it. Built on
// the engine thread or on a manufacturer's loader thread before the model is
// handed over; afterwards engine thread only.
class CPersChange : public CEnginePart
{
public:
    // Empty user name and notes, the default date, 00:00:00.000.
    explicit CPersChange(CPersModel* model);
    CPersChange(CPersModel* model, const std::string& username, const std::string& notes, const CDate& date,
                const CTime& time);
    ~CPersChange() override;

    const std::string& GetUsername() const { return m_username; }
    const std::string& GetNotes() const { return m_notes; }
    const CDate& GetDate() const { return m_date; }
    const CTime& GetTime() const { return m_time; }
    bool IsModified() const { return m_modified; }
    CPersModel* GetModel() const { return m_model; }

    // Each stores a different text, notifies (NOTIFY_USER, NOTIFY_NOTES) and
    // marks the entry modified, so that the edit is saved.
    void SetUsername(const std::string& text);
    void SetNotes(const std::string& text);
    // Each stores a different value, marks the entry modified and notifies
    // (105 for the date, NOTIFY_TIME); an equal value changes nothing. A
    // date compares by year, month and day.
    void SetDate(const CDate& date);
    void SetTime(const CTime& time);
    // Setting tells the model once; clearing comes from the model.
    void SetModified(bool modified);

    // The commands of the change-log object type; replies go up in one batch.
    void OnMacro(const CMacro& macro) override;
    // User name, notes, date text, time storage text.
    CDigest ComputeDigest() override;

    // Reads the attributes of a "change" element quietly: nothing is sent
    // and nothing marked modified. Absent attributes leave the fields.
    void ReadXml(const TiXmlElement* element);
    // Appends a "change" element with all four attributes to the parent.
    void WriteXml(TiXmlElement* parent) const;

    // A notification addressed to the entry, through Notify.
    void SendNotify(uint32_t notification);

private:
    void MarkModified();

    std::string m_username;
    std::string m_notes;
    CDate m_date;
    CTime m_time;
    CPersModel* m_model;
    bool m_modified = false;
};
