/*
 * Stores the tool notice as the tool and three flags, which are read back in the order they were
 * written. `givenUp` is not stored, and the notices derived here are registered without data of
 * their own.
 */
#include "scene/notices/MUpdateMouse.h"

#include "core/io/MFileStream.h"
#include "scene/notices/MaskToolNotices.h"

M_REGISTER_PERSISTENT(MUpdateMouse, "MUMOUS", 2, 0, MUpdateBase);
M_REGISTER_CLASS(MUpdateMouseThreshold, MUpdateMouse);
M_REGISTER_CLASS(MUpdateMouseRegGrow, MUpdateMouse);
M_REGISTER_CLASS(MUpdateMouseCavity, MUpdateMouse);
M_REGISTER_CLASS(MUpdateMouseEdit, MUpdateMouse);

bool MUpdateMouse::WriteData(MFileStream& stream) const
{
    return stream.WriteValues(tool, uint8_t{on}, uint8_t{temporary}, uint8_t{back});
}

bool MUpdateMouse::ReadData(MFileStream& stream, MChunkVersion)
{
    return stream.ReadValues(tool) && stream.ReadFlag(on) && stream.ReadFlag(temporary)
           && stream.ReadFlag(back);
}
