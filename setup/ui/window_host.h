// The setup logic's surroundings as the program's windows provide them:
// message boxes owned by the window that is the message owner, the deletion
// question, starting programs and opening files.
#pragma once

#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

#include "setup/setup_host.h"

namespace pelmoraw::setup {

// A host whose message boxes belong to a window of the program.
class WindowHost : public SetupHost {
  public:
    // The window that owns message boxes from now on.
    virtual void SetMessageOwner(QWidget* owner) = 0;
};

class QtSetupHost : public WindowHost {
  public:
    void SetMessageOwner(QWidget* owner) override { owner_ = owner; }
    void ShowError(const std::string& text) override;
    bool AskYesNo(const std::string& caption, const std::string& text) override;
    bool AskOkCancel(const std::string& caption, const std::string& text) override;
    DeleteAnswer AskDeleteFile(const std::string& question) override;
    bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& folder) override;
    void OpenFile(const std::string& path) override;

  private:
    QPointer<QWidget> owner_;
};

}  // namespace pelmoraw::setup
