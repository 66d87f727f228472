/*
 * Asks where to save the last run's result and hands it to one of three writers: report, web page
 * or step-count CSV. The file type rows supply the dialog's filters and suffixes, and the selected
 * filter together with the chosen name decides the writer. A cancelled dialog ends silently, while
 * a name without a file part or a failed save ends in showMessage.
 */
#include "app/result_save.h"

#include <QFileDialog>
#include <QStringList>
#include <string>

#include "app/dialogs/result_save_model.h"
#include "engine/report_writer.h"
#include "engine/step_count_csv.h"
#include "platform/qt/file_dialog_columns.h"
#include "platform/qt/qt_text.h"
#include "platform/read_problem.h"
#include "view/html_report.h"

namespace pelmoraw {

void SaveResultWithDialog(QWidget* parent, const CPelmorawDoc& doc, const ViewColors& colors,
                          const std::function<void(const QString&)>& showMessage) {
    QFileDialog dialog(parent, Utf8("比較結果の保存"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList filters;
    for (const ResultFileTypeRow& row : ResultFileTypes()) filters << Utf8(row.filter);
    dialog.setNameFilters(filters);
    // The first filter starts out selected and filterSelected comes only with a later choice, so
    // the first type's suffix has to be set here.
    dialog.setDefaultSuffix(Utf8(ResultFileTypes().front().suffix));
    platform::FitFileDialogColumns(dialog);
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
    // The last run's result, its failures told in Japanese as the desktop
    // tells every one.
    const RunResult& run = doc.Result;
    constexpr platform::Language kLanguage = platform::Language::Japanese;
    SaveResult result;
    // The type is worked out afresh from filter and name together; the lambda above had only the
    // filter to go by.
    switch (ResultFileTypeFor(dialog.selectedNameFilter().toStdString(), chosen.toStdString())) {
        case ResultFileType::Report:
            result = SaveCompareReport(run.Listing, doc.Options, path, run.Inputs, kLanguage);
            break;
        case ResultFileType::Page:
            result = SaveHtmlReport(run, HtmlReportStyleFor(doc.Options, colors), path, run.Inputs,
                                    kLanguage);
            break;
        case ResultFileType::StepCounts:
            result = SaveStepCountCsv(run, CsvEncoding::Cp932, path, run.Inputs, kLanguage);
            break;
    }
    // The writers' messages are in code page 932, so they are converted before Qt shows them.
    if (!result.ok) showMessage(FromCp932(result.message));
}

}  // namespace pelmoraw
