#pragma once

/// The form with which a drilling template is ordered. One lies beside the program, and each project gets its
/// own copy of it.
inline constexpr char kTemplateOrderName[] = "template order form.doc";

/// Opens the one beside the program, for editing.
void EditDefaultTemplateOrder();
