#pragma once

#include "controls/dialogs/MDialog.h"

class MTriangleMesh;

/// Shows where a mesh came from, its bounds in millimetres and its number of triangles.
class CSTLPropertiesDlg : public MDialog {
public:
    CSTLPropertiesDlg(const MTriangleMesh& mesh, std::string_view fileName);
};
