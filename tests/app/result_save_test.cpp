// The save-result command on screen: the dialog's file types, each saving
// the last run as its kind of file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/command_table.h"
#include "app/pelmoraw_app.h"
#include "app_fixture.h"
#include "platform/codepage932.h"

namespace pelmoraw {
namespace {

class ResultSaveTest : public testing::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        app_ = testing::QuietApp(&messages_);
        ASSERT_TRUE(app_->InitInstance({}));
        ASSERT_TRUE(app_->OpenDocumentFile(
            FilePathOf(WriteCompareDocument("set.cmp", ExampleOld(), ExampleNew()))));
    }
    void TearDown() override {
        app_->SetModifiedFlag(false);
        app_->ExitInstance(0);
        ShellTest::TearDown();
    }

    // Runs the command with the dialog answered: the file type whose filter
    // starts with type, and name typed without an extension.
    void SaveAs(const QString& type, const QString& name) {
        bool answered = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            QPushButton* save = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
            if (!types || !edit || !save) {
                dialog->reject();
                FAIL() << "the dialog's controls are not there";
            }
            // Chosen as a user chooses: the dialog tells the type it shows.
            const QString filter = types->itemText(types->findText(type, Qt::MatchStartsWith));
            dialog->selectNameFilter(filter);
            emit dialog->filterSelected(filter);
            dialog->setDirectory(WorkDir());
            // An existing name is answered by the save itself, not by a question.
            dialog->setOption(QFileDialog::DontConfirmOverwrite);
            edit->setText(name);
            answered = true;
            save->click();
        });
        EXPECT_TRUE(app_->OnCommand(cmd::kSaveResult));
        EXPECT_TRUE(answered);
    }

    std::unique_ptr<CPelmorawApp> app_;
    QStringList messages_;
};

TEST_F(ResultSaveTest, EachFileTypeSavesItsKindOfFile) {
    const struct {
        const char* type;
        const char* name;  // typed without an extension
        const char* file;  // saved with the type's
        std::string start;
    } cases[] = {
        {"ﾃｷｽﾄﾌｧｲﾙ", "report", "report.txt", std::string(207, '-')},
        {"HTMLﾌｧｲﾙ", "page", "page.html", "<!DOCTYPE html>\n"},
        {"CSVﾌｧｲﾙ", "steps", "steps.csv", cp932::FromUtf8("種別,旧ファイル,")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        SaveAs(QString::fromUtf8(c.type), QString::fromUtf8(c.name));
        QFile saved(WorkDir() + "/" + c.file);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        EXPECT_EQ(bytes.left(static_cast<qsizetype>(c.start.size())).toStdString(), c.start);
    }
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join("\n").toStdString();
}

// A save the platform refuses says why in Japanese, whatever the file type:
// here each target has a second name that must not come to hold other bytes.
TEST_F(ResultSaveTest, ARefusedSaveSaysWhyInJapanese) {
    const char* const cases[][2] = {
        {"ﾃｷｽﾄﾌｧｲﾙ", "linked.txt"}, {"HTMLﾌｧｲﾙ", "linked.html"}, {"CSVﾌｧｲﾙ", "linked.csv"}};
    for (const auto& [type, file] : cases) {
        SCOPED_TRACE(file);
        const std::string target = (WorkDir() + "/" + file).toStdString();
        { std::ofstream(target) << "kept\n"; }
        std::filesystem::create_hard_link(target, target + ".second");
        messages_.clear();
        SaveAs(QString::fromUtf8(type), QString::fromUtf8(file));
        EXPECT_EQ(
            messages_,
            QStringList{QString::fromStdString(target) +
                        QString::fromUtf8(": このファイルには別の名前 (ハードリンク) もあるので、"
                                          "内容が食い違わないように置き換えませんでした")});
        std::ifstream in(target);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept\n");
    }
}

}  // namespace
}  // namespace pelmoraw
