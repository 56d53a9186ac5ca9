/*
 * Turns a mesh's bounds and triangle count into text in the constructor and keeps no reference to
 * the mesh, so the mesh may be freed before the dialog runs.
 */
#include "shell/models/CSTLPropertiesDlg.h"

#include "core/text/Format.h"
#include "meshes/MTriangleMesh.h"
#include "meshes/solids/MeshSolids.h"

#include <QLineEdit>

namespace {

QLabel* Millimetres(int meshUnits)
{
    // The cast makes this a floating-point division, so fractions of a millimetre survive to two
    // decimals.
    return ValueLabel(ToQString(Sprintf("%.2f", static_cast<double>(meshUnits) / kUnitsPerMillimetre)));
}

} // namespace

CSTLPropertiesDlg::CSTLPropertiesDlg(const MTriangleMesh& mesh, std::string_view fileName)
    : MDialog("STL Properties")
{
    auto* file = new QLineEdit(ToQString(fileName));
    file->setReadOnly(true);
    file->setMinimumWidth(2 * file->sizeHint().width());
    // Taken as the mesh has them stored; OnProperties calls ComputeBounds just before.
    const auto& [min, max] = mesh.GetBounds();
    QLayout* bounds = Row(
        {Form({{"xmin", Millimetres(min.x)}, {"ymin", Millimetres(min.y)}, {"zmin", Millimetres(min.z)}}),
         Form({{"xmax", Millimetres(max.x)}, {"ymax", Millimetres(max.y)}, {"zmax", Millimetres(max.z)}})});
    SetContent(
        Column({Form({{"File", file}, {"triangles", ValueLabel(QString::number(mesh.GetTriangleCount()))}}),
                Group("Bounds (mm)", bounds)}));
}
