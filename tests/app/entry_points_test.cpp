// Every way the desktop program is handed two paths (its command line, a
// drop, the compare files dialog typed and browsed) compares the files of
// those names, whatever the names: the file system's own name is kept from
// the first byte.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/command_table.h"
#include "app/dialogs/compare_files_model.h"
#include "app/dialogs/qt_path_chooser.h"
#include "app/pelmoraw_app.h"
#include "app_fixture.h"
#include "engine/document.h"
#include "engine/result_listing.h"
#include "platform/codepage932.h"
#include "platform/file_system.h"
#include "platform/qt/qt_text.h"
#include "support/listing_rows.h"
#include "support/operand_names.h"
#include "tests/dialogs/scripted_chooser.h"
#include "view/qt/pelmoraw_view.h"

namespace pelmoraw {
namespace {

using testing::OperandFiles;
using testing::OperandName;

// The listing as UTF-8 lines, each starting with its kind.
std::vector<std::string> Rows(const ResultListing& listing) {
    std::vector<std::string> rows;
    for (int64_t i = 0; i < listing.RowCount(); ++i)
        rows.push_back(Marker(listing.Kind(i)) + cp932::ToUtf8(testing::RowText(listing, i)));
    return rows;
}

QLineEdit* Edit(QDialog& dialog, int id) {
    return dialog.findChild<QLineEdit*>(QStringLiteral("control%1").arg(id));
}

void Click(QDialog& dialog, int id) {
    dialog.findChild<QAbstractButton*>(QStringLiteral("control%1").arg(id))->click();
}

// A local file's URL as a file manager puts it in a drop: every byte of the
// name, percent-encoded where it is no plain ASCII.
QUrl DroppedUrl(const std::string& native) {
    return QUrl::fromEncoded("file://" + QByteArray::fromStdString(native).toPercentEncoding("/"));
}

// Drops urls on the view's window, as the mouse would.
void DropOnView(CPelmorawView& view, const std::vector<std::string>& natives) {
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& n : natives) urls << DroppedUrl(n);
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &enter);
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &drop);
}

// Picks path in the platform's file dialog as soon as it is up.
void PickInNextFileDialog(const platform::FilePath& path) {
    QTimer::singleShot(0, [path] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(QtPath(path));
        // As the open button does (the file dialog keeps accept to itself).
        static_cast<QDialog*>(dialog)->accept();
    });
}

struct Way {
    const char* name;
    bool typed;  // the names go through a text edit, so they must be typeable
    // Hands the pair to a started program and compares.
    std::function<void(CPelmorawApp&, const OperandFiles&)> compare;
    // Starts the program; the command line's way hands the pair to it.
    std::function<bool(CPelmorawApp&, const OperandFiles&)> start =
        [](CPelmorawApp& app, const OperandFiles&) { return app.InitInstance({}); };
};

// The compare files dialog, run by script, then the start-compare command.
void CompareThroughDialog(CPelmorawApp& app, const std::function<void(QDialog&)>& script) {
    app.ExecDialog = [&](QDialog& dialog) {
        dialog.show();
        script(dialog);
        return dialog.result();
    };
    EXPECT_TRUE(app.OnCommand(cmd::kCompareFiles));
    EXPECT_TRUE(app.OnCommand(cmd::kStartCompare));
}

const Way kWays[] = {
    {"command line", false, [](CPelmorawApp&, const OperandFiles&) {},
     [](CPelmorawApp& app, const OperandFiles& f) {
         return app.InitInstance({f.oldNative, f.newNative});
     }},
    {"two files dropped at once", false,
     [](CPelmorawApp& app, const OperandFiles& f) {
         DropOnView(*app.View(), {f.oldNative, f.newNative});
     }},
    {"one file dropped, then the other", false,
     [](CPelmorawApp& app, const OperandFiles& f) {
         DropOnView(*app.View(), {f.oldNative});
         DropOnView(*app.View(), {f.newNative});
     }},
    {"dialog, typed", true,
     [](CPelmorawApp& app, const OperandFiles& f) {
         CompareThroughDialog(app, [&](QDialog& d) {
             Edit(d, compare_files::kOldEdit)
                 ->setText(QtPath(platform::FilePath::FromNative(f.oldNative)));
             Edit(d, compare_files::kNewEdit)
                 ->setText(QtPath(platform::FilePath::FromNative(f.newNative)));
             d.accept();
         });
     }},
    {"dialog, browsed", false,
     [](CPelmorawApp& app, const OperandFiles& f) {
         auto chooser = std::make_unique<testing::ScriptedChooser>();
         chooser->answers = {platform::FilePath::FromNative(f.oldNative),
                             platform::FilePath::FromNative(f.newNative)};
         app.SetPathChooser(std::move(chooser));
         CompareThroughDialog(app, [](QDialog& d) {
             Click(d, compare_files::kOldBrowse);
             Click(d, compare_files::kNewBrowse);
             d.accept();
         });
     }},
    // The platform's file dialog decodes every name it lists as UTF-8.
    {"dialog, browsed in the platform's file dialog", true,
     [](CPelmorawApp& app, const OperandFiles& f) {
         auto chooser = std::make_unique<QtPathChooser>();
         QtPathChooser* qt = chooser.get();
         app.SetPathChooser(std::move(chooser));
         CompareThroughDialog(app, [&](QDialog& d) {
             qt->SetParent(&d);
             PickInNextFileDialog(platform::FilePath::FromNative(f.oldNative));
             Click(d, compare_files::kOldBrowse);
             PickInNextFileDialog(platform::FilePath::FromNative(f.newNative));
             Click(d, compare_files::kNewBrowse);
             d.accept();
         });
     }},
};

class EntryPointsTest : public testing::ShellTest {
  protected:
    // Qt's own removal of the scratch folder decodes each name and cannot
    // reach those that are no UTF-8.
    void TearDown() override {
        std::filesystem::remove_all(PathToNative(WorkDir()));
        ShellTest::TearDown();
    }
};

TEST_F(EntryPointsTest, EveryWayInComparesTheFilesOfTheNamesGiven) {
    for (const Way& way : kWays) {
        for (const OperandName& name : testing::OperandNames()) {
            if (way.typed && !name.typeable) continue;
            SCOPED_TRACE(std::string(way.name) + ", " + name.what);
            const std::filesystem::path dir =
                PathToNative(WorkDir()) + "/" + way.name + "/" + name.what;
            std::filesystem::create_directories(dir);
            const OperandFiles files = testing::WriteOperandFiles(dir, name);
            auto app = testing::QuietApp();
            ASSERT_TRUE(way.start(*app, files));
            way.compare(*app, files);
            const CPelmorawDoc& doc = app->Document();
            EXPECT_TRUE(testing::ShowsOwnPair(Rows(doc.Result.Listing), name))
                << cp932::ToUtf8(doc.Options.OldPath) << " / "
                << cp932::ToUtf8(doc.Options.NewPath);
            app->SetModifiedFlag(false);
            app->ExitInstance(0);
        }
    }
}

}  // namespace
}  // namespace pelmoraw
