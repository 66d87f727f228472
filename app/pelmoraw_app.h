// The application object: start-up and exit, the profile, the one
// document, its frame and view, and the commands that belong to the
// application (new, open, recent files, exit, help, printing).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/dialogs/progress_dialog.h"
#include "engine/document.h"
#include "platform/qt/profile_store.h"
#include "settings/settings_reader.h"

class QCloseEvent;
class QPrinter;

namespace pelmoraw {

class CMainFrame;
class CPelmorawView;
class ViewProfileStore;

// What the command line asks for.
struct CommandLineInfo {
    enum class Action { New, Open, Print, PrintTo };
    Action What = Action::New;
    QString FileName;
    QString PrinterName;  // PrintTo; a name ending in ".pdf" prints to that file
};

// The platform's standard rules: the first argument that is not a switch
// names the document; "/p" prints it, "/pt" prints it on the printer named
// by the next argument (driver and port arguments after it are ignored).
// Switches may start with "/" or "-"; unknown switches are ignored.
[[nodiscard]] CommandLineInfo ParseCommandLine(const QStringList& arguments);

class CPelmorawApp {
  public:
    CPelmorawApp();
    ~CPelmorawApp();
    CPelmorawApp(const CPelmorawApp&) = delete;
    CPelmorawApp& operator=(const CPelmorawApp&) = delete;

    // arguments without the program name. False when start-up failed or the
    // command line's work is already done (printing); StartupExitCode then
    // says how it ended.
    bool InitInstance(const QStringList& arguments);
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
    [[nodiscard]] const std::string& ExeFolder() const { return exeFolder_; }

    // Command routing: false when the command is refused (disabled, or
    // refused during a comparison) or has no handler.
    bool OnCommand(int id);
    [[nodiscard]] bool IsCommandEnabled(int id) const;
    [[nodiscard]] bool IsCommandChecked(int id) const;

    bool OnFileNew();
    // Opens a compare document and compares; reports failures in a box.
    bool OpenDocumentFile(const QString& path);
    bool StartCompare();
    // A drop on the view; false when refused.
    bool OnDrop(const QStringList& localPaths, const QString& text);
    void ShellOpenFile(const QString& pathOrAddress);

    // Modified flag and path of the compare document.
    [[nodiscard]] bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool modified = true);
    [[nodiscard]] const QString& PathName() const { return pathName_; }
    [[nodiscard]] QString DocumentTitle() const;

    // The frame's close: false while the close must wait (a run is being
    // aborted first, or the user cancelled the save question).
    bool CanCloseFrame();

    // Where the shell's messages and its save question go; tests replace
    // them. AskSaveChanges returns a QMessageBox::StandardButton.
    std::function<void(const QString& text)> ShowMessage;
    std::function<int(const QString& question)> AskSaveChanges;

    // Renders the view's drawing on printer, scaled to fit the page.
    void PrintView(QPrinter& printer);
    bool PrintTo(const QString& printerName, bool showDialog);

  private:
    bool SaveModified();
    bool DoSave(bool askName);
    // The document's file from now on, with nothing unsaved; a named one
    // joins the recent-file list. Empty: an untitled document.
    void SetPathName(const QString& absolute);
    void SaveCompareResult();
    void OnPrintPreview();
    void OnPrintSetup();
    void OpenHelpFile(const char* name);
    void RunStateChanged(bool running);
    void ShowReadErrors();
    void UpdateFrame();

    std::unique_ptr<platform::ProfileStore> profile_;
    std::unique_ptr<ViewProfileStore> viewProfile_;
    platform::RecentFileList recent_{4};
    SettingsReader settings_;
    std::unique_ptr<CPelmorawDoc> doc_;
    ProgressDialog progress_;
    CMainFrame* frame_ = nullptr;  // owned by Qt until ExitInstance deletes it
    std::unique_ptr<QPrinter> printer_;
    std::string exeFolder_;
    QString pathName_;
    bool modified_ = false;
    bool closePending_ = false;
    int previewPages_ = 0;
    int startupExitCode_ = 0;
};

}  // namespace pelmoraw
