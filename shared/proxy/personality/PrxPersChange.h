#pragma once
#include "proxy/Subject.h"
#include "utils/time/Date.h"
#include "utils/time/Time.h"

#include <cstdint>
#include <string>

class CMacro;
class CPrxPersParent;

// The user interface's mirror of one change-log entry of a model: who changed
// the personality, when, and the notes. It keeps itself equal to the engine's
// entry by asking again for what a notification names, or for everything
// when the engine's digest differs from its own. User-interface thread only.
class CPrxPersChange : public CSubject
{
public:
    // The owner may be null; the entry then sends nothing and passes no
    // invalidation on.
    explicit CPrxPersChange(CPrxPersParent* owner);
    ~CPrxPersChange() override;

    // A macro of the change-log object type addressed to this entry: a
    // notification or a reply of the engine's entry.
    void Receive(const CMacro& macro);

    const std::string& GetUsername() const { return m_username; }
    const std::string& GetNotes() const { return m_notes; }
    // The date as a day number; CDate::kNoDayNumber until the first reply.
    int32_t GetDayNumber() const { return m_dayNumber; }
    // The date of the day number, the default date without one.
    CDate GetDate() const;
    const CTime& GetTime() const { return m_time; }

    // Marks the digest stale and, when it was not stale yet, the owner's.
    void Invalidate() override;
    // User name, notes, date text and time storage text, in this order.
    CDigest ComputeDigest() override;

private:
    void TakeDate(const CDate& date);
    void TakeTime(const CTime& time);

    CPrxPersParent* m_owner;
    std::string m_username;
    std::string m_notes;
    int32_t m_dayNumber = CDate::kNoDayNumber;
    CTime m_time;
};
