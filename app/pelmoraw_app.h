// The application object: start-up and exit, the profile, the one
// document, its frame and view, and the commands that belong to the
// application (new, open, recent files, exit, help, printing).
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line_info.h"
#include "app/dialogs/path_chooser_model.h"
#include "app/dialogs/progress_dialog.h"
#include "engine/document.h"
#include "platform/file_system.h"
#include "platform/qt/profile_store.h"
#include "settings/settings_reader.h"

class QCloseEvent;
class QDialog;
class QPrinter;

namespace pelmoraw {

class CMainFrame;
class CPelmorawView;
class QtPathChooser;
class ViewProfileStore;

class CPelmorawApp {
  public:
    CPelmorawApp();
    ~CPelmorawApp();
    CPelmorawApp(const CPelmorawApp&) = delete;
    CPelmorawApp& operator=(const CPelmorawApp&) = delete;

    // arguments without the program name, as the program was given them.
    // False when start-up failed or the command line's work is already done
    // (printing); StartupExitCode then says how it ended.
    bool InitInstance(const std::vector<std::string>& arguments);
    [[nodiscard]] int StartupExitCode() const { return startupExitCode_; }
    // Destroys the frame if it still exists, writes the profile values and
    // removes the keys when asked; returns the exit code.
    int ExitInstance(int exitCode);

    bool m_bDeleteRegistry = false;
    std::string m_strTemplate;    // code page 932
    std::string m_strPlugInPath;  // code page 932

    [[nodiscard]] CPelmorawDoc& Document() { return *doc_; }
    [[nodiscard]] CMainFrame* MainFrame() const { return frame_; }
    [[nodiscard]] CPelmorawView* View() const;
    [[nodiscard]] ProgressDialog& Progress() { return progress_; }
    [[nodiscard]] platform::ProfileStore& Profile() { return *profile_; }
    [[nodiscard]] const platform::RecentFileList& RecentFiles() const { return recent_; }
    [[nodiscard]] const SettingsReader& Settings() const { return settings_; }

    // Command routing through the command table: false when the command is
    // refused (disabled, or refused during a comparison) or has no handler.
    bool OnCommand(int id);
    [[nodiscard]] bool IsCommandEnabled(int id) const;
    [[nodiscard]] bool IsCommandChecked(int id) const;

    // The application's and the document's commands (the table's handlers).
    bool OnFileNew();
    bool OnFileOpen();
    bool OnFileSave();
    bool OnFileSaveAs();
    bool OnSaveResult();
    bool OnFilePrint();
    bool OnFilePrintDirect();
    bool OnFilePrintPreview();
    bool OnPrintSetup();
    bool OnAppExit();
    bool OnCompareFiles();
    bool OnCompareMethod();
    bool StartCompare();
    bool OnEnvironment();
    bool OnAppAbout();
    bool OnHelpUsage();
    bool OnHelpHistory();
    bool OnHelpDefinition();

    // Opens a compare document and compares; reports failures in a box.
    bool OpenDocumentFile(const platform::FilePath& path);
    // A new untitled document with these paths, compared at once.
    bool CompareFiles(const platform::FilePath& oldPath, const platform::FilePath& newPath);
    // The same with operands whose streams were read (the command line's).
    bool CompareFiles(Operands operands);
    // A drop on the view (files as the file system names them, or a text);
    // false when refused.
    bool OnDrop(const std::vector<std::string>& nativePaths, const QString& text);
    // Opens a file, folder or address with the desktop's default action;
    // nothing happens once the main window is gone.
    void ShellOpenFile(const QString& pathOrAddress);

    // Modified flag and path of the compare document.
    [[nodiscard]] bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool modified = true);
    [[nodiscard]] const QString& PathName() const { return pathName_; }
    [[nodiscard]] QString DocumentTitle() const;

    // The frame's close: false while the close must wait (a run is being
    // aborted first, or the user cancelled the save question).
    bool CanCloseFrame();

    // Where the shell's messages, questions, dialogs and desktop requests
    // go; tests replace them. AskSaveChanges returns a
    // QMessageBox::StandardButton; ExecDialog returns the dialog's result.
    std::function<void(const QString& text)> ShowMessage;
    std::function<int(const QString& question)> AskSaveChanges;
    std::function<bool(const QString& question)> AskYesNo;
    std::function<int(QDialog& dialog)> ExecDialog;
    std::function<void(const QString& pathOrAddress)> OpenInShell;
    // The open-file dialog and folder browser the dialogs use.
    void SetPathChooser(std::unique_ptr<PathChooser> chooser);

    // Renders the view's drawing on printer, scaled to fit the page; false
    // when nothing could be drawn (the printer or its file cannot be opened).
    bool PrintView(QPrinter& printer);
    // Skip: straight to the printer (the command line's print switches and
    // the direct print command).
    enum class PrintDialog { Show, Skip };
    bool PrintTo(const QString& printerName, PrintDialog dialog);

  private:
    bool SaveModified();
    // Current: under the document's name, asking for one only when it has
    // none yet.
    enum class SaveName { Current, Ask };
    bool DoSave(SaveName name);
    // The document's file from now on, with nothing unsaved; a named one
    // joins the recent-file list. Empty: an untitled document.
    void SetPathName(const QString& absolute);
    bool OpenHelpFile(const char* name);
    void ConnectView();
    void RunStateChanged(bool running);
    void ShowRunProblems();
    void UpdateFrame();

    std::unique_ptr<platform::ProfileStore> profile_;
    std::unique_ptr<ViewProfileStore> viewProfile_;
    platform::RecentFileList recent_{4};
    SettingsReader settings_;
    std::unique_ptr<CPelmorawDoc> doc_;
    ProgressDialog progress_;
    CMainFrame* frame_ = nullptr;  // owned by Qt until ExitInstance deletes it
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<PathChooser> chooser_;
    QtPathChooser* qtChooser_ = nullptr;  // chooser_ while it is the platform's
    std::string exeFolder_;
    QString pathName_;
    std::optional<CommandLinePair> commandLinePair_;  // the OLD NEW form's title
    bool modified_ = false;
    bool closePending_ = false;
    int previewPages_ = 0;
    int startupExitCode_ = 0;
};

}  // namespace pelmoraw
