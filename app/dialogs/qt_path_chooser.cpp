/*
 * Turns the dialogs' requests for a file or a folder into Qt's own choosers. Filter and extension
 * texts come in as code page 932 and are converted for Qt, and the chosen path goes back with
 * native separators. Both choosers return nullopt when the user cancels.
 */
#include "app/dialogs/qt_path_chooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <vector>

#include "platform/qt/file_dialog_columns.h"
#include "platform/qt/qt_text.h"

namespace pelmoraw {

QStringList QtNameFilters(const std::string& cp932Filter) {
    QStringList filters;
    for (const FilterEntry& e : ParseFileFilter(cp932Filter)) {
        QStringList patterns;
        for (const std::string& p : e.Patterns) patterns << FromCp932(p);
        // Display text Sources with the patterns *.c and *.h becomes "Sources (*.c *.h)".
        filters << FromCp932(e.Display) + QStringLiteral(" (") + patterns.join(' ') + ')';
    }
    return filters;
}

std::optional<platform::FilePath> QtPathChooser::OpenFile(const FileRequest& request) {
    QFileDialog dialog(parent_);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    platform::FitFileDialogColumns(dialog);
    const QStringList filters = QtNameFilters(request.Filter);
    // Without entries Qt keeps its own filter, which lets all files through.
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(FromCp932(request.DefaultExtension));
    // The text already there opens its folder with its name selected.
    const QString initial = QtPath(request.InitialName);
    if (!initial.isEmpty()) {
        const QFileInfo info(initial);
        if (info.isDir()) {
            dialog.setDirectory(info.absoluteFilePath());
        } else {
            // With the folder gone, the dialog stays in its default place but still offers the
            // name.
            if (info.absoluteDir().exists()) dialog.setDirectory(info.absolutePath());
            dialog.selectFile(info.fileName());
        }
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return FilePathOf(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
}

std::optional<platform::FilePath> QtPathChooser::ChooseFolder() {
    const QString folder = QFileDialog::getExistingDirectory(parent_, QString(), QDir::homePath(),
                                                             QFileDialog::ShowDirsOnly);
    if (folder.isEmpty()) return std::nullopt;
    return FilePathOf(QDir::toNativeSeparators(folder));
}

}  // namespace pelmoraw
