#pragma once

#include "core/notices/MUpdateBase.h"
#include "core/notices/NoticeCode.h"

#include <any>
#include <array>

/// The general notice: a code, a sub-code and eight parameter slots. NoticeCode.h says what they hold.
///
///     MUpdateInfo(this, document, NoticeCode::ObjectDeleted).SetParamObject(0, implant).Send();
class MUpdateInfo : public MUpdateBase {
    M_DECLARE_PERSISTENT(MUpdateInfo)

    static constexpr int kSlotCount = 8;

    MUpdateInfo() = default;
    /// For the active document.
    explicit MUpdateInfo(NoticeCode noticeCode)
        : code(noticeCode)
    {
    }
    MUpdateInfo(NoticeSender sender, MNoticeTarget* target, NoticeCode noticeCode)
        : MUpdateBase(sender, target)
        , code(noticeCode)
    {
    }

    template <class SubCode>
    MUpdateInfo& SetSubCode(SubCode value)
    {
        subCode = static_cast<int>(value);
        return *this;
    }
    template <class SubCode>
    [[nodiscard]] bool HasSubCode(SubCode value) const
    {
        return subCode == static_cast<int>(value);
    }
    /// For the sub-codes that are sets of bits.
    template <class SubCode>
    [[nodiscard]] bool HasSubCodeBit(SubCode bit) const
    {
        return (subCode & static_cast<int>(bit)) != 0;
    }

    MUpdateInfo& SetParamInt(int slot, int value) { return SetParamData(slot, value); }
    MUpdateInfo& SetParamFloat(int slot, float value) { return SetParamData(slot, value); }
    /// The object is only borrowed: a receiver that needs it for longer makes a handle.
    MUpdateInfo& SetParamObject(int slot, MRefObject* object) { return SetParamData(slot, object); }
    /// The notice keeps a copy.
    template <class T>
    MUpdateInfo& SetParamData(int slot, const T& value)
    {
        m_slots.at(slot) = value;
        return *this;
    }

    // A slot that is free or holds another type reads as 0 or null.
    [[nodiscard]] bool HasParam(int slot) const;
    [[nodiscard]] int GetParam(int slot) const;
    [[nodiscard]] float GetParamFloat(int slot) const;
    template <class T = MDynBase>
    [[nodiscard]] T* GetParamObject(int slot) const
    {
        MRefObject* const* object = GetParamData<MRefObject*>(slot);
        return object ? dynamic_cast<T*>(*object) : nullptr;
    }
    template <class T>
    [[nodiscard]] const T* GetParamData(int slot) const
    {
        return HasParam(slot) ? std::any_cast<T>(&m_slots[slot]) : nullptr;
    }

    NoticeCode code = NoticeCode::None;
    int subCode = 0;

private:
    std::array<std::any, kSlotCount> m_slots;
};
