// The columns of Qt's own file dialog (where the desktop offers none of its
// own) are as wide as Latin texts: Japanese sizes, types and dates would be
// cut ("18…イト"). This widens them to the texts they show.
#pragma once

class QFileDialog;

namespace pelmoraw::platform {

// Widens the detail view's size, type and date columns, and the dialog by
// as much, so that their texts in the program's language fit; a column the
// user made wider stays so. Does nothing to a dialog the desktop provides.
void FitFileDialogColumns(QFileDialog& dialog);

}  // namespace pelmoraw::platform
