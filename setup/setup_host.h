// What the setup logic asks of its surroundings: message boxes owned by the
// current message owner, the deletion question, starting the uninstaller
// copy and opening a file. The program's windows provide it; tests answer
// with a script.
#pragma once

#include <string>
#include <vector>

namespace pelmoraw::setup {

enum class DeleteAnswer { Yes, All, No, Cancel };

class SetupHost {
  public:
    virtual ~SetupHost() = default;
    // An error box without a caption.
    virtual void ShowError(const std::string& text) = 0;
    // A question box with Yes and No; true for Yes.
    virtual bool AskYesNo(const std::string& caption, const std::string& text) = 0;
    // An information box with OK and Cancel; true for OK.
    virtual bool AskOkCancel(const std::string& caption, const std::string& text) = 0;
    // The file deletion question with its four buttons.
    virtual DeleteAnswer AskDeleteFile(const std::string& question) = 0;
    // Starts a program in folder, not waiting for it; false when it could
    // not be started.
    virtual bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                              const std::string& folder) = 0;
    // Opens a file with the desktop's default action.
    virtual void OpenFile(const std::string& path) = 0;
};

}  // namespace pelmoraw::setup
