#pragma once

/* The C interface of libKvtNurbs10: evaluation, editing and least-squares fitting of NURBS.
 *
 * A curve of order k (degree k - 1) with n control points has n + k knots that never decrease, and is defined
 * from knots[k - 1] to knots[n]. A control point is four doubles: w x, w y, w z and the weight w.
 * The library keeps no state, so calls on different data may run at the same time. */

#ifdef __cplusplus
extern "C" {
#else
#include <stdbool.h>
#endif

/* A status is an error code in its low six bits, or a sum of warnings. */
enum {
    NURBS_OK = 0,
    NURBS_MEMORY_ERROR = 1,
    NURBS_POINT_ERROR = 5,
    NURBS_PARAMETER_ERROR = 6,
    NURBS_CLOSE_U_ERROR = 7,
    NURBS_CLOSE_V_ERROR = 8,
    NURBS_ORDER_U_ERROR = 9,
    NURBS_ORDER_V_ERROR = 10,
    NURBS_COUNT_U_ERROR = 11,
    NURBS_COUNT_V_ERROR = 12,
    /* A singular fit, a vanishing weight or span, or counts that describe no curve. */
    NURBS_NUMERIC_ERROR = 16,
    NURBS_ERROR_MASK = 0x3f,

    /* Each says that an input was replaced. */
    NURBS_EXPONENT_WARNING = 0x40,
    NURBS_CLOSE_U_WARNING = 0x80,
    NURBS_CLOSE_V_WARNING = 0x100,
    NURBS_ORDER_U_WARNING = 0x200,
    NURBS_ORDER_V_WARNING = 0x400,
    NURBS_COUNT_U_WARNING = 0x800,
    NURBS_COUNT_V_WARNING = 0x1000
};

/* Close statuses. Only the first has clamped knots. */
enum { NURBS_OPEN = 0, NURBS_CLOSED = 1, NURBS_OPEN_UNCLAMPED = 2 };

/* The orders that the fit accepts. */
enum { NURBS_LOWEST_FIT_ORDER = 2, NURBS_HIGHEST_FIT_ORDER = 20 };

typedef struct NURBS_CURVE {
    int order;
    int n_ctrl;
    double* knots;
    double u_min;
    double u_max;
    double* ctrl;
} NURBS_CURVE;

typedef struct NURBS_SURFACE {
    int order_u;
    int order_v;
    int n_ctrl_u;
    int n_ctrl_v;
    const double* knots_u;
    const double* knots_v;
    double reserved[4];
    /* Control point (i, j) is number i * n_ctrl_v + j. */
    const double* ctrl;
} NURBS_SURFACE;

/* Only param_exponent and close_status are read. */
typedef struct NURBS_FIT_PARAMS {
    int aux_a;
    /* In percent: 0 spaces the points' parameters evenly, 100 by chord length. */
    int param_exponent;
    int aux_b;
    int reserved;
    int close_status;
    int reserved_tail[5];
} NURBS_FIT_PARAMS;

typedef struct NURBS_FIT_LIMITS {
    int reserved;
    /* The most points times control points; a tenth of it is the most points. */
    int work_limit;
} NURBS_FIT_LIMITS;

/* Fits a curve with uniform knots and unit weights to at least three points (x, y, z). The caller sets the
 * curve's order and count and supplies its arrays. Unusable settings are replaced, with a warning; an order
 * of 2 to 20 and a count of at least 1 are never raised. Returns an error alone, or the warnings. */
int spd_create_curve(int n_points, const double* points, NURBS_FIT_PARAMS* params, NURBS_CURVE* curve,
                     NURBS_FIT_LIMITS* limits);

/* Writes the point and `deriv` (0 to 2) derivatives, three doubles each. Beyond the range the end spans go
 * on. */
int nurbs_curv_eval(int deriv, int order, int n_ctrl, const double* knots, const double* ctrl, double u,
                    double* out);

/* Writes S; with `deriv` 1 also Su and Sv; with 2 also Suu, Svv and Suv. */
int nurbs_surf_eval(int deriv, const NURBS_SURFACE* surface, double u, double v, double* out);

/* Fills in uniform knots for the close status `type`, and reports the range. Does nothing once *status is
 * set. */
void load_knots_unif(double* knots, int order, int n_ctrl, double* u_min, double* u_max, int type,
                     int* status);

/* The next three keep the curve's shape. They free() the arrays that they are given and malloc() new ones;
 * after an error nothing has changed. */

/* u must lie in the curve's range, and its multiplicity must stay below the order. */
int nurbs_curv_insert_knot(int order, int* n_ctrl, double** knots, double** ctrl, double u, int times);

/* The knots must be clamped. */
int nurbs_curv_elevate(int* order, int* n_ctrl, double** knots, double** ctrl, int times);

/* u must lie strictly inside the range. The curve keeps what lies before u; *knots2 and *ctrl2, which may be
 * null, are replaced by the rest. */
int nurbs_curv_split(double u, int order, int* n_ctrl, double** knots, double** ctrl, int* n_ctrl2,
                     double** knots2, double** ctrl2);

/* Whether a status is an error. *message becomes the text of its highest warning, or else of its error, or
 * else stays. */
bool NURBS_ERROR_HANDLING(const char** message, unsigned code);

const char* KVTLIB_GET_VERSION_KvtNurbs(void);
extern const char* const KVTLIB_KvtNurbs01;

#ifdef __cplusplus
}
#endif
