/*
 * Answers the setup logic's requests with modal boxes and process starts. The three message
 * methods go through RunBox, which builds a box from a list of buttons, waits for it and returns
 * the button pressed; the file question has its own dialog. The owner is a guarded pointer, so
 * once that window is destroyed, boxes open without an owner.
 */
#include "setup/ui/window_host.h"

#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStringList>

#include "platform/qt/shell_open.h"
#include "setup/setup_texts.h"
#include "setup/ui/dialog_look.h"
#include "setup/ui/uninstall_dialogs.h"

namespace pelmoraw::setup {

namespace {

// Pairs the standard button that identifies a press with the text shown in place of Qt's own.
struct BoxButton {
    QMessageBox::StandardButton button;
    const char* text;
};

// A message box with the program's own button texts; the first button is
// the default. Returns the button pressed.
QMessageBox::StandardButton RunBox(QWidget* owner, QMessageBox::Icon icon, const QString& caption,
                                   const QString& text, std::initializer_list<BoxButton> buttons) {
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, owner);
    // Keeps a path or title that looks like markup from being rendered as rich text.
    box.setTextFormat(Qt::PlainText);
    ApplyDialogLook(&box);
    bool first = true;
    for (const BoxButton& b : buttons) {
        QPushButton* button = box.addButton(b.button);
        button->setText(Text(b.text));
        if (first) box.setDefaultButton(button);
        first = false;
    }
    box.exec();
    return box.standardButton(box.clickedButton());
}

}  // namespace

void QtSetupHost::ShowError(const std::string& text) {
    RunBox(owner_, QMessageBox::Critical, QString(), Text(text),
           {{QMessageBox::Ok, texts::kOkButton}});
}

// Escape picks the No button, and anything but Yes gives false.
bool QtSetupHost::AskYesNo(const std::string& caption, const std::string& text) {
    return RunBox(owner_, QMessageBox::Question, Text(caption), Text(text),
                  {{QMessageBox::Yes, texts::kYesButton}, {QMessageBox::No, texts::kNoButton}}) ==
           QMessageBox::Yes;
}

bool QtSetupHost::AskOkCancel(const std::string& caption, const std::string& text) {
    return RunBox(owner_, QMessageBox::Information, Text(caption), Text(text),
                  {{QMessageBox::Ok, texts::kOkButton},
                   {QMessageBox::Cancel, texts::kCancelButton}}) == QMessageBox::Ok;
}

DeleteAnswer QtSetupHost::AskDeleteFile(const std::string& question) {
    DeleteQuestionDialog dialog(Text(question), owner_);
    dialog.exec();
    return dialog.Answer();
}

bool QtSetupHost::StartProgram(const std::string& program,
                               const std::vector<std::string>& arguments,
                               const std::string& folder) {
    QStringList args;
    for (const std::string& a : arguments) args.append(Text(a));
    // True means that the program was started; its end is not awaited, and it goes on after setup
    // exits. Arguments go as a list, so a path with spaces needs no quoting.
    return QProcess::startDetached(Text(program), args, Text(folder));
}

void QtSetupHost::OpenFile(const std::string& path) { platform::ShellOpenFile(Text(path)); }

}  // namespace pelmoraw::setup
