/*
 * Checks what the application does when user input arrives while a comparison is still running.
 * The fixture writes two 400-line files and starts a quiet application on them. Each test then
 * hangs a callback on the progress dialog's pump, so its body runs inside StartCompare, at the
 * point where real events would arrive. The callbacks issue commands, press the abort button or
 * close the main window, and the checks after StartCompare returns look at what the run left
 * behind.
 */
#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "app/command_table.h"
#include "app/dialogs/progress_dialog.h"
#include "app/main_frame.h"
#include "app/pelmoraw_app.h"
#include "app_fixture.h"
#include "engine/compare_options.h"
#include "engine/document.h"
#include "engine/result_listing.h"
#include "platform/qt/qt_text.h"
#include "support/listing_rows.h"
#include "view/view_commands.h"

namespace pelmoraw {
namespace {

// Runs comparisons whose progress pumps into the test.
class RunningCompareTest : public testing::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        QByteArray oldText, newText;
        for (int i = 0; i < 400; ++i) {
            oldText += "line " + QByteArray::number(i) + " of the old file\n";
            newText += "line " + QByteArray::number(i) + (i % 7 ? " of the old file\n" : " new\n");
        }
        oldPath_ = WriteFile("old.txt", oldText);
        newPath_ = WriteFile("new.txt", newText);
        app_ = testing::QuietApp(&messages_);
        ASSERT_TRUE(app_->InitInstance({}));
        // The paths go straight into the options without opening a document, so PathName() stays
        // empty unless a test's run lets one load.
        app_->Document().Options.OldPath = PathToCp932(oldPath_);
        app_->Document().Options.NewPath = PathToCp932(newPath_);
    }
    void TearDown() override {
        // The callback holds references to locals of the test body, which are gone by now, so it
        // must be cleared before shutdown can pump again.
        app_->Progress().OnPump = nullptr;
        app_->ExitInstance(0);
        ShellTest::TearDown();
    }
    std::unique_ptr<CPelmorawApp> app_;
    QString oldPath_, newPath_;
    QStringList messages_;
};

TEST_F(RunningCompareTest, CommandsThatWouldReenterAreRefusedDuringARun) {
    ASSERT_TRUE(app_->StartCompare());
    // Baseline from an undisturbed run, taken before the callback is set, so pumps and percents
    // cover the second run only.
    const int64_t cleanRows = app_->Document().Result.Listing.RowCount();
    const QString cmp = WriteCompareDocument("other.cmp", ExampleOld(), ExampleNew());

    CMainFrame* frame = app_->MainFrame();
    int pumps = 0;
    QStringList percents;
    app_->Progress().OnPump = [&] {
        percents << app_->Progress().Percent();
        // Each pump records its percentage, but only the third makes the checks below.
        if (++pumps != 3) return;
        EXPECT_TRUE(app_->Document().IsComparing());
        EXPECT_TRUE(app_->Progress().IsOpen());
        EXPECT_TRUE(app_->Progress().Message().endsWith(Utf8("を比較中です。")));
        for (int id :
             {cmd::kStartCompare, cmd::kFileNew, cmd::kFileOpen, cmd::kFileSave, cmd::kFileSaveAs,
              cmd::kSaveResult, cmd::kExit, cmd::kPrint, cmd::kPrintPreview}) {
            EXPECT_FALSE(frame->Action(id)->isEnabled()) << id;
            frame->Action(id)->trigger();  // a disabled action does nothing
            // Calling the handler directly bypasses the disabled action, so the refusal must also
            // hold in OnCommand itself.
            EXPECT_FALSE(app_->OnCommand(id)) << id;
        }
        EXPECT_FALSE(app_->OnDrop(testing::Natives({ExampleOld(), ExampleNew()}), QString()));
        EXPECT_FALSE(app_->OpenDocumentFile(FilePathOf(cmp)));
        EXPECT_FALSE(app_->OnFileNew());
        EXPECT_FALSE(app_->StartCompare());
        // Looking around stays possible.
        EXPECT_TRUE(frame->Action(cmd::kPageDown)->isEnabled());
        EXPECT_TRUE(app_->OnCommand(cmd::kPageDown));
    };
    ASSERT_TRUE(app_->StartCompare());
    // With fewer than three pumps the checks in the callback would have been skipped unnoticed.
    EXPECT_GE(pumps, 3);
    // The message resets the percentage; matching then counts it up.
    EXPECT_EQ(percents.first(), "0%");
    EXPECT_TRUE(percents.last().endsWith(Utf8("%完了")));
    EXPECT_NE(percents.last(), Utf8("0%完了"));
    EXPECT_EQ(app_->Document().Result.Listing.RowCount(), cleanRows);
    EXPECT_EQ(app_->Document().Options.OldPath, PathToCp932(oldPath_));
    EXPECT_TRUE(app_->PathName().isEmpty());
    EXPECT_FALSE(app_->Progress().IsOpen());
    EXPECT_TRUE(frame->Action(cmd::kStartCompare)->isEnabled());
    EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(RunningCompareTest, TheAbortButtonEndsTheRunWithWhatWasCollected) {
    ASSERT_TRUE(app_->StartCompare());
    const int64_t fullRows = app_->Document().Result.Listing.RowCount();
    int pumps = 0;
    app_->Progress().OnPump = [&] {
        // The abort comes at the fifth pump; a failed ASSERT in here leaves only the callback, not
        // the test.
        if (++pumps != 5) return;
        QDialog* window = app_->Progress().Window();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), Utf8("比較中"));
        QAbstractButton* abort = nullptr;
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
            if (b->text() == Utf8("中断")) abort = b;
        ASSERT_NE(abort, nullptr);
        abort->click();
    };
    ASSERT_TRUE(app_->StartCompare());
    EXPECT_TRUE(app_->Progress().IsAborted());
    EXPECT_LT(pumps, 50);
    const ResultListing& listing = app_->Document().Result.Listing;
    EXPECT_LT(listing.RowCount(), fullRows);
    // The summary block is still built: it ends with the totals row.
    ASSERT_GT(listing.RowCount(), 0);
    EXPECT_EQ(listing.Kind(listing.RowCount() - 1), RowKind::Info);
    EXPECT_TRUE(
        FromCp932(testing::RowText(listing, listing.RowCount() - 1)).startsWith(Utf8("合計")));
}

TEST_F(RunningCompareTest, ClosingTheWindowAbortsTheRunFirstThenCloses) {
    CMainFrame* frame = app_->MainFrame();
    ASSERT_TRUE(frame->isVisible());
    int pumps = 0;
    // Starts as true, so the later EXPECT_FALSE also fails if the second pump never came.
    bool closed = true;
    app_->Progress().OnPump = [&] {
        if (++pumps == 2) closed = frame->close();
    };
    ASSERT_TRUE(app_->StartCompare());
    EXPECT_FALSE(closed);
    EXPECT_TRUE(app_->Progress().IsAborted());
    EXPECT_LT(pumps, 50);
    // The close is carried out once the run has returned.
    EXPECT_TRUE(frame->isVisible());
    // Delivers the postponed close, which needs the event loop to turn once more.
    QCoreApplication::processEvents();
    EXPECT_FALSE(frame->isVisible());
}

}  // namespace
}  // namespace pelmoraw
