/*
 * Ties the document, the main window, the stored settings and the dialogs together. InitInstance
 * builds them in order of need and acts on the command line; commands then arrive through
 * OnCommand, which checks them against the table and runs a member or passes them to the view, and
 * ExitInstance stores the settings. Opening or starting a document goes through SaveModified first
 * and SetPathName afterwards. A comparison pumps events while it runs, so opening, saving,
 * dropping and starting another run are refused while IsComparing holds, and its end is handled
 * from a timer.
 */
#include "app/pelmoraw_app.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "app/command_table.h"
#include "app/dialogs/about_dialog.h"
#include "app/dialogs/about_model.h"
#include "app/dialogs/compare_files_dialog.h"
#include "app/dialogs/compare_files_model.h"
#include "app/dialogs/compare_method_dialog.h"
#include "app/dialogs/compare_method_model.h"
#include "app/dialogs/environment_dialog.h"
#include "app/dialogs/environment_model.h"
#include "app/dialogs/qt_path_chooser.h"
#include "app/dialogs/run_problems_model.h"
#include "app/file_drop.h"
#include "app/main_frame.h"
#include "app/result_save.h"
#include "app/view_profile_store.h"
#include "engine/compare_document_file.h"
#include "engine/compare_options.h"
#include "engine/result_listing.h"
#include "platform/file_system.h"
#include "platform/program_folders.h"
#include "platform/qt/file_dialog_columns.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/shell_file_type.h"
#include "platform/qt/shell_open.h"
#include "platform/read_problem.h"
#include "view/qt/pelmoraw_view.h"
#include "view/view_commands.h"

namespace pelmoraw {

namespace {

const QString kSetting = QString::fromLatin1(platform::kSectionSetting);
const QString kSettings = QString::fromLatin1(platform::kSectionSettings);

}  // namespace

CPelmorawApp::CPelmorawApp() {
    // Boxes are reached through replaceable function members; those that need a parent read frame_
    // when called, since the frame is made later.
    ShowMessage = [this](const QString& text) {
        QMessageBox::warning(frame_, Utf8(WindowTitle()), text);
    };
    AskSaveChanges = [this](const QString& question) {
        return static_cast<int>(QMessageBox::question(
            frame_, Utf8(WindowTitle()), question,
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes));
    };
    AskYesNo = [this](const QString& question) {
        QWidget* parent = QApplication::activeModalWidget();
        return QMessageBox::question(parent ? parent : frame_, Utf8(WindowTitle()), question,
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::Yes) == QMessageBox::Yes;
    };
    ExecDialog = [](QDialog& dialog) { return dialog.exec(); };
    OpenInShell = [](const QString& target) { platform::ShellOpenFile(target); };
    auto chooser = std::make_unique<QtPathChooser>();
    // qtChooser_ points at the object chooser_ owns, to give it a parent per dialog.
    qtChooser_ = chooser.get();
    chooser_ = std::move(chooser);
}

void CPelmorawApp::SetPathChooser(std::unique_ptr<PathChooser> chooser) {
    // Cleared because the assignment below destroys the object it points to; a chooser set from
    // outside gets no parent calls.
    qtChooser_ = nullptr;
    chooser_ = std::move(chooser);
}

CPelmorawApp::~CPelmorawApp() {
    // The view was built on the document and the view profile, so the window goes before those
    // members are destroyed.
    delete frame_;
    frame_ = nullptr;
}

CPelmorawView* CPelmorawApp::View() const { return frame_ ? frame_->View() : nullptr; }

// True means the window stays open for the user. False means there is nothing to keep running, and
// startupExitCode_ tells how it went: 1 for a failed window, document, comparison or print, 0
// after a successful print.
bool CPelmorawApp::InitInstance(const std::vector<std::string>& arguments) {
    profile_ = std::make_unique<platform::ProfileStore>();
    recent_.ReadList(*profile_);
    previewPages_ = profile_->GetProfileInt(kSettings, QStringLiteral("PreviewPages"), 0);

    exeFolder_ = platform::ExecutableDirectory();
    const std::string defaultTemplate = platform::ProgramDataDirectory() + "pelmoraw.ini";
    m_strTemplate = ToCp932(profile_->GetProfileString(kSetting, QStringLiteral("Template"),
                                                       FromCp932(defaultTemplate)));
    m_strPlugInPath = ToCp932(
        profile_->GetProfileString(kSetting, QStringLiteral("PlugInPath"), FromCp932(exeFolder_)));

    // The document is given a pointer to settings_, not to m_strTemplate, so later methods copy
    // the template into it again before use.
    settings_.m_strTemplate = m_strTemplate;
    doc_ = std::make_unique<CPelmorawDoc>(&settings_);
    doc_->SetProgress(&progress_);
    progress_.OnRunStateChanged = [this](bool running) { RunStateChanged(running); };

    viewProfile_ = std::make_unique<ViewProfileStore>(*profile_);
    // frame_ is set before Create, because Create already asks this object for command states and
    // the recent list.
    frame_ = new CMainFrame(*this);
    auto* view = new CPelmorawView(*doc_, *viewProfile_);
    if (!frame_->Create(view)) {
        delete frame_;
        frame_ = nullptr;
        startupExitCode_ = 1;
        return false;
    }
    progress_.SetParent(view);
    ConnectView();
    doc_->UpdateAllViews = [this] {
        if (CPelmorawView* v = View()) v->OnUpdate();
        if (frame_) frame_->UpdateCommandUI();
    };
    UpdateFrame();

    platform::ShellFileType type;
    type.Extension = Utf8(DocumentExtension());
    type.TypeId = Utf8(ShellTypeId());
    type.TypeName = Utf8(ShellTypeName());
    type.Title = Utf8(WindowTitle());
    type.Executable = QCoreApplication::applicationFilePath();
    // An installed package registered the type for every user already; a
    // copy another user installed registers nothing here.
    if (platform::RegistersFileTypePerUser()) platform::RegisterShellFileTypes(type);

    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize avail = screen ? screen->availableGeometry().size() : QSize(1280, 800);
    // Three quarters of the screen, but at least 800 by 600: 1920 by 1040 gives 1440 by 780, and
    // 1000 by 700 gives 800 by 600.
    frame_->resize(std::max(800, avail.width() * 3 / 4), std::max(600, avail.height() * 3 / 4));

    const CommandLineInfo line = ParseCommandLine(arguments);
    switch (line.What) {
        case CommandLineInfo::Action::New:
            frame_->show();
            OnFileNew();
            return true;
        case CommandLineInfo::Action::Open:
            frame_->show();
            if (!OpenDocumentFile(platform::FilePath::FromNative(line.FileName))) {
                startupExitCode_ = 1;
                return false;
            }
            return true;
        case CommandLineInfo::Action::Compare: {
            // A stream among the operands (the /dev/null git names for an
            // added or a deleted file, a pipe) is read now, before the window
            // is shown: a named pipe keeps the program waiting for its
            // writer, as any reader of it, and no window waits with it.
            Operands operands =
                CommandLineOperands(platform::FilePath::FromNative(line.FileName),
                                    platform::FilePath::FromNative(line.NewFileName));
            ReadStreams(operands);
            frame_->show();
            // The title is made here because operands is moved away in the next step; Paths stays
            // empty until the run has returned.
            commandLinePair_ = {CommandLinePairTitle(QtPath(operands.Old), QtPath(operands.New)),
                                {}};
            if (!CompareFiles(std::move(operands))) {
                startupExitCode_ = 1;
                return false;
            }
            // Taken from the document, as operands has been moved from; DocumentTitle uses these
            // paths to see whether the pair still stands.
            const Operands compared = doc_->NamedOperands();
            commandLinePair_->Paths = {compared.Old.native, compared.New.native};
            return true;
        }
        case CommandLineInfo::Action::Print:
        case CommandLineInfo::Action::PrintTo: {
            // Laid out as on screen, but never shown; what goes wrong is told
            // on the terminal too.
            frame_->setAttribute(Qt::WA_DontShowOnScreen);
            ShowMessage = AlsoOnStandardError(std::move(ShowMessage));
            frame_->show();
            // Each step runs only if the one before it succeeded, so a document that does not open
            // is not printed.
            const bool ok = !line.FileName.empty() &&
                            OpenDocumentFile(platform::FilePath::FromNative(line.FileName)) &&
                            PrintTo(line.PrinterName, PrintDialog::Skip);
            startupExitCode_ = ok ? 0 : 1;
            return false;
        }
    }
    return true;
}

// The order matters: the window goes first because the view writes through viewProfile_, which
// needs profile_. The exit code passes through unchanged.
int CPelmorawApp::ExitInstance(int exitCode) {
    // The view writes its colours and font as it goes.
    delete frame_;
    frame_ = nullptr;
    if (!profile_) return exitCode;
    profile_->WriteProfileString(kSetting, QStringLiteral("Template"), FromCp932(m_strTemplate));
    profile_->WriteProfileString(kSetting, QStringLiteral("PlugInPath"),
                                 FromCp932(m_strPlugInPath));
    if (!m_bDeleteRegistry) {
        recent_.WriteList(*profile_);
        // Still 0 when no preview was ever shown, and then no value is stored.
        if (previewPages_ != 0)
            profile_->WriteProfileInt(kSettings, QStringLiteral("PreviewPages"), previewPages_);
        profile_->Flush();
        return exitCode;
    }
    // Nothing may be written back after the removal.
    profile_->Flush();
    // viewProfile_ was built on *profile_, so it goes first.
    viewProfile_.reset();
    profile_.reset();
    platform::DeleteRegistryKeys();
    return exitCode;
}

// Decides whether a command may run; the frame greys its actions by it and OnCommand asks it
// again. An unknown number, or any number before the document exists, is refused.
bool CPelmorawApp::IsCommandEnabled(int id) const {
    const CommandInfo* info = FindCommand(id);
    if (!info || !doc_) return false;
    if (info->RefusedWhileComparing && doc_->IsComparing()) return false;
    switch (info->Enabled) {
        case Enable::Always: return true;
        case Enable::Never: return false;
        case Enable::BothPaths: return doc_->CanCompare();
        case Enable::BothPathsView: return doc_->CanCompare() && View();
        case Enable::ListingHasRows: return doc_->Result.Listing.RowCount() != 0;
        // Numbers run on from kRecentFile1: with two entries, offsets 0 and 1 are enabled and 2 is
        // not.
        case Enable::RecentEntry: return id - cmd::kRecentFile1 < recent_.Paths().size();
    }
    return false;
}

bool CPelmorawApp::IsCommandChecked(int id) const {
    if (id == cmd::kWheelScroll) return View() && View()->WheelScroll();
    return false;
}

// Tells whether the number was handled. The check is repeated here so that a caller other than a
// greyed action is refused as well.
bool CPelmorawApp::OnCommand(int id) {
    if (!IsCommandEnabled(id)) return false;
    if (id >= cmd::kRecentFile1 && id <= cmd::kRecentFileLast) {
        const int index = id - cmd::kRecentFile1;
        // A copy, because opening the document can change the list.
        const QString path = recent_.Paths().value(index);
        if (!OpenDocumentFile(FilePathOf(path))) {
            // A document that no longer opens leaves the list.
            recent_.Remove(static_cast<int>(recent_.Paths().indexOf(path)));
            if (frame_) frame_->RebuildRecentFiles();
        }
        return true;
    }
    const CommandInfo* info = FindCommand(id);
    switch (info->Target) {
        case Route::App: return info->Run && (this->*(info->Run))();
        case Route::View:
            if (CPelmorawView* v = View()) return v->OnCommand(id);
            return false;
        case Route::Frame: return true;  // the frame's own actions do the work
        case Route::None: return false;
    }
    return false;
}

bool CPelmorawApp::OnFileOpen() {
    QFileDialog dialog(frame_, QString(), QFileInfo(pathName_).absolutePath(),
                       Utf8(FileDialogFilter()));
    dialog.setFileMode(QFileDialog::ExistingFile);
    platform::FitFileDialogColumns(dialog);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        OpenDocumentFile(FilePathOf(dialog.selectedFiles().constFirst()));
    // True means the command was handled, also when the user cancelled or the document did not
    // open.
    return true;
}

bool CPelmorawApp::OnFileSave() { return DoSave(SaveName::Current); }
bool CPelmorawApp::OnFileSaveAs() { return DoSave(SaveName::Ask); }
bool CPelmorawApp::OnFilePrint() { return PrintTo(QString(), PrintDialog::Show); }
bool CPelmorawApp::OnFilePrintDirect() { return PrintTo(QString(), PrintDialog::Skip); }

bool CPelmorawApp::OnAppExit() {
    // Goes through closeEvent, so unsaved changes and a running comparison are dealt with as for
    // the close box.
    if (frame_) frame_->close();
    return true;
}

bool CPelmorawApp::OnHelpUsage() { return OpenHelpFile("readme.txt"); }
bool CPelmorawApp::OnHelpHistory() { return OpenHelpFile("history.txt"); }
bool CPelmorawApp::OnHelpDefinition() { return OpenHelpFile("setting.txt"); }

bool CPelmorawApp::OnCompareFiles() {
    if (qtChooser_) qtChooser_->SetParent(nullptr);
    // The namespace is named because the member of the same name hides the function. The lambda
    // shows the dialog for the model it is handed and tells whether the user accepted it.
    const bool ok = pelmoraw::OnCompareFiles(*doc_, [this](CCompareFilesModel& model) {
        settings_.m_strTemplate = m_strTemplate;
        CCompareFilesDialog dialog(model, *chooser_, settings_, frame_);
        // The file chooser opens over this dialog, so the dialog is its parent only while it is
        // shown.
        if (qtChooser_) qtChooser_->SetParent(&dialog);
        const bool accepted = ExecDialog(dialog) == QDialog::Accepted;
        if (qtChooser_) qtChooser_->SetParent(nullptr);
        return accepted;
    });
    if (ok) SetModifiedFlag(true);
    return true;
}

bool CPelmorawApp::OnCompareMethod() {
    const MethodResult result =
        pelmoraw::OnCompareMethod(doc_->Options, [this](CCompareMethodModel& model) {
            CCompareMethodDialog dialog(model, frame_);
            return ExecDialog(dialog) == QDialog::Accepted;
        });
    if (!result.Accepted) return true;
    SetModifiedFlag(true);
    if (result.DispColumnChanged && doc_->UpdateAllViews) doc_->UpdateAllViews();
    return true;
}

bool CPelmorawApp::OnEnvironment() {
    // Nothing is marked as modified: these are program settings, stored by ExitInstance, not part
    // of the document.
    pelmoraw::OnEnvironment(m_strTemplate, m_strPlugInPath, [this](CEnvironmentModel& model) {
        CEnvironmentDialog dialog(model, *chooser_, frame_);
        if (qtChooser_) qtChooser_->SetParent(&dialog);
        const bool accepted = ExecDialog(dialog) == QDialog::Accepted;
        if (qtChooser_) qtChooser_->SetParent(nullptr);
        return accepted;
    });
    return true;
}

bool CPelmorawApp::OnAppAbout() {
    CAboutDialog dialog([this](const QString& target) { ShellOpenFile(target); },
                        [this](const QString& question) { return AskYesNo(question); }, frame_);
    if (ExecDialog(dialog) == about::kDeleteRegistry) {
        // Exit writes the application values and then removes every key.
        m_bDeleteRegistry = true;
        OnAppExit();
    }
    return true;
}

void CPelmorawApp::ConnectView() {
    CPelmorawView* view = View();
    if (!view) return;
    view->ShellOpen = [this](const QString& target) { ShellOpenFile(target); };
    view->ShowMessage = [this](const QString& text) {
        QMessageBox::information(frame_, Utf8(WindowTitle()), text);
    };
}

bool CPelmorawApp::OnFileNew() {
    // SaveModified comes last, so the user is not asked when the command would be refused anyway.
    if (!doc_ || doc_->IsComparing() || !SaveModified()) return false;
    settings_.m_strTemplate = m_strTemplate;
    if (!doc_->OnNewDocument()) return false;
    SetPathName(QString());
    return true;
}

namespace {

// Shown when a comparison ran out of memory; the listing is then empty.
QString OutOfMemoryText() { return QStringLiteral("メモリが足りないため、比較を中止しました。"); }

}  // namespace

// Replaces the document by the one at path and compares it at once. Returns false when refused,
// cancelled at the save question or not loaded; running out of memory in the comparison still
// counts as opened.
bool CPelmorawApp::OpenDocumentFile(const platform::FilePath& path) {
    if (!doc_ || doc_->IsComparing() || path.native.empty() || !SaveModified()) return false;
    // Made absolute so the name in the recent list does not depend on the current folder.
    const platform::FilePath absolute =
        platform::FilePath::FromNative(platform::AbsoluteNativePath(path.native));
    // The document's name as the title and the recent files show it.
    const QString shownName = QtPath(absolute);
    settings_.m_strTemplate = m_strTemplate;
    std::string message;
    // Loads, then compares at once.
    bool ok = false;
    try {
        ok = OnOpenDocument(*doc_, absolute, message, platform::Language::Japanese);
    } catch (const std::bad_alloc&) {
        // The document was opened; only its comparison could not finish.
        SetPathName(shownName);
        if (frame_) frame_->UpdateCommandUI();
        ShowMessage(OutOfMemoryText());
        return true;
    }
    if (!ok) {
        // A failed load leaves the document without a name, so a later save asks for one instead
        // of writing over the earlier file.
        SetPathName(QString());
        ShowMessage(message.empty() ? QDir::toNativeSeparators(shownName) : FromCp932(message));
        return false;
    }
    SetPathName(shownName);
    return true;
}

bool CPelmorawApp::CompareFiles(const platform::FilePath& oldPath,
                                const platform::FilePath& newPath) {
    return CompareFiles(Operands{oldPath, newPath});
}

// Starts from a new document, which also asks about unsaved changes. The result tells that the
// pair was taken, not that the comparison finished.
bool CPelmorawApp::CompareFiles(Operands operands) {
    if (!OnFileNew()) return false;
    // The paths came from the caller, not from an edit of the set-up: the
    // document stays unmodified, so closing the viewer asks nothing.
    doc_->SetOperands(std::move(operands));
    StartCompare();
    UpdateFrame();
    return true;
}

// Returns what the document reports for the run, or false when one is already going. Running out
// of memory also gives false, after the user has been told.
bool CPelmorawApp::StartCompare() {
    if (!doc_ || doc_->IsComparing()) return false;
    bool ran = false;
    try {
        ran = doc_->StartCompare();
    } catch (const std::bad_alloc&) {
        if (frame_) frame_->UpdateCommandUI();
        ShowMessage(OutOfMemoryText());
        return false;
    }
    if (frame_) frame_->UpdateCommandUI();
    return ran;
}

// False refuses the drop. True means it carried names, even if TakeDroppedFiles made nothing of
// them, as with three.
bool CPelmorawApp::OnDrop(const std::vector<std::string>& nativePaths, const QString& text) {
    if (!doc_ || doc_->IsComparing()) return false;
    std::vector<platform::FilePath> names;
    if (!DroppedNames(nativePaths, text, names)) return false;
    DropActions actions;
    actions.SetModifiedFlag = [this] { SetModifiedFlag(true); };
    actions.OpenDocumentFile = [this](const platform::FilePath& path) { OpenDocumentFile(path); };
    actions.StartCompare = [this] { StartCompare(); };
    TakeDroppedFiles(*doc_, names, actions);
    if (frame_) frame_->UpdateCommandUI();
    return true;
}

void CPelmorawApp::ShellOpenFile(const QString& pathOrAddress) {
    if (!frame_ || !OpenInShell) return;
    OpenInShell(pathOrAddress);
}

bool CPelmorawApp::OpenHelpFile(const char* name) {
    // Nothing checks that the file is there: the desktop reports that.
    ShellOpenFile(PathFromCp932(platform::ProgramDataDirectory() + name));
    return true;
}

void CPelmorawApp::SetModifiedFlag(bool modified) {
    modified_ = modified;
    UpdateFrame();
}

// The document's file name comes first, then the pair from the command line while the document
// still compares it, then the text for an untitled one.
QString CPelmorawApp::DocumentTitle() const {
    if (!pathName_.isEmpty()) return QFileInfo(pathName_).fileName();
    if (commandLinePair_ && doc_ && commandLinePair_->StillCompared(doc_->NamedOperands()))
        return commandLinePair_->Title;
    return Utf8("無題");
}

void CPelmorawApp::UpdateFrame() {
    if (!frame_) return;
    frame_->setWindowTitle(DocumentTitle() + QStringLiteral(" - ") + Utf8(WindowTitle()));
    frame_->UpdateCommandUI();
}

// True tells the caller to go on: nothing was changed, no visible window can ask, the changes were
// saved, or the user gave them up. Cancel, or a save that did not succeed, gives false.
bool CPelmorawApp::SaveModified() {
    if (!modified_ || !frame_ || !frame_->isVisible()) return true;
    const int answer = AskSaveChanges(Utf8("%1 への変更を保存しますか?").arg(DocumentTitle()));
    if (answer == QMessageBox::Cancel) return false;
    if (answer == QMessageBox::No) return true;
    return DoSave(SaveName::Current);
}

bool CPelmorawApp::DoSave(SaveName name) {
    if (!doc_ || doc_->IsComparing()) return false;
    QString path = pathName_;
    if (name == SaveName::Ask || path.isEmpty()) {
        QFileDialog dialog(frame_);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(Utf8(FileDialogFilter()));
        dialog.setDefaultSuffix(QStringLiteral("cmp"));
        platform::FitFileDialogColumns(dialog);
        dialog.selectFile(pathName_.isEmpty() ? Utf8(NewFileBaseName()) + Utf8(DocumentExtension())
                                              : pathName_);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
        path = dialog.selectedFiles().constFirst();
    }
    const std::string message =
        SaveCompareDocumentFile(doc_->Request(), PathToNative(path), platform::Language::Japanese);
    if (!message.empty()) {
        ShowMessage(FromCp932(message));
        return false;
    }
    // Done only after the write, since it clears the modified flag and adds the name to the recent
    // list.
    SetPathName(QFileInfo(path).absoluteFilePath());
    return true;
}

// Name and modified flag change together here: a document just loaded, saved or begun has no
// unsaved changes. An empty name is kept out of the recent list.
void CPelmorawApp::SetPathName(const QString& absolute) {
    pathName_ = absolute;
    modified_ = false;
    if (!absolute.isEmpty()) {
        recent_.Add(absolute);
        if (frame_) frame_->RebuildRecentFiles();
    }
    UpdateFrame();
}

bool CPelmorawApp::OnSaveResult() {
    CPelmorawView* view = View();
    SaveResultWithDialog(frame_, *doc_, view ? view->Colors() : ViewColors{}, ShowMessage);
    return true;
}

bool CPelmorawApp::PrintView(QPrinter& printer) {
    CPelmorawView* view = View();
    if (!view) return false;
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    // One page with what the window shows, laid out with its pixel metrics
    // and scaled to fit the printable area.
    const QSize area = view->viewport()->size();
    const QRect page = painter.viewport();
    if (area.width() > 0 && area.height() > 0) {
        // The smaller ratio keeps both sides on the page: 1000 by 800 pixels on 2000 by 1400 gives
        // min(2, 1.75) = 1.75, so 1750 by 1400.
        const double scale = std::min(static_cast<double>(page.width()) / area.width(),
                                      static_cast<double>(page.height()) / area.height());
        painter.scale(scale, scale);
    }
    // Set after scaling, so the area is in window pixels like the drawing.
    painter.setClipRect(QRect(QPoint(0, 0), area));
    view->OnDraw(painter, QRect(QPoint(0, 0), area));
    // Ending the painter finishes the page, so its result counts as that of printing.
    return painter.end();
}

bool CPelmorawApp::PrintTo(const QString& printerName, PrintDialog dialog) {
    // One printer is kept for printing, preview and page set-up, so choices made in one carry over
    // to the others.
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
    QPrinter& printer = *printer_;
    printer.setDocName(DocumentTitle());
    if (printerName.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printerName);
    } else {
        // Set back explicitly, because an earlier PDF print would otherwise leave its format on
        // the shared printer.
        printer.setOutputFormat(QPrinter::NativeFormat);
        if (!printerName.isEmpty()) printer.setPrinterName(printerName);
    }
    if (dialog == PrintDialog::Show) {
        QPrintDialog setup(&printer, frame_);
        if (setup.exec() != QDialog::Accepted) return false;
    }
    const QString shownName = printerName.isEmpty() ? Utf8("(既定のプリンタ)") : printerName;
    // Without such a printer (or any) Qt turns to a PDF file it has no name for.
    if (!printer.isValid() ||
        (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty())) {
        ShowMessage(Utf8("印刷できません。プリンタが見つかりません: %1").arg(shownName));
        return false;
    }
    if (!PrintView(printer) || printer.printerState() == QPrinter::Error) {
        ShowMessage(Utf8("印刷できませんでした: %1").arg(shownName));
        return false;
    }
    return true;
}

bool CPelmorawApp::OnFilePrintPreview() {
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
    QPrintPreviewDialog dialog(printer_.get(), frame_);
    // The dialog can ask for a painting more than once, as when the page set-up changes, and the
    // page is drawn from the view each time.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [this](QPrinter* p) { PrintView(*p); });
    auto* preview = dialog.findChild<QPrintPreviewWidget*>();
    // 2 stands for facing pages, 1 for any other mode, and 0 until the preview has been used.
    if (preview && previewPages_ == 2) preview->setViewMode(QPrintPreviewWidget::FacingPagesView);
    dialog.exec();
    if (preview)
        previewPages_ = preview->viewMode() == QPrintPreviewWidget::FacingPagesView ? 2 : 1;
    return true;
}

bool CPelmorawApp::OnPrintSetup() {
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
    QPageSetupDialog dialog(printer_.get(), frame_);
    dialog.exec();
    return true;
}

// Called by the progress window when a run opens and closes it. The start only refreshes the
// commands; the end puts the rest off to the event loop, and with frame_ as the timer's context
// the call is dropped if the window goes first.
void CPelmorawApp::RunStateChanged(bool running) {
    if (frame_) frame_->UpdateCommandUI();
    if (running || !frame_) return;
    // After the run has fully returned: a box now would open inside it.
    QTimer::singleShot(0, frame_, [this] {
        // The document counts as comparing until the run has returned.
        if (frame_) frame_->UpdateCommandUI();
        ShowRunProblems();
        // Carries out the close that CanCloseFrame put off while the run was still going.
        if (closePending_ && frame_) {
            closePending_ = false;
            frame_->close();
        }
    });
}

void CPelmorawApp::ShowRunProblems() {
    const auto& problems = doc_->Result.Problems;
    if (problems.empty() || !frame_ || !frame_->isVisible()) return;
    ShowMessage(QString::fromStdString(RunProblemsMessage(problems)));
}

// Refuses while a comparison runs, but remembers the wish and aborts the run; RunStateChanged
// closes the frame afterwards, which comes here again and asks about unsaved changes.
bool CPelmorawApp::CanCloseFrame() {
    if (doc_ && doc_->IsComparing()) {
        // The run ends first; the window closes once it has returned.
        closePending_ = true;
        progress_.Abort();
        return false;
    }
    return SaveModified();
}

}  // namespace pelmoraw
