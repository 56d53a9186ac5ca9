"""Calls the NURBS library as a foreign program would, and holds its results against scipy's.

Usage: check_library.py LIBRARY CHECK
"""
import ctypes
import sys
from ctypes import POINTER, Structure, byref, c_double, c_int

import numpy as np
from numpy.testing import assert_allclose
from scipy.interpolate import BSpline, make_lsq_spline

Doubles = POINTER(c_double)
library = ctypes.CDLL(sys.argv[1])
libc = ctypes.CDLL(None)
libc.malloc.restype = Doubles
random = np.random.default_rng(7)


class CurveRecord(Structure):
    _fields_ = [("order", c_int), ("n_ctrl", c_int), ("knots", Doubles), ("u_min", c_double), ("u_max", c_double),
                ("ctrl", Doubles)]


class SurfaceRecord(Structure):
    _fields_ = [("orders", c_int * 2), ("counts", c_int * 2), ("knots_u", Doubles), ("knots_v", Doubles),
                ("reserved", c_double * 4), ("ctrl", Doubles)]


def allocate(values):
    values = np.ascontiguousarray(values, float)
    memory = libc.malloc(ctypes.c_size_t(values.nbytes))
    ctypes.memmove(memory, values.ctypes.data, values.nbytes)
    return memory


class Curve:
    def __init__(self, order, knots=None, ctrl=None):
        self.order = c_int(order)
        self.count = c_int(0 if ctrl is None else len(ctrl))
        self.knots, self.ctrl = (Doubles() if values is None else allocate(values) for values in (knots, ctrl))

    def slots(self):
        return byref(self.count), byref(self.knots), byref(self.ctrl)

    def knot_values(self):
        return self.knots[: self.count.value + self.order.value]

    def at(self, u, deriv=0):
        out = (c_double * 9)()
        assert library.nurbs_curv_eval(deriv, self.order, self.count, self.knots, self.ctrl, c_double(u), out) == 0
        return np.reshape(out, (3, 3))[: deriv + 1]

    def sample(self, parameters):
        return np.array([self.at(u)[0] for u in parameters])

    def insert(self, u, times):
        assert library.nurbs_curv_insert_knot(self.order, *self.slots(), c_double(u), times) == 0

    def elevate(self, times):
        assert library.nurbs_curv_elevate(byref(self.order), *self.slots(), times) == 0

    def split(self, u):
        rest = Curve(self.order.value)
        assert library.nurbs_curv_split(c_double(u), self.order, *self.slots(), *rest.slots()) == 0
        return rest


def clamped(order, inner):
    return [0] * order + list(inner) + [1] * order


def weighted_points(*shape):
    weights = random.uniform(0.5, 2, shape + (1,))
    return np.concatenate([random.uniform(-9, 9, shape + (3,)) * weights, weights], axis=-1)


def project(points):
    return points[..., :3] / points[..., 3:]


def slope(function, step=1e-5):
    return lambda at: (function(at + step) - function(at - step)) / (2 * step)


def quarter_circle():
    def assert_round(curve, start, end):
        assert_allclose(np.linalg.norm(curve.sample(np.linspace(start, end, 41)), axis=1), 1, rtol=1e-12)

    w = np.sqrt(0.5)
    arc = Curve(3, clamped(3, []), [[1, 0, 0, 1], [w, w, 0, w], [0, 1, 0, 1]])
    assert_round(arc, 0, 1)
    arc.insert(0.3, 1)
    assert_round(arc, 0, 1)
    arc.elevate(2)
    assert_round(arc, 0, 1)
    assert_round(arc.split(0.6), 0.6, 1)
    assert_round(arc, 0, 0.6)


def editing():
    grid = np.linspace(0, 1, 60)
    for order, inner in [(2, [0.2, 0.7]), (4, [0.1, 0.4, 0.4, 0.9]), (3, [0.4] * 3), (6, [0.2, 0.4, 0.4, 0.4, 0.8])]:
        knots = clamped(order, inner)
        ctrl = weighted_points(len(knots) - order)
        shape = project(BSpline(knots, ctrl, order - 1)(grid))

        for times in [1, 3]:
            curve = Curve(order, knots, ctrl)
            curve.elevate(times)
            assert curve.knot_values() == sorted(knots + list(set(knots)) * times)
            assert_allclose(curve.sample(grid), shape, atol=1e-10)

        for u in [0.05, 0.4]:
            curve = Curve(order, knots, ctrl)
            times = order - 1 - knots.count(u)
            if times > 0:
                curve.insert(u, times)
                assert curve.knot_values() == sorted(knots + [u] * times)
                assert_allclose(curve.sample(grid), shape, atol=1e-12)

            head = Curve(order, knots, ctrl)
            tail = head.split(u)
            assert head.knot_values() == [t for t in knots if t < u] + [u] * order
            assert tail.knot_values() == [u] * order + [t for t in knots if t > u]
            assert_allclose(np.vstack([head.sample(grid[grid < u]), tail.sample(grid[grid >= u])]), shape, atol=1e-12)


def curve_derivatives():
    for order in [1, 2, 3, 5, 40]:
        knots = clamped(order, [0.2, 0.45, 0.8])
        ctrl = weighted_points(order + 3)
        reference = lambda u: project(BSpline(knots, ctrl, order - 1)(u))
        for u in [-0.001, 0.1, 0.5, 1, 1.001]:
            expected = [reference(u), slope(reference, 1e-7)(u), slope(slope(reference, 2e-6), 2e-6)(u)]
            for deriv in range(3):
                assert_allclose(Curve(order, knots, ctrl).at(u, deriv), expected[: deriv + 1], rtol=1e-4, atol=1e-3)


def surface_derivatives():
    knots_u, knots_v = clamped(4, [0.3, 0.6]), np.arange(-2, 6) / 3
    net = weighted_points(6, 5)
    record = SurfaceRecord((4, 3), (6, 5), allocate(knots_u), allocate(knots_v), ctrl=allocate(net))
    point = lambda u, v: project(BSpline(knots_v, BSpline(knots_u, net, 3)(u), 2)(v))
    by_u = lambda function: lambda u, v: slope(lambda t: function(t, v))(u)
    by_v = lambda function: lambda u, v: slope(lambda t: function(u, t))(v)
    functions = [point, by_u(point), by_v(point), by_u(by_u(point)), by_v(by_v(point)), by_u(by_v(point))]
    for u, v in [(0.1, 0.9), (0.5, 0.2), (1, 0)]:
        for deriv, count in enumerate([1, 3, 6]):
            out = (c_double * 18)()
            assert library.nurbs_surf_eval(deriv, byref(record), c_double(u), c_double(v), out) == 0
            expected = [function(u, v) for function in functions[:count]] + [np.zeros(3)] * (6 - count)
            assert_allclose(np.reshape(out, (6, 3)), expected, rtol=1e-5, atol=1e-4)


def fit(points, order, count, close_status):
    record = CurveRecord(order, count, allocate(np.zeros(count + order)), -1, -1, allocate(np.zeros((count, 4))))
    params, limits = (c_int * 10)(0, 50, 0, 0, close_status), (c_int * 2)(0, 0x200000)
    assert library.spd_create_curve(len(points), allocate(points), params, byref(record), limits) == 0
    ctrl = np.reshape(record.ctrl[: 4 * count], (count, 4))
    assert (record.u_min, record.u_max) == (0, 1) and all(ctrl[:, 3] == 1)
    return np.array(record.knots[: count + order]), ctrl[:, :3]


def fits():
    angles = 2 * np.pi * np.linspace(0, 1, 50) ** 1.3
    helix = np.column_stack([3 + 10 * np.cos(angles), 10 * np.sin(angles) - 4, 2 * angles])
    parameters = np.append(0, np.cumsum(np.linalg.norm(np.diff(helix, axis=0), axis=1) ** 0.5))
    parameters /= parameters[-1]

    for close_status, expected_knots in [(0, clamped(4, np.arange(1, 7) / 7)), (2, np.arange(-3, 11) / 7)]:
        knots, ctrl = fit(helix, 4, 10, close_status)
        assert_allclose(knots, expected_knots, atol=1e-15)
        assert_allclose(ctrl, make_lsq_spline(parameters, helix, knots, 3).c, atol=1e-9)

    # With five control points, the basis functions of a span wrap round the two unknowns twice.
    for count in [10, 5]:
        knots, ctrl = fit(helix, 4, count, 1)
        repeat = np.eye(count - 3)[np.arange(count) % (count - 3)]
        solution = np.linalg.lstsq(BSpline(knots, repeat, 3)(parameters), helix, rcond=None)[0]
        assert_allclose(ctrl, repeat @ solution, atol=1e-9)


globals()[sys.argv[2]]()
