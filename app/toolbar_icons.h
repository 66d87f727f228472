// Toolbar and program pictures drawn in code, so they stay sharp at any scale and need
// no image files.
#pragma once

#include <QIcon>

namespace pelmoraw {

// The picture of a toolbar command; a null icon for one without a picture.
[[nodiscard]] QIcon ToolbarIcon(int commandId);
// The program's own picture (window and About box): an old and a new page.
[[nodiscard]] QIcon ProgramIcon();

}  // namespace pelmoraw
