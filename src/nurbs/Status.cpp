/*
 * Turns a status into a text and tells errors from warnings, with the help of two constant tables.
 * The error bits are compared as one number, while the warnings are tested bit by bit, since
 * several can be set at once.
 */
#include "nurbs/KvtNurbs.h"

namespace {

struct StatusText {
    unsigned code;
    const char* text;
};

constexpr StatusText kErrors[] = {
    {NURBS_MEMORY_ERROR, "Memory Error"},
    {NURBS_POINT_ERROR, "Measurment Point Error"},
    {NURBS_PARAMETER_ERROR, "Parametrisation Error"},
    {NURBS_CLOSE_U_ERROR, "Close Status Error in u direction"},
    {NURBS_CLOSE_V_ERROR, "Close Status Error in v direction"},
    {NURBS_ORDER_U_ERROR, "u - order Error"},
    {NURBS_ORDER_V_ERROR, "v - order Error"},
    {NURBS_COUNT_U_ERROR, "Number of Control Points Error in u-direction"},
    {NURBS_COUNT_V_ERROR, "Number of Control Points Error in v-direction"},
    {NURBS_NUMERIC_ERROR, "Least Square Fit Error"},
};

// Sorted by rising code. The last match wins, so another order would change which warning is
// reported.
constexpr StatusText kWarnings[] = {
    {NURBS_EXPONENT_WARNING, "Curve Parametrisation Warning"},
    {NURBS_CLOSE_U_WARNING, "Close status in u-direction Warning"},
    {NURBS_CLOSE_V_WARNING, "Close status in v-direction Warning"},
    {NURBS_ORDER_U_WARNING, "Order in u-direction Warning"},
    {NURBS_ORDER_V_WARNING, "Order in v-direction Warning"},
    {NURBS_COUNT_U_WARNING, "Number of Control Points in u-direction Warning"},
    {NURBS_COUNT_V_WARNING, "Number of Control Points in v-direction Warning"},
};

const char* GetErrorText(unsigned code)
{
    for (const StatusText& error : kErrors) {
        if (error.code == code)
            return error.text;
    }
    return "Unknown Error";
}

} // namespace

// The header's extern declaration gives this its external linkage; a constant at namespace scope
// is otherwise private to its file.
const char* const KVTLIB_KvtNurbs01 =
    "<KvtLibVersion::KvtNurbs::01::00::  ::Timestamp::May 12 1999::11:45:23>";

const char* KVTLIB_GET_VERSION_KvtNurbs()
{
    return KVTLIB_KvtNurbs01;
}

bool NURBS_ERROR_HANDLING(const char** message, unsigned code)
{
    const unsigned error = code & NURBS_ERROR_MASK;
    if (error != NURBS_OK)
        *message = GetErrorText(error);
    // A warning replaces the error's text but not the result: 0x50 yields the text of warning 0x40
    // and still true, for error 0x10. 0x240 yields the text of 0x200 and false.
    for (const StatusText& warning : kWarnings) {
        if (code & warning.code)
            *message = warning.text;
    }
    return error != NURBS_OK;
}
