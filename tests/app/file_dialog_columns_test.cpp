// Qt's own file dialog in Japanese: every size, type and date of the detail
// view fits its column, and a folder's type is Japanese too.
#include "platform/qt/file_dialog_columns.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "app_fixture.h"
#include "platform/qt/ui_language.h"
#include "support/locale_env.h"

namespace pelmoraw {
namespace {

// A Japanese user's sizes and dates: the model formats them in the
// system's locale.
[[maybe_unused]] const bool kLocale = testing::UseLocale("ja_JP.UTF-8");

TEST(FileDialogColumnsTest, SizesTypesAndDatesAreShownInFull) {
    testing::EnsureApplication();
    ASSERT_TRUE(platform::InstallPlatformTranslations());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The widest size of a unit: 1,023 bytes, 1,023.00 MiB (a sparse file).
    const struct {
        const char* name;
        qint64 bytes;
    } files[] = {{"a.cpp", 1023}, {"b.txt", qint64(1023) << 20}};
    for (const auto& f : files) {
        QFile file(dir.filePath(QString::fromLatin1(f.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(f.bytes));
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));

    // The dialog keeps its column widths in the user's settings: a fresh set.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath("settings"));
    QFileDialog dialog(nullptr, QString(), dir.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    platform::FitFileDialogColumns(dialog);
    dialog.show();
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_TRUE(tree && model);
    const QModelIndex root = model->index(dir.path());
    ASSERT_TRUE(QTest::qWaitFor([&] {
        if (model->rowCount(root) != 3) return false;
        for (int row = 0; row < 3; ++row)
            if (model->index(row, 3, root).data().toString().isEmpty()) return false;
        return true;
    }));
    QTest::qWait(50);  // the view lays out the rows it shows

    const QModelIndex sub = model->index(dir.filePath("sub"));
    EXPECT_EQ(model->index(sub.row(), 2, root).data().toString(), QString::fromUtf8("フォルダ"));
    const QAbstractItemView* view = tree;
    for (int column = 1; column <= 3; ++column) {
        EXPECT_LE(view->sizeHintForColumn(column), tree->header()->sectionSize(column))
            << model->headerData(column, Qt::Horizontal).toString().toStdString();
    }
}

}  // namespace
}  // namespace pelmoraw
