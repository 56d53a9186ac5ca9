/*
 * Builds the modal windows that show a shape's values and, except for freeform curves and
 * surfaces, let the user change them. The Edit overloads describe their shape as tables of titles
 * and member pointers; MShapeInfoDlg turns these into number fields, runs the window and hands
 * back a changed copy, or nothing when the user dismisses it. The caller's values are not written
 * to, so applying the result is up to the caller. Freeform shapes go through Describe, which makes
 * the lines of text for MListingDlg.
 */
#include "shell/cad/ShapeInfoDialogs.h"

#include "controls/MCtrlNumEdit.h"
#include "controls/dialogs/MDialog.h"

#include <QListWidget>

namespace {

constexpr int kDecimals = 4;

/// Groups of x, y and z side by side, with lengths below them.
template <class Values>
class MShapeInfoDlg : public MDialog {
public:
    struct Triple {
        const char* title;
        Vec3f Values::*member;
        bool readOnly = false;
    };
    using Length = std::pair<const char*, float Values::*>;

    // The fields are bound to m_values, the dialog's own copy, and not to `values`. Another kind
    // of shape needs no change here, just a table, whose order is the order on screen: left to
    // right for the triples, top to bottom for the lengths.
    MShapeInfoDlg(const char* title, const Values& values, const std::vector<Triple>& triples,
                  const std::vector<Length>& lengths = {})
        : MDialog(title)
        , m_values(values)
    {
        std::vector<MLayoutItem> groups;
        for (const Triple& triple : triples) {
            Vec3f& vector = m_values.*triple.member;
            QGroupBox* group = Group(triple.title, Form({{"x:", MakeField(vector.x)},
                                                         {"y:", MakeField(vector.y)},
                                                         {"z:", MakeField(vector.z)}}));
            // Disabling a group box also disables the fields in it. They are still in m_fields, so
            // Run reads them back like the others.
            group->setEnabled(!triple.readOnly);
            groups.push_back(group);
        }
        std::vector<MFormRow> rows;
        for (const auto& [label, member] : lengths)
            rows.push_back({label, MakeField(m_values.*member)});
        // The stretch takes up the spare width, so the length fields stay narrow at the left.
        SetContent(Column({Row(groups), Row({Form(rows), kStretch})}));
    }

    std::optional<Values> Run()
    {
        if (!DoModal())
            return std::nullopt;
        for (const auto& [field, value] : m_fields)
            *value = field->GetFloat();
        return m_values;
    }

private:
    QLayout* MakeField(float& value)
    {
        auto* field = new MCtrlNumEdit;
        field->SetFloat(value, kDecimals);
        m_fields.emplace_back(field, &value);
        return Row({field, "mm"});
    }

    Values m_values;
    // The pointers lead into m_values of this same object, so that member has to stay where it is
    // for as long as the fields are in use.
    std::vector<std::pair<MCtrlNumEdit*, float*>> m_fields;
};

class MListingDlg : public MDialog {
public:
    MListingDlg(const char* title, const QStringList& lines)
        : MDialog(title)
    {
        auto* list = new QListWidget;
        list->addItems(lines);
        SetContent(Column({list}));
    }
};

/// `direction` is "u" or "v", or empty for a curve.
QStringList Describe(const MSplineValues& spline, const QString& direction = {})
{
    // The space is part of the suffix, so that a curve of order 4 gives "Order: 4" while the u
    // direction of a surface gives "Order u: 4" and "Open in u direction".
    const QString suffix = direction.isEmpty() ? QString() : " " + direction;
    const QString closure = spline.closed ? "Closed" : "Open";
    return {QString("Order%1: %2").arg(suffix).arg(spline.order),
            QString("Number of control points%1: %2").arg(suffix).arg(spline.controlPointCount),
            direction.isEmpty() ? closure : closure + " in" + suffix + " direction"};
}

} // namespace

std::optional<MPointValues> ShapeInfoDialogs::Edit(const MPointValues& values)
{
    return MShapeInfoDlg<MPointValues>("Point info", values, {{"Coordinates:", &MPointValues::position}})
        .Run();
}

std::optional<MLineValues> ShapeInfoDialogs::Edit(const MLineValues& values)
{
    using V = MLineValues;
    return MShapeInfoDlg<V>(
               "Line info", values,
               {{"Point 1:", &V::start}, {"Point 2:", &V::end}, {"Direction:", &V::direction, true}})
        .Run();
}

std::optional<MCircleValues> ShapeInfoDialogs::Edit(const MCircleValues& values)
{
    using V = MCircleValues;
    return MShapeInfoDlg<V>("Circle Info", values, {{"Coordinates:", &V::centre}, {"Direction:", &V::normal}},
                            {{"radius:", &V::radius}})
        .Run();
}

std::optional<MSphereValues> ShapeInfoDialogs::Edit(const MSphereValues& values)
{
    using V = MSphereValues;
    return MShapeInfoDlg<V>("Sphere Info", values, {{"Coordinates:", &V::centre}}, {{"radius:", &V::radius}})
        .Run();
}

std::optional<MPlaneValues> ShapeInfoDialogs::Edit(const MPlaneValues& values)
{
    using V = MPlaneValues;
    return MShapeInfoDlg<V>("Plane Info", values, {{"Coordinates:", &V::point}, {"Direction:", &V::normal}})
        .Run();
}

std::optional<MCylinderValues> ShapeInfoDialogs::Edit(const MCylinderValues& values)
{
    using V = MCylinderValues;
    return MShapeInfoDlg<V>(
               "Cylinder info", values,
               {{"Point 1:", &V::start}, {"Point 2:", &V::end}, {"Direction:", &V::direction, true}},
               {{"radius:", &V::radius}})
        .Run();
}

std::optional<MConeValues> ShapeInfoDialogs::Edit(const MConeValues& values)
{
    using V = MConeValues;
    return MShapeInfoDlg<V>(
               "Cone Info", values,
               {{"Point 1:", &V::start}, {"Point 2:", &V::end}, {"Direction:", &V::direction, true}},
               {{"radius1:", &V::startRadius}, {"radius2:", &V::endRadius}})
        .Run();
}

bool ShapeInfoDialogs::ShowFreeformCurve(const MSplineValues& curve)
{
    return MListingDlg("Freeform Curve info", Describe(curve)).DoModal();
}

bool ShapeInfoDialogs::ShowFreeformSurface(const MSplineValues& u, const MSplineValues& v)
{
    // The empty string becomes a blank line between the directions: three lines for u, the blank
    // one, then three for v.
    return MListingDlg("Freeform Surface info", Describe(u, "u") << QString() << Describe(v, "v")).DoModal();
}
