// The save-result command on screen: the platform's save dialog with the
// result file types (report, web page, step counts), then the save itself.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "engine/document.h"
#include "view/view_settings.h"

namespace pelmoraw {

// Asks for a name and saves the last run's result as the type chosen. The
// page takes colors (those the view shows). Failures go to showMessage;
// a cancelled dialog does nothing.
void SaveResultWithDialog(QWidget* parent, const CPelmorawDoc& doc, const ViewColors& colors,
                          const std::function<void(const QString&)>& showMessage);

}  // namespace pelmoraw
