#pragma once

/// The orientation of a scan is fixed once the planning rests on it. The document offers this in an
/// MServiceSlot; while nobody does, there is no curve.
class MPanoramicCurveQuery {
public:
    virtual ~MPanoramicCurveQuery() = default;

    [[nodiscard]] virtual bool HasPanoramicCurve() const = 0;
};
