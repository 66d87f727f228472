/*
 * Gives each shell test its own config, data and work folders below one temporary directory and
 * points QSettings and XDG_DATA_HOME at them. SetUp does this process-wide, so it has to run
 * before an application or a profile store is created. TearDown puts the variable back, and the
 * Write helpers make input files in the work folder.
 */
#include "app_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <string>

#include "engine/compare_document_file.h"
#include "engine/compare_options.h"
#include "platform/qt/profile_store.h"
#include "platform/qt/qt_text.h"
#include "support/offscreen_application.h"

namespace pelmoraw::testing {

void EnsureApplication() { EnsureOffscreenApplication("app_tests"); }

void ShellTest::SetUp() {
    ASSERT_TRUE(temp_.isValid());
    EnsureApplication();
    QDir().mkpath(ConfigDir());
    QDir().mkpath(DataDir());
    QDir().mkpath(WorkDir());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, ConfigDir());
    savedDataHome_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", DataDir().toLocal8Bit());
}

void ShellTest::TearDown() {
    // qgetenv gives an empty array for an unset variable and for an empty one, so both end as
    // unset.
    if (savedDataHome_.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", savedDataHome_);
}

QString ShellTest::OrganizationDir() const {
    return ConfigDir() + '/' + platform::ProfileOrganization();
}

QString ShellTest::ProfileFile() const {
    return OrganizationDir() + '/' + platform::ProfileApplication() + ".ini";
}

QString ShellTest::WriteFile(const QString& name, const QByteArray& bytes) const {
    const QString path = WorkDir() + '/' + name;
    // QFile::open creates no folders, so a name like "sub/a.txt" needs "sub" made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

QString ShellTest::WriteCompareDocument(const QString& name, const QString& oldPath,
                                        const QString& newPath) const {
    CompareOptions options;
    options.OldPath = PathToCp932(oldPath);
    options.NewPath = PathToCp932(newPath);
    const std::string bytes = StoreCompareDocument(options);
    // The explicit size keeps zero bytes in the document from cutting it short.
    return WriteFile(name, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

QString ShellTest::ExampleOld() {
    return QStringLiteral(PELMORAW_SOURCE_DIR "/examples/old/sample.cpp");
}

QString ShellTest::ExampleNew() {
    return QStringLiteral(PELMORAW_SOURCE_DIR "/examples/new/sample.cpp");
}

}  // namespace pelmoraw::testing
