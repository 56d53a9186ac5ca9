/*
 * Keeps a font's record in logical units: creation converts the sizes if there is a context and
 * otherwise takes them as they are, and rescaling overwrites them, so repeated factors multiply
 * up.
 */
#include "render/context/MFont.h"

#include "render/context/MDeviceContext.h"

void MFont::CreateForDC(const MLogFont& record, const MDeviceContext* context)
{
    m_record = record;
    if (context) {
        m_record.width = context->PointsToLogical(m_record.width);
        m_record.height = context->PointsToLogical(m_record.height);
    }
}

void MFont::Rescale(float factor, int weight, int italic, int underline)
{
    m_record.height = TruncateTo(static_cast<float>(m_record.height) * factor);
    m_record.width = TruncateTo(static_cast<float>(m_record.width) * factor);
    // kKeep is negative, so it passes these tests by; 0 switches italic or underline off.
    if (weight >= 0)
        m_record.weight = weight;
    if (italic >= 0)
        m_record.italic = italic != 0;
    if (underline >= 0)
        m_record.underline = underline != 0;
}
