// Shared set-up of the shell tests: one offscreen QApplication per test
// program, and a private profile and data folder per test.
#pragma once

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/pelmoraw_app.h"
#include "platform/qt/qt_text.h"

namespace pelmoraw::testing {

// Creates the QApplication on the offscreen platform the first time.
void EnsureApplication();

// Paths as the file system names them, as a command line or a drop hands
// them over.
inline std::vector<std::string> Natives(const QStringList& paths) {
    std::vector<std::string> natives;
    for (const QString& p : paths) natives.push_back(PathToNative(p));
    return natives;
}

// An application that asks no one: its messages go to messages (nowhere when
// null) and the question whether to save changes is answered No.
inline std::unique_ptr<CPelmorawApp> QuietApp(QStringList* messages = nullptr) {
    auto app = std::make_unique<CPelmorawApp>();
    app->ShowMessage = [messages](const QString& text) {
        if (messages) *messages << text;
    };
    app->AskSaveChanges = [](const QString&) { return int(QMessageBox::No); };
    return app;
}

class ShellTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The folders the profile store and the shell registration use.
    [[nodiscard]] QString ConfigDir() const { return temp_.path() + "/config"; }
    [[nodiscard]] QString DataDir() const { return temp_.path() + "/data"; }
    [[nodiscard]] QString OrganizationDir() const;
    [[nodiscard]] QString ProfileFile() const;
    // A scratch folder for files of the test.
    [[nodiscard]] QString WorkDir() const { return temp_.path() + "/work"; }

    // Writes a file (UTF-8 path) and returns its path.
    QString WriteFile(const QString& name, const QByteArray& bytes) const;
    // A compare document naming old and new.
    QString WriteCompareDocument(const QString& name, const QString& oldPath,
                                 const QString& newPath) const;

    // The bundled example pair.
    [[nodiscard]] static QString ExampleOld();
    [[nodiscard]] static QString ExampleNew();

  private:
    QTemporaryDir temp_;
    QByteArray savedDataHome_;
};

}  // namespace pelmoraw::testing
