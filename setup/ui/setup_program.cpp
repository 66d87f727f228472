/*
 * Runs one setup session from the arguments to the exit code. Pending renames come first, then the
 * command is parsed and the information file read, and the mode picks the wizard, the uninstall
 * request or the removal. The session outlives the windows, which hold references to it. A
 * cancelled wizard also ends with 0.
 */
#include "setup/ui/setup_program.h"

#include <memory>

#include "platform/native_files.h"
#include "platform/restart_rename.h"
#include "setup/setup_command.h"
#include "setup/setup_session.h"
#include "setup/ui/install_pages.h"
#include "setup/ui/uninstall_dialogs.h"
#include "setup/ui/wizard_sheet.h"

namespace pelmoraw::setup {

int RunSetup(const SetupRun& run, WindowHost& host) {
    SetupSession session(host, run.folders);
    platform::ProcessRestartRenames(session.RestartRenameFile());

    const SetupCommand command = ParseSetupCommand(run.arguments);
    session.SetProgramPath(run.ownPath, command.installedPath);
    if (!session.ReadInfoFile()) return 1;

    switch (command.mode) {
        case SetupMode::Install: {
            platform::SetCurrentFolder(session.state.setupFolder);
            std::unique_ptr<WizardSheet> wizard(MakeInstallWizard(session, host));
            wizard->Start();
            wizard->exec();
            break;
        }
        case SetupMode::UninstallRequest: session.RequestUninstall(); break;
        case SetupMode::Uninstall: {
            // UninstallProduct deletes the tree at state.destination, so this must be set before
            // the dialog runs.
            session.state.destination = session.state.setupFolder;
            {
                UninstallDialog dialog(session, host);
                dialog.exec();
            }
            host.SetMessageOwner(nullptr);
            session.ScheduleDeleteAtRestart(run.ownPath);
            break;
        }
    }
    return 0;
}

}  // namespace pelmoraw::setup
