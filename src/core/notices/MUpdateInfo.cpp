#include "core/notices/MUpdateInfo.h"

M_REGISTER_PERSISTENT(MUpdateInfo, "MUINFO", 2, 0, MUpdateBase);

bool MUpdateInfo::HasParam(int slot) const
{
    return slot >= 0 && slot < kSlotCount && m_slots[slot].has_value();
}

int MUpdateInfo::GetParam(int slot) const
{
    const int* value = GetParamData<int>(slot);
    return value ? *value : 0;
}

float MUpdateInfo::GetParamFloat(int slot) const
{
    const float* value = GetParamData<float>(slot);
    return value ? *value : 0;
}

// The parameters mean something only during one delivery, so none of them is stored.
bool MUpdateInfo::WriteData(MFileStream&) const
{
    return true;
}

bool MUpdateInfo::ReadData(MFileStream&, MChunkVersion)
{
    return true;
}
