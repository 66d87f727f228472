#include "app/result_save.h"

#include <QFileDialog>
#include <QStringList>
#include <string>

#include "app/dialogs/result_save_model.h"
#include "engine/report_writer.h"
#include "engine/step_count_csv.h"
#include "platform/qt/qt_text.h"
#include "view/html_report.h"

namespace pelmoraw {

void SaveResultWithDialog(QWidget* parent, const CPelmorawDoc& doc, const ViewColors& colors,
                          const std::function<void(const QString&)>& showMessage) {
    QFileDialog dialog(parent, Utf8("比較結果の保存"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList filters;
    for (const ResultFileTypeRow& row : ResultFileTypes()) filters << Utf8(row.filter);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(Utf8(ResultFileTypes().front().suffix));
    // A name typed without an extension gets the chosen type's.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& f) {
        const ResultFileType type = ResultFileTypeFor(f.toStdString(), "");
        dialog.setDefaultSuffix(Utf8(ResultFileTypeOf(type).suffix));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString chosen = dialog.selectedFiles().constFirst();
    const std::string path = PathToNative(chosen);
    if (ReportNameLacksFileName(path)) {
        showMessage(QStringLiteral("FileOpen NG"));
        return;
    }
    SaveResult result;
    switch (ResultFileTypeFor(dialog.selectedNameFilter().toStdString(), chosen.toStdString())) {
        case ResultFileType::Report:
            result = SaveCompareReport(doc.Listing, doc.Options, path, doc.RunInputs);
            break;
        case ResultFileType::Page:
            result =
                SaveHtmlReport(doc, HtmlReportStyleFor(doc.Options, colors), path, doc.RunInputs);
            break;
        case ResultFileType::StepCounts:
            result = SaveStepCountCsv(doc, CsvEncoding::Cp932, path, doc.RunInputs);
            break;
    }
    if (!result.ok) showMessage(FromCp932(result.message));
}

}  // namespace pelmoraw
