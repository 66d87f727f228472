// After a folder compare, one box names each path the run could not read,
// with its reason in Japanese.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/progress_dialog.h"
#include "app/pelmoraw_app.h"
#include "app_fixture.h"
#include "engine/compare_options.h"
#include "engine/document.h"
#include "platform/qt/qt_text.h"

namespace pelmoraw {
namespace {

// While alive, the whole process (every thread) acts as the user nobody,
// so that file permissions bind; a process that is not root stays itself.
class ActingAsNobody {
  public:
    static constexpr uid_t kNobody = 65534;
    ActingAsNobody() {
        if (::geteuid() != 0) return;
        acting_ = ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
        if (!acting_) Stop();
    }
    ~ActingAsNobody() { Stop(); }
    ActingAsNobody(const ActingAsNobody&) = delete;
    ActingAsNobody& operator=(const ActingAsNobody&) = delete;
    void Stop() {
        if (::geteuid() != 0) (void)!::seteuid(0);
        if (::getegid() != 0) (void)!::setegid(0);
        acting_ = false;
    }

  private:
    bool acting_ = false;
};

class RunProblemsTest : public testing::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        app_ = testing::QuietApp(&messages_);
        ASSERT_TRUE(app_->InitInstance({}));
    }
    void TearDown() override {
        app_->ExitInstance(0);
        ShellTest::TearDown();
    }
    std::unique_ptr<CPelmorawApp> app_;
    QStringList messages_;
};

TEST_F(RunProblemsTest, PathsTheRunCouldNotReadAreNamedWithTheirReasons) {
    for (const char* side : {"old", "new"}) {
        WriteFile(QString("%1/same.txt").arg(side), "same\n");
        WriteFile(QString("%1/locked.txt").arg(side), "locked\n");
        WriteFile(QString("%1/sub/x.txt").arg(side), "x\n");
    }
    WriteFile("old/pipe.txt", "a file on this side\n");
    const QString newDir = WorkDir() + "/new";
    ASSERT_EQ(::mkfifo(QFile::encodeName(newDir + "/pipe.txt").constData(), 0644), 0);
    // Everyone may reach the folders; the locked file and folder no one.
    for (const QString& dir : {QFileInfo(WorkDir()).absolutePath(), WorkDir()})
        ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), 0755), 0);
    const QByteArray locked = QFile::encodeName(newDir + "/locked.txt");
    const QByteArray sub = QFile::encodeName(newDir + "/sub");
    ASSERT_EQ(::chmod(locked.constData(), 0), 0);
    ASSERT_EQ(::chmod(sub.constData(), 0), 0);

    CPelmorawDoc& doc = app_->Document();
    doc.Options.OldPath = PathToCp932(WorkDir() + "/old");
    doc.Options.NewPath = PathToCp932(newDir);
    doc.Options.SubDir = 1;
    bool permissionsBind = false;
    {
        ActingAsNobody nobody;
        permissionsBind = ::faccessat(AT_FDCWD, locked.constData(), R_OK, AT_EACCESS) != 0;
        ASSERT_TRUE(app_->StartCompare());
    }
    ::chmod(sub.constData(), 0755);
    // The box comes once the run has returned.
    EXPECT_TRUE(messages_.isEmpty());
    QCoreApplication::processEvents();

    ASSERT_EQ(messages_.size(), 1);
    const QStringList lines = messages_[0].split('\n');
    EXPECT_EQ(lines[0], Utf8("次のファイルまたはフォルダを読めませんでした:"));
    // In the walk's order: the folder's files by name, then its subfolders.
    QStringList expected;
    if (permissionsBind) expected << newDir + Utf8("/locked.txt: アクセス権がありません");
    expected << newDir + Utf8("/pipe.txt: 通常のファイルではありません");
    if (permissionsBind) expected << newDir + Utf8("/sub: アクセス権がありません");
    EXPECT_EQ(lines.mid(1).join('\n').toStdString(), expected.join('\n').toStdString());

    // A run without problems shows no box, and the last run's list is gone.
    ::chmod(locked.constData(), 0644);
    ::unlink(QFile::encodeName(newDir + "/pipe.txt").constData());
    WriteFile("new/pipe.txt", "now a file\n");
    messages_.clear();
    ASSERT_TRUE(app_->StartCompare());
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
    EXPECT_TRUE(app_->Document().Result.Problems.empty());
}

}  // namespace
}  // namespace pelmoraw
