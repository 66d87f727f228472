/*
 * Checks when a document's set-up is written to its file and when the user is asked first. The
 * fixture starts a program, writes a compare document for the example pair and opens it. Tests
 * then make it modified, mostly by dropping the same pair in reverse order, and save, start a new
 * document or ask to close. Stored() shows what reached the disk, and answer_ decides the reply to
 * the save question. The last test needs no program and checks how a target for the shell becomes
 * an address.
 */
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/command_table.h"
#include "app/pelmoraw_app.h"
#include "app_fixture.h"
#include "engine/compare_document_file.h"
#include "engine/compare_options.h"
#include "engine/document.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/shell_open.h"

namespace pelmoraw {
namespace {

class DocumentCommandsTest : public testing::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        app_ = testing::QuietApp(&messages_);
        // answer_ is read when the question comes, so a test can change the reply between two
        // commands without setting the hook again.
        app_->AskSaveChanges = [this](const QString& question) {
            questions_ << question;
            return answer_;
        };
        ASSERT_TRUE(app_->InitInstance({}));
        cmp_ = WriteCompareDocument("set.cmp", ExampleOld(), ExampleNew());
        ASSERT_TRUE(app_->OpenDocumentFile(FilePathOf(cmp_)));
    }
    void TearDown() override {
        app_->SetModifiedFlag(false);
        app_->ExitInstance(0);
        ShellTest::TearDown();
    }
    // Reads the file anew on each call, so it shows what is on disk and not what the program holds
    // in memory.
    QByteArray Stored() const {
        QFile f(cmp_);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    std::unique_ptr<CPelmorawApp> app_;
    QString cmp_;
    QStringList messages_, questions_;
    // No lets a command go on without writing the file, unless a test chooses otherwise.
    int answer_ = QMessageBox::No;
};

TEST_F(DocumentCommandsTest, SaveWritesTheCurrentSetUpToTheOpenedFile) {
    // Dropping a new pair changes the set-up and marks it modified.
    ASSERT_TRUE(app_->OnDrop(testing::Natives({ExampleNew(), ExampleOld()}), QString()));
    EXPECT_TRUE(app_->IsModified());
    EXPECT_TRUE(app_->OnCommand(cmd::kFileSave));
    EXPECT_FALSE(app_->IsModified());
    // Built from the options after the save, so the file must hold exactly the bytes the engine
    // makes of the current set-up.
    const std::string expected = StoreCompareDocument(app_->Document().Options);
    EXPECT_EQ(Stored(), QByteArray(expected.data(), static_cast<qsizetype>(expected.size())));
    EXPECT_TRUE(messages_.isEmpty());
}

// A save the platform refuses says why in Japanese and leaves the set-up
// modified: here the document has a second name that must not come to hold
// other bytes.
TEST_F(DocumentCommandsTest, ARefusedSaveSaysWhyInJapanese) {
    const QByteArray before = Stored();
    ASSERT_TRUE(QFile::exists(cmp_));
    // The link must exist before the save. It lies in the same folder because a hard link cannot
    // cross file systems.
    std::filesystem::create_hard_link(cmp_.toStdString(),
                                      (WorkDir() + "/second.cmp").toStdString());
    ASSERT_TRUE(app_->OnDrop(testing::Natives({ExampleNew(), ExampleOld()}), QString()));
    app_->OnCommand(cmd::kFileSave);
    EXPECT_TRUE(app_->IsModified());
    EXPECT_EQ(messages_,
              QStringList{cmp_ +
                          QString::fromUtf8(": このファイルには別の名前 (ハードリンク) もあるので、"
                                            "内容が食い違わないように置き換えませんでした")});
    EXPECT_EQ(Stored(), before);
}

TEST_F(DocumentCommandsTest, TheSaveQuestionGuardsAModifiedSetUp) {
    const QByteArray before = Stored();
    struct Case {
        int answer;
        bool newDocumentMade;
        bool saved;
    } cases[] = {
        {QMessageBox::Cancel, false, false},
        {QMessageBox::No, true, false},
        {QMessageBox::Yes, true, true},
    };
    for (const Case& c : cases) {
        // The Cancel case leaves the set-up modified. Clearing the flag lets the next case reopen
        // the file with no change pending.
        app_->SetModifiedFlag(false);
        ASSERT_TRUE(app_->OpenDocumentFile(FilePathOf(cmp_)));
        ASSERT_TRUE(app_->OnDrop(testing::Natives({ExampleNew(), ExampleOld()}), QString()));
        // Cleared after the open and the drop, so the one question counted below belongs to
        // OnFileNew.
        questions_.clear();
        answer_ = c.answer;
        EXPECT_EQ(app_->OnFileNew(), c.newDocumentMade) << c.answer;
        EXPECT_EQ(questions_.size(), 1) << c.answer;
        // A new document has no old path, while a cancelled command keeps the dropped one.
        EXPECT_EQ(app_->Document().Options.OldPath.empty(), c.newDocumentMade) << c.answer;
        // The dropped pair is in reverse order, so a save is bound to change the bytes.
        EXPECT_EQ(Stored() != before, c.saved) << c.answer;
        // Put the file back for the next case.
        QFile f(cmp_);
        // WriteOnly empties the file first. f is closed at the end of the loop body, before the
        // next case opens the document.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(before);
    }
    // An unmodified document asks nothing.
    questions_.clear();
    EXPECT_TRUE(app_->OnFileNew());
    EXPECT_TRUE(questions_.isEmpty());
}

// Closing asks the same question as a new document: Cancel keeps the window open, and No lets it
// close with the change unsaved.
TEST_F(DocumentCommandsTest, CloseWaitsForTheSaveQuestion) {
    app_->SetModifiedFlag(true);
    answer_ = QMessageBox::Cancel;
    EXPECT_FALSE(app_->CanCloseFrame());
    answer_ = QMessageBox::No;
    EXPECT_TRUE(app_->CanCloseFrame());
}

// The drive letter case matters because "C:" has the form of an address scheme, yet must come out
// as a file. The path with a blank must come back from its address unchanged.
TEST(ShellTargetTest, PathsBecomeFileAddressesAndAddressesStay) {
    struct Case {
        const char* in;
        const char* scheme;
    } cases[] = {
        {"/opt/pelmoraw/readme.txt", "file"},
        {"https://example.invalid/", "https"},
        {"mailto:someone@example.invalid", "mailto"},
        {"C:\\Program Files\\readme.txt", "file"},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::ShellTarget(c.in).scheme(), c.scheme) << c.in;
    EXPECT_EQ(platform::ShellTarget("/a b/history.txt").toLocalFile(), "/a b/history.txt");
    // A relative path from the command line is found from the current folder.
    EXPECT_EQ(platform::ShellTarget("sub/old.txt").toLocalFile(),
              QDir::current().absoluteFilePath("sub/old.txt"));
}

}  // namespace
}  // namespace pelmoraw
